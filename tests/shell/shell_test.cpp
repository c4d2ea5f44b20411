// In-process tests of the poll, the wait, the hit zones, the quit dialog, the
// screen saver and the built-in images.
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/testing.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

// ---- Star count from the command line --------------------------------------

struct StarCase {
  const char* argument;  // nullptr: no argument
  int stars;
};

void PrintTo(const StarCase& c, std::ostream* out) {
  *out << (c.argument ? "argument " + quoted(c.argument) : std::string("no argument")) << ": "
       << c.stars << " stars";
}

class StarCount : public ::testing::TestWithParam<StarCase> {};

// A null argument reaches starCountFromArgument as it is, and the table expects the default of 120
// for it just as for text that is no usable number.
TEST_P(StarCount, FollowsTheFirstArgument) {
  const StarCase c = GetParam();
  EXPECT_EQ(starCountFromArgument(c.argument), c.stars) << (c.argument ? c.argument : "(none)");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StarCount,
    ::testing::Values(StarCase{nullptr, 120}, StarCase{"40", 40}, StarCase{"300", 44},
                      StarCase{"20", 120}, StarCase{"abc", 120}, StarCase{"  60", 60},
                      StarCase{"255", 255}, StarCase{"256", 120}, StarCase{"286", 30},
                      StarCase{"29", 120}, StarCase{"40x", 120}, StarCase{"", 120},
                      StarCase{"99999999999999999999", 120}, StarCase{"-5", 251}),
    [](const auto& caseInfo) {
      const char* argument = caseInfo.param.argument;
      return argument == nullptr ? std::string("NoArgument")
             : *argument == 0    ? std::string("EmptyArgument")
                                 : testName(std::string("argument ") + argument);
    });

// ---- Hit zones --------------------------------------------------------------

struct ZoneCase {
  // maxY is the last row that still counts as a tab, so a click on the row equal to maxY is a hit;
  // the first such row is 7.
  int x, y, maxY;
  int tab;
};

void PrintTo(const ZoneCase& c, std::ostream* out) {
  *out << "x " << c.x << ", y " << c.y << " with bottom " << c.maxY << ": tab " << c.tab;
}

class TabZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(TabZones, MapClicksToTabs) {
  const ZoneCase c = GetParam();
  EXPECT_EQ(tabAt(c.x, c.y, c.maxY), c.tab) << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, TabZones,
    ::testing::Values(ZoneCase{8, 15, 24, 0}, ZoneCase{9, 15, 24, 1}, ZoneCase{110, 15, 24, 1},
                      ZoneCase{111, 15, 24, 2}, ZoneCase{214, 7, 24, 2}, ZoneCase{215, 24, 24, 3},
                      ZoneCase{318, 15, 24, 3}, ZoneCase{319, 15, 24, 4}, ZoneCase{422, 15, 24, 4},
                      ZoneCase{423, 15, 24, 5}, ZoneCase{526, 15, 24, 5}, ZoneCase{527, 15, 24, 0},
                      ZoneCase{50, 6, 24, 0}, ZoneCase{50, 25, 24, 0}, ZoneCase{50, 25, 25, 1}),
    PrintedName());

// The zone is inclusive at both ends, x 604 to 634 and y 8 to 26. The four misses are each one
// pixel outside a different side, with the other coordinate well within range.
TEST(CloseButtonZone, CoversTheKeyCap) {
  EXPECT_TRUE(onCloseButton(604, 8));
  EXPECT_TRUE(onCloseButton(634, 26));
  EXPECT_FALSE(onCloseButton(603, 15));
  EXPECT_FALSE(onCloseButton(635, 15));
  EXPECT_FALSE(onCloseButton(620, 7));
  EXPECT_FALSE(onCloseButton(620, 27));
}

// ---- Built-in images --------------------------------------------------------

