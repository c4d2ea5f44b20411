// What a user sees when the tables cannot be used: in a terminal, where their
// own tables are and how to open or restore them; without a terminal, the
// message window (SDL's dummy video driver, asked for explicitly, has no
// message system, so the program says on the standard error what the window
// would have said).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/program_runs.h"
#include "tests/support/headless_run.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// Starts the real program on tables that are absent, incomplete or damaged, and checks the exit
// status and the help printed for the user. The first two tests use the headless runner. The
// window tests, compiled only when FITWRIGHT_TEST_SDL is set, start the window build through
// runIn, whose output goes to files, so the French text can be looked for on the standard error.
// The last test reverses this: it supplies a terminal, and the notice about the message window
// must then be absent.
TEST(MissingTables, InTheWorkingFolderTheErrorSaysWhereTheOwnTablesAre) {
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.script = "wait 200\n";
  const HeadlessRun run = runHeadless(options);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.stdoutText, "Runtime error 2\n");
  // The expected path is put together after the run, from the work folder that the run reports.
  const std::string own = run.workDir->path() + "/share/fitwright";
  EXPECT_NE(run.stderrText.find("your own tables are in " + own), std::string::npos)
      << run.stderrText;
  // The suggested command must carry the path in double quotes, so that it can be pasted even when
  // a folder name holds a space.
  EXPECT_NE(run.stderrText.find("fitwright --data-dir \"" + own + "\""), std::string::npos);
  EXPECT_EQ(run.stderrText.find("Dossier des tables"), std::string::npos)
      << "headless: no message window";
}

TEST(MissingTables, InADataFolderTheErrorSaysHowToRestoreThem) {
  WorkDir base;
  const std::string tables = base.path() + "/tables";
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.script = "wait 200\n";
  options.arguments = {"--data-dir", tables};
  ASSERT_EQ(runHeadless(options).exitStatus, 0);
  fs::remove(tables + "/norme.dat");
  const HeadlessRun run = runHeadless(options);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.stderrText.find("fitwright --reset-tables --data-dir \"" + tables + "\""),
            std::string::npos)
      << run.stderrText;
}

