// Input polling: one poll of pointer, clock and keyboard, the idle timer that
// starts the screen saver, and the wait that every screen loop uses.
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw {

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
  if (y < 7 || y > maxY) return noScreen;
  if (x >= 9 && x <= 110) return calculationTab;
  if (x >= 111 && x <= 214) return searchTab;
  if (x >= 215 && x <= 318) return editorTab;
  if (x >= 319 && x <= 422) return verificationTab;
  if (x >= 423 && x <= 526) return settingsTab;
  return noScreen;
}

bool onCloseButton(int x, int y) {
  return x >= 604 && x <= 634 && y >= 8 && y <= 26;
}

void pressCloseButton() {
  hidePointer();
  putImage(604, 6, closeButtonPressedImage());
  delayMs(80);
  putImage(604, 6, closeButtonImage());
}

void closeButtonAction() {
  pressCloseButton();
  quitDialog();
  setPointerPosition(320, 240);
}

}  // namespace fw
