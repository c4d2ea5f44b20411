// A store (new or replacing) or a delete cut short after each of its writes
// in turn (the process ends there, as a kill would) leaves files that load,
// with no name twice, no entry pointing outside the tables or at a free
// record, and every table that was stored before still there with its values
// (a replaced one old or new, never mixed); a second program that had the
// files open meanwhile then writes on them soundly.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>

#include "tests/support/test_names.h"
#include "tests/tolerances/database_fixture.h"
#include "tolerances/storage.h"

namespace fw {
namespace {

using test::DatabaseTest;
using test::flatTable;

struct Scenario {
  const char* label;
  std::function<void()> operation;  // run on the loaded database
  std::string changedName;          // the position the operation writes or removes
  std::optional<double> newUpper;   // its upper deviation after the operation, if stored
  bool keepsChanged = false;        // a table there before must stay, old or new
};

void PrintTo(const Scenario& c, std::ostream* out) {
  *out << c.label;
  if (!c.changedName.empty()) *out << ", changing " << c.changedName;
}

void storeShaft(const std::string& name, double upper) {
  db.selectedBore.clear();
  db.selectedShaft = name;
  db.shaftTable = flatTable(name, upper, upper - 10).table;
  storePosition();
}

class InterruptedWrites : public DatabaseTest, public ::testing::WithParamInterface<Scenario> {
 protected:
  // A database with a free list of two records, closed; returns its files.
  DatabaseImage startingFiles() {
    std::vector<PositionTable> tables;
    for (int i = 0; i < 8; ++i)
      tables.push_back(flatTable("b" + std::to_string(i), 10 * i + 1, 10 * i - 9));
    tables.push_back(flatTable("H7", 21, 0));  // out of byte order on purpose: sorted below
    std::sort(tables.begin(), tables.end(), [](const PositionTable& a, const PositionTable& b) {
      return nameLess(a.name, b.name);
    });
    loadTables(tables);
    deletePosition("b2");
    deletePosition("b5");
    closeDatabase();
    return readFiles();
  }

  // Every table stored in the files, by name, read through the program's lookup.
  std::map<std::string, double> storedTables() {
    loadDatabase();
    std::map<std::string, double> tables;
    for (const PositionList* list : {&db.boreList, &db.shaftList}) {
      for (int k = 1; k <= list->count; ++k) {
        const std::string& name = list->names[k];
        db.selectedBore.clear();
        db.selectedShaft.clear();
        (kindOf(name) == PositionKind::bore ? db.selectedBore : db.selectedShaft) = name;
        loadSelectedDeviations();
        const DeviationTable& table =
            kindOf(name) == PositionKind::bore ? db.boreTable : db.shaftTable;
        for (int r = 2; r <= sizeRangeCount; ++r) EXPECT_EQ(table.upper[r], table.upper[1]) << name;
        tables[name] = table.upper[1];
      }
    }
    closeDatabase();
    return tables;
  }

  // Runs the operation in a child that ends after `writes` writes; returns
  // whether the operation finished before.
  bool runCut(const Scenario& scenario, int writes) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      loadDatabase();
      storage::storageControl.writesLeft = writes;
      scenario.operation();
      std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    const int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 0 || code == storage::cutExitCode) << "exit " << code;
    return code == 0;
  }
};

const Scenario scenarios[] = {
    {"store appending", [] { storeShaft("c1", 500); }, "c1", 500},
    {"store reusing a free record",
     [] {
       storeShaft("c1", 500);
       storeShaft("c2", 600);
     },
     "c2", 600},
    {"replace", [] { storeShaft("b3", 700); }, "b3", 700, true},
    {"delete", [] { deletePosition("b6"); }, "b6", std::nullopt},
    {"delete then store",
     [] {
       deletePosition("b0");
       storeShaft("b0", 800);
     },
     "b0", 800},
    {"close", [] { closeDatabase(); }, "", std::nullopt},
};

