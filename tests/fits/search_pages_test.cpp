// CHERCHER's pages and the --search report: a search set up by clicks (the
// mini-Maxi mode or the defaults), paged with PgDn to its end, lists every
// pair exactly once and in the order `fitwright --search` prints them; the
// marks, the legend, the page line and the kind of the pair shown; the
// report's wrong values.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fits/fits_runs.h"
#include "tests/support/processes.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

constexpr const char* launch = "click 170 343\nwait 1500\n";
constexpr const char* chooseMiniMaxi = "click 50 311\nwait 300\n";

// Steps a spin value from `from` to `to` with its upper (+1) or lower (-1) cell.
std::string stepTo(int from, int to, int upY, int downY) {
  return to >= from ? clicks(200, upY, to - from) : clicks(200, downY, from - to);
}

// The pairs ("H7/g6") of the list entries drawn in the run, in drawing order.
std::vector<std::string> listedPairs(const HeadlessRun& run) {
  std::vector<std::string> pairs;
  for (const TraceLine& line : run.trace) {
    const int column = (line.x - 290) / 100;
    if (line.colour != darkGrey || column < 0 || column > 2 || line.x != 290 + 100 * column)
      continue;
    const bool single = line.x == 290 && line.y == 248;
    if (!single && (line.y < 246 || line.y > 336 || (line.y - 246) % 10 != 0)) continue;
    std::istringstream words(line.text);
    std::string bore, shaft;
    words >> bore >> shaft;
    pairs.push_back(bore + "/" + shaft);
  }
  return pairs;
}

// The pairs of the report's lines ("H7/g6 min 7 max 41 mean 24 usual").
std::vector<std::string> reportedPairs(const std::string& text) {
  std::vector<std::string> pairs;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) pairs.push_back(line.substr(0, line.find(' ')));
  return pairs;
}

struct PagesCase {
  const char* name;
  int sizeMm;
  bool miniMaxi;
  int minUm, maxUm;  // mini-Maxi bounds (the defaults' search otherwise)
  int boreSteps;     // +1 up then back: the bore shown on entry (H7) fixed
  int shaftSteps;    // the shaft: from e8 this many steps up
  const char* reportFixed;
};

void PrintTo(const PagesCase& c, std::ostream* out) {
  *out << c.name << " at " << c.sizeMm << " mm";
  if (c.miniMaxi) *out << ", " << c.minUm << " to " << c.maxUm << " um";
  if (*c.reportFixed != '\0') *out << ", " << c.reportFixed;
}

class SearchPages : public ::testing::TestWithParam<PagesCase> {};

TEST_P(SearchPages, EveryPairOnceInTheReportsOrder) {
  const PagesCase& c = GetParam();
  std::string script = std::string(searchReady) + stepTo(30, c.sizeMm, 48, 58);
  if (c.boreSteps != 0) script += clicks(200, 99, 1) + clicks(200, 109, 1);  // H7, fixed
  if (c.shaftSteps != 0) script += clicks(200, 159, c.shaftSteps);
  std::string report = std::string(FITWRIGHT_EXE) + " --search --size " + std::to_string(c.sizeMm);
  if (c.miniMaxi) {
    script += chooseMiniMaxi + stepTo(50, c.minUm, 219, 229) + stepTo(100, c.maxUm, 279, 289);
    report += " --min-clearance " + std::to_string(c.minUm) + " --max-clearance " +
              std::to_string(c.maxUm);
  } else {
    report += " --mode mean";
  }
  report += std::string(" ") + c.reportFixed;
  script += launch;
  for (int page = 0; page < 30; ++page) script += "key PgDn\nwait 300\n";  // past the last
  script += "shot end.png\n";
  const HeadlessRun run = runScript(script);

  const std::string printed = output(report + " --data-dir " + run.workDir->path());
  const std::vector<std::string> expected = reportedPairs(printed);
  ASSERT_FALSE(expected.empty()) << report;
  EXPECT_EQ(listedPairs(run), expected);
}

