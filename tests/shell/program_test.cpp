// The fitwright program run headless as a subprocess: start-up, tab changes,
// quit dialog, exit sequence, clock, screen saver, settings tab, options and
// the data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/headless_run.h"
#include "tests/support/images.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

constexpr std::array<int, 5> sampleX = {90, 200, 300, 400, 500};

// Stops the banner the first tab shows on its first entry, so that later
// clicks reach the screens.
const std::string preamble = "wait 200\nkey x\nwait 300\n";

// A press on tab k held long enough to reach the main loop's own wait too,
// away from the tab's sample point so that the pointer does not cover it.
std::string pressTab(int k) {
  return "move " + std::to_string(sampleX[k - 1] - 30) + " 12\ndown\nwait 150\nup\nwait 350\n";
}

std::string expectSelected(int k) {
  std::string lines;
  for (int j = 1; j <= 5; ++j)
    lines +=
        "expect-pixel " + std::to_string(sampleX[j - 1]) + " 21 " + (j == k ? "7" : "15") + "\n";
  return lines;
}

HeadlessRun run(const std::string& script, std::vector<std::string> arguments = {},
                const std::string& startTime = "") {
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = FITWRIGHT_SHIPPED_DATA_DIR;
  options.script = script;
  options.arguments = std::move(arguments);
  options.startTime = startTime;
  return runHeadless(options);
}

// True when the rectangle of the picture is all the given RGB colour.
::testing::AssertionResult allOf(const RgbImage& image, int x1, int y1, int x2, int y2,
                                 std::array<std::uint8_t, 3> rgb) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (rgbAt(image, x, y) != rgb)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
  return ::testing::AssertionSuccess();
}

// Differences between two pictures outside the clock's strip, which the clock
// redraws and clearClock blanks before the quit dialog (x 540 to 603, up to
// the close button).
long differencesOutsideClock(const RgbImage& a, const RgbImage& b) {
  long count = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool clock = x >= 540 && x <= 603 && y >= 8 && y <= 22;
      if (!clock && rgbAt(a, x, y) != rgbAt(b, x, y)) ++count;
    }
  return count;
}

double blackShare(const RgbImage& image) {
  long black = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      black += rgbAt(image, x, y) == std::array<std::uint8_t, 3>{0, 0, 0};
  return static_cast<double>(black) / (640.0 * 480.0);
}

const std::array<std::uint8_t, 3> whiteRgb = {255, 255, 255};

// ---- Start-up and tabs ------------------------------------------------------

TEST(Program, FirstTabOpensByItself) {
  const HeadlessRun r = run("wait 100\n" + expectSelected(1));
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  const auto labels = r.traceWithText("CALCULER");
  ASSERT_FALSE(labels.empty());
  EXPECT_LT(labels.front().ms, 20);
  EXPECT_EQ(labels.front().x, 35);
  EXPECT_EQ(labels.front().y, 11);
  EXPECT_EQ(labels.front().colour, 8);
}

TEST(Program, EachTabReadsSelectedOnlyWhenChosen) {
  // Every tab is entered from several others, both earlier and later in the
  // main loop's order.
  const std::vector<int> order = {2, 3, 4, 5, 1, 4, 2, 5, 3, 5, 4, 1, 3, 1, 2, 1};
  std::string script = preamble + expectSelected(1);
  for (int k : order) script += pressTab(k) + expectSelected(k);
  const HeadlessRun r = run(script);
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
}

