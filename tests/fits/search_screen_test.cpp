// The "CHERCHER" tab driven headless: free and fixed searches with their
// counts, lists and messages, the selection of a listed pair, Esc, the reset
// and the restart by the tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/fits/fits_runs.h"
#include "tolerances/tables.h"

namespace fw::test {
namespace {

constexpr const char* launch = "click 170 343\nwait 500\n";
constexpr int spinCellX = 200;
constexpr int boreUpY = 99;
constexpr int toleranceDownY = 289;

// The list entries drawn at the grid of the result list, in drawing order.
std::vector<std::string> listTexts(const HeadlessRun& run, long long fromMs = 0) {
  std::vector<std::string> texts;
  for (const TraceLine& line : after(run.trace, fromMs)) {
    const int column = (line.x - 290) / 100;
    if (line.colour != darkGrey || line.x != 290 + 100 * column || column < 0 || column > 2)
      continue;
    if (line.y < 246 || line.y > 336 || (line.y - 246) % 10 != 0) continue;
    texts.push_back(line.text);
  }
  return texts;
}

struct ResultValues {
  std::string max, min, mean;
};
// The values shown by the result panel, the last ones drawn.
ResultValues resultValues(const HeadlessRun& run) {
  return {lastTextAt(run, 330, 48, darkGrey), lastTextAt(run, 330, 98, darkGrey),
          lastTextAt(run, 330, 159, darkGrey)};
}

int gradeOfName(const std::string& name) {
  const std::size_t n = name.size();
  if (n == 0 || !std::isdigit(static_cast<unsigned char>(name[n - 1]))) return 0;
  if (n >= 2 && std::isdigit(static_cast<unsigned char>(name[n - 2])))
    return std::stoi(name.substr(n - 2));
  return name[n - 1] - '0';
}

// Pairs of the shipped tables whose mean clearance at 30 mm (range 5) lies
// within 50 +- 25 µm, with grades at most one apart.
int expectedDefaultCount() {
  const Result<DatabaseImage> image = readImage(FITWRIGHT_SHIPPED_DATA_DIR);
  EXPECT_TRUE(image) << image.error();
  const std::vector<PositionTable> tables = tablesOfImage(image.valueOr({}));
  int count = 0;
  for (const PositionTable& bore : tables) {
    if (bore.name[0] < 'A' || bore.name[0] > '_') continue;
    for (const PositionTable& shaft : tables) {
      if (shaft.name[0] < 'a' || shaft.name[0] > 'z') continue;
      const double mean = (bore.table.upper[5] - shaft.table.lower[5] + bore.table.lower[5] -
                           shaft.table.upper[5]) /
                          2;
      if (mean >= 25 && mean <= 75 &&
          std::abs(gradeOfName(bore.name) - gradeOfName(shaft.name)) <= 1)
        ++count;
    }
  }
  return count;
}

TEST(SearchScreen, DefaultStateGolden) {
  HeadlessRun run = runScript(std::string(searchReady) + "shot search.png\n");
  const RgbImage shot = decodePng(run.shots.at(0));
  const struct {
    int x, y, colour;
    const char* what;
  } probes[] = {
      {50, 236, lightCyan, "radio moyen"}, {50, 216, white, "radio mini"},
      {50, 256, white, "radio Maxi"},      {155, 340, lightCyan, "launch button"},
      {320, 160, lightCyan, "mean field"}, {320, 50, white, "maximum field"},
  };
  for (const auto& p : probes) EXPECT_EQ(colourAt(shot, p.x, p.y), p.colour) << p.what;
  EXPECT_EQ(lastTextAt(run, 85, 230, blue), "moyen");
  EXPECT_EQ(lastTextAt(run, 85, 210, cyan), "mini");
  EXPECT_EQ(lastTextAt(run, 160, 278, darkGrey), "±");
  EXPECT_EQ(lastTextAt(run, 170, 278, darkGrey), "25");
  EXPECT_EQ(lastTextAt(run, 165, 218, darkGrey), "50");
  EXPECT_EQ(lastTextAt(run, 553, 48, darkGrey), "1");
  EXPECT_EQ(lastTextAt(run, 440, 65, darkGrey), "( 0 < ⌂ < 4 )");
  EXPECT_TRUE(matchesGolden(run.shots.at(0), std::string(FITS_GOLDEN_DIR) + "/search.png"));
}

TEST(SearchScreen, FreeSearchForTheDefaults) {
  HeadlessRun run = runScript(std::string(searchReady) + launch + "shot free.png\n");
  const int expected = expectedDefaultCount();
  ASSERT_GT(expected, 30);
  // More than 30: the full count asks for a smaller tolerance, 30 are listed.
  const std::vector<TraceLine> message = textsAt(
      run, std::to_string(expected) + " ajustements possibles ! Réduisez la tolérance.", 260, 357);
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(message[0].colour, lightRed);
  EXPECT_EQ(lastTextAt(run, 250, 215, darkGrey), "30 ajustements affichés");
  // The counter ran up while the scan went on.
  EXPECT_EQ(lastTextAt(run, 260, 357, lightRed), message[0].text);
  EXPECT_EQ(textsAt(run, std::to_string(expected - 1), 260, 357).size(), 2u);  // drawn, erased

  const std::vector<std::string> list = listTexts(run);
  ASSERT_EQ(list.size(), 30u);
  // Bore list order, then index order of the shafts.
  EXPECT_EQ(list[0], "A9 zc10 ( 66µ )");
  EXPECT_EQ(list[1], "A10 zc11 ( 59µ )");
  EXPECT_EQ(list[2], "B8 z8 ( 72µ )");
  // Entry 1 is shown: A9 (+352 / +300) with zc10 (+302 / +218).
  const ResultValues values = resultValues(run);
  EXPECT_EQ(values.max, "134 µ");
  EXPECT_EQ(values.min, "-2 µ");
  EXPECT_EQ(values.mean, "66 µ");
  EXPECT_EQ(lastTextAt(run, 250, 95, darkGrey), "Serrage");
  EXPECT_EQ(lastTextAt(run, 250, 105, darkGrey), "  maxi  ");
  EXPECT_EQ(lastTextAt(run, 20, 310, lightRed), "Sélectionner l'un des ajustements");

  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 600, 300), white);       // three columns wide
  EXPECT_EQ(colourAt(shot, 155, 340), lightGreen);  // launch button during the selection
  EXPECT_EQ(colourAt(shot, 320, 160), lightCyan);   // the mean is the target
}

