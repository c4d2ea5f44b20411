// The mouse driver emulation and the program's layer over it.
#include "platform/pointer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/mouse_driver.h"
#include "platform/testing.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

class PointerTest : public PlatformTest {
 protected:
  static MouseRegisters call(int ax, int bx = 0, int cx = 0, int dx = 0) {
    MouseRegisters regs{static_cast<std::int16_t>(ax), static_cast<std::int16_t>(bx),
                        static_cast<std::int16_t>(cx), static_cast<std::int16_t>(dx)};
    mouseDriverCall(regs);
    return regs;
  }
  // A 3 x 2 test shape at the top-left of the 16 x 16 cell: row 0 black,
  // white, transparent; row 1 inverting (screen 1, pointer 1), black, white.
  static PointerShape testShape(int hotX, int hotY) {
    PointerShape shape{};
    shape.screenMask.fill(0xFFFF);
    shape.pointerMask.fill(0x0000);
    shape.screenMask[0] = 0x3FFF;   // columns 0, 1 opaque
    shape.pointerMask[0] = 0x4000;  // column 1 white
    shape.screenMask[1] = 0x9FFF;   // column 0 kept, 1 and 2 opaque
    shape.pointerMask[1] = 0xA000;  // column 0 inverted, column 2 white
    shape.hotX = hotX;
    shape.hotY = hotY;
    return shape;
  }
};

TEST_F(PointerTest, ResetAnswersPresenceAndButtonCount) {
  MouseRegisters regs = call(0);
  EXPECT_EQ(regs.ax, -1);
  EXPECT_EQ(regs.bx, 2);
  EXPECT_EQ(pointerDriver.showCount, -1);
  resetPointerDriver(false);
  regs = call(0);
  EXPECT_EQ(regs.ax, 0);
  // Without a driver other calls leave the words alone.
  regs = call(4, 7, 100, 100);
  EXPECT_EQ(regs.cx, 100);
  EXPECT_NE(pointerDriver.x, 100);
  // resetMouse returns the status and keeps the reply's other words in InputState.
  resetPointerDriver(true);
  input.x = 55;
  EXPECT_EQ(resetMouse(), -1);
  EXPECT_EQ(input.buttons, 2);
}

TEST_F(PointerTest, ShapeIsDrawnWithAndThenXorPerPixel) {
  setFillStyle(1, cyan);  // 0011
  bar(0, 0, 639, 479);
  pointerDriver.shapeArgument = testShape(0, 0);
  call(9, 0, 0);
  call(4, 0, 100, 200);
  call(1);
  EXPECT_EQ(getPixel(100, 200), black);        // AND 0, XOR 0
  EXPECT_EQ(getPixel(101, 200), white);        // AND 0, XOR F
  EXPECT_EQ(getPixel(102, 200), cyan);         // transparent
  EXPECT_EQ(getPixel(100, 201), cyan ^ 0x0F);  // kept, inverted: 12
  EXPECT_EQ(getPixel(101, 201), black);
  EXPECT_EQ(getPixel(102, 201), white);
  EXPECT_EQ(countColour(cyan), 640 * 480 - 5);
  call(2);
  EXPECT_EQ(countColour(cyan), 640 * 480);
}

TEST_F(PointerTest, HotSpotOffsetsTheDrawing) {
  pointerDriver.shapeArgument = testShape(1, 1);
  setFillStyle(1, cyan);
  bar(0, 0, 639, 479);
  call(9, 1, 1);
  call(4, 0, 50, 60);
  call(1);
  // The cell's top-left is one pixel up and left of the position.
  EXPECT_EQ(getPixel(49, 59), black);
  EXPECT_EQ(getPixel(50, 59), white);
  EXPECT_EQ(getPixel(51, 60), white);
}

TEST_F(PointerTest, ShowCounterFollowsTheDriver) {
  struct Step {
    int function;  // 1 show, 2 hide
    int count;     // counter afterwards
    bool drawn;
  };
  const Step steps[] = {{1, 0, true},   {1, 0, true}, {2, -1, false}, {2, -2, false},
                        {1, -1, false}, {1, 0, true}, {2, -1, false}};
  call(4, 0, 320, 240);
  for (const Step& step : steps) {
    call(step.function);
    EXPECT_EQ(pointerDriver.showCount, step.count);
    EXPECT_EQ(pointerDriver.drawn, step.drawn);
  }
}

TEST_F(PointerTest, LayerCallsAreIdempotent) {
  hidePointer();
  hidePointer();
  showPointer();
  EXPECT_TRUE(pointerLayer.pointerVisible);
  EXPECT_EQ(pointerDriver.showCount, 0);
  showPointer();
  EXPECT_EQ(pointerDriver.showCount, 0);
  hidePointer();
  hidePointer();
  EXPECT_EQ(pointerDriver.showCount, -1);
  EXPECT_FALSE(pointerLayer.pointerVisible);
}

