// The files as several programs and users share them: another program's
// writes seen before the next read, records left unused by a cut reclaimed,
// damaged files never leading a store onto a named record, a full file and
// read-only files refused before anything is written, the group and mode of
// the index kept, and data files that are not plain files refused by name.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/support/test_names.h"
#include "tests/tolerances/database_fixture.h"
#include "tolerances/storage.h"

namespace fw {
namespace {

using test::DatabaseTest;
using test::flatTable;
using test::namesOf;

constexpr uid_t studentUid = 61001;  // unused ids for the users the tests become
constexpr uid_t secondStudentUid = 61002;
constexpr gid_t classGid = 61000;

void storeShaft(const std::string& name, double upper) {
  db.selectedBore.clear();
  db.selectedShaft = name;
  db.shaftTable = flatTable(name, upper, upper - 10).table;
  storePosition();
}

std::vector<PositionTable> someTables() {
  return {flatTable("H7", 21, 0), flatTable("a11", -270, -330), flatTable("g6", -7, -20),
          flatTable("h6", 0, -13)};
}

// Every broken rule of the files, orphan warnings included.
void expectAllRulesHold(const DatabaseImage& image, const std::string& where) {
  for (const Problem& problem : checkImage(image)) ADD_FAILURE() << where << ": " << problem.text;
}

struct ChildResult {
  int exitCode = -1;  // -1 when the child did not end normally
  std::string err;    // its standard error
};

// Runs `body` in a child process (a second program on the same files); the
// child's own exit code is its result unless it ends on its own.
ChildResult runChild(const std::function<int()>& body) {
  const auto errPath = std::filesystem::temp_directory_path() /
                       ("fw-shared-child-" + std::to_string(::getpid()) + ".err");
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(err, 2);
    const int code = body();
    std::fflush(nullptr);
    std::_Exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildResult result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  std::ifstream in(errPath);
  result.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(errPath);
  return result;
}

// In a child: becomes the user (and the groups) given; false when it cannot.
bool becomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
  return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
}

class SharedFiles : public DatabaseTest {};

TEST_F(SharedFiles, AnotherProgramsWritesAreSeenBeforeTheNextRead) {
  loadTables(someTables());
  ASSERT_EQ(namesOf(db.shaftList), (std::vector<std::string>{"a11", "g6", "h6"}));
  // The other program stores a new position and deletes one; this one has
  // its own picture of the files from before.
  const ChildResult other = runChild([] {
    loadDatabase();
    storeShaft("k6", 18);
    deletePosition("g6");
    closeDatabase();
    return 0;
  });
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_EQ(findPosition("g6"), -1);
  ASSERT_NE(findPosition("k6"), -1);
  EXPECT_EQ(namesOf(db.shaftList), (std::vector<std::string>{"a11", "h6", "k6"}));
  db.selectedBore.clear();
  db.selectedShaft = "k6";
  loadSelectedDeviations();
  EXPECT_EQ(db.shaftTable.upper[1], 18);

  // A store and the end of the run build on the other program's state.
  storeShaft("m6", 25);
  closeDatabase();
  const DatabaseImage files = readFiles();
  expectAllRulesHold(files, "after both programs");
  std::vector<std::string> names;
  for (const PositionTable& table : tablesOfImage(files)) names.push_back(table.name);
  EXPECT_EQ(names, (std::vector<std::string>{"H7", "a11", "h6", "k6", "m6"}));
}

TEST_F(SharedFiles, FilesReplacedByRenameAreTakenInBeforeTheNextRead) {
  loadTables(someTables());
  // Both files replaced whole, as a restore of the shipped tables does: new
  // files renamed over the old ones while this program has them open.
  const DatabaseImage replacement = buildImage({flatTable("H8", 33, 0), flatTable("f7", -20, -41)});
  std::filesystem::create_directory(dir / "new");
  ASSERT_EQ(writeImage((dir / "new").string(), replacement).error(), "");
  std::filesystem::rename(dir / "new" / "norme.dat", dir / "norme.dat");
  std::filesystem::rename(dir / "new" / "norme.ind", dir / "norme.ind");
  EXPECT_EQ(findPosition("H7"), -1);
  EXPECT_NE(findPosition("H8"), -1);
  EXPECT_EQ(namesOf(db.shaftList), (std::vector<std::string>{"f7"}));
  // A store goes into the new files, under a lock on the new "norme.dat".
  storeShaft("k6", 18);
  closeDatabase();
  const DatabaseImage files = readFiles();
  expectAllRulesHold(files, "after the store");
  std::vector<std::string> names;
  for (const PositionTable& table : tablesOfImage(files)) names.push_back(table.name);
  EXPECT_EQ(names, (std::vector<std::string>{"H8", "f7", "k6"}));
}

TEST_F(SharedFiles, HeaderReadBeforeAnotherProgramsDeleteIsNeverWrittenBack) {
  loadTables(someTables());
  const ChildResult other = runChild([] {
    loadDatabase();
    deletePosition("a11");
    closeDatabase();
    return 0;
  });
  ASSERT_EQ(other.exitCode, 0) << other.err;
  closeDatabase();  // this program's header still said: no free record
  const DatabaseImage files = readFiles();
  expectAllRulesHold(files, "after the close");
  EXPECT_EQ(decodeHeader(files.data.data()).freeCount, 1);
}

// Damaged or cut files before a store: what the store must not do.
struct DamageCase {
  const char* label;
  std::function<void(DatabaseImage&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.label;
}

class StoreOnDamagedFiles : public SharedFiles, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(StoreOnDamagedFiles, NeverTouchesANamedRecordAndLeavesSoundFiles) {
  DatabaseImage image = buildImage(someTables());
  GetParam().damage(image);
  writeFiles(image);
  loadDatabase();
  std::map<std::string, double> before;
  for (const PositionTable& table : tablesOfImage(image)) before[table.name] = table.table.upper[1];
  storeShaft("k6", 18);
  storeShaft("m6", 25);
  closeDatabase();
  const DatabaseImage files = readFiles();
  expectAllRulesHold(files, GetParam().label);
  std::map<std::string, double> after;
  for (const PositionTable& table : tablesOfImage(files)) after[table.name] = table.table.upper[1];
  EXPECT_EQ(after["k6"], 18);
  EXPECT_EQ(after["m6"], 25);
  // Every table the files held is still there, with its own values.
  for (const auto& [name, upper] : before) {
    if (name == "k6" || name == "m6") continue;
    const auto found = after.find(name);
    if (found != after.end()) {
      EXPECT_EQ(found->second, upper) << name;
    }
  }
  EXPECT_EQ(after.count("H7"), 1u);
}

void putHeader(DatabaseImage& image, std::int16_t count, std::int16_t head) {
  DataHeader header = decodeHeader(image.data.data());
  header.freeCount = count;
  header.freeHead = head;
  const RecordBytes bytes = encodeHeader(header);
  std::copy(bytes.begin(), bytes.end(), image.data.begin());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreOnDamagedFiles,
    ::testing::Values(
        DamageCase{"orphan_records_after_a_cut",
                   [](DatabaseImage& image) {
                     // Two records appended by stores that never reached the index.
                     const std::vector<std::uint8_t> orphan(image.data.end() - recordSize,
                                                            image.data.end());
                     image.data.insert(image.data.end(), orphan.begin(), orphan.end());
                     image.data.insert(image.data.end(), orphan.begin(), orphan.end());
                   }},
        DamageCase{"free_list_naming_an_indexed_record",
                   [](DatabaseImage& image) { putHeader(image, 1, 2); }},
        DamageCase{"free_list_outside_the_file",
                   [](DatabaseImage& image) { putHeader(image, 3, 900); }},
        DamageCase{"negative_free_count", [](DatabaseImage& image) { putHeader(image, -4, 1); }},
        DamageCase{"data_file_cut_short",
                   [](DatabaseImage& image) {
                     // h6 (record 4) is gone: its entry names the record the
                     // next append would write.
                     image.data.resize(4 * recordSize);
                   }}),
    test::LabelField());

TEST_F(SharedFiles, OrphanIsReusedByTheNextStore) {
  DatabaseImage image = buildImage(someTables());
  image.data.insert(image.data.end(), image.data.end() - recordSize, image.data.end());
  writeFiles(image);
  loadDatabase();
  const std::vector<Problem> problems = checkImage(readFiles());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].leakedRecord);
  storeShaft("k6", 18);
  EXPECT_EQ(findPosition("k6"), 5);  // the orphan, not a sixth record
  EXPECT_EQ(readFiles().data.size(), 6u * recordSize);
  expectAllRulesHold(readFiles(), "after the store");
}

