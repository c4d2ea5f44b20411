// The headless backend: script language, virtual time, end of run, trace, shots.
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"

namespace fw::test {
namespace {

// The run's end, thrown by the test's end action.
struct RunEnded {
  // 0 when the script runs out, 3 when an expect-pixel check fails.
  int status;
};

class HeadlessTest : public PlatformTest {
 protected:
  void start(const std::string& script, const std::string& tracePath = "") {
    keyboard.queue.clear();
    HeadlessOptions options;
    options.scriptText = script;
    options.tracePath = tracePath;
    auto made = makeHeadlessBackend(options);
    ASSERT_TRUE(made) << made.error();
    headless = std::move(*made);
    headless->setEndAction([](int status) { throw RunEnded{status}; });
    setBackend(headless.get());
  }
  void TearDown() override {
    setBackend(nullptr);
    headless.reset();
  }
  // Polls until the run ends; returns its status.
  static int pollToEnd(int limit = 1'000'000) {
    try {
      for (int i = 0; i < limit; ++i) keyPressed();
    } catch (const RunEnded& ended) {
      return ended.status;
    }
    return -1;
  }
  std::unique_ptr<HeadlessBackend> headless;
};

TEST(ScriptParsing, ReportsTheBadLine) {
  struct Case {
    const char* script;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {"# comment\n\nwait 10\n  move 1 2\r\n", ""},
      {"wait 10\nwiat 10\n", "line 2: unknown command 'wiat': wiat 10"},
      {"wait -1\n", "line 1: bad duration '-1': wait -1"},
      {"wait\n", "line 1: wait needs one duration in ms: wait"},
      {"move 1\n", "line 1: move needs X Y: move 1"},
      {"click 1 2 3\n", "line 1: click needs X Y: click 1 2 3"},
      {"down middle\n", "line 1: down takes left or right: down middle"},
      {"up right\n", ""},
      {"key Foo\n", "line 1: unknown key 'Foo': key Foo"},
      {"key é\nkey esc\nkey F10\nkey F12\n", ""},
      {"key F13\n", "line 1: unknown key 'F13': key F13"},
      {"shot\n", "line 1: shot needs a file name: shot"},
      {"expect-pixel 1 2\n", "line 1: expect-pixel needs X Y C: expect-pixel 1 2"},
      {"expect-pixel 1 2 16\n", "line 1: colour must be 0..15: expect-pixel 1 2 16"},
      {"\n\n\ntype 20 €\n", ""},
      {"\n\n\ntype 20 \xE9\n", "line 4: text is not UTF-8: type 20 \xE9"},
      {"move 1 x\n", "line 1: move needs X Y: move 1 x"},
      {"\xEF\xBB\xBFwait 5\n", ""},
      {"wait\x01 5\r\n", "line 1: unknown command 'wait\\x01': wait\\x01 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(parseScript(c.script).error, c.error) << c.script;
}

TEST(ScriptParsing, EventsGetTheirTimes) {
  const ParsedScript script = parseScript("wait 100\nclick 5 6\ntype ab\nkey Up\nwait 7\n");
  ASSERT_TRUE(script.error.empty());
  struct Expected {
    ScriptEvent::Kind kind;
    std::int64_t atMs;
    int value;
  };
  using K = ScriptEvent::Kind;
  // The click presses at 100, releases 40 ms later and holds the next command back another 40 ms,
  // to 180. Each typed character then takes 30 ms, which puts Up at 240. The value is the key code
  // for keys and 0 for the move and the left button.
  const Expected expected[] = {{K::move, 100, 0},  {K::down, 100, 0},  {K::up, 140, 0},
                               {K::key, 180, 'a'}, {K::key, 210, 'b'}, {K::key, 240, scanUp}};
  // Fatal, because the loop and the check of events[5] index by this count.
  ASSERT_EQ(script.events.size(), std::size(expected));
  for (std::size_t i = 0; i < script.events.size(); ++i) {
    EXPECT_EQ(script.events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(script.events[i].atMs, expected[i].atMs) << i;
    EXPECT_EQ(script.events[i].value, expected[i].value) << i;
  }
  // The flag is what tells Up, scan code 72, from the character 'H', which is also 72.
  EXPECT_TRUE(script.events[5].extended);
  // A key command takes no time of its own, so the end is 240 plus the last wait of 7.
  EXPECT_EQ(script.endMs, 247);
  // type keeps the spaces of its text.
  const ParsedScript spaced = parseScript("type  a b\n");
  // One space separates the command from its text. The second one is typed, giving space, a,
  // space, b.
  ASSERT_EQ(spaced.events.size(), 4u);
  EXPECT_EQ(spaced.events[0].value, ' ');
  EXPECT_EQ(spaced.events[2].value, ' ');
}

TEST(StartTime, ParsesHoursMinutesSeconds) {
  // Milliseconds since midnight: 12:34:56 is 43,200 + 2,040 + 56 = 45,296 seconds.
  const std::pair<const char*, std::int64_t> good[] = {{"00:00:00", 0},
                                                       {"09:00:00", 32'400'000},
                                                       {"23:59:59", 86'399'000},
                                                       {"12:34:56", 45'296'000}};
  for (auto [text, ms] : good) EXPECT_EQ(parseStartTime(text), ms) << text;
  // Each field needs two digits and must be in range, all three must be there, and nothing may
  // follow.
  for (const char* bad :
       {"24:00:00", "12:60:00", "12:00:60", "9:00:00", "09:00", "ab:cd:ef", "09:00:00x", ""}) {
    EXPECT_FALSE(parseStartTime(bad).has_value()) << bad;
  }
}

TEST_F(HeadlessTest, PollsAndDelaysMoveVirtualTime) {
  // Long enough that the script cannot run out during the 1102 ms this test uses.
  start("wait 100000\n");
  // Without a start time in the options the clock begins at 09:00:00.
  EXPECT_EQ(clockMs(), 9LL * 3600 * 1000);
  keyPressed();
  int buttons = 0, x = 0, y = 0;
  readPointer(buttons, x, y);
  // One millisecond for each of the two polls.
  EXPECT_EQ(headless->elapsedMs(), 2);
  delayMs(500);
  EXPECT_EQ(headless->elapsedMs(), 502);
  EXPECT_EQ(getTime().second, 0);
  delayMs(600);
  // 502 + 600 = 1102 ms, just past the first full second.
  EXPECT_EQ(getTime().second, 1);
}

TEST_F(HeadlessTest, EventsArriveWhenTheClockReachesThem) {
  start("wait 10\nclick 100 120\nkey x\n");
  // Before 10 ms nothing; the click's press at 10, its release at 50.
  delayMs(9);
  EXPECT_EQ(pointerDriver.buttons, 0);
  int buttons = 0, x = 0, y = 0;
  readPointer(buttons, x, y);  // 10 ms: the press is reported held
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(pointerDriver.x, 100);
  EXPECT_EQ(pointerDriver.y, 120);
  delayMs(39);  // 49 ms
  EXPECT_EQ(pointerDriver.buttons, 1);
  delayMs(1);  // 50 ms
  EXPECT_EQ(pointerDriver.buttons, 0);
  // The release counts at once because the poll at 10 ms had already reported the press. A release
  // whose press is still unreported is held back.
  EXPECT_EQ(readButtonReleases(leftButton), 1);
  // readKey with nothing queued lets time run to the next event (the key at 90).
  EXPECT_EQ(readKey(), 'x');
  EXPECT_EQ(headless->elapsedMs(), 90);
}

TEST_F(HeadlessTest, ExhaustedScriptEndsTheRunAfterTheLastEventIsSeen) {
  start("wait 5\nkey a\n");
  EXPECT_EQ(readKey(), 'a');  // delivered, and the program gets to read it
  EXPECT_EQ(pollToEnd(), 0);
  // A wait at the end lets the program run on for that long.
  start("key a\nwait 300\n");
  int polls = 0;
  try {
    for (;;) {
      keyPressed();
      ++polls;
    }
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.status, 0);
  }
  // Counts the calls that returned. The poll after the 300th throws, and the unread 'a' does not
  // delay the end.
  EXPECT_EQ(polls, 300);
  // A key wait with the script exhausted ends the run too.
  start("wait 10\n");
  EXPECT_THROW(readKey(), RunEnded);
}

TEST_F(HeadlessTest, UserMovesAreClampedByTheDriverRange) {
  start("move 700 -20\nwait 10\nmove 5 5\nwait 10\n");
  // The move to (700, -20) ends up on the nearest edges, (630, 1), while (5, 5) lies inside and is
  // kept.
  setPointerRange(1, 1, 630, 460);
  keyPressed();
  EXPECT_EQ(pointerDriver.x, 630);
  EXPECT_EQ(pointerDriver.y, 1);
  delayMs(10);
  EXPECT_EQ(pointerDriver.x, 5);
}

TEST_F(HeadlessTest, TypedTextBecomesCodePage437Keys) {
  start(
      "type Ça va\nkey Enter\nkey F1\nkey Del\nkey Backspace\nkey Tab\nkey Shift+Tab\nkey "
      "Space\n");
  std::string typed;
  for (int i = 0; i < 6; ++i) typed += static_cast<char>(readKey());
  EXPECT_EQ(typed, "Ça va"_cp + "\r");
  const int rest[] = {0, scanF1, 0, scanDel, 8, 9, 0, scanBackTab, ' '};
  for (int code : rest) EXPECT_EQ(readKey(), code);
}

TEST_F(HeadlessTest, ExpectPixelPassesOrEndsWithStatusThree) {
  start("expect-pixel 10 10 14\nwait 10\nexpect-pixel 10 10 14\nwait 10\n");
  // Must be drawn before the first poll, since the first check is due at 0 ms.
  putPixel(10, 10, yellow);
  keyPressed();
  // The second check, at 10 ms, now finds colour 1 where it wants 14.
  putPixel(10, 10, blue);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pollToEnd(), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "expect-pixel 10 10: wanted 14, got 1\n");
}

TEST_F(HeadlessTest, TraceLinesHaveTheExactFormat) {
  const std::string tracePath = scratchPath("headless_trace.txt");
  // A file left from an earlier run must not be able to satisfy the check.
  std::remove(tracePath.c_str());
  start("wait 1000\n", tracePath);
  setTextStyle(smallFont, horizontalDir, 4);
  setColor(darkGrey);
  delayMs(250);
  outTextXY(540, 10, "  Jeu µm  "_cp);
  setTextStyle(bitmapFont, verticalDir, 1);
  setColor(white);
  keyPressed();
  outTextXY(3, 470, "█ ⌂"_cp);
  // The backend is still running when the file is read, so its lines have to be written out first.
  headless->flushTrace();
  std::ifstream in(tracePath);
  std::stringstream content;
  content << in.rdbuf();
  // The fields are time, x, y, colour, font, direction, size and then the text after one space,
  // with its own spaces kept and converted to UTF-8. The keyPressed() between the two texts moves
  // the time from 250 to 251.
  EXPECT_EQ(content.str(), "250 540 10 8 2 0 4   Jeu µm  \n251 3 470 15 0 1 1 █ ⌂\n");
  const auto parsed = parseTrace(content.str());
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].text, "  Jeu µm  ");
  EXPECT_EQ(parsed[1].ms, 251);
  EXPECT_EQ(parsed[1].direction, 1);
}

TEST_F(HeadlessTest, ShotWritesTheSurfaceInTheCurrentPalette) {
  const std::string shotPath = scratchPath("headless_shot.png");
  std::remove(shotPath.c_str());
  start("wait 5\nshot " + shotPath + "\nwait 5\n");
  setRGBPalette(lightGrey, 248, 248, 123);
  setFillStyle(1, lightGrey);
  bar(0, 0, 639, 479);
  putPixel(639, 479, red);
  setPointerPosition(100, 100);
  showPointer();
  // Reaches the shot's time of 5 ms, so all drawing has to be done before this call.
  delayMs(5);
  const RgbImage shot = decodePng(shotPath);
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  // The values fit six-bit components scaled to eight bits: 248 becomes 62 and then 251, 123
  // becomes 30 and then 121. The extra parentheses keep the commas in the braces from splitting
  // the macro's arguments.
  EXPECT_EQ((rgbAt(shot, 0, 0)), (std::array<std::uint8_t, 3>{251, 251, 121}));
  EXPECT_EQ((rgbAt(shot, 639, 479)), (std::array<std::uint8_t, 3>{170, 0, 0}));
  EXPECT_EQ((rgbAt(shot, 100, 100)), (std::array<std::uint8_t, 3>{0, 0, 0}));  // pointer tip
}

TEST(HeadlessFactory, ReportsUnreadableScriptsAndBadLines) {
  HeadlessOptions options;
  options.scriptPath = "/nonexistent/script.txt";
  auto made = makeHeadlessBackend(options);
  EXPECT_FALSE(made);
  EXPECT_NE(made.error().find("/nonexistent/script.txt"), std::string::npos);

  const std::string path = scratchPath("bad_script.txt");
  std::ofstream(path) << "wait 10\nmove 1 2\njump\n";
  options.scriptPath = path;
  made = makeHeadlessBackend(options);
  EXPECT_FALSE(made);
  EXPECT_EQ(made.error(), path + ": line 3: unknown command 'jump': jump");
}

}  // namespace
}  // namespace fw::test
