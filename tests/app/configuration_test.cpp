// The configuration files and the environment, through headless runs: which
// access code opens writing, what locks it, the data folder key, the
// screen-saver delay kept for the next run and the projector palette.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// ---- The projector palette --------------------------------------------------------

struct PaletteCase {
  const char* name;
  std::string admin, user;                 // the files; empty: none
  std::optional<std::string> environment;  // FITWRIGHT_HIGH_CONTRAST; nullopt: unset
  bool commandLine;                        // --high-contrast
  bool on;                                 // the palette in force
  std::string warning;                     // a part of the standard error; empty: no output
};

void PrintTo(const PaletteCase& c, std::ostream* out) {
  *out << c.name;
}

// Opens the fifth tab, where "Contraste renforcé" shows "oui" or "non".
const std::string toSettings = "wait 100\nclick 620 470\nwait 300\nclick 470 15\nwait 300\n";

// The text of the palette's field last drawn, "" when none.
std::string paletteShown(const HeadlessRun& run) {
  std::string shown;
  for (const TraceLine& line : run.trace)
    if (line.x == 490 && line.y == 68) shown = line.text;
  return shown;
}

class HighContrastSetting : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(HighContrastSetting, FollowsTheFilesTheEnvironmentAndTheCommandLine) {
  const PaletteCase& c = GetParam();
  HeadlessRunOptions options = withShippedTables();
  if (!c.admin.empty()) options.files.push_back({"admin.conf", c.admin});
  if (!c.user.empty()) options.files.push_back({userFile, c.user});
  if (c.environment) options.environment.push_back({"FITWRIGHT_HIGH_CONTRAST", *c.environment});
  if (c.commandLine) options.arguments.push_back("--high-contrast");
  options.script = toSettings + "key Esc\nwait 300\n";
  const HeadlessRun run = runHeadless(options);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(paletteShown(run), c.on ? "oui" : "non");
  // The quit dialog's words, dark grey on light magenta (2.8:1), are black
  // with the palette.
  std::vector<int> colours;
  for (const TraceLine& line : run.traceWithText("uitter ou ")) colours.push_back(line.colour);
  EXPECT_EQ(colours, std::vector<int>{c.on ? 0 : 8});
  if (c.warning.empty()) {
    EXPECT_EQ(run.stderrText, "");
  } else {
    EXPECT_NE(run.stderrText.find(c.warning), std::string::npos) << run.stderrText;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, HighContrastSetting,
    ::testing::Values(
        PaletteCase{"OffByDefault", "", "", std::nullopt, false, false, ""},
        PaletteCase{"Admin", "high-contrast = yes\n", "", std::nullopt, false, true, ""},
        PaletteCase{"UserWinsOverAdmin", "high-contrast = yes\n", "high-contrast=No\n",
                    std::nullopt, false, false, ""},
        PaletteCase{"EnvironmentWinsOverFiles", "", "high-contrast = yes\n", "no", false, false,
                    ""},
        PaletteCase{"EnvironmentTurnsItOn", "", "", "YES", false, true, ""},
        PaletteCase{"CommandLineWinsOverAll", "", "high-contrast = no\n", "no", true, true, ""},
        PaletteCase{"BadValueIsIgnored", "high-contrast = yes\n", "high-contrast = oui\n",
                    std::nullopt, false, true, "high-contrast must be yes or no"},
        PaletteCase{"BadEnvironmentIsIgnored", "", "high-contrast = yes\n", "1", false, true,
                    "FITWRIGHT_HIGH_CONTRAST must be yes or no"}),
    NameField());

TEST(HighContrastSetting, ChosenInTheTabIsKeptForTheNextRun) {
  HeadlessRunOptions options = withShippedTables();
  options.files.push_back({userFile, "# mine\nscreensaver-delay = 10\n"});
  // A click in the frame turns it on; the tab is drawn again in the palette.
  options.script = toSettings + "click 400 70\nwait 400\n";
  const HeadlessRun on = runHeadless(options);
  ASSERT_EQ(on.exitStatus, 0) << on.stderrText;
  EXPECT_EQ(paletteShown(on), "oui");
  EXPECT_EQ(readText(on.file(userFile)), "# mine\nscreensaver-delay = 10\nhigh-contrast = yes\n");
  long redrawn = 0;  // the tab's texts after the click
  for (const TraceLine& line : on.trace) redrawn += line.ms > 800 && line.text == "Economiseur";
  EXPECT_EQ(redrawn, 1);

  // The next run starts with it; a second click turns it off again.
  options.files = {{userFile, readText(on.file(userFile))}};
  options.script = toSettings;
  EXPECT_EQ(paletteShown(runHeadless(options)), "oui");
  options.script = toSettings + "click 400 70\nwait 400\n";
  const HeadlessRun off = runHeadless(options);
  EXPECT_EQ(paletteShown(off), "non");
  EXPECT_EQ(readText(off.file(userFile)), "# mine\nscreensaver-delay = 10\nhigh-contrast = no\n");
}

}  // namespace
}  // namespace fw::test