TEST(BuiltInImages, KeyCapsAreTheSameSizeAndDiffer) {
  const Image& raised = closeButtonImage();
  const Image& pressed = closeButtonPressedImage();
  EXPECT_EQ(raised.width, 28);
  EXPECT_EQ(raised.height, 20);
  EXPECT_EQ(pressed.width, 28);
  EXPECT_EQ(pressed.height, 20);
  // Fatal checks, because the tests below index the pixels directly, up to (26, 18) at 18 * 28 +
  // 26 = 530 and, for the shifted label, up to (27, 19) at 559, the last element of 560.
  ASSERT_EQ(raised.pixels.size(), 28u * 20u);
  ASSERT_EQ(pressed.pixels.size(), 28u * 20u);
  EXPECT_NE(raised.pixels, pressed.pixels);
  // Raised: light top-left bevel; pressed: the bevel inverted.
  EXPECT_EQ(raised.pixels[1 * 28 + 1], white);
  EXPECT_EQ(pressed.pixels[1 * 28 + 1], cyan);
  EXPECT_EQ(raised.pixels[18 * 28 + 26], cyan);
  EXPECT_EQ(pressed.pixels[18 * 28 + 26], white);
  // The label: black pixels, shifted one pixel right and down when pressed.
  int blackRaised = 0, blackPressed = 0;
  // The last row and column are left out so that the neighbour one right and one down, at (x + 1,
  // y + 1), is still inside the 28 x 20 image and does not wrap to the next row.
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 27; ++x) {
      const bool b = raised.pixels[static_cast<std::size_t>(y * 28 + x)] == black;
      blackRaised += b;
      if (b) {
        EXPECT_EQ(pressed.pixels[static_cast<std::size_t>((y + 1) * 28 + x + 1)], black);
      }
    }
  }
  for (std::uint8_t p : pressed.pixels) blackPressed += p == black;
  EXPECT_GT(blackRaised, 20);
  // The loop proves that each black label pixel has its shifted counterpart; equal totals then
  // prove that the pressed image has no further black pixels, such as remains of the unshifted
  // label.
  EXPECT_EQ(blackPressed, blackRaised);
}

class PointerShapeTest : public ShellTest {};

TEST_F(PointerShapeTest, ArrowTipIsBlackAtTheHotSpotAndInsideIsWhite) {
  const PointerShape& shape = pointerShape();
  EXPECT_EQ(shape.hotX, 0);
  EXPECT_EQ(shape.hotY, 0);
  // A ground that is neither black nor white lets the test tell the pointer's own pixels from
  // transparent ones, and shows that hiding the pointer brings the covered pixel back.
  setFillStyle(1, lightGrey);
  bar(100, 100, 140, 140);
  setPointerPosition(110, 110);
  showPointer();
  EXPECT_EQ(getPixel(110, 110), black) << "tip";
  EXPECT_EQ(getPixel(111, 114), white) << "inside";
  EXPECT_EQ(getPixel(125, 110), lightGrey) << "transparent beside it";
  hidePointer();
  EXPECT_EQ(getPixel(110, 110), lightGrey);
}

// ---- Poll, wait and idle timer --------------------------------------------

class PollTest : public ShellTest {};

// The script must outlast the last wait, because its end throws ScriptEnded out of the poll; the
// closing move and wait see to that. The click position follows the pointer even when a key ended
// the wait.
TEST_F(PollTest, KeyEndsTheWaitWithoutAClickAndExtendedKeysComeInTwoPolls) {
  useScript("wait 5\nkey a\nwait 5\nkey Up\nwait 5\nmove 300 300\nwait 50\n");
  setPointerPosition(200, 200);
  EXPECT_FALSE(waitForClick());
  EXPECT_EQ(input.lastKey, 'a');
  EXPECT_EQ(input.buttons, 0);
  EXPECT_EQ(input.clickX, 200);
  EXPECT_EQ(input.clickY, 200);
  EXPECT_FALSE(waitForClick());
  // An extended key arrives as 0 first and its scan code at the next poll, so one press of Up ends
  // two waits.
  EXPECT_EQ(input.lastKey, 0);
  EXPECT_FALSE(waitForClick());
  EXPECT_EQ(input.lastKey, scanUp);
}

// The wait looks at whether the button is down, not at the moment it goes down. One press held for
// 500 ms therefore satisfies three waits in a row within 10 virtual milliseconds, and a caller
// that wants one action per press has to deal with the hold itself.
TEST_F(PollTest, HeldButtonEndsEveryWaitAtOnce) {
  useScript("move 40 50\ndown\nwait 500\nup\nwait 100\n");
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(waitForClick());
    EXPECT_EQ(input.clickX, 40);
    EXPECT_EQ(input.clickY, 50);
  }
  EXPECT_LT(headless->elapsedMs(), 10);
}

// Esc during a wait opens the quit dialog; however the user continues, the
// wait ends without a click, even with the pointer resting on a tab.
struct EscContinueCase {
  const char* name;
  const char* choice;  // script lines that continue in the dialog
};

