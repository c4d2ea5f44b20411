// Position lists, lookup, size ranges and fit values on small databases.
#include <gtest/gtest.h>

#include "tests/support/test_names.h"
#include "tests/tolerances/database_fixture.h"

namespace fw {
namespace {

using test::DatabaseTest;
using test::flatTable;
using test::namesOf;

// Checks how names and sizes turn into grades, sorted lists, record numbers, size ranges and
// clearances. The database tests first put tables in place with loadTables and then work through
// the one shared db: they set the selected names and the nominal size, call
// loadSelectedDeviations, and then call computeFitValues to fill db.sizeRange and db.fit. Tables
// from flatTable suit tests where the range does not matter, while steppedTable makes a wrong
// range visible.
struct GradeCase {
  const char* name;
  int grade;
};

void PrintTo(const GradeCase& c, std::ostream* out) {
  *out << test::quoted(c.name) << ": grade " << c.grade;
}

class GradeValues : public ::testing::TestWithParam<GradeCase> {};

// The first character is dropped unread, then the letters, and what is left must be one whole
// number, or the grade is 0. So "js6" becomes "s6" and then "6", while "7" loses its only digit
// and gives 0.
TEST_P(GradeValues, ReadsTheDigitsAfterTheFirstCharacter) {
  EXPECT_EQ(gradeValue(GetParam().name), GetParam().grade) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, GradeValues,
    ::testing::Values(GradeCase{"H7", 7}, GradeCase{"H11", 11}, GradeCase{"js6", 6},
                      GradeCase{"ZA10", 10}, GradeCase{"H", 0}, GradeCase{"ZC", 0},
                      GradeCase{"", 0}, GradeCase{"7", 0}, GradeCase{"77", 7},
                      GradeCase{"H 7", 7},     // leading blanks are skipped
                      GradeCase{"H7 ", 0},     // a trailing blank spoils the number
                      GradeCase{"H1.5", 0},    // not a whole number
                      GradeCase{"H-3", -3},    // a sign is part of the number
                      GradeCase{"H-", 0},      // a sign alone is not
                      GradeCase{"Hx1y2", 12},  // letters are dropped first
                      GradeCase{"\x80\x81", 0}),
    [](const auto& caseInfo) { return "name_" + test::spelledName(caseInfo.param.name); });

// Index names in file order, and the lists they give.
struct SortCase {
  std::vector<const char*> index;
  std::vector<const char*> bores;
  std::vector<const char*> shafts;
};

void PrintTo(const SortCase& c, std::ostream* out) {
  const auto list = [out](const char* title, const std::vector<const char*>& names) {
    *out << title;
    for (const char* name : names) *out << ' ' << name;
  };
  list("index", c.index);
  list(", bores", c.bores);
  list(", shafts", c.shafts);
}

// Lists are ordered by first character and then by grade as a number, not as plain text: "H11"
// follows "H7" because 11 is greater than 7, and "JS6" ties with "J6" because both give J and 6.
class ListSorting : public DatabaseTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ListSorting, BuildsSortedListsOfEachKind) {
  std::vector<PositionTable> tables;
  for (const char* name : GetParam().index) tables.push_back(flatTable(name, 10, 0));
  loadTables(tables);
  const std::vector<std::string> bores(GetParam().bores.begin(), GetParam().bores.end());
  const std::vector<std::string> shafts(GetParam().shafts.begin(), GetParam().shafts.end());
  EXPECT_EQ(namesOf(db.boreList), bores);
  EXPECT_EQ(namesOf(db.shaftList), shafts);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ListSorting,
    ::testing::Values(SortCase{{"A11", "H11", "H6", "H7", "ZA10", "Z9"},
                               {"A11", "H6", "H7", "H11", "Z9", "ZA10"},
                               {}},
                      SortCase{{"g6", "h6", "j6", "js6"}, {}, {"g6", "h6", "j6", "js6"}},
                      // Equal keys keep the index order, whichever comes first.
                      SortCase{{"JS6", "J6"}, {"JS6", "J6"}, {}},
                      // "_" is a bore after every capital; digits and "`" are neither kind.
                      SortCase{{"_7", "Z5", "`7", "7H", "H7"}, {"H7", "Z5", "_7"}, {}},
                      // A scrambled index is sorted by both keys all the same.
                      SortCase{{"z9", "a11", "h7", "a9", "H8", "H6", "g5"},
                               {"H6", "H8"},
                               {"a9", "a11", "g5", "h7", "z9"}},
                      SortCase{{}, {}, {}}),
    [](const auto& caseInfo) {
      std::string name = "index";
      for (const char* entry : caseInfo.param.index) name += std::string(" ") + entry;
      return test::testName(name);
    });

// The limit counts each kind by itself: the 230 names starting with "a" fill the shaft list, so
// "b1" is dropped, yet "H7" still enters the bore list behind them.
TEST_F(DatabaseTest, ListsKeepTheFirst200NamesOfAKindInFileOrder) {
  std::vector<PositionTable> tables;
  for (int i = 0; i < 230; ++i) tables.push_back(flatTable("a" + std::to_string(1000 + i), 1, 0));
  tables.push_back(flatTable("b1", 2, 0));
  tables.push_back(flatTable("H7", 21, 0));
  loadTables(tables);
  ASSERT_EQ(db.shaftList.count, 200);
  // Names are counted from 1, so the last of the 200 sits at index 200.
  EXPECT_EQ(db.shaftList.names[1], "a1000");
  EXPECT_EQ(db.shaftList.names[200], "a1199");
  EXPECT_EQ(namesOf(db.boreList), std::vector<std::string>{"H7"});
}

TEST_F(DatabaseTest, FindPositionScansTheWholeIndex) {
  // The index is not in sorted order here, as "ABCDEF" comes after "H7", so a search that relied
  // on order could miss an entry.
  loadTables({flatTable("H7", 21, 0), flatTable("ABCDEF", 1, 0), flatTable("g6", -7, -20),
              flatTable("h7", 0, -21)});
  struct Case {
    std::string name;
    // Record numbers start at 1 because record 0 of the data file is the header; a miss gives -1.
    std::int16_t record;
    std::int16_t position;
  };
  const Case cases[] = {
      {"H7", 1, 0},       {"g6", 3, 2},  {"h7", 4, 3},
      {"ABCDEFGH", 2, 1},  // only the first six characters count
      {"H", -1, 3},        // no prefix match; the last entry was examined
      {"h7 ", -1, 3},     {"G6", -1, 3}, {"", -1, 3},
  };
  for (const Case& c : cases) {
    db.foundIndexPosition = 99;
    EXPECT_EQ(findPosition(c.name), c.record) << c.name;
    EXPECT_EQ(db.foundIndexPosition, c.position) << c.name;
  }
}

// With no entry to examine, db.foundIndexPosition is not assigned and the 5 survives, so a caller
// must go by the -1 and not by the position.
TEST_F(DatabaseTest, FindPositionOnAnEmptyIndexKeepsTheFoundPosition) {
  loadTables({});
  db.foundIndexPosition = 5;
  EXPECT_EQ(findPosition("H7"), -1);
  EXPECT_EQ(db.foundIndexPosition, 5);
  EXPECT_EQ(db.boreList.count, 0);
  EXPECT_EQ(db.shaftList.count, 0);
}

struct RangeCase {
  double sizeMm;
  int range;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
  *out << test::number(c.sizeMm) << " mm: range " << c.range;
}

class SizeRanges : public ::testing::TestWithParam<RangeCase> {};

// A range runs from just above the previous limit up to and including its own: 18 is still range
// 4, 18.5 is range 5. Sizes of 0 and below have no range and give 0, while 500 and 900 both fall
// in 13.
TEST_P(SizeRanges, RangeHoldsItsUpperLimit) {
  EXPECT_EQ(sizeRangeOf(GetParam().sizeMm), GetParam().range) << GetParam().sizeMm;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, SizeRanges,
    ::testing::Values(RangeCase{-1, 0}, RangeCase{0, 0}, RangeCase{0.001, 1}, RangeCase{3, 1},
                      RangeCase{3.5, 2}, RangeCase{6, 2}, RangeCase{6.01, 3}, RangeCase{10, 3},
                      RangeCase{18, 4}, RangeCase{18.5, 5}, RangeCase{25, 5}, RangeCase{30, 5},
                      RangeCase{40, 6}, RangeCase{50, 6}, RangeCase{80, 7}, RangeCase{120, 8},
                      RangeCase{180, 9}, RangeCase{250, 10}, RangeCase{315, 11}, RangeCase{400, 12},
                      RangeCase{400.5, 13}, RangeCase{500, 13}, RangeCase{900, 13}),
    test::PrintedName());

// A bore and a shaft whose tables differ in every range, so that a wrong
// range shows in the result.
PositionTable steppedTable(const std::string& name, double upper5, double lower5, double upper6,
                           double lower6) {
  PositionTable table = flatTable(name, 1000, 900);
  for (int r = 1; r <= sizeRangeCount; ++r) {
    table.table.upper[r] = 1000 + r;
    table.table.lower[r] = 900 + r;
  }
  table.table.upper[5] = upper5;
  table.table.lower[5] = lower5;
  table.table.upper[6] = upper6;
  table.table.lower[6] = lower6;
  return table;
}

struct FitCase {
  const char* bore;
  const char* shaft;
  double sizeMm;
  int range;
  // Bore upper minus shaft lower: for H7 and g6 at 25 this is 21 - (-20) = 41.
  double maxClearance;
  // Bore lower minus shaft upper, 0 - (-7) = 7 for the same pair. A negative value is an
  // interference, as with p6 at 40: 0 - 42 = -42.
  double minClearance;
  double meanClearance;
};

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << c.bore << ' ' << c.shaft << " at " << test::number(c.sizeMm) << " mm: range " << c.range
       << ", clearances " << test::number(c.maxClearance) << " to " << test::number(c.minClearance)
       << ", mean " << test::number(c.meanClearance);
}

