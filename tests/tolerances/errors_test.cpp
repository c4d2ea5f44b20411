// The error endings: "Runtime error N" on stdout, N as exit code, and the
// file and operation on stderr.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "tests/support/test_names.h"
#include "tests/tolerances/database_fixture.h"
#include "tolerances/storage.h"

namespace fw {
namespace {

using test::DatabaseTest;
using test::flatTable;

struct ChildRun {
  int exitCode = -1;  // -1 when the child did not exit normally
  std::string out;
  std::string err;
};

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `body` in a child process with stdout and stderr caught in files.
ChildRun runInChild(const std::function<void()>& body) {
  const auto outPath = std::filesystem::current_path() / "child.out";
  const auto errPath = std::filesystem::current_path() / "child.err";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    body();
    std::fflush(nullptr);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = fileText(outPath);
  run.err = fileText(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return run;
}

struct ErrorCase {
  const char* label;
  bool writeIndex;
  bool writeData;
  int dataBytes;  // -1 = a whole database
  int code;
  const char* file;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
  *out << c.label << ": index " << (c.writeIndex ? "written" : "missing") << ", data "
       << (!c.writeData      ? std::string("missing")
           : c.dataBytes < 0 ? std::string("whole")
                             : std::to_string(c.dataBytes) + " bytes")
       << ", error " << c.code << " naming " << c.file;
}

class StartUpErrors : public DatabaseTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StartUpErrors, EndTheRunWithTheErrorNumber) {
  const ErrorCase& c = GetParam();
  DatabaseImage image = buildImage({flatTable("H7", 21, 0)});
  if (c.dataBytes >= 0) image.data.resize(static_cast<std::size_t>(c.dataBytes));
  writeFiles(image);
  if (!c.writeIndex) std::filesystem::remove(dir / "norme.ind");
  if (!c.writeData) std::filesystem::remove(dir / "norme.dat");
  const ChildRun run = runInChild([] { loadDatabase(); });
  EXPECT_EQ(run.exitCode, c.code) << c.label;
  EXPECT_EQ(run.out, "Runtime error " + std::to_string(c.code) + "\n") << c.label;
  EXPECT_NE(run.err.find(c.file), std::string::npos) << c.label << ": " << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpErrors,
    ::testing::Values(ErrorCase{"no index", false, true, -1, 2, "\"norme.ind\""},
                      ErrorCase{"no data", true, false, -1, 2, "\"norme.dat\""},
                      ErrorCase{"neither", false, false, -1, 2, "\"norme.dat\""},
                      ErrorCase{"empty data", true, true, 0, 100, "\"norme.dat\""},
                      ErrorCase{"short header", true, true, 100, 100, "\"norme.dat\""}),
    test::LabelField());

TEST_F(DatabaseTest, MissingFileMessageSaysWhatIsMissing) {
  writeFiles(buildImage({}));
  std::filesystem::remove(dir / "norme.ind");
  const ChildRun run = runInChild([] { loadDatabase(); });
  EXPECT_NE(run.err.find("opening"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no such file"), std::string::npos) << run.err;
}

TEST_F(DatabaseTest, ReadBeyondTheEndIsAShortRead) {
  // An index entry that points past the end of "norme.dat": the lists leave
  // it out, and reading its record through the scan access ends the run.
  DatabaseImage image = buildImage({flatTable("H7", 21, 0), flatTable("g6", -7, -20)});
  image.data.resize(2 * recordSize);  // record 2 (g6) is gone
  writeFiles(image);
  loadDatabase();
  EXPECT_EQ(db.shaftList.count, 0);
  EXPECT_EQ(findPosition("g6"), -1);
  const ChildRun run = runInChild([] { readRecord(readIndexEntry(1).record); });
  EXPECT_EQ(run.exitCode, 100);
  EXPECT_EQ(run.out, "Runtime error 100\n");
  EXPECT_NE(run.err.find("read of record 2"), std::string::npos) << run.err;
}

TEST_F(DatabaseTest, FailedWriteEndsTheRunWith101) {
  loadTables({flatTable("H7", 21, 0)});
  const ChildRun run = runInChild([] {
    // The file may not grow: appending the new record fails.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(2 * recordSize), static_cast<rlim_t>(2 * recordSize)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    db.selectedBore.clear();
    db.selectedShaft = "g6";
    db.shaftTable = flatTable("g6", -7, -20).table;
    storePosition();
  });
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_EQ(run.out, "Runtime error 101\n");
  EXPECT_NE(run.err.find("\"norme.dat\": write of record 2"), std::string::npos) << run.err;
  // Nothing was indexed: the files still hold H7 alone, soundly.
  for (const Problem& problem : checkImage(readFiles())) ADD_FAILURE() << problem.text;
}

// What the files hold for one bore after a run: its upper deviation of range
// 6, or nullopt when the name is not stored.
std::optional<double> storedUpper(const std::string& name) {
  loadDatabase();
  db.selectedBore = name;
  db.selectedShaft.clear();
  if (findPosition(name) == -1) return std::nullopt;
  db.boreTable = {};
  loadSelectedDeviations();
  return db.boreTable.upper[5];
}

// A disk error injected at every write and flush of a store, then of a
// delete, in turn: before the new index is renamed in, the run ends as a
// failed write (101) and the files keep the old state; from then on the
// change is in the files and the run ends as a warning (102, "enregistré ;
// erreur en fermant ..."), never as a failed write. Either way the files stay
// sound.
TEST_F(DatabaseTest, ErrorAfterTheChangeIsInTheFilesIsAWarning) {
  struct Change {
    const char* label;
    void (*run)();
    std::optional<double> before, after;  // H7's upper deviation (range 6) before and after
  };
  const Change changes[] = {
      {"store",
       [] {
         db.selectedBore = "H7";
         db.selectedShaft.clear();
         db.boreTable = flatTable("H7", 30, 0).table;
         storePosition();
       },
       21.0, 30.0},
      {"delete", [] { deletePosition("H7"); }, 21.0, std::nullopt},
  };
  for (const Change& change : changes) {
    int warnings = 0;
    for (int k = 0;; ++k) {
      SCOPED_TRACE(std::string(change.label) + ", error at write " + std::to_string(k));
      loadTables({flatTable("H7", 21, 0), flatTable("g6", -7, -20)});
      const ChildRun run = runInChild([&] {
        storage::storageControl.writesBeforeError = k;
        change.run();
        closeDatabase();
      });
      storage::storageControl = {};
      for (const Problem& problem : checkImage(readFiles()))
        if (!problem.leakedRecord) ADD_FAILURE() << problem.text;
      const std::optional<double> upper = storedUpper("H7");
      if (run.exitCode == 0) {
        EXPECT_EQ(upper, change.after);
        break;
      }
      if (run.exitCode == storage::storedButNotClosed) {
        ++warnings;
        EXPECT_EQ(upper, change.after) << "a warning, yet the change is not in the files";
        EXPECT_EQ(run.out.rfind("enregistré ; erreur en fermant norme.", 0), 0u) << run.out;
        EXPECT_NE(run.err.find("stored; error while closing \"norme."), std::string::npos)
            << run.err;
      } else {
        EXPECT_EQ(run.exitCode, storage::writeError) << run.out << run.err;
        EXPECT_EQ(upper, change.before) << "a failed write, yet the change is in the files";
      }
      ASSERT_LT(k, 100) << "the injected errors never stopped the run";
    }
    EXPECT_GT(warnings, 0) << change.label << ": no error came after the change landed";
  }
}

}  // namespace
}  // namespace fw
