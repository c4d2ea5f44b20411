// The mouse driver emulation (functions 0 to 9) and the program's layer over it.
#include "platform/pointer.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/testing.h"

namespace fw {

namespace {

// The default arrow: B black, W white, . transparent; tip at the top-left.
constexpr const char* defaultArrow[16] = {
    "B...............", "BB..............", "BWB.............", "BWWB............",
    "BWWWB...........", "BWWWWB..........", "BWWWWWB.........", "BWWWWWWB........",
    "BWWWWWWWB.......", "BWWWWBBBBB......", "BWWBWWB.........", "BWB.BWWB........",
    "BB...BWWB.......", "B....BWWB.......", "......BWWB......", ".......BB.......",
};

PointerDriverState makePowerOnState(bool installed) {
  PointerDriverState state{};
  state.installed = installed;
  state.showCount = -1;
  state.x = screenWidth / 2;
  state.y = screenHeight / 2;
  state.minX = 0;
  state.maxX = screenWidth - 1;
  state.minY = 0;
  state.maxY = screenHeight - 1;
  state.shape = defaultPointerShape();
  state.shapeArgument = state.shape;
  return state;
}

// Puts the saved pixels back where the pointer was drawn.
void erasePointer() {
  PointerDriverState& d = pointerDriver;
  if (!d.drawn) return;
  for (int row = 0; row < 16; ++row) {
    const int y = d.drawnY + row;
    if (y < 0 || y >= screenHeight) continue;
    for (int column = 0; column < 16; ++column) {
      const int x = d.drawnX + column;
      if (x < 0 || x >= screenWidth) continue;
      graphics.pixels[y * screenWidth + x] = d.saveUnder[row * 16 + column];
    }
  }
  d.drawn = false;
  ++graphics.generation;
}

// Saves the pixels under the pointer and draws it: AND with the screen mask,
// then XOR with the pointer mask, bit 15 of a row word being the leftmost pixel.
void drawPointer() {
  PointerDriverState& d = pointerDriver;
  d.drawnX = d.x - d.shape.hotX;
  d.drawnY = d.y - d.shape.hotY;
  for (int row = 0; row < 16; ++row) {
    const int y = d.drawnY + row;
    for (int column = 0; column < 16; ++column) {
      const int x = d.drawnX + column;
      if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight) {
        d.saveUnder[row * 16 + column] = 0;
        continue;
      }
      std::uint8_t& pixel = graphics.pixels[y * screenWidth + x];
      d.saveUnder[row * 16 + column] = pixel;
      const unsigned bit = 0x8000u >> column;
      const std::uint8_t andMask = (d.shape.screenMask[row] & bit) ? 0x0F : 0x00;
      const std::uint8_t xorMask = (d.shape.pointerMask[row] & bit) ? 0x0F : 0x00;
      pixel = static_cast<std::uint8_t>((pixel & andMask) ^ xorMask);
    }
  }
  d.drawn = true;
  ++graphics.generation;
}

// Draws the pointer where it is now, if it is shown.
void refreshPointer() {
  erasePointer();
  if (pointerDriver.showCount == 0) drawPointer();
}

// Clamps the position to the range; true when it moved.
bool clampPosition() {
  PointerDriverState& d = pointerDriver;
  const int x = d.x;
  const int y = d.y;
  d.x = std::clamp(d.x, d.minX, d.maxX);
  d.y = std::clamp(d.y, d.minY, d.maxY);
  return d.x != x || d.y != y;
}

// What the previous function 3 call saw, for the waiting rule.
struct LastPoll {
  std::uint64_t generation = ~0ULL;  // graphics.generation after it
  std::uint64_t delays = 0;          // delaysMade() after it
  int x = -1, y = -1;                // pointer position after it
  bool quiet = false;                // it found nothing to do
};
LastPoll lastPoll;

bool nothingToDo() {
  const PointerDriverState& d = pointerDriver;
  // A held button alone is no reason to run: the loop that sees it held and
  // neither draws nor delays (waiting for the release) waits for an event.
  return d.unreported == 0 && keyboard.queue.empty() &&
         graphics.generation == lastPoll.generation && delaysMade() == lastPoll.delays &&
         d.x == lastPoll.x && d.y == lastPoll.y;
}

void rememberPoll(bool quiet) {
  lastPoll = {graphics.generation, delaysMade(), pointerDriver.x, pointerDriver.y, quiet};
}

bool validButton(int button) {
  return button == leftButton || button == rightButton;
}

void applyRelease(int button, int x, int y) {
  PointerDriverState& d = pointerDriver;
  d.buttons &= ~(1 << button);
  ++d.releases[button];
  d.lastReleaseX[button] = x;
  d.lastReleaseY[button] = y;
}

// Function 3 has reported the held buttons: latched releases take effect now.
void pressesReported() {
  PointerDriverState& d = pointerDriver;
  for (const int button : {leftButton, rightButton}) {
    if (d.releaseLatched & (1 << button))
      applyRelease(button, d.latchedReleaseX[button], d.latchedReleaseY[button]);
  }
  d.unreported = 0;
  d.releaseLatched = 0;
}

}  // namespace

