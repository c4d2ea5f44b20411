// The star-field screen saver, run from the poll after the idle time.
#include <array>
#include <cctype>
#include <cstdint>
#include <new>
#include <optional>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/shell.h"

namespace fw {

namespace {

// vx and vy stay fixed during a flight; only z shrinks, and the screen offset v / (z + 1) grows
// with it. With vx 8000, a star is 40 pixels from the centre at depth 199 and 80 at depth 99.
struct Star {
  std::int32_t vx = 0, vy = 0;        // offset from the centre, scaled by the depth
  std::int32_t prevX = 0, prevY = 0;  // vx, vy at the previous frame
  std::uint8_t prevZ = 0;             // depth at the previous frame
  std::uint8_t z = 0;                 // depth, 0..255; smaller is nearer
  std::uint8_t colour = 0;            // base colour 1..7
};

constexpr int maxStars = 255;
constexpr int minStars = 30;  // fewer asked for: defaultStars
constexpr int defaultStars = 120;
constexpr int starsPerSpeedStep = 30;  // the depth step per frame is stars / 30
constexpr int framePeriodMs = 16;      // about 60 frames a second
// A new star's place: a random point of the screen, scaled by these for depth.
constexpr int farScaleX = 80, farScaleY = 60;
constexpr int farDepthSpread = 200;  // a star starts at speed + 0..199, comes back at speed + 200
constexpr int brightDepth = 120;     // nearer than this, the star takes its light colour
constexpr int lightColourStep = 8;   // from a base colour (1..7) to its light one

// Stars grow as they come near: below each depth threshold, more pixels.
struct Offset {
  int dx, dy;
};
struct Growth {
  int threshold;
  int offsetCount;  // 1 or 2
  Offset offsets[2];
};
// The rows add up: a star at depth 35 passes the first four thresholds and gets four extra pixels,
// one below 20 gets all seven.
constexpr Growth growthTable[] = {
    {70, 1, {{1, 1}}},   {60, 1, {{1, 0}}}, {50, 1, {{0, 1}}},
    {40, 1, {{-1, -1}}}, {30, 1, {{2, 2}}}, {20, 2, {{2, -1}, {-1, 2}}},
};

// Clips here because growth offsets reach up to two pixels away from a star that may itself be at
// the edge.
void plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return;
  putPixel(x, y, colour);
}

void newFarPosition(Star& star) {
  star.vx = (randomInt(screenWidth) - (screenWidth / 2 - 1)) * farScaleX;
  star.vy = (randomInt(screenHeight) - (screenHeight / 2 - 1)) * farScaleY;
}

// Rows of the four saved strips: 0-120, 120-240, 240-360, 360-479.
constexpr std::array<int, 4> stripTop = {0, 120, 240, 360};
int stripBottom(int strip) {
  return strip == 3 ? screenHeight - 1 : stripTop[strip] + 120;
}

}  // namespace

// Reset only once the screen is saved, so a skipped run leaves the previous figures.
ScreenSaverRun lastSaverRun;

int starCountFromArgument(const char* argument) {
  if (argument == nullptr) return defaultStars;
  const char* p = argument;
  while (*p == ' ' || *p == '\t') ++p;
  long long value = 0;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  bool valid = std::isdigit(static_cast<unsigned char>(*p)) != 0;
  for (; valid && *p != '\0'; ++p) {
    if (!std::isdigit(static_cast<unsigned char>(*p)) || value > 1'000'000'000LL) {
      valid = false;
      break;
    }
    value = value * 10 + (*p - '0');
  }
  if (!valid) value = 0;
  if (negative) value = -value;
  const int count = static_cast<int>(static_cast<std::uint8_t>(value & 0xFF));
  return count < minStars ? defaultStars : count;
}

void screenSaver(int backgroundColour) {
  const bool wasShown = pointerLayer.pointerVisible;
  showPointer();
  int buttons = 0, entryX = 0, entryY = 0;
  readPointer(buttons, entryX, entryY);
  hidePointer();

  // The saves are ordinary memory; without them the saver is skipped.
  std::array<std::optional<Image>, 4> strips;
  try {
    for (int i = 0; i < 4; ++i)
      strips[i] = getImage(0, stripTop[i], screenWidth - 1, stripBottom(i));
  } catch (const std::bad_alloc&) {
    if (wasShown) showPointer();
    return;
  }

  clearVideoMemory();
  setBorderColour(black);

  const int count =
      idle.starCount < minStars || idle.starCount > maxStars ? defaultStars : idle.starCount;
  const int speed = count / starsPerSpeedStep;
  const int cx = getMaxX() / 2, cy = getMaxY() / 2;

  lastSaverRun = ScreenSaverRun{count, speed, 0};

  std::array<Star, maxStars + 1> stars{};
  randomize();
  for (int i = 1; i <= count; ++i) {
    Star& star = stars[static_cast<std::size_t>(i)];
    newFarPosition(star);
    star.z = static_cast<std::uint8_t>(randomInt(farDepthSpread) + speed);
    star.colour = static_cast<std::uint8_t>(randomInt(7) + 1);
    star.prevX = star.vx;
    star.prevY = star.vy;
    star.prevZ = star.z;
  }
  (void)readButtonPresses(leftButton);
  (void)readButtonPresses(rightButton);

  bool stop = false;
  while (!stop) {
    const int presses = readButtonPresses(leftButton) + readButtonPresses(rightButton);
    int x = 0, y = 0;
    readPointer(buttons, x, y);
    if (presses != 0 || x != entryX || y != entryY) stop = true;

    for (int i = 1; i <= count; ++i) {
      Star& star = stars[static_cast<std::size_t>(i)];
      star.prevZ = star.z;
      star.prevX = star.vx;
      star.prevY = star.vy;
      star.z = static_cast<std::uint8_t>(star.z - speed);
      int sx = cx + star.vx / (star.z + 1);
      int sy = cy + star.vy / (star.z + 1);
      const int ox = cx + star.prevX / (star.prevZ + 1);
      const int oy = cy + star.prevY / (star.prevZ + 1);
      if (sx > screenWidth || sy > screenHeight || sx < 0 || sy < 0 || star.z < speed) {
        newFarPosition(star);
        star.z = static_cast<std::uint8_t>(speed + farDepthSpread);
        sx = cx + star.vx / (star.z + 1);
        sy = cy + star.vy / (star.z + 1);
      }
      const int shown = star.z <= brightDepth ? star.colour + lightColourStep : star.colour;
      plot(ox, oy, backgroundColour);
      plot(sx, sy, shown);
      for (const Growth& g : growthTable) {
        if (star.prevZ < g.threshold)
          for (int k = 0; k < g.offsetCount; ++k)
            plot(ox + g.offsets[k].dx, oy + g.offsets[k].dy, backgroundColour);
        if (star.z < g.threshold)
          for (int k = 0; k < g.offsetCount; ++k)
            plot(sx + g.offsets[k].dx, sy + g.offsets[k].dy, shown);
      }
    }

    ++lastSaverRun.frames;
    if (keyPressed()) {
      (void)readKey();
      stop = true;
    }
    if (!stop) delayMs(framePeriodMs);
  }

  setBorderColour(lightGrey);
  for (int i = 0; i < 4; ++i) putImage(0, stripTop[i], *strips[i]);
  for (auto& strip : strips) strip.reset();
  if (wasShown) {
    setPointerPosition(entryX, entryY);
    showPointer();
  }
}

}  // namespace fw
