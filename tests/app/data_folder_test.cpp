// The data folder across runs: seeding with its stamp, an unchanged copy
// updated to a newer shipped set, an edited copy kept (and said once), the
// reset with its dated backup, and the folder lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/program_runs.h"
#include "tests/support/headless_run.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// Esc opens the quit dialog and the q that follows answers it, so a run ends through the program's
// own exit path; the waits leave time for each screen to appear before the next key.
const std::string quitScript = "wait 300\nkey Esc\nwait 400\nkey q\nwait 400\n";

// GoogleTest builds a new fixture for each test, so no tables, stamp or lock pass from one test to
// another. Within a test, the tables folder alone carries state from run to run.
class DataFolder : public ::testing::Test {
 protected:
  // Each set gets its own second argument, so sameTables can tell which one is in the folder. The
  // third argument puts them in order: older at -86400, edited at -3600, newer at 0. The tables
  // folder is not created here; the first run seeds it.
  void SetUp() override {
    buildVariant(older, 0, -86400);
    buildVariant(newer, 5, 0);
    buildVariant(edited, 9, -3600);
  }
  // Compares only the contents of the two table files, so a stamp, a lock file or a backup folder
  // beside them makes no difference.
  bool sameTables(const std::string& a, const std::string& b) const {
    for (const char* name : {"/norme.ind", "/norme.dat"})
      if (readText(a + name) != readText(b + name)) return false;
    return true;
  }
  // A headless run on the folder with the given shipped set installed.
  HeadlessRun runOn(const std::string& shipped, const std::string& script = quitScript) const {
    // Calls with different shipped sets act on the same tables folder, which is how a test plays
    // an installation being upgraded or downgraded. The exit status is left for the caller to
    // check.
    HeadlessRunOptions options;
    options.executable = FITWRIGHT_EXE;
    options.script = script;
    options.arguments = {"--data-dir", tables};
    options.environment = {{"FITWRIGHT_DATA_SOURCE", shipped}};
    return runHeadless(options);
  }
  ProgramRun reset(const std::string& shipped) const {
    return runIn(base.path(), {FITWRIGHT_EXE, "--reset-tables", "--data-dir", tables},
                 {{"FITWRIGHT_DATA_SOURCE", shipped}});
  }
  // Replaces the two table files but leaves the stamp as it was, so the stamp no longer matches
  // the contents. The folder must already be seeded, since copy_file throws when the target folder
  // is missing.
  void editTables() const {
    for (const char* name : {"/norme.ind", "/norme.dat"})
      fs::copy_file(edited + name, tables + name, fs::copy_options::overwrite_existing);
  }

  // Must stay the first member: members are initialised in declaration order, and the four paths
  // below are built from base.path().
  WorkDir base;
  const std::string older = base.path() + "/older";
  const std::string newer = base.path() + "/newer";
  const std::string edited = base.path() + "/edited";
  const std::string tables = base.path() + "/tables";
};

TEST_F(DataFolder, SeedingLeavesAStampThatTheCheckIgnores) {
  const HeadlessRun seeded = runOn(older);
  ASSERT_EQ(seeded.exitStatus, 0) << seeded.stderrText;
  EXPECT_EQ(seeded.stderrText, "");
  EXPECT_TRUE(sameTables(tables, older));
  EXPECT_TRUE(fs::exists(tables + "/.fitwright-shipped"));
  // The database tool must accept the folder although the stamp lies beside the tables.
  const ProgramRun check = runIn(base.path(), {FITWRIGHT_DB_TOOL, "check", tables});
  EXPECT_EQ(check.exitStatus, 0) << check.stdoutText << check.stderrText;
}

TEST_F(DataFolder, UnchangedCopyIsUpdatedToANewerShippedSet) {
  ASSERT_EQ(runOn(older).exitStatus, 0);  // seeded, used and quit: still unchanged
  const HeadlessRun updated = runOn(newer);
  ASSERT_EQ(updated.exitStatus, 0) << updated.stderrText;
  EXPECT_NE(updated.stderrText.find("updated to the newer shipped set"), std::string::npos)
      << updated.stderrText;
  EXPECT_TRUE(sameTables(tables, newer));

  const HeadlessRun again = runOn(newer);
  EXPECT_EQ(again.stderrText, "") << "nothing more to say once updated";
  const HeadlessRun olderAgain = runOn(older);
  EXPECT_EQ(olderAgain.stderrText, "");
  EXPECT_TRUE(sameTables(tables, newer)) << "an older shipped set never replaces newer tables";
}