TEST(SearchScreen, ListClickAndEscShowTheirEntries) {
  const std::string script = std::string(searchReady) + launch +
                             "click 300 257\nwait 300\nshot second.png\n"
                             "move 300 267\nwait 50\nkey Esc\nwait 300\nshot third.png\n";
  HeadlessRun run = runScript(script);
  // Entry 2, A10 (+384 / +300) with zc11 (+348 / +218).
  // (a held button shows it again at every pass).
  EXPECT_FALSE(textsAt(run, "166 µ", 330, 48).empty());
  EXPECT_FALSE(textsAt(run, "-48 µ", 330, 98).empty());
  EXPECT_FALSE(textsAt(run, "59 µ", 330, 159).empty());
  // Esc over entry 3, B8 (+193 / +160) with z8 (+121 / +88), shows it and
  // ends the selection without the quit dialog.
  const ResultValues values = resultValues(run);
  EXPECT_EQ(values.max, "105 µ");
  EXPECT_EQ(values.min, "39 µ");
  EXPECT_EQ(values.mean, "72 µ");
  EXPECT_EQ(lastTextAt(run, 20, 310, lightGrey), "Sélectionner l'un des ajustements");
  EXPECT_EQ(lastTextAt(run, 35, 335, darkGrey), "Lancer la recherche");
  for (const TraceLine& line : run.trace) EXPECT_NE(line.font, 0) << line.text;
  const RgbImage shot = decodePng(run.shots.at(1));
  EXPECT_EQ(colourAt(shot, 155, 340), lightCyan);  // ready for the next search
}

