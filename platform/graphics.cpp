// The in-memory graphics surface and its drawing operations: the palette,
// pixels, bars, lines, ellipses, flood fill, text through the fonts, saved
// images and the border colour. Every change bumps the surface's generation,
// by which the backends know what to present.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/backend.h"
#include "platform/contrast.h"
#include "platform/fonts.h"
#include "platform/pointer.h"

namespace fw {

// Built during static initialisation, so palette, colours and font already hold usable values
// before initGraphics is called.
GraphicsState graphics = [] {
  GraphicsState state{};
  state.pixels.fill(0);
  for (int i = 0; i < 16; ++i) state.palette[i] = defaultPaletteEntry(i);
  state.colour = white;
  state.fillColour = white;
  state.font = bitmapFont;
  state.charSize = 1;
  return state;
}();

namespace {

inline bool onSurface(int x, int y) {
  return x >= 0 && x < screenWidth && y >= 0 && y < screenHeight;
}

// Clips pixel by pixel, so callers may pass shapes that hang over an edge. The colour is stored
// unmasked and must already be 0..15, and the caller reports the change once per operation.
inline void plot(int x, int y, int colour) {
  if (onSurface(x, y)) graphics.pixels[y * screenWidth + x] = static_cast<std::uint8_t>(colour);
}

// Keeps the low four bits: 16 wraps to 0 and -1 becomes 15. Palette lookups rely on this range.
inline int colourIndex(int colour) {
  return colour & 0x0F;
}

// Counts changes to what is shown, so comparing generation with a remembered value reveals a new
// picture. Setters that affect just later drawing do not call it.
void changed() {
  ++graphics.generation;
}

// Solid 1-pixel line. The pixels do not depend on which end comes first: an
// x-major line is always stepped from its left end, a y-major one from its top.
void drawLine(int x1, int y1, int x2, int y2, int colour) {
  int dx = std::abs(x2 - x1);
  int dy = std::abs(y2 - y1);
  if (dx >= dy) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const int stepY = y2 >= y1 ? 1 : -1;
    // Starting at half the length centres the steps. From (0,0) to (4,2) the error runs 2, 0, -2
    // and back to 2, giving (0,0), (1,0), (2,1), (3,1), (4,2).
    int error = dx / 2;
    int y = y1;
    for (int x = x1; x <= x2; ++x) {
      plot(x, y, colour);
      error -= dy;
      if (error < 0) y += stepY, error += dx;
    }
  } else {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    const int stepX = x2 >= x1 ? 1 : -1;
    int error = dy / 2;
    int x = x1;
    for (int y = y1; y <= y2; ++y) {
      plot(x, y, colour);
      error -= dx;
      if (error < 0) x += stepX, error += dy;
    }
  }
}

// The context is the address of outTextXY's local colour, which outlives the drawText call that
// uses it.
void textPlot(int x, int y, void* context) {
  plot(x, y, *static_cast<int*>(context));
}

}  // namespace

PaletteEntry defaultPaletteEntry(int index) {
  // RGBI: each colour bit gives two thirds of the channel, the intensity bit
  // adds one third to all three; brown (6) has its green halved.
  index &= 0x0F;
  // Index 9 has bits 8 and 1 set: red and green get 21, blue gets 42 + 21 = 63, the top of the
  // 6-bit range.
  const int intensity = (index & 8) ? 21 : 0;
  auto channel = [&](int bit) {
    return static_cast<std::uint8_t>(((index & bit) ? 42 : 0) + intensity);
  };
  PaletteEntry entry{channel(4), channel(2), channel(1)};
  if (index == brown) entry.green6 = 21;
  return entry;
}

std::uint8_t expand6to8(int v6) {
  v6 = std::clamp(v6, 0, 63);
  // Adding 31, about half the divisor, rounds to nearest: 32 gives 130, where plain division would
  // give 129. The ends map exactly, 0 to 0 and 63 to 255.
  return static_cast<std::uint8_t>((v6 * 255 + 31) / 63);
}

std::array<std::uint8_t, 3> paletteRgb(int index) {
  const PaletteEntry& entry = graphics.palette[colourIndex(index)];
  return {expand6to8(entry.red6), expand6to8(entry.green6), expand6to8(entry.blue6)};
}