void PrintTo(const EscContinueCase& c, std::ostream* out) {
  *out << c.name << ": " << quoted(c.choice);
}

class EscThenContinue : public PollTest, public ::testing::WithParamInterface<EscContinueCase> {};

TEST_P(EscThenContinue, EndsTheWaitWithoutAClick) {
  useScript(std::string("wait 5\nkey Esc\nwait 300\n") + GetParam().choice + "wait 500\n");
  // (60, 15) lies in the first tab's zone, so a wait that wrongly reported a click here would
  // select a tab.
  setPointerPosition(60, 15);
  showPointer();
  EXPECT_FALSE(waitForClick());
  EXPECT_EQ(input.lastKey, noKey);
  EXPECT_EQ(pointerDriver.x, 60) << "the dialog put the pointer back";
}

INSTANTIATE_TEST_SUITE_P(Choices, EscThenContinue,
                         ::testing::Values(EscContinueCase{"KeyC", "key c\n"},
                                           EscContinueCase{"GreenSquare", "click 206 206\n"},
                                           EscContinueCase{"LetterC", "click 325 225\n"}),
                         NameField());

// The right button does end the wait, with buttons at 2, but the result is false: callers must not
// take the end of a wait for a click.
TEST_F(PollTest, RightButtonIsNoClick) {
  useScript("move 40 50\ndown right\nwait 50\nup right\nwait 50\n");
  EXPECT_FALSE(waitForClick());
  EXPECT_EQ(input.buttons, 2);
}

// The count of second changes without movement, and when the saver starts.
struct IdleCase {
  int threshold;
  std::int64_t startMs;       // time of day of the first poll
  std::int64_t saverStartMs;  // virtual ms after the start when the saver starts
};

void PrintTo(const IdleCase& c, std::ostream* out) {
  *out << "threshold " << c.threshold << " from " << c.startMs << " ms of the day: saver at "
       << c.saverStartMs << " ms";
}

class IdleTimerTest : public ShellTest, public ::testing::WithParamInterface<IdleCase> {};

// Example with threshold 10 and a start at 7.5 s: the first poll counts change 1 at 0 ms, second 8
// brings change 2 at 500 ms, and change 11, one past the threshold, comes at 500 + 9 * 1000 = 9500
// ms. The script moves the pointer 500 ms after that.
TEST_P(IdleTimerTest, SaverStartsPastTheThreshold) {
  const IdleCase c = GetParam();
  // The pointer stands still, then moves once the saver must be on.
  useScript("wait " + std::to_string(c.saverStartMs + 500) + "\nmove 301 300\nwait 100\n",
            c.startMs);
  setPointerPosition(300, 300);
  idle.idleThreshold = static_cast<std::int16_t>(c.threshold);
  clearIdleTimer();
  std::int64_t startedMs = -1;
  // pollInput runs the saver inside its own call, so only this hook can see it start. The black
  // border is the sign, and the -1 keeps the first time from being overwritten by later ticks.
  probe->onTick = [&] {
    if (startedMs < 0 && graphics.borderColour == black) startedMs = elapsedMs();
  };
  pollUntilScriptEnds();
  EXPECT_GE(startedMs, c.saverStartMs);
  EXPECT_LE(startedMs, c.saverStartMs + 5);
  EXPECT_EQ(graphics.borderColour, lightGrey) << "the saver ended on the move";
}

// Also the default start time of useScript. Its second is 0, so the first poll counts no change.
constexpr std::int64_t nine = 9LL * 3600 * 1000;  // 09:00:00.00