TEST(SearchScreen, FixedBoreSearchAndItsRepetition) {
  const std::string script = std::string(searchReady) + clicks(spinCellX, boreUpY, 1) +
                             "shot greyed.png\n" + launch +
                             "click 400 300\nwait 300\n"  // an empty place of the list
                             "click 170 343\nwait 300\n"  // leaves the selection
                             + launch;
  HeadlessRun run = runScript(script);
  EXPECT_EQ(lastTextAt(run, 160, 98, darkGrey), "H8");
  // The shaft chooser is greyed out at the first bore click.
  EXPECT_EQ(lastTextAt(run, 35, 155, cyan), "Position et qualité");
  const RgbImage greyed = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(greyed, 200, 160), lightGrey);

  // H8 (+33 / 0) at 30 mm against the shafts of grades 7 to 9.
  const std::set<std::string> expected{
      "H8 e7 ( 67µ )",   "H8 e8 ( 73µ )", "H8 f7 ( 47µ )",   "H8 f8 ( 53µ )",
      "H8 f9 ( 62.5µ )", "H8 g7 ( 34µ )", "H8 g8 ( 40µ )",   "H8 g9 ( 49.5µ )",
      "H8 h7 ( 27µ )",   "H8 h8 ( 33µ )", "H8 h9 ( 42.5µ )",
  };
  const std::vector<std::string> list = listTexts(run);
  ASSERT_EQ(list.size(), 2 * expected.size()) << "two searches with the same bore";
  const std::vector<std::string> first(list.begin(), list.begin() + 11);
  const std::vector<std::string> second(list.begin() + 11, list.end());
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), expected);
  EXPECT_EQ(first, second);
  EXPECT_EQ(textsAt(run, " Ajustements possibles", 250, 215).size(), 2u);
  // The counter at 260, its label after room for six digits, both in light red
  // during the scan; the label is erased when the list is shown.
  const std::vector<TraceLine> counts = linesAt(run, 260, 357);
  ASSERT_GE(counts.size(), 1u);
  EXPECT_EQ(counts.back().text, "11");
  EXPECT_EQ(counts.back().colour, lightRed);
  const std::vector<TraceLine> labels = linesAt(run, 296, 357);
  ASSERT_GE(labels.size(), 2u);
  EXPECT_EQ(labels.back().text, "ajustements possibles");
  EXPECT_EQ(labels[labels.size() - 2].colour, lightRed);
  EXPECT_EQ(labels.back().colour, lightGrey);
  // The click on the empty place showed nothing: one value per search.
  EXPECT_EQ(linesAt(run, 330, 48).size(), 2u);
}

TEST(SearchScreen, FixedShaftSearchListsBoresAgainstIt) {
  const std::string script = std::string(searchReady) + clicks(spinCellX, 159, 1) + launch;
  HeadlessRun run = runScript(script);
  EXPECT_EQ(lastTextAt(run, 160, 158, darkGrey), "e9");
  EXPECT_EQ(lastTextAt(run, 35, 95, cyan), "Position et qualité");  // bore chooser greyed
  const std::vector<std::string> list = listTexts(run);
  ASSERT_GE(list.size(), 2u);
  for (const std::string& text : list) EXPECT_NE(text.find(" e9 ( "), std::string::npos) << text;
  // JS8 (+-16.5) with e9 (-40 / -92): mean 66; H8 (+33 / 0) gives 82.5, outside.
  EXPECT_NE(std::find(list.begin(), list.end(), "JS8 e9 ( 66µ )"), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), "H8 e9 ( 82.5µ )"), list.end());
  // The first entry is shown with the fixed shaft.
  const std::string first = list[0];
  const std::string value =
      first.substr(first.find("( ") + 2, first.find("µ") - first.find("( ") - 2);
  EXPECT_EQ(lastTextAt(run, 330, 159, darkGrey), value + " µ");
}

TEST(SearchScreen, EscOverTheLaunchButtonEndsTheSelectionAtOnce) {
  const std::string script =
      std::string(searchReady) + launch + "move 170 343\nwait 50\nkey Esc\nwait 300\n";
  HeadlessRun run = runScript(script);
  // The instructions are erased: the selection ended without waiting for a
  // button release that no key press brings.
  EXPECT_EQ(lastTextAt(run, 20, 310, lightGrey), "Sélectionner l'un des ajustements");
  EXPECT_EQ(lastTextAt(run, 35, 335, darkGrey), "Lancer la recherche");
}

TEST(SearchScreen, ExactlyOneResult) {
  // H8 fixed, tolerance 25 stepped down to 1: only g9 (mean 49.5) is in 50 +- 1.
  const std::string script = std::string(searchReady) + clicks(spinCellX, boreUpY, 1) +
                             clicks(spinCellX, toleranceDownY, 24) + launch + "shot one.png\n";
  HeadlessRun run = runScript(script);
  EXPECT_EQ(lastTextAt(run, 170, 278, darkGrey), "1");
  EXPECT_EQ(lastTextAt(run, 250, 215, darkGrey), " Ajustement possible");
  EXPECT_EQ(lastTextAt(run, 290, 248, darkGrey), "H8 g9 ( 49.5µ )");
  const ResultValues values = resultValues(run);
  EXPECT_EQ(values.max, "92 µ");
  EXPECT_EQ(values.min, "7 µ");
  EXPECT_EQ(values.mean, "49.5 µ");
  // No list and no selection loop.
  for (const TraceLine& line : run.trace) {
    EXPECT_NE(line.text, "Sélectionner l'un des ajustements");
    EXPECT_NE(line.text, "Quitter la procédure");
  }
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 155, 340), lightCyan);
  EXPECT_EQ(colourAt(shot, 300, 300), lightGrey);  // no list field
}