void initGraphics() {
  graphics.pixels.fill(0);
  for (int i = 0; i < 16; ++i) graphics.palette[i] = defaultPaletteEntry(i);
  graphics.colour = white;
  graphics.bkColour = black;
  graphics.fillColour = white;
  graphics.posX = 0;
  graphics.posY = 0;
  graphics.font = bitmapFont;
  graphics.direction = horizontalDir;
  graphics.charSize = 1;
  graphics.borderColour = black;
  graphics.open = true;
  pointerSurfaceReset();
  // The generation is advanced, not reset, so a reader that remembers an earlier value still
  // notices the cleared surface.
  changed();
}

// Lowers the open flag and leaves pixels, palette and drawing state as they were.
void closeGraphics() {
  graphics.open = false;
  changed();
}

void setColor(int colour) {
  graphics.colour = colourIndex(colour);
}
int getColor() {
  return graphics.colour;
}
void setBkColor(int colour) {
  graphics.bkColour = colourIndex(colour);
}
void setFillStyle(int pattern, int colour) {
  (void)pattern;
  // The pattern is ignored: bar and floodFill paint solidly in this colour.
  graphics.fillColour = colourIndex(colour);
}

void putPixel(int x, int y, int colour) {
  plot(x, y, colourIndex(colour));
  changed();
}

// Off-surface points read as 0, which lets getImage copy areas that reach past the edge.
int getPixel(int x, int y) {
  return onSurface(x, y) ? graphics.pixels[y * screenWidth + x] : 0;
}

void bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clipping comes after the corners are sorted and before the direct row writes, which bypass
  // plot's bounds check. A bar from x -5 to 2 fills columns 0..2; one wholly outside returns
  // without counting a change.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, screenWidth - 1);
  y2 = std::min(y2, screenHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  const auto colour = static_cast<std::uint8_t>(graphics.fillColour);
  for (int y = y1; y <= y2; ++y) {
    std::uint8_t* row = graphics.pixels.data() + y * screenWidth;
    std::fill(row + x1, row + x2 + 1, colour);
  }
  changed();
}

// The corners may come in either order. Each is drawn by two edges, harmlessly, since both use the
// same colour.
void rectangle(int x1, int y1, int x2, int y2) {
  drawLine(x1, y1, x2, y1, graphics.colour);
  drawLine(x2, y1, x2, y2, graphics.colour);
  drawLine(x2, y2, x1, y2, graphics.colour);
  drawLine(x1, y2, x1, y1, graphics.colour);
  changed();
}

void line(int x1, int y1, int x2, int y2) {
  drawLine(x1, y1, x2, y2, graphics.colour);
  changed();
}

void moveTo(int x, int y) {
  graphics.posX = x;
  graphics.posY = y;
}

void moveRel(int dx, int dy) {
  graphics.posX += dx;
  graphics.posY += dy;
}

void lineTo(int x, int y) {
  drawLine(graphics.posX, graphics.posY, x, y, graphics.colour);
  // The position takes the unclipped end point, even off the surface, so a chain of lineTo calls
  // keeps its true slopes.
  graphics.posX = x;
  graphics.posY = y;
  changed();
}

int getX() {
  return graphics.posX;
}
int getY() {
  return graphics.posY;
}