TEST_F(SharedFiles, CheckToolWarnsOfAnOrphanAndStillPasses) {
  DatabaseImage image = buildImage(someTables());
  image.data.insert(image.data.end(), image.data.end() - recordSize, image.data.end());
  writeFiles(image);
  const std::string out = (dir / "check.txt").string();
  const int status =
      std::system((std::string(FITWRIGHT_DB_EXE) + " check " + dir.string() + " > " + out).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("warning: record 5 is neither indexed nor on the free list"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("all rules hold"), std::string::npos) << text;
}

TEST_F(SharedFiles, DeviationsBeyondTenMillimetresMakeADamagedEntry) {
  struct Case {
    const char* label;
    double value;
    bool kept;
  };
  const Case cases[] = {
      {"at the limit", 10000, true},      {"at the negative limit", -10000, true},
      {"just beyond", 10000.5, false},    {"far beyond", 1e30, false},
      {"negative beyond", -12000, false},
  };
  for (const Case& c : cases) {
    std::vector<PositionTable> tables = someTables();
    tables[2].table.lower[9] = c.value;  // g6, range 9
    writeFiles(buildImage(tables));
    loadDatabase();
    const std::vector<std::string> shafts = namesOf(db.shaftList);
    EXPECT_EQ(std::count(shafts.begin(), shafts.end(), "g6"), c.kept ? 1 : 0) << c.label;
    EXPECT_EQ(findPosition("g6") != -1, c.kept) << c.label;
    EXPECT_EQ(plausibleRecord(3), c.kept) << c.label;
    closeDatabase();
  }
}

TEST_F(SharedFiles, FullDataFileRefusesTheStoreAndChangesNothing) {
  // Every record number a 16-bit entry can name holds an indexed table.
  std::vector<PositionTable> tables;
  for (int i = 0; i < 32767; ++i) tables.push_back(flatTable("p" + std::to_string(i), 1, 0));
  std::sort(tables.begin(), tables.end(), [](const PositionTable& a, const PositionTable& b) {
    return nameLess(a.name, b.name);
  });
  writeFiles(buildImage(tables));
  loadDatabase();
  EXPECT_TRUE(databaseFull());
  const DatabaseImage before = readFiles();
  db.selectedBore.clear();
  db.selectedShaft = "k6";
  db.shaftTable = flatTable("k6", 18, 12).table;
  EXPECT_EQ(storePosition(), WriteOutcome::full);
  db.selectedShaft = "p7";  // a replacement needs a record of its own as well
  EXPECT_EQ(storePosition(), WriteOutcome::full);
  const DatabaseImage after = readFiles();
  EXPECT_EQ(after.index, before.index);
  EXPECT_EQ(after.data, before.data);

  // Once a position is deleted its record takes the next table.
  EXPECT_EQ(deletePosition("p100"), WriteOutcome::done);
  EXPECT_FALSE(databaseFull());
  db.selectedShaft = "k6";
  EXPECT_EQ(storePosition(), WriteOutcome::done);
  EXPECT_NE(findPosition("k6"), -1);
  EXPECT_TRUE(databaseFull());
}

// Files or a folder this user may not write.
struct ReadOnlyCase {
  const char* label;
  unsigned folderMode;
  unsigned fileMode;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
  *out << c.label << ": folder mode " << std::oct << c.folderMode << ", file mode " << c.fileMode
       << std::dec;
}

class ReadOnlyUse : public SharedFiles, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyUse, EverythingButWritingWorks) {
  const ReadOnlyCase& c = GetParam();
  writeFiles(buildImage(someTables()));
  const DatabaseImage before = readFiles();
  std::filesystem::permissions(dir / "norme.ind", std::filesystem::perms(c.fileMode));
  std::filesystem::permissions(dir / "norme.dat", std::filesystem::perms(c.fileMode));
  std::filesystem::permissions(dir, std::filesystem::perms(c.folderMode));
  const bool root = ::geteuid() == 0;
  const ChildResult run = runChild([root] {
    if (root && !becomeUser(studentUid, studentUid, {})) return 90;
    loadDatabase();
    if (databaseFiles.writable) return 10;
    if (db.shaftList.count != 3 || findPosition("g6") == -1) return 11;
    db.selectedBore.clear();
    db.selectedShaft = "g6";
    loadSelectedDeviations();
    if (db.shaftTable.upper[1] != -7) return 12;
    db.shaftTable.upper.fill(5);
    if (storePosition() != WriteOutcome::readOnly) return 13;
    if (deletePosition("g6") != WriteOutcome::readOnly) return 14;
    closeDatabase();
    return 0;
  });
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  ASSERT_NE(run.exitCode, 90) << "could not become user " << studentUid;
  EXPECT_EQ(run.exitCode, 0) << c.label << ": " << run.err;
  const DatabaseImage after = readFiles();
  EXPECT_EQ(after.index, before.index) << c.label;
  EXPECT_EQ(after.data, before.data) << c.label;
  EXPECT_FALSE(std::filesystem::exists(dir / "norme.ind.new")) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyUse,
                         ::testing::Values(ReadOnlyCase{"read_only_files", 0777, 0444},
                                           ReadOnlyCase{"read_only_folder", 0555, 0666},
                                           ReadOnlyCase{"both_read_only", 0555, 0444}),
                         test::LabelField());

