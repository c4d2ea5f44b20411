// Stroke paths: polylines written as text.
#include <cmath>

#include "platform/graphics.h"
#include "platform/pointer.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

constexpr int groupLength = 7;  // LLL,AAA
constexpr int groupPitch = 8;   // a group and its separator
constexpr double pathPi = 3.1415926536;

int threeDigits(std::string_view text) {
  int value = 0;
  for (char c : text) {
    // A non-digit counts as 0 so that a malformed path still draws in bounds.
    const int digit = (c >= '0' && c <= '9') ? c - '0' : 0;
    value = value * 10 + digit;
  }
  return value;
}

int roundHalfAway(double v) {
  return static_cast<int>(std::lround(v));
}

}  // namespace

void drawStrokePath(std::string_view path) {
  const bool wasShown = pointerLayer.pointerVisible;
  if (wasShown) hidePointer();
  for (std::size_t start = 0; start + groupLength <= path.size(); start += groupPitch) {
    const int length = threeDigits(path.substr(start, 3));
    const int angle = threeDigits(path.substr(start + 4, 3));
    const double theta = angle * pathPi / 180.0;
    const int dx = roundHalfAway(length * std::cos(theta));
    const int dy = roundHalfAway(length * std::sin(theta));
    const int x = getX();
    const int y = getY();
    line(x, y, x + dx, y - dy);
    moveRel(dx, -dy);
  }
  if (wasShown) showPointer();
}

}  // namespace fw