// The lists are sorted by grade within each letter group: h6 is 16 shafts after e8.
INSTANTIATE_TEST_SUITE_P(
    ShippedDatabase, SearchPages,
    ::testing::Values(PagesCase{"miniMaxiClearance", 30, true, 20, 40, 0, 0, ""},
                      PagesCase{"miniMaxiWide", 30, true, 0, 100, 0, 0, ""},
                      PagesCase{"miniMaxiInterference", 55, true, -80, -30, 0, 0, ""},
                      PagesCase{"miniMaxiBoreH7", 30, true, 0, 45, 1, 0, "--bore H7"},
                      PagesCase{"miniMaxiBoreH7Interference", 55, true, -80, -20, 1, 0,
                                "--bore H7"},
                      PagesCase{"miniMaxiShaftH6", 30, true, 0, 45, 0, 16, "--shaft h6"},
                      PagesCase{"defaultsMean", 30, false, 0, 0, 0, 0, ""}),
    NameField());

TEST(SearchPagesScreen, TypedBoundsGiveTheReportsPairs) {
  // Size and both bounds typed ("," as the decimal mark too), then Enter on the launch button.
  const std::string script = std::string(searchReady) + chooseMiniMaxi +
                             "click 160 52\nwait 100\ntype 55\nkey Enter\nwait 100\n"
                             "click 170 223\nwait 100\ntype -80,0\nkey Enter\nwait 100\n"
                             "click 170 283\nwait 100\ntype -30\nkey Enter\nwait 100\n" +
                             launch +
                             "key PgDn\nwait 300\nkey PgDn\nwait 300\nkey PgDn\nwait 300\n";
  const HeadlessRun run = runScript(script);
  EXPECT_EQ(lastTextAt(run, 165, 278, darkGrey), "-30");
  const std::string printed =
      output(std::string(FITWRIGHT_EXE) +
             " --search --size 55 --min-clearance -80 --max-clearance -30 --data-dir " +
             run.workDir->path());
  EXPECT_EQ(listedPairs(run), reportedPairs(printed));
}

TEST(SearchPagesScreen, MarksLegendPageLineAndKindOfThePairShown) {
  // 0 to 100 µm at 30 mm: 7 usual fits first among more than 30 pairs.
  const std::string script = std::string(searchReady) + chooseMiniMaxi + clicks(200, 229, 50) +
                             launch + "shot first.png\nkey PgDn\nwait 300\n" +
                             "click 300 247\nwait 300\nkey Down\nwait 300\n";
  const HeadlessRun run = runScript(script);
  EXPECT_FALSE(textsAt(run, "* ajustement usuel", 400, 230).empty());
  EXPECT_FALSE(textsAt(run, "1-30 sur", 250, 230).empty() &&
               run.traceWithText("1-30 sur ", false).empty());
  EXPECT_FALSE(run.traceWithText("31-60 sur ", false).empty());
  // The first pair, F8/h7, is usual: its mark follows it, in blue.
  bool marked = false;
  for (const TraceLine& line : run.trace)
    if (line.text == "*" && line.colour == blue && line.y == 246 && line.x > 290 && line.x < 390)
      marked = true;
  EXPECT_TRUE(marked);
  EXPECT_FALSE(textsAt(run, "Ajustement avec jeu", 250, 192).empty());
  // Down shows the next pair and draws its entry in blue.
  const std::vector<TraceLine> second = linesAt(run, 290, 256);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back().colour, blue);
  EXPECT_FALSE(run.traceWithText("ajustements possibles, les meilleurs d'abord.", false).empty());
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 320, 50), lightCyan);  // both bounds' rows highlighted
  EXPECT_EQ(colourAt(shot, 320, 100), lightCyan);
  EXPECT_EQ(colourAt(shot, 320, 160), white);
  EXPECT_EQ(colourAt(shot, 240, 255), lightGreen);  // "Retour"
}