// Without the shipped tables in the installation, no reset can help: the
// start of an empty folder, a missing file and --reset-tables all say that
// the installation is incomplete, and none advises --reset-tables.
TEST(MissingTables, WithoutTheShippedTablesTheInstallationIsIncomplete) {
  WorkDir base;
  const std::string tables = base.path() + "/tables";
  const std::pair<std::string, std::string> noShippedSet{"FITWRIGHT_DATA_SOURCE",
                                                         base.path() + "/nothing-here"};
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.script = "wait 200\n";
  options.arguments = {"--data-dir", tables};
  ASSERT_EQ(runHeadless(options).exitStatus, 0);
  fs::remove(tables + "/norme.dat");
  options.environment = {noShippedSet};
  const HeadlessRun missing = runHeadless(options);
  EXPECT_EQ(missing.exitStatus, 2);
  fs::remove_all(tables);
  const HeadlessRun empty = runHeadless(options);
  EXPECT_EQ(empty.exitStatus, 2);
  const ProgramRun reset =
      runIn(base.path(), {FITWRIGHT_EXE, "--reset-tables", "--data-dir", tables}, {noShippedSet});
  EXPECT_EQ(reset.exitStatus, 73);
  for (const std::string& said : {missing.stderrText, empty.stderrText, reset.stderrText}) {
    EXPECT_NE(said.find("installation incomplète : réinstallez le paquet fitwright ou demandez à "
                        "l'administrateur"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("reinstall the fitwright package"), std::string::npos) << said;
    EXPECT_EQ(said.find("--reset-tables"), std::string::npos) << said;
  }
}

#if FITWRIGHT_TEST_SDL
// The window build without a terminal, on SDL's dummy video driver.
ProgramRun windowRun(const std::string& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {FITWRIGHT_EXE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runIn(folder, argv,
               {{"SDL_VIDEODRIVER", "dummy"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
}

TEST(MessageWindow, RuntimeErrorWithoutATerminalGoesToTheMessageWindow) {
  WorkDir base;
  const std::string tables = base.path() + "/tables";
  fs::create_directories(tables);
  writeText(tables + "/norme.ind", "");  // one file only: not seeded, error 2
  const ProgramRun run = windowRun(base.path(), {"--data-dir", tables});
  EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
  EXPECT_EQ(run.stdoutText, "Runtime error 2\n");
  EXPECT_NE(run.stderrText.find("no message window"), std::string::npos) << run.stderrText;
  EXPECT_NE(run.stderrText.find("un fichier des tables (norme.ind ou norme.dat) manque"),
            std::string::npos)
      << run.stderrText;
  EXPECT_NE(run.stderrText.find("Dossier des tables : " + tables), std::string::npos);
  EXPECT_NE(run.stderrText.find("fitwright --reset-tables --data-dir \"" + tables + "\""),
            std::string::npos);
}

TEST(MessageWindow, WithoutTheShippedTablesSaysTheInstallationIsIncomplete) {
  WorkDir base;
  const std::string tables = base.path() + "/tables";
  fs::create_directories(tables);
  writeText(tables + "/norme.ind", "");  // one file only: not seeded, error 2
  const ProgramRun run = runIn(base.path(), {FITWRIGHT_EXE, "--data-dir", tables},
                               {{"SDL_VIDEODRIVER", "dummy"},
                                {"DISPLAY", ""},
                                {"WAYLAND_DISPLAY", ""},
                                {"FITWRIGHT_DATA_SOURCE", base.path() + "/nothing-here"}});
  EXPECT_EQ(run.exitStatus, 2) << run.stderrText;
  EXPECT_NE(run.stderrText.find("Dossier des tables : " + tables + "\n\ninstallation incomplète"),
            std::string::npos)
      << run.stderrText;
  EXPECT_EQ(run.stderrText.find("--reset-tables"), std::string::npos) << run.stderrText;
}

TEST(MessageWindow, DamagedFileNamesTheDamageAndTheRemedy) {
  WorkDir base;
  const std::string tables = base.path() + "/tables";
  fs::create_directories(tables);
  fs::copy_file(std::string(FITWRIGHT_SHIPPED_DATA_DIR) + "/norme.ind", tables + "/norme.ind");
  // Here both files exist, but the data file holds only five bytes. This must be told apart from a
  // missing file, which gives status 2: damage gives 100 or more.
  writeText(tables + "/norme.dat", "short");
  const ProgramRun run = windowRun(base.path(), {"--data-dir", tables});
  EXPECT_GE(run.exitStatus, 100) << run.stderrText;
  EXPECT_NE(run.stderrText.find("Dossier des tables : " + tables), std::string::npos)
      << run.stderrText;
  EXPECT_NE(run.stderrText.find("--reset-tables"), std::string::npos);
}

TEST(MessageWindow, DataFolderThatCannotBeCreated) {
  WorkDir base;
  // A plain file stands where a parent folder is needed, so creating the folder fails whatever
  // rights the tester has, even as root.
  writeText(base.path() + "/plain", "a file, not a folder");
  const std::string tables = base.path() + "/plain/tables";
  const ProgramRun run = windowRun(base.path(), {"--data-dir", tables});
  EXPECT_EQ(run.exitStatus, 73) << run.stderrText;
  EXPECT_NE(run.stderrText.find("cannot create the data folder " + tables), std::string::npos)
      << run.stderrText;
  // The folder must be named twice: in the English error line and in the French text meant for the
  // window.
  EXPECT_NE(run.stderrText.find("Le dossier des tables ne peut pas être créé :\n" + tables),
            std::string::npos)
      << run.stderrText;
}

TEST(MessageWindow, NotShownInATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  WorkDir base;
  // No data folder is passed to this run, so the lone index file is put in the working folder
  // itself.
  writeText(base.path() + "/norme.ind", "");
  // script(1) gives the program a terminal; its output comes back in the file.
  const std::string log = base.path() + "/terminal.txt";
  const std::string command = std::string("script -qec '") + FITWRIGHT_EXE + "' " + log;
  // runIn gives the shell files for its output and /dev/null for its input; the only terminal the
  // program can see is the one made by script.
  const ProgramRun run = runIn(base.path(), {"/bin/sh", "-c", command},
                               {{"SDL_VIDEODRIVER", "dummy"}, {"DISPLAY", ""}});
  const std::string seen = readText(log);
  EXPECT_NE(seen.find("Runtime error"), std::string::npos) << seen << run.stderrText;
  EXPECT_EQ(seen.find("no message window"), std::string::npos) << seen;
}
#endif

}  // namespace
}  // namespace fw::test