TEST(SearchScreen, NoResultMessage) {
  SmallDatabase database({flatPosition("H7", 21, 0)});  // no shaft at all
  HeadlessRun run = runScript(std::string(searchReady) + launch, database.dir());
  const std::vector<TraceLine> message = textsAt(run, " Aucun ajustement trouvé.", 250, 215);
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(message[0].colour, lightRed);
}

TEST(SearchScreen, EscAbandonsAFreeSearchAndEndsTheScreen) {
  const std::string script = std::string(searchReady) +
                             "move 170 343\nwait 20\ndown\nwait 5\nkey Esc\nwait 20\nup\n"
                             "wait 300\nshot abandoned.png\nclick 160 15\nwait 300\n";
  HeadlessRun run = runScript(script);
  for (const TraceLine& line : run.trace) {
    EXPECT_EQ(line.text.find("justement"), std::string::npos) << line.text;
    EXPECT_NE(line.font, 0) << "no quit dialog: " << line.text;
  }
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 155, 340), lightGrey);  // the screen is cleared
  EXPECT_EQ(colourAt(shot, 50, 236), lightGrey);
  // The next click on the tab opens the screen again.
  EXPECT_EQ(textsAt(run, "Lancer la recherche", 35, 335).size(), 2u);
}

TEST(SearchScreen, TabClickResetsKeepingModeAndGradeGap) {
  const std::string script = std::string(searchReady) + "click 50 216\nwait 300\n"  // mode mini
                             + clicks(575, 48, 1)                                   // grade gap 2
                             + clicks(spinCellX, boreUpY, 1) + "click 160 15\nwait 300\n" +
                             clicks(spinCellX, boreUpY, 1) + "shot reset.png\n";
  HeadlessRun run = runScript(script);
  // The reset takes bore entry 5 (B9), so the next step shows entry 6.
  const std::vector<TraceLine> bores = linesAt(run, 160, 98);
  ASSERT_GE(bores.size(), 2u);
  EXPECT_EQ(bores.back().text, "B10");
  EXPECT_EQ(lastTextAt(run, 553, 48, darkGrey), "2");
  // Mode mini keeps its band marks: + 25 over 0.
  EXPECT_EQ(lastTextAt(run, 160, 275, darkGrey), "+");
  EXPECT_EQ(lastTextAt(run, 170, 275, darkGrey), "25");
  EXPECT_EQ(lastTextAt(run, 170, 283, darkGrey), "0");
  // The shaft chooser came back, and was greyed again by the bore click.
  const std::vector<TraceLine> shaftTexts = linesAt(run, 35, 155);
  ASSERT_GE(shaftTexts.size(), 4u);
  EXPECT_EQ(shaftTexts[shaftTexts.size() - 2].colour, darkGrey);
  EXPECT_EQ(shaftTexts.back().colour, cyan);
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 50, 216), lightCyan);  // radio buttons unchanged
}

TEST(SearchScreen, TabClickDuringSelectionRestartsTheScreen) {
  const std::string script = std::string(searchReady) + launch + "click 160 15\nwait 300\n" +
                             clicks(spinCellX, boreUpY, 1);
  HeadlessRun run = runScript(script);
  EXPECT_EQ(textsAt(run, "Ecart Maxi qualité", 430, 45).size(), 2u);
  // Started over from the defaults: bore entry 38 (H7), so the step shows H8.
  EXPECT_EQ(lastTextAt(run, 160, 98, darkGrey), "H8");
  EXPECT_EQ(lastTextAt(run, 35, 335, darkGrey), "Lancer la recherche");
}