TEST(SearchPagesScreen, AShortMiniMaxiListKeepsTheWordsOfItsCount) {
  // 20 to 40 µm at 30 mm: two pairs.
  const std::string script = std::string(searchReady) + chooseMiniMaxi + clicks(200, 229, 30) +
                             clicks(200, 289, 60) + launch;
  const HeadlessRun run = runScript(script);
  EXPECT_EQ(lastTextAt(run, 260, 357, lightRed), "2 ajustements possibles");
  EXPECT_EQ(lastTextAt(run, 250, 215, darkGrey), " Ajustements possibles");
}

TEST(SearchPagesScreen, TransitionAndInterferencePairsAreNamed) {
  // H7 fixed, -30 to 30 µm at 30 mm: H7/js6 and the like, uncertain.
  const std::string script = std::string(searchReady) + clicks(200, 99, 1) + clicks(200, 109, 1) +
                             chooseMiniMaxi + clicks(200, 229, 80) + clicks(200, 289, 70) + launch;
  const HeadlessRun run = runScript(script);
  EXPECT_FALSE(textsAt(run, "Ajustement incertain", 250, 192).empty());
}

TEST(SearchPagesScreen, EmptyIntervalIsRefusedBeforeSearching) {
  // Jeu mini 50 above Jeu Maxi 40.
  const std::string script =
      std::string(searchReady) + chooseMiniMaxi + clicks(200, 289, 60) + launch;
  const HeadlessRun run = runScript(script);
  const std::vector<TraceLine> message =
      textsAt(run, " Intervalle vide : jeu mini > jeu Maxi .", 250, 215);
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(message[0].colour, lightRed);
  EXPECT_TRUE(run.traceWithText("ajustements possibles", false).empty());
}

TEST(SearchPagesScreen, ALabelClickChoosesItsMode) {
  const HeadlessRun run = runScript(std::string(searchReady) + "click 100 308\nwait 300\n" +
                                    "click 90 212\nwait 300\n");
  EXPECT_FALSE(textsAt(run, "Jeu Maxi ≤", 35, 275).empty());
  EXPECT_EQ(lastTextAt(run, 85, 210, blue), "mini");
  EXPECT_EQ(lastTextAt(run, 35, 275, darkGrey), "Tolérance admise");
}

struct BadReport {
  const char* name;
  const char* arguments;
  const char* named;  // what the message names
};

void PrintTo(const BadReport& c, std::ostream* out) {
  *out << c.name << ": " << c.arguments;
}

class SearchReportRefuses : public ::testing::TestWithParam<BadReport> {};

TEST_P(SearchReportRefuses, WithStatus64NamingTheValue) {
  const std::string command = std::string(FITWRIGHT_EXE) + " --search " + GetParam().arguments +
                              " --data-dir " + FITWRIGHT_SHIPPED_DATA_DIR + " 2>&1; echo status $?";
  const std::string said = output(command);
  EXPECT_NE(said.find(GetParam().named), std::string::npos) << said;
  EXPECT_NE(said.find("status 64"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    BadValues, SearchReportRefuses,
    ::testing::Values(
        BadReport{"emptyInterval", "--min-clearance 40 --max-clearance 20", "--min-clearance: 40"},
        BadReport{"notANumber", "--min-clearance 2x --max-clearance 20", "--min-clearance: \"2x\""},
        BadReport{"sizeOutside", "--size 600 --min-clearance 0 --max-clearance 20", "--size: 600"},
        BadReport{"unknownBore", "--bore Q9 --min-clearance 0 --max-clearance 20",
                  "--bore: \"Q9\""},
        BadReport{"bothFixed", "--bore H7 --shaft h6 --min-clearance 0 --max-clearance 9",
                  "--bore and --shaft"},
        BadReport{"halfGradeGap", "--grade-gap 1.5 --min-clearance 0 --max-clearance 9",
                  "--grade-gap: 1.5"},
        BadReport{"unknownMode", "--mode moyen", "--mode"},
        BadReport{"missingBound", "--min-clearance 0", "--max-clearance: missing"}),
    NameField());

}  // namespace
}  // namespace fw::test
