// The standard's values at every size on the "CALCULER" and "CHERCHER" tabs,
// driven headless on the shipped database: pairs of each affected letter
// family at sizes in the lower finer steps of a range, against the values the
// test reads from data/limits.csv, and a search whose result depends on them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fits/fits_runs.h"
#include "tests/support/limits_csv.h"
#include "tolerances/database.h"

namespace fw::test {
namespace {

constexpr int spinCellX = 200;

// The sorted position lists of the shipped database, as the screens step them.
struct Lists {
  std::vector<std::string> bores, shafts;  // entries 1..count at 0..count-1
};
const Lists& shippedLists() {
  static const Lists lists = [] {
    Lists out;
    SmallDatabase copy({});
    for (const char* name : {"norme.ind", "norme.dat"})
      std::filesystem::copy_file(std::filesystem::path(FITWRIGHT_SHIPPED_DATA_DIR) / name,
                                 std::filesystem::path(copy.dir()) / name,
                                 std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(copy.dir());
    loadDatabase();
    for (int k = 1; k <= db.boreList.count; ++k) out.bores.push_back(db.boreList.names[k]);
    for (int k = 1; k <= db.shaftList.count; ++k) out.shafts.push_back(db.shaftList.names[k]);
    closeDatabase();
    std::filesystem::current_path(previous);
    return out;
  }();
  return lists;
}

// Clicks that step a cyclic chooser from one entry (1-based) to another by
// the shorter way round.
std::string stepsBetween(int from, int to, int count, int upY, int downY) {
  const int up = ((to - from) % count + count) % count;
  const int down = count - up;
  return up <= down ? clicks(spinCellX, upY, up) : clicks(spinCellX, downY, down);
}

int entryOf(const std::vector<std::string>& list, const std::string& name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int>(i) + 1;
  ADD_FAILURE() << name << " is not a shipped position";
  return 1;
}

// A value as the panels write it: the number, a blank and µ.
std::string shown(double value) {
  std::ostringstream text;
  text << value;
  return text.str() + " µ";
}

struct ScreenPair {
  const char* bore;
  const char* shaft;
  int sizeMm;  // whole mm, in a lower finer step of its range
};

void PrintTo(const ScreenPair& c, std::ostream* out) {
  *out << c.bore << ' ' << c.shaft << " at " << c.sizeMm << " mm";
}

class CalculationAtFinerSteps : public ::testing::TestWithParam<ScreenPair> {};

TEST_P(CalculationAtFinerSteps, PanelAndDiagramShowTheStandardsValues) {
  const ScreenPair& c = GetParam();
  const Lists& lists = shippedLists();
  const CsvLimits bore = csvLimitsAt(c.bore, c.sizeMm);
  const CsvLimits shaft = csvLimitsAt(c.shaft, c.sizeMm);
  const double top = rangeUpToMm(sizeRangeOf(c.sizeMm));
  ASSERT_FALSE(bore == csvLimitsAt(c.bore, top) && shaft == csvLimitsAt(c.shaft, top))
      << "the case lies on the step the stored tables hold";

  // Entries 38 (H7) and 22 (e8) at 30 mm on entry.
  const int boreCount = static_cast<int>(lists.bores.size());
  const int shaftCount = static_cast<int>(lists.shafts.size());
  const std::string script =
      std::string(calculationReady) +
      stepsBetween(38, entryOf(lists.bores, c.bore), boreCount, 119, 129) +
      stepsBetween(22, entryOf(lists.shafts, c.shaft), shaftCount, 179, 189) +
      stepsBetween(30, c.sizeMm, 500, 68, 78);
  const HeadlessRun run = runScript(script);
  ASSERT_EQ(lastTextAt(run, 160, 118, darkGrey), c.bore);
  ASSERT_EQ(lastTextAt(run, 160, 178, darkGrey), c.shaft);
  ASSERT_EQ(lastTextAt(run, 150, 68, darkGrey), std::to_string(c.sizeMm));

  const double maxClearance = bore.upper - shaft.lower;
  const double minClearance = bore.lower - shaft.upper;
  EXPECT_EQ(lastTextAt(run, 325, 68, darkGrey), shown(maxClearance));
  EXPECT_EQ(lastTextAt(run, 325, 118, darkGrey), shown(minClearance));
  EXPECT_EQ(lastTextAt(run, 325, 179, lightRed), shown((maxClearance + minClearance) / 2));

  // The diagram's deviation texts of the last drawing: EI and ES of the bore
  // at x 395, ei and es of the shaft at x 525.
  const std::vector<TraceLine> sizes = linesAt(run, 150, 68);
  ASSERT_FALSE(sizes.empty());
  std::vector<std::string> boreTexts, shaftTexts;
  for (const TraceLine& line : after(run.trace, sizes.back().ms)) {
    if (line.colour != blue) continue;
    if (line.x == 395) boreTexts.push_back(line.text + " µ");
    if (line.x == 525) shaftTexts.push_back(line.text + " µ");
  }
  EXPECT_EQ(boreTexts, (std::vector<std::string>{shown(bore.lower), shown(bore.upper)}));
  EXPECT_EQ(shaftTexts, (std::vector<std::string>{shown(shaft.lower), shown(shaft.upper)}));
}

const ScreenPair screenPairs[] = {
    {"A11", "h11", 130}, {"B11", "h11", 35}, {"C11", "h11", 90}, {"R7", "h6", 55},
    {"S7", "h6", 90},    {"U7", "h6", 20},   {"X7", "h6", 12},   {"Z8", "h7", 12},
    {"ZA8", "h7", 20},   {"ZB8", "h7", 35},  {"ZC8", "h7", 60},  {"H11", "a11", 60},
    {"H11", "b11", 150}, {"H11", "c11", 35}, {"H7", "r6", 85},   {"H7", "s6", 55},
    {"H7", "u6", 20},    {"H7", "x6", 12},   {"H8", "z8", 12},   {"H8", "za8", 19},
    {"H8", "zb8", 31},   {"H8", "zc8", 51},  {"S7", "u6", 330},
};

INSTANTIATE_TEST_SUITE_P(Families, CalculationAtFinerSteps, ::testing::ValuesIn(screenPairs),
                         [](const ::testing::TestParamInfo<ScreenPair>& p) {
                           return std::string(p.param.bore) + "_" + p.param.shaft + "_at_" +
                                  std::to_string(p.param.sizeMm);
                         });

// ---- A range changed in the editor -------------------------------------------

TEST(CalculationAfterAnEdit, TheChangedRangeHoldsAtEverySizeTheOthersStayExact) {
  // EDITER: the access code, shaft s6, its range 7 (50 to 80 mm) typed as
  // +80 / +60 where the standard has +72 / +53 and then +78 / +59; Valider;
  // quit (the header is written).
  unsetenv("FITWRIGHT_ACCESS_CODE");
  const std::string edit =
      "wait 100\nclick 620 470\nwait 300\nclick 260 15\nwait 300\n"
      "click 475 355\nwait 200\ntype kiwa\nkey Enter\nwait 300\n"
      "type s6\nkey Enter\nwait 650\nwait 300\n"
      "click 338 123\nwait 200\n"
      "type 80\nkey Enter\nwait 650\ntype 60\nkey Enter\nwait 650\nkey Esc\nwait 650\n"
      "click 278 206\nwait 400\nkey Esc\nwait 400\nkey q\nwait 400\n";
  const HeadlessRun edited = runScript(edit);

  // CALCULER on the edited files: H7 with s6, then the size stepped through
  // 55, 75 (range 7) and 90 mm (range 8).
  const Lists& lists = shippedLists();
  const int shaftCount = static_cast<int>(lists.shafts.size());
  const std::string script = std::string(calculationReady) +
                             stepsBetween(22, entryOf(lists.shafts, "s6"), shaftCount, 179, 189) +
                             stepsBetween(30, 55, 500, 68, 78) + "wait 300\n" +
                             stepsBetween(55, 75, 500, 68, 78) + "wait 300\n" +
                             stepsBetween(75, 90, 500, 68, 78);
  const HeadlessRun run = runScript(script, edited.workDir->path());
  ASSERT_EQ(lastTextAt(run, 160, 178, darkGrey), "s6");

  struct Expected {
    int sizeMm;
    double upper, lower;  // s6 at the size
  };
  const CsvLimits at90 = csvLimitsAt("s6", 90);
  for (const Expected& e :
       {Expected{55, 80, 60}, Expected{75, 80, 60}, Expected{90, at90.upper, at90.lower}}) {
    const std::vector<TraceLine> size = textsAt(run, std::to_string(e.sizeMm), 150, 68);
    ASSERT_FALSE(size.empty()) << e.sizeMm;
    const CsvLimits bore = csvLimitsAt("H7", e.sizeMm);
    std::string max, min;
    for (const TraceLine& line : after(run.trace, size.back().ms)) {
      if (line.x != 325 || line.colour != darkGrey) continue;
      if (line.y == 68 && max.empty()) max = line.text;
      if (line.y == 118 && min.empty()) min = line.text;
    }
    EXPECT_EQ(max, shown(bore.upper - e.lower)) << e.sizeMm;
    EXPECT_EQ(min, shown(bore.lower - e.upper)) << e.sizeMm;
  }
}

// ---- A search that depends on the finer steps --------------------------------

// H7 fixed, mean interference 47 +- 1 µm: H7/s6 has a mean of -47.5 µm over
// 50 to 65 mm and -53.5 µm over 65 to 80 mm, one size range.
struct SearchCase {
  int sizeMm;
  bool accepted;
};

void PrintTo(const SearchCase& c, std::ostream* out) {
  *out << "H7 s6 at " << c.sizeMm << " mm: " << (c.accepted ? "accepted" : "refused");
}

class SearchAtFinerSteps : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchAtFinerSteps, AcceptsThePairOnlyWhereTheStandardPutsIt) {
  const SearchCase& c = GetParam();
  const CsvLimits bore = csvLimitsAt("H7", c.sizeMm);
  const CsvLimits shaft = csvLimitsAt("s6", c.sizeMm);
  const double mean = (bore.upper - shaft.lower + bore.lower - shaft.upper) / 2;
  ASSERT_EQ(mean >= -48 && mean <= -46, c.accepted) << mean;