TEST_F(DataFolder, EditedCopyIsKeptAndTheAboutBoxSaysNewerTablesExist) {
  ASSERT_EQ(runOn(older).exitStatus, 0);
  editTables();
  // The fifth tab's about box.
  const HeadlessRun kept =
      runOn(newer,
            "wait 100\nclick 620 470\nwait 300\nclick 470 15\nwait 300\nclick 100 130\n"
            "wait 300\n");
  ASSERT_EQ(kept.exitStatus, 0) << kept.stderrText;
  EXPECT_TRUE(sameTables(tables, edited)) << "a teacher's tables are never replaced";
  const std::string said = "newer shipped tables exist";
  // The assertion after this search must stop the test on npos: npos + 1 wraps to 0, and the
  // search for a second occurrence would start again from the beginning.
  const std::size_t first = kept.stderrText.find(said);
  ASSERT_NE(first, std::string::npos) << kept.stderrText;
  EXPECT_EQ(kept.stderrText.find(said, first + 1), std::string::npos) << "said once";
  EXPECT_NE(kept.stderrText.find("--reset-tables"), std::string::npos);
  EXPECT_FALSE(kept.traceWithText("Tables livrées plus récentes", false).empty());

  // The tables are still the edited ones, but the shipped set is the one they were seeded from, so
  // the about box opens without the notice.
  const HeadlessRun shippedUnchanged = runOn(older,
                                             "wait 100\nclick 620 470\nwait 300\n"
                                             "click 470 15\nwait 300\nclick 100 130\n");
  EXPECT_TRUE(shippedUnchanged.traceWithText("Tables livrées plus récentes", false).empty());
}

TEST_F(DataFolder, ResetPutsTheShippedTablesBackAfterADatedBackup) {
  ASSERT_EQ(runOn(older).exitStatus, 0);
  editTables();
  const ProgramRun done = reset(newer);
  ASSERT_EQ(done.exitStatus, 0) << done.stderrText;
  EXPECT_TRUE(sameTables(tables, newer));
  std::string backup;
  // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
  for (const auto& entry : fs::directory_iterator(tables))
    if (entry.path().filename().string().rfind("backup-", 0) == 0) backup = entry.path();
  ASSERT_FALSE(backup.empty()) << "no backup folder in " << tables;
  EXPECT_TRUE(sameTables(backup, edited)) << "the backup holds the tables as they were";
  EXPECT_NE(done.stdoutText.find(backup), std::string::npos) << done.stdoutText;

  // The reset stamps the folder: the next newer set reaches it by itself.
  const std::string newest = base.path() + "/newest";
  // 600 puts this set after newer, which stands at 0, so the next run has something to update to.
  buildVariant(newest, 7, 600);
  ASSERT_EQ(runOn(newest).exitStatus, 0);
  EXPECT_TRUE(sameTables(tables, newest));

  // Two resets in a row keep two backups.
  ASSERT_EQ(reset(newer).exitStatus, 0);
  // Counts the backup of the first reset and that of the second. The automatic update to the
  // newest set came between them, so a total of 2 also shows that it left no backup.
  int backups = 0;
  for (const auto& entry : fs::directory_iterator(tables))
    backups += entry.path().filename().string().rfind("backup-", 0) == 0;
  EXPECT_EQ(backups, 2);
}

// Tables that already are the shipped ones: nothing to keep, so no backup,
// and the reset says so.
TEST_F(DataFolder, ResetOfTheShippedTablesMakesNoBackup) {
  ASSERT_EQ(runOn(newer).exitStatus, 0);
  const ProgramRun done = reset(newer);
  ASSERT_EQ(done.exitStatus, 0) << done.stderrText;
  EXPECT_NE(done.stdoutText.find("already are the shipped ones; no backup made"), std::string::npos)
      << done.stdoutText;
  EXPECT_TRUE(sameTables(tables, newer));
  for (const auto& entry : fs::directory_iterator(tables))
    EXPECT_NE(entry.path().filename().string().rfind("backup-", 0), 0u) << entry.path();
}

// A link planted under the stamp's temporary name (another user of a shared
// folder) is replaced, never written through.
TEST_F(DataFolder, StampIsNeverWrittenThroughALink) {
  ASSERT_EQ(runOn(older).exitStatus, 0);
  editTables();
  const std::string target = base.path() + "/not-the-stamp.txt";
  writeText(target, "keep me\n");
  fs::create_symlink(target, tables + "/.fitwright-shipped.part");
  ASSERT_EQ(reset(newer).exitStatus, 0);
  EXPECT_EQ(readText(target), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(tables + "/.fitwright-shipped"));
  EXPECT_NE(readText(tables + "/.fitwright-shipped").find("built"), std::string::npos);
}

// A class folder's tables are group-writable (0664): the shipped files put
// back by a reset keep that mode instead of the installed files' own.
TEST_F(DataFolder, ResetKeepsTheModeOfTheTablesItReplaces) {
  ASSERT_EQ(runOn(older).exitStatus, 0);
  // The two sides get different modes on purpose: with equal modes the final check could not tell
  // a kept mode from a copied one.
  for (const char* name : {"/norme.ind", "/norme.dat"}) {
    fs::permissions(newer + name, fs::perms(0644));
    fs::permissions(tables + name, fs::perms(0664));
  }
  const ProgramRun done = reset(newer);
  ASSERT_EQ(done.exitStatus, 0) << done.stderrText;
  EXPECT_TRUE(sameTables(tables, newer));
  for (const char* name : {"/norme.ind", "/norme.dat"})
    EXPECT_EQ(fs::status(tables + name).permissions(), fs::perms(0664)) << name;
}

