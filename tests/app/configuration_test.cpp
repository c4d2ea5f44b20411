// The configuration files and the environment, through headless runs: which
// access code opens writing, what locks it, the data folder key and the
// screen-saver delay kept for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tests/app/program_runs.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* userFile = "config/fitwright/fitwright.conf";

// Opens the editor tab: a release stops the first tab's banner, then the tab.
const std::string toEditor = "wait 100\nclick 620 470\nwait 300\nclick 260 15\nwait 300\n";

std::string typeCode(const std::string& code) {
  return "click 475 355\nwait 200\ntype " + code + "\nkey Enter\nwait 3000\n";
}

HeadlessRunOptions withShippedTables() {
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = FITWRIGHT_SHIPPED_DATA_DIR;
  return options;
}

struct ConfigCase {
  const char* name;
  std::string admin;                       // the administrator's file; empty: none
  std::string user;                        // the user's file; empty: none
  std::optional<std::string> environment;  // FITWRIGHT_ACCESS_CODE; nullopt: unset
  std::string typed;                       // the code typed at the prompt
  bool entryOpens;                         // keyboard entry opens
  bool locked;                             // the locked message instead of the prompt
  std::string warning;                     // a part of the standard error; empty: no output
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ConfigCase& c, std::ostream* out) {
  *out << c.name;
}