PointerDriverState pointerDriver = makePowerOnState(true);
PointerLayerState pointerLayer{};

PointerShape defaultPointerShape() {
  PointerShape shape{};
  for (int row = 0; row < 16; ++row) {
    std::uint16_t screen = 0;
    std::uint16_t pointer = 0;
    for (int column = 0; column < 16; ++column) {
      const auto bit = static_cast<std::uint16_t>(0x8000u >> column);
      switch (defaultArrow[row][column]) {
        case 'B':
          break;
        case 'W':
          pointer |= bit;
          break;
        default:
          screen |= bit;
          break;
      }
    }
    shape.screenMask[row] = screen;
    shape.pointerMask[row] = pointer;
  }
  return shape;
}

void resetPointerDriver(bool installed) {
  pointerDriver = makePowerOnState(installed);
}

void pointerSurfaceReset() {
  pointerDriver.drawn = false;
  if (pointerDriver.showCount == 0) drawPointer();
}

void pollIdle() {
  const bool quiet = nothingToDo();
  if (quiet && lastPoll.quiet) {
    const std::int64_t now = clockMs();
    const int toNextSecond = static_cast<int>(1000 - (now % 1000 + 1000) % 1000);
    backend().idle(toNextSecond);
    rememberPoll(false);  // whatever woke the wait is looked at by the next poll
    return;
  }
  rememberPoll(quiet);
}

void mouseDriverCall(MouseRegisters& regs) {
  PointerDriverState& d = pointerDriver;
  if (regs.ax == 3) {
    ++d.polls;
    backend().pumpInput();
    pollIdle();
  }
  // Without a driver the words come back unchanged: function 0 answers 0.
  if (!d.installed) return;
  switch (regs.ax) {
    case 0: {  // reset: hidden, centred, full range, counters cleared, default arrow
      erasePointer();
      const PointerDriverState before = d;
      d = makePowerOnState(true);
      d.buttons = before.buttons;
      d.unreported = before.unreported;
      d.releaseLatched = before.releaseLatched;
      d.latchedReleaseX = before.latchedReleaseX;
      d.latchedReleaseY = before.latchedReleaseY;
      regs.ax = -1;
      regs.bx = 2;
      break;
    }
    case 1:  // show: the counter goes up to 0, where the pointer appears
      if (d.showCount < 0 && ++d.showCount == 0) drawPointer();
      break;
    case 2:  // hide: the counter goes down; the pointer leaves at once
      if (d.showCount == 0) erasePointer();
      --d.showCount;
      break;
    case 3:
      regs.bx = static_cast<std::int16_t>(d.buttons);
      regs.cx = static_cast<std::int16_t>(d.x);
      regs.dx = static_cast<std::int16_t>(d.y);
      pressesReported();
      break;
    case 4:
      d.x = regs.cx;
      d.y = regs.dx;
      clampPosition();
      refreshPointer();
      backend().pointerMoved(d.x, d.y);
      break;
    case 5:
    case 6: {  // presses (5) or releases (6) of button bx since the last such call
      const bool presses = regs.ax == 5;
      const int button = regs.bx;
      regs.ax = static_cast<std::int16_t>(d.buttons);
      if (!validButton(button)) {
        regs.bx = regs.cx = regs.dx = 0;
        break;
      }
      int& count = presses ? d.presses[button] : d.releases[button];
      regs.bx = static_cast<std::int16_t>(std::min(count, 0x7FFF));
      regs.cx = static_cast<std::int16_t>(presses ? d.lastPressX[button] : d.lastReleaseX[button]);
      regs.dx = static_cast<std::int16_t>(presses ? d.lastPressY[button] : d.lastReleaseY[button]);
      count = 0;
      break;
    }
    case 7:
      d.minX = std::min<int>(regs.cx, regs.dx);
      d.maxX = std::max<int>(regs.cx, regs.dx);
      if (clampPosition()) backend().pointerMoved(d.x, d.y);
      refreshPointer();
      break;
    case 8:
      d.minY = std::min<int>(regs.cx, regs.dx);
      d.maxY = std::max<int>(regs.cx, regs.dx);
      if (clampPosition()) backend().pointerMoved(d.x, d.y);
      refreshPointer();
      break;
    case 9:
      d.shape.screenMask = d.shapeArgument.screenMask;
      d.shape.pointerMask = d.shapeArgument.pointerMask;
      d.shape.hotX = regs.bx;
      d.shape.hotY = regs.cx;
      refreshPointer();
      break;
    default:
      break;
  }
}

