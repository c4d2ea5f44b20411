// Input polling: one poll of pointer, clock and keyboard, the idle timer that
// starts the screen saver, the one poll loop and the wait every screen loop
// uses, and the hit tests and press of the controls every screen shares (the
// tabs and the close button).
#include <cstddef>
#include <iterator>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

// The click zones of the shell's shared controls, pixels (edges included).
struct Zone {  // a tab's columns
  int left, right;
};
constexpr int tabZoneTop = 7;  // tab zones run from here down to the caller's maxY
constexpr Zone tabZones[] = {{9, 110}, {111, 214}, {215, 318}, {319, 422}, {423, 526}};
constexpr ScreenId tabOfZone[] = {calculationTab, searchTab, editorTab, verificationTab,
                                  settingsTab};
struct Box {
  int left, top, right, bottom;
};
constexpr Box closeZone{604, 8, 634, 26};
constexpr int closePressMs = 80;  // the pressed cap stays this long

}  // namespace

IdleTimer idle;

void clearIdleTimer() {
  idle.lastX = 0;
  idle.lastY = 0;
  idle.idleSeconds = 0;
  idle.lastSecond = 0;
}

void pollInput() {
  pollPointer();
  drawClock();

  // One key per poll: an extended key gives 0 now and its code at the next poll.
  if (keyPressed()) {
    input.lastKey = readKey();
    input.buttons = 1;
  }
  input.clickX = input.x;
  input.clickY = input.y;

  if (input.x == idle.lastX && input.y == idle.lastY) {
    const TimeOfDay now = getTime();
    if (now.second != idle.lastSecond) ++idle.idleSeconds;
    idle.lastSecond = static_cast<std::int16_t>(now.second);
    if (idle.idleSeconds > idle.idleThreshold) {
      idle.idleSeconds = 0;
      screenSaver(black);
    }
  } else {
    idle.lastSecond = 0;
    idle.idleSeconds = 0;
  }
  idle.lastX = input.x;
  idle.lastY = input.y;
}

void pollUntilButton(void (*poll)(), const std::function<void()>& afterPoll) {
  input.buttons = 0;
  input.x = 0;
  input.y = 0;
  do {
    poll();
    if (afterPoll) afterPoll();
  } while (input.buttons == 0);
}

bool waitForClick(bool escOpensQuit, const std::function<void()>& afterPoll) {
  input.lastKey = noKey;
  pollUntilButton(pollInput, afterPoll);
  input.clickX = input.x;
  input.clickY = input.y;
  if (input.lastKey != noKey) input.buttons = 0;  // a key never counts as a click
  if (escOpensQuit && input.lastKey == escKey) {
    clearClock();
    quitDialog();
    input.lastKey = noKey;
    // A click that chose to continue in the dialog is no click for the screen
    // (it would act at the place the pointer had when Esc was pressed).
    input.buttons = 0;
  }
  return input.buttons == 1;
}

ScreenId tabAt(int x, int y, int maxY) {
  if (y < tabZoneTop || y > maxY) return noScreen;
  for (std::size_t i = 0; i < std::size(tabZones); ++i) {
    if (x >= tabZones[i].left && x <= tabZones[i].right) return tabOfZone[i];
  }
  return noScreen;
}

bool onCloseButton(int x, int y) {
  return x >= closeZone.left && x <= closeZone.right && y >= closeZone.top && y <= closeZone.bottom;
}

void pressCloseButton() {
  hidePointer();
  putImage(closeButtonX, closeButtonY, closeButtonPressedImage());
  delayMs(closePressMs);
  putImage(closeButtonX, closeButtonY, closeButtonImage());
}

void closeButtonAction() {
  pressCloseButton();
  quitDialog();
  setPointerPosition(screenWidth / 2, screenHeight / 2);
}

}  // namespace fw