  const std::string script = std::string(searchReady) + clicks(spinCellX, 99, 1) +  // H8
                             clicks(spinCellX, 109, 1) +                            // H7 fixed
                             stepsBetween(30, c.sizeMm, 500, 48, 58) +
                             clicks(spinCellX, 229, 97) +  // wanted value 50 to -47
                             clicks(spinCellX, 289, 23) +  // tolerance 24 to 1
                             "click 170 343\nwait 500\n";
  const HeadlessRun run = runScript(script);
  ASSERT_EQ(lastTextAt(run, 160, 98, darkGrey), "H7");
  ASSERT_EQ(lastTextAt(run, 165, 218, darkGrey), "-47");
  ASSERT_EQ(lastTextAt(run, 170, 278, darkGrey), "1");

  std::ostringstream value;
  value << mean;
  const std::string entry = "H7 s6 ( " + value.str() + "µ )";
  bool listed = false;
  for (const TraceLine& line : run.trace)
    if (line.text.rfind("H7 s6 (", 0) == 0) listed = listed || line.text == entry;
  EXPECT_EQ(listed, c.accepted) << entry;
  if (c.accepted) {
    // The only pair found is shown at once with the values at the size.
    EXPECT_EQ(lastTextAt(run, 290, 248, darkGrey), entry);
    EXPECT_EQ(lastTextAt(run, 330, 48, darkGrey), shown(bore.upper - shaft.lower));
    EXPECT_EQ(lastTextAt(run, 330, 98, darkGrey), shown(bore.lower - shaft.upper));
    EXPECT_EQ(lastTextAt(run, 330, 159, darkGrey), shown(mean));
  }
}

INSTANTIATE_TEST_SUITE_P(SizesOfOneRange, SearchAtFinerSteps,
                         ::testing::Values(SearchCase{55, true}, SearchCase{65, true},
                                           SearchCase{66, false}, SearchCase{75, false}),
                         [](const ::testing::TestParamInfo<SearchCase>& p) {
                           return "at_" + std::to_string(p.param.sizeMm);
                         });

}  // namespace
}  // namespace fw::test