class Configuration : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(Configuration, DecidesWhatOpensWriting) {
  const ConfigCase& c = GetParam();
  HeadlessRunOptions options = withShippedTables();
  if (!c.admin.empty()) options.files.push_back({"admin.conf", c.admin});
  if (!c.user.empty()) options.files.push_back({userFile, c.user});
  options.environment.push_back({"FITWRIGHT_ACCESS_CODE", c.environment.value_or("")});
  options.script = toEditor + typeCode(c.typed);
  const HeadlessRun run = runHeadless(options);

  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(!run.traceWithText("Entrer au clavier", false).empty(), c.entryOpens);
  EXPECT_EQ(!run.traceWithText("L'administrateur doit", false).empty(), c.locked);
  if (c.locked) {
    EXPECT_TRUE(run.traceWithText("Code d'accés : ").empty()) << "no prompt";
  }
  if (c.warning.empty()) {
    EXPECT_EQ(run.stderrText, "");
  } else {
    EXPECT_NE(run.stderrText.find(c.warning), std::string::npos) << run.stderrText;
  }
  // No access code value ever reaches the output or the screen.
  for (const char* value : {"QWERT", "qwert", "ABCD", "zorg", "QWER"}) {
    EXPECT_EQ(run.stderrText.find(value), std::string::npos) << value;
    EXPECT_TRUE(run.traceWithText(value, false).empty()) << value;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Configuration,
    ::testing::Values(
        ConfigCase{"NoFileDefaultCode", "", "", std::nullopt, "kiwa", true, false, ""},
        ConfigCase{"AdminCode", "access-code = ABCD\n", "", std::nullopt, "abcd", true, false, ""},
        ConfigCase{"AdminCodeReplacesTheDefault", "access-code = ABCD\n", "", std::nullopt, "kiwa",
                   false, false, ""},
        ConfigCase{"UserWinsOverAdmin", "access-code = ABCD\n", "# mine\n  access-code=zorg  \n",
                   std::nullopt, "ZORG", true, false, ""},
        ConfigCase{"EnvironmentWinsOverFiles", "access-code = ABCD\n", "access-code = zorg\n",
                   "qwer", "qwer", true, false, ""},
        ConfigCase{"InvalidAdminCodeLocks", "access-code = qwert\n", "", std::nullopt, "kiwa",
                   false, true, "admin.conf:1: access-code is not four letters"},
        ConfigCase{"InvalidCodeLocksDespiteAValidOne", "access-code = ABCD\n",
                   "access-code = QWERT\n", std::nullopt, "abcd", false, true,
                   "fitwright.conf:1: access-code is not four letters"},
        ConfigCase{"EmptyCodeLocks", "", "access-code =\n", std::nullopt, "kiwa", false, true,
                   "writing the tables is locked"},
        ConfigCase{"UnknownKeyIsIgnored", "", "colour = blue\naccess-code = zorg\n", std::nullopt,
                   "zorg", true, false, "fitwright.conf:1: unknown key \"colour\""},
        ConfigCase{"LineWithoutEqualsIsIgnored", "just words\n", "", std::nullopt, "kiwa", true,
                   false, "admin.conf:1: not a \"key = value\" line"},
        ConfigCase{"BadDelayIsIgnored", "", "screensaver-delay = 300\n", std::nullopt, "kiwa", true,
                   false, "screensaver-delay must be a whole number"}),
    NameField());

TEST(ConfigurationDataFolder, KeyNamesTheFolderAndTheCommandLineWins) {
  WorkDir shared;
  const std::string classFolder = shared.path() + "/classe";
  HeadlessRunOptions options = withShippedTables();
  options.databaseDir.clear();  // the working directory holds no tables
  options.files.push_back({userFile, "data-dir = " + classFolder + "\n"});
  options.script = "wait 500\n";
  const HeadlessRun named = runHeadless(options);
  ASSERT_EQ(named.exitStatus, 0) << named.stderrText;
  EXPECT_TRUE(fs::exists(classFolder + "/norme.ind"));
  EXPECT_TRUE(fs::exists(classFolder + "/norme.dat"));

  const std::string mine = shared.path() + "/mine";
  options.arguments = {"--data-dir", mine};
  fs::remove_all(classFolder);
  const HeadlessRun overridden = runHeadless(options);
  ASSERT_EQ(overridden.exitStatus, 0) << overridden.stderrText;
  EXPECT_TRUE(fs::exists(mine + "/norme.dat"));
  EXPECT_FALSE(fs::exists(classFolder)) << "--data-dir wins over the file";

  // A folder under the home folder; a relative one is refused with a warning.
  options.arguments.clear();
  options.files = {{userFile, "data-dir = ~/tables\n"}};
  options.environment = {{"HOME", shared.path()}};
  const HeadlessRun home = runHeadless(options);
  ASSERT_EQ(home.exitStatus, 0) << home.stderrText;
  EXPECT_TRUE(fs::exists(shared.path() + "/tables/norme.dat"));

  options.files = {{userFile, "data-dir = tables\n"}};
  const HeadlessRun relative = runHeadless(options);
  EXPECT_NE(relative.stderrText.find("data-dir must be an absolute path"), std::string::npos);
  EXPECT_EQ(relative.exitStatus, 2) << "the working directory holds no tables";
}

TEST(ConfigurationDelay, ChosenDelayIsKeptForTheNextRun) {
  HeadlessRunOptions options = withShippedTables();
  options.files.push_back({userFile, "# mine\naccess-code = zorg\nscreensaver-delay = 10\n"});
  // The fifth tab shows the configured delay; one step up and release.
  options.script =
      "wait 100\nclick 620 470\nwait 300\nclick 470 15\nwait 300\nclick 200 68\n"
      "wait 300\n";
  const HeadlessRun run = runHeadless(options);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  bool shownTen = false;
  for (const TraceLine& line : run.traceWithText("10"))
    if (line.x == 150 && line.y == 68) shownTen = true;
  EXPECT_TRUE(shownTen) << "the configured delay is the one shown";
  EXPECT_EQ(readText(run.file(userFile)), "# mine\naccess-code = zorg\nscreensaver-delay = 11\n");
}

TEST(ConfigurationDelay, FirstChoiceCreatesTheUserFile) {
  HeadlessRunOptions options = withShippedTables();
  options.script =
      "wait 100\nclick 620 470\nwait 300\nclick 470 15\nwait 300\nclick 200 78\n"
      "wait 300\n";
  const HeadlessRun run = runHeadless(options);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(readText(run.file(userFile)), "screensaver-delay = 297\n");
}

}  // namespace
}  // namespace fw::test