// Computes one quadrant with the integer midpoint method, mirrors it into the other three and
// drops points outside the arc. The 64-bit values are needed: radii 320 and 240 already make 4 *
// a2 * b2 exceed 32 bits.
void ellipse(int x, int y, int startAngle, int endAngle, int xRadius, int yRadius) {
  const std::int64_t rx = std::abs(xRadius);
  const std::int64_t ry = std::abs(yRadius);
  const int colour = graphics.colour;
  // The arc runs counter-clockwise from start to end; an end below the start
  // wraps through 360. A span of 360 or more is the whole ellipse.
  int start = ((startAngle % 360) + 360) % 360;
  // Taken from the raw angles, because normalising both first would turn 0..360 into an empty
  // span. From 350 to 10 the difference -340 becomes 20.
  int span = endAngle - startAngle;
  if (span < 0) span = ((span % 360) + 360) % 360;
  const bool whole = span >= 360;

  // A point belongs to the arc when its parametric angle (the angle on the
  // circle the ellipse is stretched from) lies within the span.
  auto inArc = [&](std::int64_t dx, std::int64_t dyUp) {
    if (whole) return true;
    // Cross-multiplying by the radii undoes the stretch: with radii 100 and 50, point (71,35)
    // counts as about 45 degrees, not 26. With a zero radius the products would lose the
    // direction, so the plain angle is used.
    double angle = (rx > 0 && ry > 0)
                       ? std::atan2(static_cast<double>(dyUp * rx), static_cast<double>(dx * ry))
                       : std::atan2(static_cast<double>(dyUp), static_cast<double>(dx));
    angle *= 180.0 / std::numbers::pi;
    // Counter-clockwise distance from the start, brought into 0..360. With start 350, an angle of
    // 5 gives -345, then 15, which lies inside a span of 20. The small tolerances absorb rounding
    // at the arc's ends.
    double offset = angle - start;
    while (offset < -1e-9) offset += 360.0;
    while (offset >= 360.0 - 1e-9) offset -= 360.0;
    return offset <= span + 1e-9 || (span == 0 && offset >= 360.0 - 1e-6);
  };
  // dyUp is subtracted because surface rows grow downwards while angles count upwards.
  auto plotArc = [&](std::int64_t dx, std::int64_t dyUp) {
    if (inArc(dx, dyUp)) plot(x + static_cast<int>(dx), y - static_cast<int>(dyUp), colour);
  };
  auto plot4 = [&](std::int64_t px, std::int64_t py) {
    plotArc(px, py);
    if (px != 0) plotArc(-px, py);
    if (py != 0) plotArc(px, -py);
    if (px != 0 && py != 0) plotArc(-px, -py);
  };

  // With a zero vertical radius both loops below would end at once and leave just the centre
  // pixel. A zero rx needs no such case: px stays 0 and a vertical line results.
  if (ry == 0) {
    for (std::int64_t px = 0; px <= rx; ++px) plot4(px, 0);
    changed();
    return;
  }
  // Midpoint ellipse, decision values scaled by 4 to stay in integers.
  const std::int64_t a2 = rx * rx;
  const std::int64_t b2 = ry * ry;
  std::int64_t px = 0;
  std::int64_t py = ry;
  std::int64_t d = 4 * b2 - 4 * a2 * ry + a2;
  plot4(px, py);
  // While the curve is flatter than 45 degrees, x advances every step and the sign of d decides
  // whether y drops. Radii 5 and 5 give (0,5), (1,5), (2,5), (3,4), (4,3).
  while (b2 * px < a2 * py) {
    ++px;
    if (d < 0) {
      d += 8 * b2 * px + 4 * b2;
    } else {
      --py;
      d += 8 * b2 * px - 8 * a2 * py + 4 * b2;
    }
    plot4(px, py);
  }
  // The steep part steps y instead, so d is evaluated afresh at the midpoint between the two next
  // candidates. The same circle continues from (4,3) with (5,2), (5,1), (5,0).
  d = b2 * (2 * px + 1) * (2 * px + 1) + 4 * a2 * (py - 1) * (py - 1) - 4 * a2 * b2;
  while (py > 0) {
    --py;
    if (d > 0) {
      d += -8 * a2 * py + 4 * a2;
    } else {
      ++px;
      d += 8 * b2 * px - 8 * a2 * py + 4 * a2;
    }
    plot4(px, py);
  }
  changed();
}

// Spreads over every colour except the border's, through horizontal and vertical neighbours, so a
// diagonal gap does not leak.
void floodFill(int x, int y, int borderColour) {
  borderColour = colourIndex(borderColour);
  if (!onSurface(x, y) || getPixel(x, y) == borderColour) return;
  const auto fill = static_cast<std::uint8_t>(graphics.fillColour);
  // Scan-line fill with an explicit stack of seeds and a visited map, so a
  // fill colour already present inside the region cannot loop.
  std::vector<std::uint8_t> visited(static_cast<std::size_t>(screenWidth) * screenHeight, 0);
  std::vector<std::pair<int, int>> seeds;
  seeds.emplace_back(x, y);
  auto fillable = [&](int px, int py) {
    const std::size_t index = static_cast<std::size_t>(py) * screenWidth + px;
    return !visited[index] && graphics.pixels[index] != borderColour;
  };
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    // A run filled after this seed was pushed may already have covered it.
    if (!fillable(sx, sy)) continue;
    int left = sx;
    while (left > 0 && fillable(left - 1, sy)) --left;
    int right = sx;
    while (right < screenWidth - 1 && fillable(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      const std::size_t index = static_cast<std::size_t>(sy) * screenWidth + px;
      visited[index] = 1;
      graphics.pixels[index] = fill;
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= screenHeight) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        if (fillable(px, ny)) {
          // One seed per unbroken run is enough, since popping it widens to the whole run. Under a
          // filled run 10..20 with a border pixel at 15, the seeds are 10 and 16.
          if (!inRun) seeds.emplace_back(px, ny);
          inRun = true;
        } else {
          inRun = false;
        }
      }
    }
  }
  changed();
}