TEST_P(InterruptedWrites, LeaveSoundFilesAfterEveryWrite) {
  const Scenario& scenario = GetParam();
  const DatabaseImage start = startingFiles();
  writeFiles(start);
  const std::map<std::string, double> before = storedTables();
  bool finished = false;
  for (int writes = 1; !finished && writes < 40; ++writes) {
    writeFiles(start);
    std::filesystem::remove(dir / "norme.ind.new");
    finished = runCut(scenario, writes);
    const std::string where = std::string(scenario.label) + ", cut after write " +
                              std::to_string(writes) + (finished ? " (finished)" : "");
    for (const Problem& problem : checkImage(readFiles()))
      if (!problem.leakedRecord) ADD_FAILURE() << where << ": " << problem.text;
    const std::map<std::string, double> after = storedTables();
    for (const auto& [name, upper] : before) {
      if (name == scenario.changedName) continue;
      const auto found = after.find(name);
      if (found == after.end())
        ADD_FAILURE() << where << ": " << name << " was lost";
      else
        EXPECT_EQ(found->second, upper) << where << ": " << name;
    }
    if (!scenario.changedName.empty()) {
      const auto found = after.find(scenario.changedName);
      const auto old = before.find(scenario.changedName);
      if (found != after.end()) {
        const bool isOld = old != before.end() && found->second == old->second;
        const bool isNew = scenario.newUpper && found->second == *scenario.newUpper;
        EXPECT_TRUE(isOld || isNew)
            << where << ": " << scenario.changedName << " holds " << found->second;
      } else {
        EXPECT_FALSE(scenario.keepsChanged && old != before.end())
            << where << ": " << scenario.changedName << " was lost";
      }
      if (finished) {
        EXPECT_EQ(found != after.end(), scenario.newUpper.has_value()) << where;
        if (found != after.end() && scenario.newUpper) {
          EXPECT_EQ(found->second, *scenario.newUpper) << where;
        }
      }
    }
    if (finished) {
      // A finished operation leaves no record unused.
      for (const Problem& problem : checkImage(readFiles()))
        ADD_FAILURE() << where << ": " << problem.text;
    }
  }
  EXPECT_TRUE(finished) << scenario.label << " did not finish within 40 writes";
}

// A second program had the files open all along; after the first one is cut
// short it stores a table of its own and ends. Its picture of the files is
// from before the cut, yet it builds on what the cut left: the files keep
// every rule (the cut's unused records reclaimed), every table is there.
TEST_P(InterruptedWrites, AnotherProgramWritesSoundlyAfterTheCut) {
  const Scenario& scenario = GetParam();
  const DatabaseImage start = startingFiles();
  writeFiles(start);
  const std::map<std::string, double> before = storedTables();
  bool finished = false;
  for (int writes = 1; !finished && writes < 40; ++writes) {
    writeFiles(start);
    std::filesystem::remove(dir / "norme.ind.new");
    loadDatabase();  // the other program, started before the cut
    finished = runCut(scenario, writes);
    const std::string where = std::string(scenario.label) + ", cut after write " +
                              std::to_string(writes) + (finished ? " (finished)" : "");
    storeShaft("z9", 900);
    closeDatabase();
    for (const Problem& problem : checkImage(readFiles()))
      ADD_FAILURE() << where << ": " << problem.text;
    const std::map<std::string, double> after = storedTables();
    for (const auto& [name, upper] : before) {
      if (name == scenario.changedName) continue;
      const auto found = after.find(name);
      if (found == after.end())
        ADD_FAILURE() << where << ": " << name << " was lost";
      else
        EXPECT_EQ(found->second, upper) << where << ": " << name;
    }
    EXPECT_EQ(after.count("z9"), 1u) << where;
    if (after.count("z9") == 1) {
      EXPECT_EQ(after.at("z9"), 900) << where;
    }
  }
  EXPECT_TRUE(finished) << scenario.label << " did not finish within 40 writes";
}

INSTANTIATE_TEST_SUITE_P(Operations, InterruptedWrites, ::testing::ValuesIn(scenarios),
                         test::LabelField());

}  // namespace
}  // namespace fw
