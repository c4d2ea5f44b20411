// The shipped database, read back through the program's own lookup, holds the
// values of data/limits.csv; the tool's build, dump and check agree with it.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tests/tolerances/database_fixture.h"

namespace fw {
namespace {

using test::DatabaseTest;

std::vector<LimitsRow> limitsRows() {
  std::ifstream in(TOLERANCES_LIMITS_CSV);
  std::vector<LimitsRow> rows;
  std::string error;
  EXPECT_TRUE(parseLimitsCsv(in, rows, error)) << error;
  return rows;
}

class ShippedDatabase : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    for (const char* name : {"norme.ind", "norme.dat"})
      std::filesystem::copy_file(std::filesystem::path(TOLERANCES_SHIPPED_DIR) / name, dir / name);
    loadDatabase();
  }
};

TEST_F(ShippedDatabase, HoldsTheChosenPositionsInOrder) {
  EXPECT_EQ(db.boreList.count, 123);
  EXPECT_EQ(db.shaftList.count, 123);
  EXPECT_EQ(db.boreList.names[38], "H7");
  EXPECT_EQ(db.shaftList.names[22], "e8");
  EXPECT_EQ(db.freeCount, 0);
  const std::set<std::string> bores(db.boreList.names.begin() + 1,
                                    db.boreList.names.begin() + 1 + db.boreList.count);
  for (const char* name : {"H12", "H13", "JS6", "ZC11", "A9", "P7"})
    EXPECT_EQ(bores.count(name), 1u) << name;
  for (const char* name : {"H14", "H4", "T7", "CD7", "K9"})
    EXPECT_EQ(bores.count(name), 0u) << name;
  for (const auto& problem : checkImage(readFiles())) ADD_FAILURE() << problem.text;
}