TEST_F(PointerTest, LayerDoesNothingWithoutAMouse) {
  pointerLayer.mousePresent = false;
  showPointer();
  setPointerPosition(10, 10);
  setPointerRange(0, 0, 5, 5);
  userPressesButton(leftButton);
  int buttons = -7, x = -7, y = -7;
  readPointer(buttons, x, y);
  EXPECT_EQ(buttons, -7);
  EXPECT_EQ(readButtonPresses(leftButton), 0);
  EXPECT_FALSE(pointerLayer.pointerVisible);
  EXPECT_EQ(pointerDriver.showCount, -1);
  EXPECT_EQ(pointerDriver.maxX, 639);
  // mouseCall still reaches the driver.
  MouseRegisters regs{0, 0, 0, 0};
  mouseCall(regs);
  EXPECT_EQ(regs.ax, -1);
  // So does the shell's poll, which reads the held buttons into InputState.
  userPressesButton(leftButton);
  input.buttons = 0;
  pollPointer();
  EXPECT_EQ(input.buttons, 1);
  EXPECT_EQ(input.x, pointerDriver.x);
}

TEST_F(PointerTest, SaveUnderRestoresAndLeavesDriverTraces) {
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  setPointerShape(defaultPointerShape());
  setPointerPosition(130, 125);
  showPointer();
  // The start-up pointer test: the tip at the hot spot reads black.
  EXPECT_EQ(getPixel(130, 125), black);
  // Drawing under the shown pointer, then moving it: the driver puts back what
  // it saved, so the drawing under the pointer's pixels is lost.
  setFillStyle(1, red);
  bar(125, 120, 140, 135);
  userMovesPointer(300, 300);
  EXPECT_EQ(getPixel(130, 125), white);  // restored from the save-under
  EXPECT_EQ(getPixel(125, 120), red);    // outside the pointer's cell: kept
  EXPECT_EQ(getPixel(300, 300), black);
  hidePointer();
  EXPECT_EQ(countColour(white) + countColour(red), 640 * 480);
}

TEST_F(PointerTest, PointerIsClippedAtTheSurfaceEdge) {
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  setPointerShape(defaultPointerShape());
  setPointerPosition(639, 479);
  showPointer();
  EXPECT_EQ(getPixel(639, 479), black);
  PointerShape centred = defaultPointerShape();
  centred.hotX = 8;
  centred.hotY = 8;
  setPointerShape(centred);
  setPointerPosition(0, 0);
  hidePointer();
  EXPECT_EQ(countColour(white), 640 * 480);
}

TEST_F(PointerTest, RangesClampThePosition) {
  struct Case {
    int function, cx, dx;  // 7 horizontal, 8 vertical; min, max (either order)
    int x, y;              // position afterwards, from (320, 240)
  };
  const Case cases[] = {
      {7, 1, 630, 320, 240}, {7, 400, 630, 400, 240}, {7, 630, 400, 400, 240},
      {7, 0, 100, 100, 240}, {8, 1, 460, 320, 240},   {8, 300, 460, 320, 300},
      {8, 0, 10, 320, 10},
  };
  for (const Case& c : cases) {
    resetPointerDriver(true);
    call(4, 0, 320, 240);
    call(c.function, 0, c.cx, c.dx);
    EXPECT_EQ(pointerDriver.x, c.x) << "function " << c.function << " " << c.cx << ".." << c.dx;
    EXPECT_EQ(pointerDriver.y, c.y) << "function " << c.function << " " << c.cx << ".." << c.dx;
  }
  // The layer's range, then positions and user moves outside it.
  resetPointerDriver(true);
  setPointerRange(1, 1, 630, 460);
  setPointerPosition(700, -5);
  EXPECT_EQ(pointerDriver.x, 630);
  EXPECT_EQ(pointerDriver.y, 1);
  userMovesPointer(0, 479);
  EXPECT_EQ(pointerDriver.x, 1);
  EXPECT_EQ(pointerDriver.y, 460);
}