void setTextStyle(int font, int direction, int charSize) {
  graphics.font = font;
  graphics.direction = direction;
  graphics.charSize = charSize;
}

void outTextXY(int x, int y, std::string_view cp437Text) {
  int colour = graphics.colour;
  if (textContrast.strong) colour = legibleTextColour(colour, backgroundUnderText(x, y, cp437Text));
  fonts::drawText(x, y, cp437Text, graphics.font, graphics.direction, graphics.charSize, textPlot,
                  &colour);
  changed();
  backend().textDrawn(x, y, colour, graphics.font, graphics.direction, graphics.charSize,
                      cp437Text);
}

// Successive calls join up: three characters of font 0 at size 1 advance the position by 24
// pixels.
void outText(std::string_view cp437Text) {
  outTextXY(graphics.posX, graphics.posY, cp437Text);
  // Horizontal text moves the position right, vertical text (reading upwards) up.
  const int advance = textWidth(cp437Text);
  if (graphics.direction == verticalDir) {
    graphics.posY -= advance;
  } else {
    graphics.posX += advance;
  }
}

// Measures in the current style, so setTextStyle must come first.
int textWidth(std::string_view cp437Text) {
  return fonts::textWidth(cp437Text, graphics.font, graphics.charSize);
}

int textHeight(std::string_view cp437Text) {
  (void)cp437Text;
  return fonts::textHeight(graphics.font, graphics.charSize);
}

std::size_t imageSize(int x1, int y1, int x2, int y2) {
  // Two 16-bit words (width, height) and one byte per pixel.
  const std::size_t width = static_cast<std::size_t>(std::abs(x2 - x1)) + 1;
  const std::size_t height = static_cast<std::size_t>(std::abs(y2 - y1)) + 1;
  // Corners are inclusive and may come in either order: (0,0) to (9,4) gives 4 + 10 * 5 = 54.
  return 4 + width * height;
}

// The image keeps the requested size even where the area leaves the surface; those pixels hold 0.
Image getImage(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Image image;
  image.width = x2 - x1 + 1;
  image.height = y2 - y1 + 1;
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      image.pixels[static_cast<std::size_t>(row) * image.width + column] =
          static_cast<std::uint8_t>(getPixel(x1 + column, y1 + row));
    }
  }
  return image;
}

void putImage(int x, int y, const Image& image) {
  // An empty image, or one with fewer pixels than its dimensions claim, is ignored, which keeps
  // the row reads below in bounds.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    return;
  }
  // A 10-pixel-wide image at x -3 draws its columns 3..9 onto surface columns 0..6.
  const int firstColumn = std::max(0, -x);
  const int lastColumn = std::min(image.width, screenWidth - x);
  if (firstColumn >= lastColumn) return;
  for (int row = std::max(0, -y); row < image.height && y + row < screenHeight; ++row) {
    const std::uint8_t* source = image.pixels.data() + static_cast<std::size_t>(row) * image.width;
    std::uint8_t* target = graphics.pixels.data() + (y + row) * screenWidth + x;
    for (int column = firstColumn; column < lastColumn; ++column) {
      // Colour 0 is copied like the others, so nothing is transparent; the mask keeps stored
      // pixels within the palette.
      target[column] = source[column] & 0x0F;
    }
  }
  changed();
}

// Takes 0..255 components and keeps their top six bits: 128 is stored as 32 and paletteRgb returns
// 130. A bad index is ignored, not wrapped. Pixels hold indices, so those already drawn change
// colour too.
void setRGBPalette(int index, int red, int green, int blue) {
  if (index < 0 || index > 15) return;
  auto high6 = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255) >> 2); };
  graphics.palette[index] = {high6(red), high6(green), high6(blue)};
  changed();
}

int getMaxX() {
  return screenWidth - 1;
}
int getMaxY() {
  return screenHeight - 1;
}

// Sets the pixels to index 0 and keeps palette, colours, text style and position, unlike
// initGraphics.
void clearVideoMemory() {
  graphics.pixels.fill(0);
  changed();
}

// Counts as a change although no surface pixel is touched, because the border colour is part of
// the state generation tracks.
void setBorderColour(int colour) {
  graphics.borderColour = colourIndex(colour);
  changed();
}

}  // namespace fw