TEST(Program, LeavingTheSearchTabShortensTheWorkspace) {
  const HeadlessRun r =
      run(preamble + pressTab(2) + "shot tall.png\n" + pressTab(1) + "shot short.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const RgbImage tall = decodePng(r.shots[0]);
  const RgbImage shortPanel = decodePng(r.shots[1]);
  EXPECT_FALSE(allOf(tall, 7, 225, 631, 379, whiteRgb)) << "the search panel reaches y 379";
  EXPECT_TRUE(allOf(shortPanel, 7, 225, 631, 379, whiteRgb));
}

// ---- Quit dialog and exit -----------------------------------------------------

TEST(Program, QuitDialogContinueRestoresTheScreen) {
  const HeadlessRun r = run(preamble + "shot before.png\nkey Esc\nwait 100\nshot dialog.png\n" +
                            "key c\nwait 400\nshot after.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const RgbImage before = decodePng(r.shots[0]);
  const RgbImage dialog = decodePng(r.shots[1]);
  const RgbImage after = decodePng(r.shots[2]);
  EXPECT_GT(differencesOutsideClock(before, dialog), 1000) << "the dialog was drawn";
  EXPECT_EQ(rgbAt(dialog, 300, 240), rgbOf(13));
  EXPECT_EQ(differencesOutsideClock(before, after), 0);
  EXPECT_FALSE(r.traceWithText("uitter ou ").empty());
}

TEST(Program, CloseButtonSurvivesTheQuitDialog) {
  const HeadlessRun r =
      run(preamble + "shot before.png\nkey Esc\nwait 100\nkey c\nwait 400\n" + "shot after.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const RgbImage before = decodePng(r.shots[0]);
  const RgbImage after = decodePng(r.shots[1]);
  long changed = 0;
  for (int y = 6; y <= 25; ++y)
    for (int x = 604; x <= 631; ++x) changed += rgbAt(before, x, y) != rgbAt(after, x, y);
  EXPECT_EQ(changed, 0) << "pixels of the close button changed by the clock's erasure";
}

// Keys and clicks that quit: the program must end before the script does (the
// trailing expect-pixel would fail on the frame pixel with status 3).
struct QuitCase {
  const char* name;
  const char* input;
};

void PrintTo(const QuitCase& c, std::ostream* out) {
  *out << c.name << ": " << quoted(c.input);
}

class ProgramQuits : public ::testing::TestWithParam<QuitCase> {};

TEST_P(ProgramQuits, EndsWithStatusZeroAndWritesTheHeader) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("quit-" + std::string(GetParam().name));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"norme.ind", "norme.dat"})
    fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, dir / name);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(dir / "norme.dat", old);

  const HeadlessRun r = run(preamble + GetParam().input + "\nwait 2000\nexpect-pixel 0 0 15\n",
                            {"--data-dir", dir.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_GT(fs::last_write_time(dir / "norme.dat"), old) << "the header was not written";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ProgramQuits,
    ::testing::Values(QuitCase{"CapitalQ", "key Esc\nwait 300\nkey Q"},
                      QuitCase{"SmallQ", "key Esc\nwait 300\nkey q"},
                      QuitCase{"EscTwice", "key Esc\nwait 300\nkey Esc"},
                      QuitCase{"LetterQ", "key Esc\nwait 300\nclick 221 225"},
                      QuitCase{"CloseButton", "click 618 16\nwait 300\nkey q"},
                      QuitCase{"FromSettings", "click 470 12\nwait 300\nkey Esc\nwait 300\nkey q"},
                      QuitCase{"FromSearch", "click 170 12\nwait 300\nkey Esc\nwait 300\nkey q"}),
    NameField());

TEST(Program, ScriptEndWithoutQuitLeavesTheFilesAlone) {
  // A folder of this run: other builds may run the same test at the same time.
  const fs::path dir = fs::path(::testing::TempDir()) / ("no-quit-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"norme.ind", "norme.dat"})
    fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, dir / name);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(dir / "norme.dat", old);
  // Esc twice at once: the second is swallowed by the dialog, which stays open.
  const HeadlessRun r = run(preamble + "key Esc\nkey Esc\nwait 500\nexpect-pixel 300 240 13\n",
                            {"--data-dir", dir.string()});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(fs::last_write_time(dir / "norme.dat"), old);
  fs::remove_all(dir);
}

TEST(Program, MissingIndexEndsWithRuntimeError2) {
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.script = "wait 500\n";
  const HeadlessRun r = runHeadless(options);  // an empty working directory
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.stdoutText.find("Runtime error 2"), std::string::npos) << r.stdoutText;
}

// ---- Clock ------------------------------------------------------------------

TEST(Program, ClockShowsEachSecondOnceInMagenta) {
  const HeadlessRun r = run(preamble + "wait 3000\n", {}, "09:59:58");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  // Each time is drawn once: the clock is drawn again only when a unit changed.
  std::vector<TraceLine> shown;
  std::vector<TraceLine> erased;
  for (const TraceLine& line : r.trace) {
    if (line.x < 540 || line.x >= 604 || line.y != 10) continue;
    if (line.colour == 5 && line.x == 540) shown.push_back(line);
    if (line.colour == 15) erased.push_back(line);
  }
  const std::vector<std::string> texts = {"09h59mn58", "09h59mn59", "10h00mn00", "10h00mn01"};
  ASSERT_EQ(shown.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(shown[i].text, texts[i]);
    if (i > 0) {
      EXPECT_NEAR(static_cast<double>(shown[i].ms), 1000.0 * static_cast<double>(i), 5.0);
    }
  }
  // Only the digits that changed are erased: 1 at 59, 6 at 10h00mn00, 1 at 01.
  std::array<int, 4> erasures{};
  for (const TraceLine& line : erased)
    for (std::size_t i = 1; i < shown.size(); ++i)
      if (line.ms == shown[i].ms) ++erasures[i];
  EXPECT_EQ(erasures[1], 1);
  EXPECT_EQ(erasures[2], 6);
  EXPECT_EQ(erasures[3], 1);
}