TEST_F(PointerTest, PressAndReleaseCountersResetWhenRead) {
  userMovesPointer(10, 20);
  userPressesButton(leftButton);
  userReleasesButton(leftButton);
  userMovesPointer(30, 40);
  userPressesButton(leftButton);
  userPressesButton(leftButton);  // still held: not a second press
  userPressesButton(rightButton);
  MouseRegisters regs = call(5, leftButton);
  EXPECT_EQ(regs.ax, 3);   // both buttons held now
  EXPECT_EQ(regs.bx, 2);   // two presses
  EXPECT_EQ(regs.cx, 30);  // at the last press
  EXPECT_EQ(regs.dx, 40);
  EXPECT_EQ(call(5, leftButton).bx, 0);
  regs = call(6, leftButton);
  EXPECT_EQ(regs.bx, 1);
  EXPECT_EQ(regs.cx, 10);
  EXPECT_EQ(regs.dx, 20);
  userMovesPointer(50, 60);
  const ButtonPresses right = readButtonPressesAt(rightButton);
  EXPECT_EQ(right.count, 1);
  EXPECT_EQ(right.x, 30) << "where the press was, not where the pointer is";
  EXPECT_EQ(right.y, 40);
  EXPECT_EQ(pointerLayer.pressCount[rightButton], 1);
  EXPECT_EQ(readButtonPresses(rightButton), 0);
  int held = 0, px = 0, py = 0;
  readPointer(held, px, py);  // the presses are reported: releases count at once
  userReleasesButton(rightButton);
  userReleasesButton(leftButton);
  EXPECT_EQ(readButtonReleases(leftButton), 1);
  EXPECT_EQ(pointerLayer.releaseCount[leftButton], 1);
  EXPECT_EQ(readButtonReleases(rightButton), 1);
  EXPECT_EQ(readButtonReleases(leftButton), 0);
  EXPECT_EQ(call(5, 2).bx, 0);  // no third button
}

// What function 3 reports, poll by poll, for the user's actions between polls.
struct LatchCase {
  const char* name;
  const char* actions;    // '|' and the end are polls: p press, r release (left)
  std::vector<int> held;  // buttons reported by each poll
  int presses, releases;  // counters after the last poll
};

void PrintTo(const LatchCase& c, std::ostream* out) {
  *out << c.name << ": " << quoted(c.actions) << ", buttons";
  for (const int buttons : c.held) *out << ' ' << buttons;
  *out << ", " << c.presses << " presses, " << c.releases << " releases";
}

class ClickLatchTest : public PlatformTest, public ::testing::WithParamInterface<LatchCase> {};

TEST_P(ClickLatchTest, EveryPressIsReportedHeldOnceAndReleasedAfter) {
  const LatchCase& c = GetParam();
  std::vector<int> reported;
  for (const char* a = c.actions;; ++a) {
    if (*a == 'p') userPressesButton(leftButton);
    if (*a == 'r') userReleasesButton(leftButton);
    if (*a == '|' || *a == '\0') {
      int buttons = 0, x = 0, y = 0;
      readPointer(buttons, x, y);
      reported.push_back(buttons);
      if (*a == '\0') break;
    }
  }
  EXPECT_EQ(reported, c.held);
  EXPECT_EQ(readButtonPresses(leftButton), c.presses);
  EXPECT_EQ(readButtonReleases(leftButton), c.releases);
}

INSTANTIATE_TEST_SUITE_P(Polls, ClickLatchTest,
                         ::testing::Values(LatchCase{"ZeroLengthClick", "pr||", {1, 0, 0}, 1, 1},
                                           LatchCase{"LongPress", "p||r", {1, 1, 0}, 1, 1},
                                           LatchCase{"ReleaseInTheNextPoll", "p|r", {1, 0}, 1, 1},
                                           LatchCase{
                                               "TwoClicksInOnePoll", "prpr||", {1, 0, 0}, 2, 2},
                                           LatchCase{"ClickThenHold", "prp|r", {1, 0}, 2, 2},
                                           LatchCase{"NoClick", "|", {0, 0}, 0, 0}),
                         NameField());

TEST_F(PointerTest, LatchedReleaseKeepsItsPlace) {
  userMovesPointer(10, 20);
  userPressesButton(leftButton);
  userMovesPointer(30, 40);
  userReleasesButton(leftButton);
  EXPECT_EQ(readButtonReleases(leftButton), 0);  // not yet: the press was not reported
  int buttons = 0, x = 0, y = 0;
  readPointer(buttons, x, y);
  EXPECT_EQ(buttons, 1);
  MouseRegisters regs = call(6, leftButton);
  EXPECT_EQ(regs.bx, 1);
  EXPECT_EQ(regs.cx, 30);
  EXPECT_EQ(regs.dx, 40);
  // The driver's reset (function 0) keeps a latched click.
  userPressesButton(leftButton);
  userReleasesButton(leftButton);
  call(0);
  readPointer(buttons, x, y);
  EXPECT_EQ(buttons, 1);
  readPointer(buttons, x, y);
  EXPECT_EQ(buttons, 0);
}