TEST_F(DataFolder, FolderWithoutAStampIsStampedOnlyWhenItHoldsTheShippedSet) {
  ASSERT_EQ(runOn(older).exitStatus, 0);
  fs::remove(tables + "/.fitwright-shipped");  // seeded by a version without stamps
  // The contents still equal the shipped set, which is what allows the stamp to be written again.
  ASSERT_EQ(runOn(older).exitStatus, 0);
  EXPECT_TRUE(fs::exists(tables + "/.fitwright-shipped"));
  ASSERT_EQ(runOn(newer).exitStatus, 0);
  EXPECT_TRUE(sameTables(tables, newer)) << "once stamped, it follows the shipped set";

  // Now neither a stamp nor matching contents tell where the tables come from, so the run must
  // leave them alone and must not stamp them.
  fs::remove(tables + "/.fitwright-shipped");
  editTables();
  const std::string newest = base.path() + "/newest";
  buildVariant(newest, 7, 600);
  const HeadlessRun unknown = runOn(newest);
  EXPECT_EQ(unknown.exitStatus, 0) << unknown.stderrText;
  EXPECT_TRUE(sameTables(tables, edited)) << "tables of unknown origin are never replaced";
  EXPECT_FALSE(fs::exists(tables + "/.fitwright-shipped"));
}

TEST_F(DataFolder, ResetNeedsAFolder) {
  const ProgramRun refused = runIn(base.path(), {FITWRIGHT_EXE, "--reset-tables"});
  EXPECT_EQ(refused.exitStatus, 64);
  EXPECT_NE(refused.stderrText.find("--reset-tables needs --data-dir"), std::string::npos);
}

TEST_F(DataFolder, FolderInUseIsNotReplaced) {
  // This run also leaves the lock file behind; the open below has no O_CREAT and fails without it.
  ASSERT_EQ(runOn(older).exitStatus, 0);
  // Another program on the folder holds its shared lock.
  const int lock = ::open((tables + "/.fitwright.lock").c_str(), O_RDWR);
  ASSERT_GE(lock, 0);
  // The empty braces zero the structure: l_start and l_len at 0 cover the whole file, and l_pid
  // must be 0 for an F_OFD_SETLK call.
  struct flock shared {};
  shared.l_type = F_RDLCK;
  shared.l_whence = SEEK_SET;
  // The lock belongs to the open file description, not to the process, and lasts until the
  // descriptor is closed. F_OFD_SETLK returns at once instead of waiting if the lock cannot be
  // had.
  ASSERT_EQ(::fcntl(lock, F_OFD_SETLK, &shared), 0);

  const ProgramRun refused = reset(newer);
  EXPECT_EQ(refused.exitStatus, 75);
  EXPECT_NE(refused.stderrText.find("in use"), std::string::npos) << refused.stderrText;
  // An ordinary run still starts while the folder is shared; it only puts off the update, where
  // the reset above gives up.
  const HeadlessRun postponed = runOn(newer);
  EXPECT_EQ(postponed.exitStatus, 0) << postponed.stderrText;
  EXPECT_NE(postponed.stderrText.find("kept for now"), std::string::npos) << postponed.stderrText;
  EXPECT_TRUE(sameTables(tables, older));
  // A refused reset must not leave a backup folder behind either.
  for (const auto& entry : fs::directory_iterator(tables))
    EXPECT_NE(entry.path().filename().string().rfind("backup-", 0), 0u) << entry.path();

  ::close(lock);
  ASSERT_EQ(runOn(newer).exitStatus, 0);
  EXPECT_TRUE(sameTables(tables, newer)) << "the update comes once the folder is free";
}

TEST_F(DataFolder, UserWithoutWriteRightsKeepsTheTablesAndIsTold) {
  // Only root can switch to another user through setpriv, so the test is skipped elsewhere.
  if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
  ASSERT_EQ(runOn(older).exitStatus, 0);
  // A student's view of a class folder: everything readable, nothing writable.
  const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
  // The mode is 0755: the other user can enter and list these folders but cannot create or replace
  // files in them.
  for (const std::string& dir : {base.path(), tables, newer}) fs::permissions(dir, readable);
  // The script is written by hand because setpriv has to wrap the command line, which runHeadless
  // builds itself. The run finds it by its relative name, as it starts in base.path().
  writeText(base.path() + "/script.txt", quitScript);
  fs::permissions(base.path() + "/script.txt", fs::perms::owner_read | fs::perms::others_read);

  const ProgramRun run =
      runIn(base.path(),
            {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", FITWRIGHT_EXE,
             "--headless", "script.txt", "--data-dir", tables},
            {{"FITWRIGHT_DATA_SOURCE", newer}, {"HOME", "/nonexistent"}});
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.stderrText.find("newer shipped tables exist"), std::string::npos) << run.stderrText;
  // Unchanged tables would normally be updated here; without write rights they stay as they were
  // and the message takes the update's place.
  EXPECT_TRUE(sameTables(tables, older));
}

}  // namespace
}  // namespace fw::test