// ---- Screen saver -------------------------------------------------------------

TEST(Program, SaverStartsAfter299SecondsAndOnePixelRestoresTheScreen) {
  const HeadlessRun r = run(preamble + "wait 298000\nshot still.png\nwait 1000\nshot saver.png\n" +
                            "move 51 26\nwait 100\nshot back.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const RgbImage still = decodePng(r.shots[0]);
  const RgbImage saver = decodePng(r.shots[1]);
  const RgbImage back = decodePng(r.shots[2]);
  EXPECT_LT(blackShare(still), 0.01);
  EXPECT_GT(blackShare(saver), 0.95);
  EXPECT_EQ(differencesOutsideClock(still, back), 0);
}

// ---- Settings tab -------------------------------------------------------------

// The delays written in the settings field, from the first visit of the tab on
// (the first tab writes its size at the same place).
std::vector<std::string> delaysShown(const HeadlessRun& r) {
  const auto entered = r.traceWithText("Economiseur");
  if (entered.empty()) return {};
  std::vector<std::string> texts;
  for (const TraceLine& line : r.trace)
    if (line.ms >= entered.front().ms && line.x == 150 && line.y == 68 && line.colour == 8)
      texts.push_back(line.text);
  return texts;
}

const std::string spinUp = "click 200 68\nwait 260\n";
const std::string spinDown = "click 200 78\nwait 260\n";

TEST(Program, SettingsDelayStepsCyclically) {
  const HeadlessRun r =
      run(preamble + pressTab(5) + spinUp + spinUp + spinDown + spinDown + "wait 200\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(delaysShown(r), (std::vector<std::string>{"298", "299", "2", "299", "298"}));
}

// A held spin button steps every 22 ms once fast. Wherever the release falls
// in that period (during a step, or while the next wait polls), the delay
// shown is the one in effect: the next visit of the tab shows it again.
TEST(Program, HeldSpinButtonPutsTheShownDelayInEffect) {
  for (int holdMs = 1200; holdMs <= 1221; ++holdMs) {
    const HeadlessRun r = run(preamble + pressTab(5) + "move 200 68\ndown\nwait " +
                              std::to_string(holdMs) + "\nup\nwait 300\n" + pressTab(5));
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    const std::vector<std::string> shown = delaysShown(r);
    ASSERT_GT(shown.size(), 10u) << "held for " << holdMs << " ms";
    EXPECT_EQ(shown[shown.size() - 1], shown[shown.size() - 2])
        << "held for " << holdMs << " ms: the delay shown was not put in effect";
  }
}

TEST(Program, ShortDelayStartsTheSaverAfterElevenSecondChanges) {
  // From 08:59:50 the delay is set to 10 and the first tab opened; the pointer
  // then moves at 09:00:00.1, so the count starts from second 0.
  // Durations: the preamble 500 ms, a tab press 500 ms, a spin click 340 ms.
  std::string script = preamble + pressTab(5) + spinUp + spinUp;
  for (int i = 0; i < 8; ++i) script += spinUp;
  script += pressTab(1);
  script += "wait " + std::to_string(10100 - 500 - 500 - 10 * 340 - 500) + "\n";
  script += "move 300 300\nwait 10700\nshot before.png\nwait 400\nshot saver.png\n";
  const HeadlessRun r = run(script, {}, "08:59:50");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<std::string> shown = delaysShown(r);
  ASSERT_GE(shown.size(), 11u);
  EXPECT_EQ(shown[10], "10") << "298, 299, 2, 3, ..., 10";
  EXPECT_LT(blackShare(decodePng(r.shots[0])), 0.01) << "at 09:00:10.8";
  EXPECT_GT(blackShare(decodePng(r.shots[1])), 0.95) << "at 09:00:11.2";
}

TEST(Program, AboutBoxShowsTheCreditsOnce) {
  const HeadlessRun r = run(preamble + pressTab(5) + "click 100 130\nwait 200\nclick 100 130\n" +
                            "wait 200\nexpect-pixel 310 120 11\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  int lines = 0;
  for (const TraceLine& line : r.trace) lines += line.x == 320 && line.colour == 8;
  EXPECT_EQ(lines, 5);
  EXPECT_FALSE(r.traceWithText("ISO 286", false).empty());
  EXPECT_FALSE(r.traceWithText("fitwright " FITWRIGHT_VERSION ",", false).empty()) << "the version";
}

// ---- Options and the data folder ----------------------------------------------

struct CommandResult {
  int status;
  std::string out, err;
};

CommandResult runCommand(const std::string& arguments) {
  // Files of their own: the cases may run at the same time.
  static int runs = 0;
  const std::string stem =
      "fitwright-cmd-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
  const fs::path dir = fs::path(::testing::TempDir());
  const std::string out = (dir / (stem + ".out")).string(), err = (dir / (stem + ".err")).string();
  const std::string command =
      std::string("'") + FITWRIGHT_EXE + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
  const int raw = std::system(command.c_str());
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  CommandResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
  fs::remove(out);
  fs::remove(err);
  return result;
}

struct OptionCase {
  const char* arguments;
  int status;
  bool usageOnStderr;
};

void PrintTo(const OptionCase& c, std::ostream* out) {
  *out << quoted(c.arguments) << ": status " << c.status << ", usage on "
       << (c.usageOnStderr ? "stderr" : "stdout");
}

class ProgramOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptions, WrongOptionsPrintTheUsage) {
  const OptionCase c = GetParam();
  const CommandResult r = runCommand(c.arguments);
  EXPECT_EQ(r.status, c.status) << c.arguments << "\n" << r.err;
  if (c.usageOnStderr) {
    EXPECT_NE(r.err.find("Usage: fitwright"), std::string::npos) << r.err;
  } else {
    EXPECT_NE(r.out.find("Usage: fitwright"), std::string::npos) << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptions,
    ::testing::Values(OptionCase{"--help", 0, false}, OptionCase{"--bogus", 64, true},
                      OptionCase{"--scale 0", 64, true}, OptionCase{"--scale x2", 64, true},
                      OptionCase{"--data-dir", 64, true}, OptionCase{"--trace t.txt", 64, true},
                      OptionCase{"--start 09:00:00", 64, true}, OptionCase{"--headless", 64, true},
                      OptionCase{"-x", 64, true}),
    [](const auto& caseInfo) { return testName(caseInfo.param.arguments); });

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DataFolder, NewFolderIsCreatedAndSeeded) {
  // A folder of its own: test runs of other build trees may share /tmp.
  const WorkDir base;
  const fs::path dir = fs::path(base.path()) / "seed" / "a" / "b";
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.script = "wait 100\n" + expectSelected(1) + "shot here.png\n";
  options.arguments = {"--data-dir", dir.string(), "abc"};
  const HeadlessRun r = runHeadless(options);
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  ASSERT_EQ(r.shots.size(), 1u);
  EXPECT_TRUE(fs::exists(r.shots[0])) << "a relative shot goes to the folder of the start";
  EXPECT_FALSE(fs::exists(dir / "here.png"));
  for (const char* name : {"norme.ind", "norme.dat"}) {
    ASSERT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(contents(dir / name), contents(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "norme.ind.part"));
}

TEST(DataFolder, FolderWithOneFileIsNotTouched) {
  const WorkDir base;
  const fs::path dir = fs::path(base.path()) / "half";
  fs::create_directories(dir);
  fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / "norme.dat", dir / "norme.dat");
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.script = "wait 100\n";
  options.arguments = {"--data-dir", dir.string()};
  const HeadlessRun r = runHeadless(options);
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_FALSE(fs::exists(dir / "norme.ind")) << "a user's folder is never half re-seeded";
}

TEST(DataFolder, ExistingDatabaseIsUsedAsItIs) {
  const WorkDir base;
  const fs::path dir = fs::path(base.path()) / "kept";
  fs::create_directories(dir);
  for (const char* name : {"norme.ind", "norme.dat"})
    fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, dir / name);
  std::ofstream(dir / "norme.dat", std::ios::app) << std::string(163, '\0');  // one more record
  const std::string kept = contents(dir / "norme.dat");
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.script = "wait 100\n";
  options.arguments = {"--data-dir", dir.string()};
  const HeadlessRun r = runHeadless(options);
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(contents(dir / "norme.dat"), kept);
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// ---- Golden pictures ----------------------------------------------------------

TEST(ProgramGolden, SettingsTabWithTheCredits) {
  const HeadlessRun r = run(preamble + pressTab(5) + "click 200 68\nwait 300\n" +
                            "click 100 130\nwait 300\nshot settings.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_TRUE(matchesGolden(r.shots[0], FITWRIGHT_SHELL_GOLDEN_DIR "/settings.png"));
}

TEST(ProgramGolden, QuitDialogOverTheSettingsTab) {
  const HeadlessRun r = run(preamble + pressTab(5) + "key Esc\nwait 300\nshot dialog.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_TRUE(matchesGolden(r.shots[0], FITWRIGHT_SHELL_GOLDEN_DIR "/quit_dialog.png"));
}

}  // namespace
}  // namespace fw::test