TEST_F(SharedFiles, GroupFolderKeepsWorkingForEveryMember) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to create the class's users and group";
  writeFiles(buildImage(someTables()));
  // A class folder without the setgid bit: new files would take each
  // student's own group.
  for (const char* name : {"norme.ind", "norme.dat"}) {
    ASSERT_EQ(::chown((dir / name).c_str(), 0, classGid), 0);
    ASSERT_EQ(::chmod((dir / name).c_str(), 0664), 0);
  }
  ASSERT_EQ(::chown(dir.c_str(), 0, classGid), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 0775), 0);
  int upper = 30;
  for (const uid_t student : {studentUid, secondStudentUid, studentUid}) {
    const std::string name = "k" + std::to_string(upper / 10);
    const ChildResult run = runChild([&] {
      if (!becomeUser(student, student, {classGid})) return 90;
      loadDatabase();
      if (!databaseFiles.writable) return 10;
      storeShaft(name, upper);
      if (findPosition(name) == -1) return 11;
      closeDatabase();
      return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << "student " << student << ": " << run.err;
    struct stat info {};
    ASSERT_EQ(::stat((dir / "norme.ind").c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, classGid) << "after student " << student;
    EXPECT_EQ(info.st_mode & 07777, 0664u) << "after student " << student;
    upper += 10;
  }
  expectAllRulesHold(readFiles(), "after the three stores");
  EXPECT_EQ(tablesOfImage(readFiles()).size(), 7u);
}

// A data file that is not a plain file: refused at start-up, by name.
struct NonRegularCase {
  const char* label;
  const char* file;
  std::function<void(const std::filesystem::path&)> make;
  const char* words;  // in the message
};

void PrintTo(const NonRegularCase& c, std::ostream* out) {
  *out << c.label << ": " << c.file << ", message with " << test::quoted(c.words);
}

class NonRegularFiles : public SharedFiles, public ::testing::WithParamInterface<NonRegularCase> {};

TEST_P(NonRegularFiles, AreRefusedWithAMessageSayingSo) {
  const NonRegularCase& c = GetParam();
  writeFiles(buildImage(someTables()));
  std::filesystem::remove(dir / c.file);
  c.make(dir / c.file);
  const ChildResult run = runChild([] {
    loadDatabase();
    return 0;
  });
  EXPECT_NE(run.exitCode, 0) << c.label;
  EXPECT_NE(run.err.find(std::string("\"") + c.file + "\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NonRegularFiles,
    ::testing::Values(
        NonRegularCase{"fifo_as_data", "norme.dat",
                       [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0644); }, "FIFO"},
        NonRegularCase{"fifo_as_index", "norme.ind",
                       [](const std::filesystem::path& p) { ::mkfifo(p.c_str(), 0644); }, "FIFO"},
        NonRegularCase{"folder_as_data", "norme.dat",
                       [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
                       "folder"},
        NonRegularCase{
            "device_as_index", "norme.ind",
            [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); },
            "character device"}),
    test::LabelField());

}  // namespace
}  // namespace fw