TEST_F(ShippedDatabase, EachRangeHasTheValuesOfTheStepHoldingItsUpperLimit) {
  // name -> every (over, up to) step of the CSV
  std::map<std::string, std::vector<LimitsRow>> steps;
  for (const LimitsRow& row : limitsRows()) steps[row.position].push_back(row);
  int checked = 0;
  for (const PositionList* list : {&db.boreList, &db.shaftList}) {
    for (int k = 1; k <= list->count; ++k) {
      const std::string& name = list->names[static_cast<std::size_t>(k)];
      ASSERT_EQ(steps.count(name), 1u) << name;
      db.selectedBore.clear();
      db.selectedShaft.clear();
      (kindOf(name) == PositionKind::bore ? db.selectedBore : db.selectedShaft) = name;
      loadSelectedDeviations();
      const DeviationTable& table =
          kindOf(name) == PositionKind::bore ? db.boreTable : db.shaftTable;
      for (int r = 1; r <= sizeRangeCount; ++r) {
        const double limit = rangeBoundsMm[static_cast<std::size_t>(r)];
        const LimitsRow* step = nullptr;
        for (const LimitsRow& row : steps[name])
          if (row.overMm < limit && limit <= row.upToMm) step = &row;
        ASSERT_NE(step, nullptr) << name << " range " << r;
        EXPECT_EQ(table.upper[static_cast<std::size_t>(r)], step->upperUm) << name << " " << r;
        EXPECT_EQ(table.lower[static_cast<std::size_t>(r)], step->lowerUm) << name << " " << r;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 246 * 13);
}

TEST_F(ShippedDatabase, KnownFitsOfTheStandard) {
  struct Case {
    const char* bore;
    const char* shaft;
    double sizeMm;
    double maxClearance;
    double minClearance;
  };
  const Case cases[] = {{"H7", "g6", 25, 41, 7},       {"H7", "p6", 40, -1, -42},
                        {"H7", "e8", 30, 94, 40},      {"H8", "f7", 50, 89, 25},
                        {"H7", "h6", 3, 16, 0},        {"H11", "c11", 500, 1280, 480},
                        {"JS7", "h6", 20, 23.5, -10.5}};
  for (const Case& c : cases) {
    db.selectedBore = c.bore;
    db.selectedShaft = c.shaft;
    db.nominalSize = c.sizeMm;
    loadSelectedDeviations();
    computeFitValues();
    EXPECT_EQ(db.fit.maxClearance, c.maxClearance) << c.bore << "/" << c.shaft << " " << c.sizeMm;
    EXPECT_EQ(db.fit.minClearance, c.minClearance) << c.bore << "/" << c.shaft << " " << c.sizeMm;
  }
}

TEST(ShippedDatabaseBuild, DumpRebuildsIdenticalFiles) {
  DatabaseImage shipped;
  std::string error;
  ASSERT_TRUE(readImage(TOLERANCES_SHIPPED_DIR, shipped, error)) << error;
  std::istringstream dump(limitsCsvOf(tablesOfImage(shipped)));
  std::vector<LimitsRow> rows;
  ASSERT_TRUE(parseLimitsCsv(dump, rows, error)) << error;
  std::vector<PositionTable> tables;
  std::vector<std::string> notes;
  ASSERT_TRUE(tablesFromLimits(rows, Selection::shipped, tables, notes, error)) << error;
  const DatabaseImage rebuilt = buildImage(tables);
  EXPECT_EQ(rebuilt.index, shipped.index);
  EXPECT_EQ(rebuilt.data, shipped.data);
}

int runTool(const std::string& arguments, const std::string& outFile) {
  const std::string command = std::string(FITWRIGHT_DB_EXE) + " " + arguments + " > " + outFile;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DatabaseTest, ToolBuildsDumpsAndChecks) {
  const std::string shipped = TOLERANCES_SHIPPED_DIR;
  EXPECT_EQ(runTool("check " + shipped, "check.txt"), 0);
  ASSERT_EQ(runTool("dump " + shipped, "dump.csv"), 0);
  std::filesystem::create_directory("rebuilt");
  ASSERT_EQ(runTool("build dump.csv rebuilt", "build.txt"), 0);
  DatabaseImage a;
  DatabaseImage b;
  std::string error;
  ASSERT_TRUE(readImage(shipped, a, error));
  ASSERT_TRUE(readImage("rebuilt", b, error));
  EXPECT_EQ(a.index, b.index);
  EXPECT_EQ(a.data, b.data);

  // A damaged copy fails the check, and the report says why.
  b.index[9 * 5 + 7] = 0;
  b.index[9 * 5 + 8] = 0;
  ASSERT_TRUE(writeImage("rebuilt", b, error));
  EXPECT_EQ(runTool("check rebuilt", "check.txt"), 1);
  std::ifstream report("check.txt");
  const std::string text((std::istreambuf_iterator<char>(report)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("index entry 5"), std::string::npos) << text;
  EXPECT_NE(text.find("points at the header record"), std::string::npos) << text;
  EXPECT_NE(text.find("record 6 is neither indexed nor on the free list"), std::string::npos)
      << text;
}

TEST(LimitsCsv, RejectsMalformedTables) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "empty"},
      {"name,a,b,c,d\n", "header"},
      {"position,over_mm,up_to_mm,upper_um,lower_um\nH7,0,3,10\n", "line 2: expected 5 fields"},
      {"position,over_mm,up_to_mm,upper_um,lower_um\nH7,0,3,ten,0\n", "upper_um is not a number"},
      {"position,over_mm,up_to_mm,upper_um,lower_um\nH7,3,3,1,0\n", "must go up"},
      {"position,over_mm,up_to_mm,upper_um,lower_um\nABCDEFG,0,3,1,0\n", "1 to 6 characters"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    std::vector<LimitsRow> rows;
    std::string error;
    EXPECT_FALSE(parseLimitsCsv(in, rows, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::istringstream overlapping(
      "position,over_mm,up_to_mm,upper_um,lower_um\nH7,0,3,10,0\nH7,2,6,12,0\n");
  std::vector<LimitsRow> rows;
  std::string error;
  ASSERT_TRUE(parseLimitsCsv(overlapping, rows, error));
  std::vector<PositionTable> tables;
  std::vector<std::string> notes;
  EXPECT_FALSE(tablesFromLimits(rows, Selection::all, tables, notes, error));
  EXPECT_NE(error.find("overlaps"), std::string::npos) << error;
}

TEST(LimitsCsv, KeepsOnlyPositionsDefinedOverTheWholeSpan) {
  std::istringstream in(
      "position,over_mm,up_to_mm,upper_um,lower_um\n"
      "H7,0,250,10,0\nH7,250,500,20,0\n"  // whole
      "T7,24,500,-20,-40\n"               // from 24 mm only
      "g6,0,3,-2,-8\ng6,6,500,-5,-14\n"   // a gap
      "\"1,6\",0,500,0,-9\n");            // quoted name, of neither kind
  std::vector<LimitsRow> rows;
  std::string error;
  ASSERT_TRUE(parseLimitsCsv(in, rows, error)) << error;
  std::vector<PositionTable> tables;
  std::vector<std::string> notes;
  ASSERT_TRUE(tablesFromLimits(rows, Selection::all, tables, notes, error)) << error;
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].name, "1,6");
  EXPECT_EQ(tables[1].name, "H7");
  EXPECT_EQ(tables[1].table.upper[10], 10);  // 180-250 lies in the first step
  EXPECT_EQ(tables[1].table.upper[11], 20);
  EXPECT_EQ(notes.size(), 3u);  // T7, g6, and 1,6 being of neither kind
  EXPECT_EQ(limitsCsvOf({tables[0]}).substr(44, 10), "\"1,6\",0,3,");
}

}  // namespace
}  // namespace fw
