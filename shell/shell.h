// The application shell: start-up, main loop, input polling with the clock and
// the idle timer, the tab bar, the quit dialog, the screen saver and the
// settings tab. Screens are called through ScreenRoutines so that the shell
// does not depend on the modules that depend on it.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics.h"
#include "platform/pointer.h"

namespace fw {

// Tab numbers of the main loop.
enum ScreenId : std::int16_t {
  noScreen = 0,
  calculationTab = 1,
  searchTab = 2,
  editorTab = 3,
  verificationTab = 4,
  settingsTab = 5,
  keyboardEntryScreen = 31,
};

// Main-loop state; one instance, owned by the shell.
struct ShellState {
  ScreenId currentScreen = noScreen;  // screen being served
  ScreenId nextTab = noScreen;        // hand-back: tab to show next, noScreen for none
  bool startupClickPending = true;    // first outer wait acts as a click at (50, 15)
  std::int16_t x0 = 50, y0 = 0;       // outer wait's click point, pixels
  bool accessGranted = false;         // access code given in this run (written by the editor)
  bool promptAccepted = false;        // last access prompt accepted (written by the editor)
};
extern ShellState shell;

// Idle timer and screen-saver setting; owned by the shell.
struct IdleTimer {
  std::int16_t lastX = 0, lastY = 0;  // pointer position at the last poll
  std::int16_t idleSeconds = 0;       // second changes seen without pointer movement
  std::int16_t lastSecond = 0;        // second of the clock at the last count
  std::int16_t idleThreshold = 298;   // seconds; the saver starts past it (2..299)
  std::int16_t startThreshold = 298;  // seconds; idleThreshold at start-up (configuration)
  int starCount = 120;                // stars of the saver, from the command line (30..255)
};
extern IdleTimer idle;

// One poll: pointer, clock, one key, idle timer (may run the screen saver).
void pollInput();
void clearIdleTimer();

// The poll loop under every wait: clears input's buttons and position, then
// calls poll and afterPoll (when set) in turn until a poll leaves a button or
// a key (input.buttons non-zero). afterPoll sees each poll's result in input.
void pollUntilButton(void (*poll)(), const std::function<void()>& afterPoll);

// The wait every screen loop uses: clears lastKey, polls with pollInput until
// a button or a key (afterPoll runs after each poll: a spin button commits
// there a step whose release came while waiting), takes the click point and
// turns a key into no click. With escOpensQuit, Esc runs clearClock and
// quitDialog and lastKey becomes noKey. Returns true when the left button
// alone is down (a click to act on).
bool waitForClick(bool escOpensQuit = true, const std::function<void()>& afterPoll = {});

// Top-left of the close button's key cap (closeButtonImage), pixels.
inline constexpr int closeButtonX = 604;
inline constexpr int closeButtonY = 6;

// The tab under a click at (x, y) for screens whose tab zones end at maxY
// (24 or 25): calculationTab..settingsTab, or noScreen when no tab is there.
ScreenId tabAt(int x, int y, int maxY = 24);
// True on the close button's zone (604..634, 8..26).
bool onCloseButton(int x, int y);
// The close button's press: pointer hidden, pressed image, 80 ms, normal image.
void pressCloseButton();
// The close button's action: pressCloseButton, quitDialog, pointer to (320, 240).
void closeButtonAction();

// Start-up up to the database: graphics, mouse detection and the pointer test
// (without a drawn pointer the mouse message ends the program), the palette
// and the screen frame. runProgram calls it first.
void startGraphics();

// drawTabBar's type for the chart: the verification panel at full height.
inline constexpr int chartPanel = 32;
// A tab selected (calculationTab..settingsTab), or the verification panel made
// taller: keyboardEntryScreen (to 379) or chartPanel (to 472).
void drawTabBar(int type);
void quitDialog();
void screenSaver(int backgroundColour);
// What the last screen-saver run did; owned by the shell.
struct ScreenSaverRun {
  int stars = 0;   // stars animated, 30..255
  int speed = 0;   // depth step per frame, stars / 30 (1..8)
  int frames = 0;  // frames drawn
};
extern ScreenSaverRun lastSaverRun;
void settingsScreen();
// The normal end: closes the database and the graphics, then endProgram(0).
[[noreturn]] void exitProgram();
// Makes a wait for tables another program holds visible past two seconds
// ("Tables occupées par un autre poste..."), with Esc ending the run at once
// (storage::lockWait's hooks). runProgram installs it before loading the tables.
void installBusyTablesNotice();
// The graphics could not start: prints "name : reason" and ends with status 1
// through failProgram.
[[noreturn]] void failGraphicsStart(const char* name, const char* reason);

// Built-in images of the shell: the arrow pointer (hot spot at its tip, (0, 0))
// and the close button's key cap, raised and pressed (28 x 20 each).
const PointerShape& pointerShape();
const Image& closeButtonImage();
const Image& closeButtonPressedImage();

// The screen saver's star count from the first command-line argument (nullptr
// when absent): its integer value (leading blanks skipped, anything else counts
// as 0) modulo 256; below 30 it is 120.
int starCountFromArgument(const char* argument);

// Screen routines the main loop calls; filled in by the program, every one set.
struct ScreenRoutines {
  void (*calculationScreen)() = nullptr;
  void (*searchScreen)() = nullptr;
  void (*editorScreen)() = nullptr;
  void (*askAccessCode)() = nullptr;
  void (*keyboardEntry)() = nullptr;
  void (*verificationMenu)() = nullptr;
  void (*resetAssemblyPicture)() = nullptr;  // assemblyPictureKind := none
};

// Start-up and the main loop; returns only by ending the program.
// starArgument is the first command-line argument (nullptr when absent).
[[noreturn]] void runProgram(const ScreenRoutines& screens, const char* starArgument);

}  // namespace fw
