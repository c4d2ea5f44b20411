// End to end: the demonstration scene run headless as a subprocess, checked
// through its exit status, expect-pixel, shots and trace.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"

namespace fw::test {
namespace {

HeadlessRun runDemo(const std::string& script, const std::string& start = "") {
  HeadlessRunOptions options;
  options.executable = PLATFORM_DEMO_EXE;
  options.script = script;
  options.startTime = start;
  return runHeadless(options);
}

const std::array<std::uint8_t, 3> rgbBlack{0, 0, 0};
const std::array<std::uint8_t, 3> rgbRed{170, 0, 0};
const std::array<std::uint8_t, 3> rgbCream{251, 251, 121};

TEST(DemoEndToEnd, ClicksKeysAndPointerReachTheScreen) {
  const HeadlessRun run = runDemo(
      "wait 50\n"
      "move 300 350\n"
      "wait 10\n"
      "expect-pixel 300 350 0\n"  // the pointer's tip, drawn by the driver
      "expect-pixel 298 350 7\n"  // left of it, the cream panel
      "click 200 360\n"
      "move 400 200\n"
      "wait 20\n"
      "expect-pixel 200 362 4\n"  // the mark under where the pointer was
      "expect-pixel 200 360 4\n"
      "type Héllo\n"
      "key Up\n"
      "wait 1000\n"
      "shot scene.png\n"
      "key Esc\n"
      "wait 100\n"
      "key x\n");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_EQ(run.stderrText, "");
  ASSERT_EQ(run.shots.size(), 1u);
  const RgbImage shot = decodePng(run.shots[0]);
  ASSERT_EQ(shot.width, 640);
  EXPECT_EQ(rgbAt(shot, 200, 360), rgbRed);
  EXPECT_EQ(rgbAt(shot, 197, 360), rgbCream);
  EXPECT_EQ(rgbAt(shot, 400, 200), rgbBlack);  // the pointer where it rests
  // The typed text grows one key at a time, 30 ms apart, in blue at (90, 420).
  const auto echoes = run.traceWithText("Héllo");
  ASSERT_EQ(echoes.size(), 1u);
  EXPECT_EQ(echoes[0].x, 90);
  EXPECT_EQ(echoes[0].y, 420);
  EXPECT_EQ(echoes[0].colour, blue);
  EXPECT_EQ(echoes[0].font, smallFont);
  EXPECT_EQ(echoes[0].size, 4);
  const auto first = run.traceWithText("H");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(echoes[0].ms - first[0].ms, 4 * 30);
  EXPECT_EQ(run.traceWithText("Héllo[72]").size(), 1u);
  // The clock changed to 09h00mn01 at the first poll past one virtual second:
  // each pass of the demo's loop is two polls, so it reads the clock at odd ms.
  const auto clock = run.traceWithText("09h00mn01");
  ASSERT_EQ(clock.size(), 1u);
  EXPECT_EQ(clock[0].ms, 1001);
  EXPECT_EQ(clock[0].colour, magenta);
  // The key after Esc was never read: the program had ended.
  EXPECT_TRUE(run.traceWithText("Héllo[72]x").empty());
}

TEST(DemoEndToEnd, SceneMatchesItsGolden) {
  const HeadlessRun run = runDemo("wait 20\nmove 630 460\nwait 10\nshot scene.png\n");
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  ASSERT_EQ(run.shots.size(), 1u);
  EXPECT_TRUE(matchesGolden(run.shots[0], std::string(PLATFORM_GOLDEN_DIR) + "/demo_scene.png"));
}

TEST(DemoEndToEnd, RunEndings) {
  struct Case {
    const char* name;
    std::string script;
    std::string start;
    int status;
    std::string stderrText;  // expected start of the standard error
  };
  const Case cases[] = {
      {"script exhausted", "wait 500\n", "", 0, ""},
      {"expect-pixel fails", "wait 10\nexpect-pixel 5 5 14\nwait 10\n", "", 3,
       "expect-pixel 5 5: wanted 14, got 15\n"},
      {"bad script line", "wait 10\nmove 5\n", "", 2,
       "platform_demo: script.txt: line 2: move needs X Y"},
      {"clock wraps at midnight", "wait 1500\nexpect-pixel 5 5 15\n", "23:59:59", 0, ""},
  };
  for (const Case& c : cases) {
    const HeadlessRun run = runDemo(c.script, c.start);
    EXPECT_EQ(run.exitStatus, c.status) << c.name << ": " << run.stderrText;
    EXPECT_EQ(run.stderrText.substr(0, c.stderrText.size()), c.stderrText) << c.name;
  }
  const HeadlessRun midnight = runDemo("wait 1500\n", "23:59:59");
  EXPECT_EQ(midnight.traceWithText("00h00mn00").size(), 1u);
  EXPECT_EQ(midnight.traceWithText("00h00mn00")[0].ms, 1001);
}

}  // namespace
}  // namespace fw::test