TEST(SearchScreen, WantedValueBelowZeroSwitchesTheHeadingAndHalvesTheTolerance) {
  // 50 down to -1: 51 steps held, then a commit.
  const std::string script =
      std::string(searchReady) + "move 200 229\nwait 20\ndown\n" + "wait 2200\nup\nwait 300\n";
  HeadlessRun run = runScript(script);
  const std::string wanted = lastTextAt(run, 165, 218, darkGrey);
  ASSERT_LT(std::stoi(wanted), 0) << wanted;
  EXPECT_EQ(lastTextAt(run, 35 + 42, 190, blue), "serrage ");  // after " Jeu ou "
  EXPECT_EQ(lastTextAt(run, 35, 190, cyan), " Jeu ou");
  const int half = static_cast<int>(std::round(std::abs(std::stoi(wanted)) / 2.0));
  EXPECT_EQ(lastTextAt(run, 170, 278, darkGrey), std::to_string(half));
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

TEST(SearchScreen, StepRangesAndBandMarks) {
  const std::string script = std::string(searchReady) + clicks(575, 48, 4) +  // grade gap
                             "click 50 256\nwait 300\n"                       // mode Maxi
                             "move 200 279\nwait 20\ndown\nwait 2900\nup\nwait 300\n";
  HeadlessRun run = runScript(script);
  // The grade gap steps 1, 2, 3, 4, 0.
  std::vector<std::string> gaps;
  for (const TraceLine& line : linesAt(run, 553, 48)) gaps.push_back(line.text);
  EXPECT_EQ(gaps, (std::vector<std::string>{"1", "2", "3", "4", "0"}));
  // Maxi for a clearance: the band runs from the wanted value down by t.
  std::vector<TraceLine> upper = linesAt(run, 170, 275);
  ASSERT_FALSE(upper.empty());
  EXPECT_EQ(upper.front().text, "0");
  EXPECT_EQ(lastTextAt(run, 160, 283, darkGrey), "-");
  EXPECT_EQ(lastTextAt(run, 85, 250, blue), "Maxi");
  EXPECT_EQ(lastTextAt(run, 85, 230, cyan), "moyen");
  // Held up from 25 the tolerance passes 100 and starts again at 1.
  std::vector<std::string> tolerances;
  for (const TraceLine& line : linesAt(run, 170, 283)) tolerances.push_back(line.text);
  bool wrapped = false;
  for (std::size_t i = 1; i < tolerances.size(); ++i)
    if (tolerances[i - 1] == "100" && tolerances[i] == "1") wrapped = true;
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(tolerances.front(), "25");
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// Continuing the quit dialog with its square is no click on the screen: the
// radio button under the pointer at the Esc stays unchosen.
TEST(SearchScreen, QuitDialogContinuedByItsSquareClicksNothing) {
  const std::string script = std::string(searchReady) +
                             "move 50 216\nwait 20\nkey Esc\nwait 300\nclick 206 206\nwait 600\n"
                             "shot after.png\n";
  HeadlessRun run = runScript(script);
  EXPECT_EQ(lastTextAt(run, 85, 230, blue), "moyen");
  EXPECT_EQ(textsAt(run, "mini", 85, 210).size(), 1u);  // drawn on entry only
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 50, 236), lightCyan);
  EXPECT_EQ(colourAt(shot, 45, 216), white);
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// The value area highlighted for a found pair is the one the search targeted,
// and it holds the value that the list entry shows.
TEST(SearchScreen, TargetedRowIsHighlightedAndHoldsTheListedValue) {
  // Held for 2200 ms the wanted value goes from 50 to below zero.
  const std::string toInterference = "move 200 229\nwait 20\ndown\nwait 2200\nup\nwait 300\n";
  const struct {
    const char* what;
    const char* input;
    bool interference;
    int row;  // 0 maximum, 1 minimum, 2 mean
  } cases[] = {
      {"mean", "", false, 2},
      {"Maxi, clearance", "click 50 256\nwait 300\n", false, 0},
      {"mini, clearance", "click 50 216\nwait 300\n", false, 1},
      {"Maxi, interference", "click 50 256\nwait 300\n", true, 1},
      {"mini, interference", "click 50 216\nwait 300\n", true, 0},
  };
  constexpr int areaY[3] = {50, 100, 160};
  constexpr int valueY[3] = {48, 98, 159};
  for (const auto& c : cases) {
    const std::string script = std::string(searchReady) + (c.interference ? toInterference : "") +
                               c.input + launch + "shot found.png\n";
    HeadlessRun run = runScript(script);
    ASSERT_EQ(std::stoi(lastTextAt(run, 165, 218, darkGrey)) < 0, c.interference) << c.what;
    const std::vector<std::string> list = listTexts(run);
    std::string first = lastTextAt(run, 290, 248, darkGrey);  // a single result
    if (!list.empty()) first = list[0];
    ASSERT_FALSE(first.empty()) << c.what << ": nothing found";
    const std::size_t open = first.find("( ");
    const std::string value = first.substr(open + 2, first.find("µ") - open - 2);
    EXPECT_EQ(lastTextAt(run, 330, valueY[c.row], darkGrey), value + " µ") << c.what;
    const RgbImage shot = decodePng(run.shots.at(0));
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(colourAt(shot, 320, areaY[row]), row == c.row ? lightCyan : white)
          << c.what << ", row " << row;
  }
}

}  // namespace
}  // namespace fw::test