class FitValuesOfPairs : public DatabaseTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitValuesOfPairs, ReadsBothTablesAndComputesTheClearances) {
  loadTables({steppedTable("H7", 21, 0, 25, 0), steppedTable("g6", -7, -20, -9, -25),
              steppedTable("p6", 35, 22, 42, 26)});
  const FitCase& c = GetParam();
  db.selectedBore = c.bore;
  db.selectedShaft = c.shaft;
  db.nominalSize = c.sizeMm;
  // The clearances are computed from the tables this call loads, so it must come first.
  loadSelectedDeviations();
  computeFitValues();
  EXPECT_EQ(db.sizeRange, c.range);
  EXPECT_EQ(db.fit.maxClearance, c.maxClearance);
  EXPECT_EQ(db.fit.minClearance, c.minClearance);
  EXPECT_EQ(db.fit.meanClearance, c.meanClearance);
}

INSTANTIATE_TEST_SUITE_P(Examples, FitValuesOfPairs,
                         ::testing::Values(FitCase{"H7", "g6", 25, 5, 41, 7, 24},
                                           FitCase{"H7", "p6", 40, 6, -1, -42, -21.5},
                                           FitCase{"H7", "g6", 30, 5, 41, 7, 24},
                                           FitCase{"H7", "g6", 30.5, 6, 50, 9, 29.5}),
                         [](const auto& caseInfo) {
                           const FitCase& c = caseInfo.param;
                           return test::testName(std::string(c.bore) + " " + c.shaft + " at " +
                                                 test::number(c.sizeMm));
                         });