// A backend that records what the driver asks of it.
class RecordingBackend final : public Backend {
 public:
  void present() override {}
  void pumpInput() override { ++now; }
  std::int64_t nowMs() override { return now; }
  void sleepMs(int ms) override { now += ms; }
  void waitForInput() override {}
  void idle(int maxMs) override { idles.push_back(maxMs); }
  void pointerMoved(int x, int y) override { moves.emplace_back(x, y); }

  std::int64_t now = 9LL * 3600 * 1000 + 250;  // 09:00:00.250
  std::vector<int> idles;                      // maxMs of each idle call
  std::vector<std::pair<int, int>> moves;      // each pointerMoved
};

class PollRuleTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    setBackend(&recorder);
    poll();
    poll();  // whatever the test before left, the rule starts afresh
    recorder.idles.clear();
    recorder.moves.clear();
  }
  void poll() {
    int buttons = 0, x = 0, y = 0;
    readPointer(buttons, x, y);
  }
  // Whether the next poll after `between` blocks, for two polls in a row.
  std::vector<bool> blocks(const std::function<void()>& between) {
    std::vector<bool> result;
    for (int i = 0; i < 2; ++i) {
      const std::size_t before = recorder.idles.size();
      between();
      poll();
      result.push_back(recorder.idles.size() > before);
    }
    return result;
  }
  RecordingBackend recorder;
};

TEST_F(PollRuleTest, AQuietWaitBlocksUntilTheNextClockSecond) {
  poll();  // the second quiet poll in a row (the set-up's was the first)
  ASSERT_EQ(recorder.idles.size(), 1u);
  EXPECT_EQ(recorder.idles[0], 1000 - recorder.now % 1000);
  // After each block one poll looks at what woke it; the next blocks again.
  EXPECT_EQ(blocks([] {}), (std::vector<bool>{false, true}));
}

TEST_F(PollRuleTest, ALoopThatActsNeverBlocks) {
  poll();
  poll();  // quiet from here on
  struct Case {
    const char* name;
    std::function<void()> between;
  };
  int step = 0;
  const Case cases[] = {
      {"drawing", [&] { putPixel(++step, 3, white); }},
      {"a delay", [] { delayMs(10); }},
      {"a new press",
       [] {
         userReleasesButton(leftButton);
         userPressesButton(leftButton);
       }},
      {"a queued key", [] { pushKey('a'); }},
      {"the pointer moving", [&] { userMovesPointer(10 + ++step, 100); }},
  };
  for (const Case& c : cases) {
    // Twice in a row: after the first pass the rule must not block either.
    std::vector<bool> result = blocks(c.between);
    EXPECT_EQ(result, (std::vector<bool>{false, false})) << c.name;
    userReleasesButton(leftButton);
    keyboard.queue.clear();
    poll();
    poll();
  }
}

TEST_F(PollRuleTest, AButtonHeldWithNothingToDoWaitsForTheRelease) {
  userPressesButton(leftButton);
  poll();  // reports the press
  poll();  // the loop saw it held and did nothing
  EXPECT_TRUE(recorder.idles.empty());
  poll();
  EXPECT_EQ(recorder.idles.size(), 1u) << "a loop waiting for the release blocks";
  userReleasesButton(leftButton);
}

TEST_F(PollRuleTest, ProgramMovesAndRangeClampsMoveTheSystemPointer) {
  setPointerPosition(100, 50);
  setPointerRange(1, 1, 630, 40);  // clamps y to 40
  userMovesPointer(200, 30);       // inside the range: the system pointer is already there
  userMovesPointer(700, 20);       // beyond it: put back at the range's edge
  EXPECT_EQ(recorder.moves, (std::vector<std::pair<int, int>>{{100, 50}, {100, 40}, {630, 20}}));
}

TEST_F(PointerTest, PositionAndButtonsPollTheBackend) {
  const std::int64_t before = clockMs();
  userMovesPointer(111, 222);
  userPressesButton(rightButton);
  int buttons = 0, x = 0, y = 0;
  readPointer(buttons, x, y);
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(x, 111);
  EXPECT_EQ(y, 222);
  EXPECT_EQ(clockMs(), before + 1);  // one poll of the null backend
}

TEST_F(PointerTest, ShapeChangeRedrawsAShownPointer) {
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  setPointerPosition(200, 200);
  showPointer();
  PointerShape block{};
  block.screenMask.fill(0x0000);
  block.pointerMask.fill(0x0000);  // a solid black 16 x 16 square
  block.hotX = 0;
  block.hotY = 0;
  setPointerShape(block);
  EXPECT_EQ(countColour(black), 256);
  EXPECT_EQ(countColour(black, 200, 200, 215, 215), 256);
  EXPECT_EQ(pointerDriver.shape.hotX, 0);
  hidePointer();
  EXPECT_EQ(countColour(white), 640 * 480);
}

}  // namespace
}  // namespace fw::test
