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

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Erases in white the digits of `before` that differ from `now`; `first` is the
// index of the unit's first digit in the clock text.
void eraseChangedDigits(const std::string& before, const std::string& now, int first) {
  if (before.size() != 2) return;  // nothing drawn yet
  for (int i = 0; i < 2; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (before[k] == now[k]) continue;
    std::string erase(static_cast<std::size_t>(first + i), ' ');
    erase.push_back(before[k]);
    setColor(white);
    outTextXY(clockX, clockY, erase);
  }
}

}  // namespace

void drawClock() {
  if (input.x > 525 && input.x < 604 && input.y < 25) return;  // the pointer is over it
  const TimeOfDay now = getTime();
  const std::string hour = twoDigits(now.hour);
  const std::string minute = twoDigits(now.minute);
  const std::string second = twoDigits(now.second);
  if (input.y >= 440) return;
  // Redrawing the same text changes no pixel: draw only when a unit changed
  // (or the clock was cleared), so a waiting screen does not redraw it at
  // every poll.
  if (hour == clockFace.hour && minute == clockFace.minute && second == clockFace.second) return;
  eraseChangedDigits(clockFace.hour, hour, 0);
  eraseChangedDigits(clockFace.minute, minute, 3);
  eraseChangedDigits(clockFace.second, second, 7);
  setColor(magenta);
  outTextXY(clockX, clockY, hour + "h" + minute + "mn" + second);
  clockFace.hour = hour;
  clockFace.minute = minute;
  clockFace.second = second;
  setColor(darkGrey);
}

void clearClock() {
  setColor(white);
  outTextXY(clockX, clockY, std::string(13, '\xDB'));
  setColor(darkGrey);
  // Nothing is left on screen: the next drawClock draws the whole text.
  clockFace = ClockFace{};
}

}  // namespace fw