void userMovesPointer(int x, int y) {
  PointerDriverState& d = pointerDriver;
  const int oldX = d.x;
  const int oldY = d.y;
  d.x = x;
  d.y = y;
  // The range holds the system pointer too: it is put back where ours stays.
  if (clampPosition()) backend().pointerMoved(d.x, d.y);
  if (d.x != oldX || d.y != oldY) refreshPointer();
}

void userPressesButton(int button) {
  PointerDriverState& d = pointerDriver;
  if (!validButton(button)) return;
  const int bit = 1 << button;
  // A second press before the first was reported: the first click's release
  // counts now; the button stays held for the second.
  if (d.releaseLatched & bit) {
    d.releaseLatched &= ~bit;
    applyRelease(button, d.latchedReleaseX[button], d.latchedReleaseY[button]);
  }
  if (d.buttons & bit) return;
  d.buttons |= bit;
  d.unreported |= bit;
  ++d.presses[button];
  d.lastPressX[button] = d.x;
  d.lastPressY[button] = d.y;
}

void userReleasesButton(int button) {
  PointerDriverState& d = pointerDriver;
  if (!validButton(button)) return;
  const int bit = 1 << button;
  if (!(d.buttons & bit) || (d.releaseLatched & bit)) return;
  if (d.unreported & bit) {
    d.releaseLatched |= bit;
    d.latchedReleaseX[button] = d.x;
    d.latchedReleaseY[button] = d.y;
    return;
  }
  applyRelease(button, d.x, d.y);
}

// ---- The program's layer ----------------------------------------------------

void mouseCall(MouseRegisters& regs) {
  mouseDriverCall(regs);
}

int resetMouse() {
  input.buttons = 0;
  input.x = 0;
  input.y = 0;
  MouseRegisters regs{0, 0, 0, 0};
  mouseCall(regs);
  input.buttons = regs.bx;
  input.x = regs.cx;
  input.y = regs.dx;
  return regs.ax;
}

void pollPointer() {
  MouseRegisters regs{3, input.buttons, input.x, input.y};
  mouseCall(regs);
  input.buttons = regs.bx;
  input.x = regs.cx;
  input.y = regs.dx;
}

void showPointer() {
  if (!pointerLayer.mousePresent || pointerLayer.pointerVisible) return;
  MouseRegisters regs{1, 0, 0, 0};
  mouseCall(regs);
  pointerLayer.pointerVisible = true;
}

void hidePointer() {
  if (!pointerLayer.mousePresent || !pointerLayer.pointerVisible) return;
  MouseRegisters regs{2, 0, 0, 0};
  mouseCall(regs);
  pointerLayer.pointerVisible = false;
}

void setPointerPosition(int x, int y) {
  if (!pointerLayer.mousePresent) return;
  MouseRegisters regs{4, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
  mouseCall(regs);
}

void setPointerRange(int xMin, int yMin, int xMax, int yMax) {
  if (!pointerLayer.mousePresent) return;
  MouseRegisters vertical{8, 0, static_cast<std::int16_t>(yMin), static_cast<std::int16_t>(yMax)};
  mouseCall(vertical);
  MouseRegisters horizontal{7, 0, static_cast<std::int16_t>(xMin), static_cast<std::int16_t>(xMax)};
  mouseCall(horizontal);
}

void setPointerShape(const PointerShape& shape) {
  if (!pointerLayer.mousePresent) return;
  pointerDriver.shapeArgument = shape;
  MouseRegisters regs{9, static_cast<std::int16_t>(shape.hotX),
                      static_cast<std::int16_t>(shape.hotY), 0};
  mouseCall(regs);
}

ButtonPresses readButtonPressesAt(int button) {
  if (!pointerLayer.mousePresent || !validButton(button)) return {0, 0, 0};
  MouseRegisters regs{5, static_cast<std::int16_t>(button), 0, 0};
  mouseCall(regs);
  pointerLayer.pressCount[button] = regs.bx;
  return {regs.bx, regs.cx, regs.dx};
}

int readButtonPresses(int button) {
  return readButtonPressesAt(button).count;
}

int readButtonReleases(int button) {
  if (!pointerLayer.mousePresent || !validButton(button)) return 0;
  MouseRegisters regs{6, static_cast<std::int16_t>(button), 0, 0};
  mouseCall(regs);
  pointerLayer.releaseCount[button] = regs.bx;
  return regs.bx;
}

void readPointer(int& buttons, int& x, int& y) {
  if (!pointerLayer.mousePresent) return;
  MouseRegisters regs{3, 0, 0, 0};
  mouseCall(regs);
  buttons = regs.bx;
  x = regs.cx;
  y = regs.dx;
}

}  // namespace fw
