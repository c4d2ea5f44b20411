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
  const Result<std::vector<LimitsRow>> rows = parseLimitsCsv(in);
  EXPECT_TRUE(rows) << rows.error();
  return rows.valueOr({});
}

class ShippedDatabase : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    loadShippedDatabase();
  }
};

TEST_F(ShippedDatabase, HoldsTheChosenPositionsInOrder) {
  EXPECT_EQ(db.boreList.count, 123);
  EXPECT_EQ(db.shaftList.count, 123);
  EXPECT_EQ(db.boreList.names[38], "H7");
  EXPECT_EQ(db.shaftList.names[22], "e8");
  EXPECT_EQ(db.freeCount, 0);
  const std::set<std::string> bores(db.boreList.names.begin(),
                                    db.boreList.names.begin() + db.boreList.count);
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
      const std::string& name = list->names[k];
      ASSERT_EQ(steps.count(name), 1u) << name;
      db.selectedBore.clear();
      db.selectedShaft.clear();
      (kindOf(name) == PositionKind::bore ? db.selectedBore : db.selectedShaft) = name;
      loadSelectedDeviations();
      const DeviationTable& table =
          kindOf(name) == PositionKind::bore ? db.boreTable : db.shaftTable;
      for (int r = 1; r <= sizeRangeCount; ++r) {
        const double limit = rangeUpToMm(r);
        const LimitsRow* step = nullptr;
        for (const LimitsRow& row : steps[name])
          if (row.overMm < limit && limit <= row.upToMm) step = &row;
        ASSERT_NE(step, nullptr) << name << " range " << r;
        EXPECT_EQ(table.upper[r], step->upperUm) << name << " " << r;
        EXPECT_EQ(table.lower[r], step->lowerUm) << name << " " << r;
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
  // Maximum clearance is the bore's upper deviation minus the shaft's lower one, minimum clearance
  // the bore's lower minus the shaft's upper. H7 (21, 0) with g6 (-7, -20) gives 21 + 20 = 41 and
  // 0 + 7 = 7; negative values mean interference. Halves such as 23.5 are exact in binary, so
  // plain equality works.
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
  const Result<DatabaseImage> read = readImage(TOLERANCES_SHIPPED_DIR);
  ASSERT_TRUE(read) << read.error();
  const DatabaseImage& shipped = *read;
  std::istringstream dump(limitsCsvOf(tablesOfImage(shipped)));
  const Result<std::vector<LimitsRow>> rows = parseLimitsCsv(dump);
  ASSERT_TRUE(rows) << rows.error();
  std::vector<std::string> notes;
  const Result<std::vector<PositionTable>> tables =
      tablesFromLimits(*rows, Selection::shipped, notes);
  ASSERT_TRUE(tables) << tables.error();
  const DatabaseImage rebuilt = buildImage(*tables);
  EXPECT_EQ(rebuilt.index, shipped.index);
  EXPECT_EQ(rebuilt.data, shipped.data);
}

// Returns the tool's exit code, or -1 if the command did not end normally, so a crash cannot pass
// for the expected 0 or 1.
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
  const Result<DatabaseImage> readA = readImage(shipped);
  const Result<DatabaseImage> readB = readImage("rebuilt");
  ASSERT_TRUE(readA);
  ASSERT_TRUE(readB);
  const DatabaseImage& a = *readA;
  DatabaseImage b = *readB;
  EXPECT_EQ(a.index, b.index);
  EXPECT_EQ(a.data, b.data);

  // A damaged copy fails the check, and the report says why.
  b.index[9 * 5 + 7] = 0;
  b.index[9 * 5 + 8] = 0;
  ASSERT_TRUE(writeImage("rebuilt", b));
  EXPECT_EQ(runTool("check rebuilt", "check.txt"), 1);
  std::ifstream report("check.txt");
  const std::string text((std::istreambuf_iterator<char>(report)),
                         std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("index entry 5"), std::string::npos) << text;
  EXPECT_NE(text.find("points at the header record"), std::string::npos) << text;
  EXPECT_NE(text.find("record 6 is neither indexed nor on the free list"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace fw
