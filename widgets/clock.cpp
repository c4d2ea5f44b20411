// The clock at the top right of the screen.
#include "platform/clock.h"

#include <cstdio>
#include <string>

#include "platform/graphics.h"
#include "platform/input.h"
#include "widgets/widgets.h"

namespace fw {

ClockFace clockFace;

namespace {

// Where the clock stays undrawn: the pointer over it (x strictly between
// these, y above pointerOverBottom), or low on the screen, where a screen's
// own drawing goes on.
constexpr int pointerOverLeft = 525, pointerOverRight = 604, pointerOverBottom = 25;
constexpr int lowScreenTop = 440;
constexpr int clearBlocks = 13;  // full blocks that cover the widest time

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Erases in white the digits of `before` that differ from `now`; `first` is the
// index of the unit's first digit in the clock text `shown`. Digits all have
// the same width, so a digit stands where the same place of the new text does.
void eraseChangedDigits(const std::string& before, const std::string& now, int first,
                        const std::string& shown) {
  if (before.size() != 2) return;  // nothing drawn yet
  for (int i = 0; i < 2; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (before[k] == now[k]) continue;
    const int x = clockX + textWidth(shown.substr(0, static_cast<std::size_t>(first + i)));
    setColor(white);
    outTextXY(x, clockY, std::string(1, before[k]));
  }
}

}  // namespace

void drawClock() {
  if (input.x > pointerOverLeft && input.x < pointerOverRight && input.y < pointerOverBottom)
    return;  // the pointer is over it
  const TimeOfDay now = getTime();
  const std::string hour = twoDigits(now.hour);
  const std::string minute = twoDigits(now.minute);
  const std::string second = twoDigits(now.second);
  if (input.y >= lowScreenTop) return;
  // Redrawing the same text changes no pixel: draw only when a unit changed
  // (or the clock was cleared), so a waiting screen does not redraw it at
  // every poll.
  if (hour == clockFace.hour && minute == clockFace.minute && second == clockFace.second) return;
  const std::string shown = hour + "h" + minute + "mn" + second;
  eraseChangedDigits(clockFace.hour, hour, 0, shown);
  eraseChangedDigits(clockFace.minute, minute, 3, shown);
  eraseChangedDigits(clockFace.second, second, 7, shown);
  setColor(magenta);
  outTextXY(clockX, clockY, shown);
  clockFace.hour = hour;
  clockFace.minute = minute;
  clockFace.second = second;
  setColor(darkGrey);
}

void clearClock() {
  setColor(white);
  outTextXY(clockX, clockY, std::string(clearBlocks, '\xDB'));
  setColor(darkGrey);
  // Nothing is left on screen: the next drawClock draws the whole text.
  clockFace = ClockFace{};
}

}  // namespace fw