// From a stand-still at a whole minute, the saver starts on the change of the
// second numbered threshold + 1. Counting starts from second 0, so a first
// poll at second 7 counts a change at once.
INSTANTIATE_TEST_SUITE_P(Thresholds, IdleTimerTest,
                         ::testing::Values(IdleCase{298, nine, 299'000}, IdleCase{10, nine, 11'000},
                                           IdleCase{10, nine + 7'500, 9'500},
                                           IdleCase{2, nine, 3'000}),
                         [](const auto& caseInfo) {
                           return "Threshold" + std::to_string(caseInfo.param.threshold) + "From" +
                                  std::to_string(caseInfo.param.startMs);
                         });

TEST_F(PollTest, SaverDoesNotStartOneSecondChangeEarly) {
  useScript("wait 10900\nmove 301 300\nwait 100\n");
  setPointerPosition(300, 300);
  idle.idleThreshold = 10;
  clearIdleTimer();
  // This record is global and SetUp does not clear it, so frames from a saver run in an earlier
  // test would otherwise be taken for this one's.
  lastSaverRun = {};
  pollUntilScriptEnds();
  EXPECT_EQ(lastSaverRun.frames, 0) << "10 changes of the second are not enough for 10";
}

// Without the restart, the seventh change at 7000 ms would exceed the threshold of 6 and start the
// saver before the script ends at 8500 ms.
TEST_F(PollTest, MovementRestartsTheIdleCount) {
  useScript("wait 5000\nmove 10 10\nwait 3500\n");
  setPointerPosition(300, 300);
  idle.idleThreshold = 6;
  clearIdleTimer();
  lastSaverRun = {};
  pollUntilScriptEnds();
  EXPECT_EQ(lastSaverRun.frames, 0);
  EXPECT_EQ(idle.idleSeconds, 4) << "seconds 5, 6, 7 and 8 since the move";
}

// ---- Screen saver -----------------------------------------------------------

class SaverTest : public ShellTest {
 protected:
  // The base SetUp has to run first, since it resets the pointer layer and starts the graphics
  // that the drawing here relies on.
  void SetUp() override {
    ShellTest::SetUp();
    drawTabBar(1);
    setPointerPosition(200, 150);
    showPointer();
  }
};

TEST_F(SaverTest, OnePixelMoveRestoresTheScreenExactly) {
  useScript("wait 1000\nmove 201 150\nwait 100\n");
  setBorderColour(lightGrey);
  // Taken with the pointer drawn, so the comparison afterwards also covers the pointer's pixels
  // and what surrounds them.
  const auto before = screen();
  int blackAfterFirstFrame = -1;
  probe->onTick = [&] {
    if (blackAfterFirstFrame < 0 && lastSaverRun.frames == 1)
      blackAfterFirstFrame = countColour(black, 0, 0, 639, 479);
  };
  // Returns only when input arrives, here the move at 1000 ms. The trailing wait in the script
  // keeps its end from throwing before the screen is restored.
  screenSaver(black);
  EXPECT_GT(blackAfterFirstFrame, 600 * 400) << "the screen was blanked";
  EXPECT_GT(lastSaverRun.frames, 50);
  EXPECT_EQ(firstDifference(screen(), before), "");
  EXPECT_EQ(graphics.borderColour, lightGrey);
  EXPECT_TRUE(pointerLayer.pointerVisible);
  EXPECT_EQ(pointerDriver.x, 200) << "the pointer goes back where it was";
}

TEST_F(SaverTest, FramesComeAboutSixtyASecondAndStarsFillTheScreen) {
  // Stop after one virtual second with a key, which is swallowed.
  useScript("wait 1000\nkey x\nwait 100\n");
  // SetUp cleared the idle state, so the star count has to be set before the saver starts.
  idle.starCount = 40;
  screenSaver(black);
  EXPECT_EQ(lastSaverRun.stars, 40);
  EXPECT_EQ(lastSaverRun.speed, 1);
  EXPECT_GE(lastSaverRun.frames, 55);
  EXPECT_LE(lastSaverRun.frames, 65);
  EXPECT_FALSE(keyPressed()) << "the key does not reach the screen";
}

TEST_F(SaverTest, DrawsStarsOnBlack) {
  useScript("wait 500\nmove 250 250\nwait 100\n");
  idle.starCount = 120;
  int lit = -1;
  probe->onTick = [&] {
    // Samples once, after the first frame. Every pixel that is not black counts as lit: 640 * 480
    // = 307200 less the black ones, expected between 60 and 120 * 15 = 1800.
    if (lit < 0 && lastSaverRun.frames == 1) lit = 640 * 480 - countColour(black, 0, 0, 639, 479);
  };
  screenSaver(black);
  EXPECT_EQ(lastSaverRun.stars, 120);
  EXPECT_EQ(lastSaverRun.speed, 4);
  EXPECT_GT(lit, 60) << "stars are drawn";
  EXPECT_LT(lit, 120 * 15) << "at most the stars' pixels";
}

// Unlike a key, the press that ends the saver is not swallowed. It comes at 200 ms and is released
// at 500 ms, so the wait that follows still finds the button down.
TEST_F(SaverTest, HeldButtonIsSeenByTheNextWait) {
  useScript("wait 200\ndown\nwait 300\nup\nwait 50\n");
  screenSaver(black);
  EXPECT_LT(elapsedMs(), 300) << "the press ended the saver";
  EXPECT_TRUE(waitForClick());
}

// ---- Quit dialog ------------------------------------------------------------

class QuitDialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    drawTabBar(1);  // as at start-up
    putImage(604, 6, closeButtonImage());
    drawTabBar(2);
    // Row 300 is below 255, the lowest row the dialog lets the pointer reach, so finding the
    // pointer here again afterwards shows that it was put back.
    setPointerPosition(150, 300);
    showPointer();
  }
};

