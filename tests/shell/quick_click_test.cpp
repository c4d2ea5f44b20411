// Clicks as people and tools give them: a press and release that reach the
// program between two polls (the same virtual millisecond) act once, and a
// long press is still one press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless_run.h"

namespace fw::test {
namespace {

HeadlessRun run(const std::string& script) {
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = FITWRIGHT_SHIPPED_DATA_DIR;
  options.script = script;
  return runHeadless(options);
}

// Stops the first tab's banner so that the clicks reach the screens.
const std::string preamble = "wait 200\nkey x\nwait 300\n";

// A press at (x, y) released after holdMs (0: in the same millisecond).
std::string press(int x, int y, int holdMs) {
  std::string s = "move " + std::to_string(x) + " " + std::to_string(y) + "\ndown\n";
  if (holdMs > 0) s += "wait " + std::to_string(holdMs) + "\n";
  return s + "up\nwait 400\n";
}

// The texts drawn at (x, y) in the colour after the time.
std::vector<std::string> textsAt(const HeadlessRun& r, int x, int y, int colour,
                                 long long fromMs = 0) {
  std::vector<std::string> texts;
  for (const TraceLine& line : r.trace)
    if (line.ms >= fromMs && line.x == x && line.y == y && line.colour == colour)
      texts.push_back(line.text);
  return texts;
}

class QuickClick : public ::testing::TestWithParam<int> {};

std::string holdName(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? std::string("ZeroLength") : "Held" + std::to_string(info.param) + "ms";
}

TEST_P(QuickClick, OpensATabOnce) {
  // The CHERCHER tab reads selected (colour 7 under its label), the first not.
  const HeadlessRun r =
      run(preamble + press(140, 12, GetParam()) + "expect-pixel 200 21 7\nexpect-pixel 90 21 15\n");
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(r.traceWithText("Lancer la recherche").size(), 1u)
      << "the search screen was drawn once";
}

// A spin button repeats while held, so only presses shorter than its first
// step are one step.
class QuickSpin : public QuickClick {};

TEST_P(QuickSpin, StepsASpinButtonOnce) {
  // The settings tab's screen-saver delay, one step up.
  const HeadlessRun r = run(preamble + press(470, 12, 150) + press(200, 68, GetParam()));
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<TraceLine> entered = r.traceWithText("Economiseur");
  ASSERT_FALSE(entered.empty()) << "the settings tab did not open";
  const std::vector<std::string> shown = textsAt(r, 150, 68, 8, entered.front().ms);
  ASSERT_EQ(shown.size(), 2u) << "the delay was written at the entry and after one step";
  EXPECT_EQ(std::stoi(shown[1]), std::stoi(shown[0]) + 1);
}

TEST_P(QuickClick, ShowsAListEntryOnce) {
  // A free search, then the second entry of its list: A10 with zc11.
  const std::string search =
      "wait 300\nkey a\nwait 300\nclick 160 15\nwait 300\n"
      "click 170 343\nwait 500\n";
  const HeadlessRun r = run(search + "wait 100\n" + press(300, 257, GetParam()));
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<TraceLine> launched = r.traceWithText("Quitter la procédure");
  ASSERT_FALSE(launched.empty());
  const std::vector<std::string> maxima = textsAt(r, 330, 48, 8, launched.back().ms);
  ASSERT_FALSE(maxima.empty()) << "the entry was not shown";
  EXPECT_EQ(maxima.back(), "166 µ");
}

INSTANTIATE_TEST_SUITE_P(Presses, QuickClick, ::testing::Values(0, 1, 600), holdName);
INSTANTIATE_TEST_SUITE_P(Presses, QuickSpin, ::testing::Values(0, 1, 40), holdName);

}  // namespace
}  // namespace fw::test