TEST_F(DatabaseTest, ASizeWithoutRangeGivesZeroValues) {
  loadTables({flatTable("H7", 21, 0), flatTable("g6", -7, -20)});
  db.selectedBore = "H7";
  db.selectedShaft = "g6";
  db.nominalSize = 25;
  loadSelectedDeviations();
  // Leaves 41, 7 and 24 behind, so the zeros expected below can come only from the second call.
  computeFitValues();
  db.nominalSize = 0;
  computeFitValues();
  EXPECT_EQ(db.sizeRange, 0);
  EXPECT_EQ(db.fit.maxClearance, 0);
  EXPECT_EQ(db.fit.minClearance, 0);
  EXPECT_EQ(db.fit.meanClearance, 0);
}

TEST_F(DatabaseTest, LoadSelectedDeviationsLeavesTablesOfEmptyAndUnknownNames) {
  loadTables({flatTable("H7", 21, 0), flatTable("g6", -7, -20)});
  // A value that neither stored table holds, so finding it afterwards shows that the table was
  // left alone.
  const DeviationTable marker = flatTable("x", -0.01, -0.01).table;
  struct Case {
    const char* bore;
    const char* shaft;
    bool boreLoaded;
    bool shaftLoaded;
  };
  const Case cases[] = {{"H7", "", true, false},
                        {"", "g6", false, true},
                        {"H7", "e8", true, false},  // e8 is not in the index
                        {"H9", "g6", false, true},
                        {"", "", false, false}};
  for (const Case& c : cases) {
    // Put back for each case, or a table loaded by an earlier case would pass for one loaded now.
    db.boreTable = marker;
    db.shaftTable = marker;
    db.selectedBore = c.bore;
    db.selectedShaft = c.shaft;
    loadSelectedDeviations();
    EXPECT_EQ(db.boreTable.upper[3], c.boreLoaded ? 21 : -0.01) << c.bore << "/" << c.shaft;
    EXPECT_EQ(db.shaftTable.lower[13], c.shaftLoaded ? -20 : -0.01) << c.bore << "/" << c.shaft;
  }
}

TEST_F(DatabaseTest, ScanAccessReadsEntriesAndRecords) {
  loadTables({flatTable("H7", 21, 0), flatTable("g6", -7, -20)});
  ASSERT_EQ(indexEntryCount(), 2);
  EXPECT_EQ(recordCount(), 3);
  // Entries count from 0 but table records from 1, so entry 1 is the second name and points to
  // record 2.
  const IndexEntry entry = readIndexEntry(1);
  EXPECT_EQ(entry.name.view(), "g6");
  EXPECT_EQ(entry.record, 2);
  const ToleranceRecord record = readRecord(entry.record);
  EXPECT_EQ(record.name.view(), "g6");
  EXPECT_EQ(deviationsOf(record).lower[7], -20);
  const RangeDeviations range = readRangeDeviations(1, 5);
  EXPECT_EQ(range.upper, 21);
  EXPECT_EQ(range.lower, 0);
}

}  // namespace
}  // namespace fw