struct ContinueCase {
  const char* name;
  const char* script;  // input that chooses to continue
};

void PrintTo(const ContinueCase& c, std::ostream* out) {
  *out << c.name << ": " << quoted(c.script);
}

class QuitDialogContinues : public QuitDialogTest,
                            public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(QuitDialogContinues, RestoresTheScreenAndThePointer) {
  useScript(GetParam().script);
  const auto before = screen();
  clearClock();  // as every caller does
  quitDialog();
  EXPECT_EQ(firstDifference(screen(), before), "");
  EXPECT_EQ(pointerDriver.x, 150);
  EXPECT_EQ(pointerDriver.y, 300);
  EXPECT_TRUE(pointerLayer.pointerVisible);
  EXPECT_EQ(pointerDriver.maxY, 448) << "the range after the dialog";
  EXPECT_EQ(graphics.font, smallFont);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, QuitDialogContinues,
    ::testing::Values(ContinueCase{"SmallC", "wait 300\nkey c\nwait 500\n"},
                      ContinueCase{"CapitalC", "wait 300\nkey C\nwait 500\n"},
                      ContinueCase{"OtherKeysFirst", "wait 300\nkey x\nwait 50\nkey C\nwait 500\n"},
                      ContinueCase{"ExtendedKeysAreNoChoice",
                                   "wait 300\nkey PgDn\nwait 50\nkey c\nwait 500\n"},
                      ContinueCase{"GreenSquare", "wait 300\nclick 206 206\nwait 500\n"},
                      ContinueCase{"LetterC", "wait 300\nclick 325 225\nwait 500\n"},
                      ContinueCase{"ClickElsewhereFirst",
                                   "wait 300\nclick 400 240\nwait 50\nclick 206 206\nwait 500\n"},
                      ContinueCase{"SecondEscSwallowed", "key Esc\nwait 300\nkey c\nwait 500\n"}),
    NameField());

TEST_F(QuitDialogTest, DrawsTheBoxAndConfinesThePointer) {
  useScript("wait 300\nmove 600 400\nwait 100\nkey c\nwait 500\n");
  bool seen = false;
  int box = -1, shadow = -1, square = -1, rim = -1, pointerX = -1, pointerY = -1;
  probe->onTick = [&] {
    // One sample at 350 ms or later falls after the move at 300 ms and before the key at 400 ms
    // closes the dialog.
    if (seen || elapsedMs() < 350) return;
    seen = true;
    box = getPixel(300, 240);
    shadow = getPixel(196, 196);
    square = getPixel(205, 205);
    rim = getPixel(212, 212);
    pointerX = pointerDriver.x;
    pointerY = pointerDriver.y;
  };
  quitDialog();
  // Stops here if the hook never sampled, as the values below would then all still be -1.
  ASSERT_TRUE(seen);
  EXPECT_EQ(box, lightMagenta);
  EXPECT_EQ(shadow, cyan);
  EXPECT_EQ(square, lightGreen);
  EXPECT_EQ(rim, lightRed);
  EXPECT_EQ(pointerX, 430) << "confined to the box";
  EXPECT_EQ(pointerY, 255);
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// ---- Start-up without a mouse -----------------------------------------------

TEST(StartUpDeathTest, WithoutAMouseShowsTheMessageAndEndsAfterAKey) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HeadlessOptions options;
        // Nothing but the white screen and the message; a key ends with 0.
        options.scriptText =
            "wait 500\nexpect-pixel 300 240 13\nexpect-pixel 170 218 7\nexpect-pixel 300 269 4\n"
            "expect-pixel 167 240 8\nexpect-pixel 130 125 15\nexpect-pixel 50 50 15\n"
            "expect-pixel 0 0 0\nkey a\nwait 1000\nexpect-pixel 0 0 8\n";
        auto made = makeHeadlessBackend(options);
        if (!made) std::exit(9);
        setBackend(made->get());
        resetPointerDriver(false);
        pointerLayer = {};
        startGraphics();
        std::exit(5);  // not reached: the message ends the program
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace fw::test
