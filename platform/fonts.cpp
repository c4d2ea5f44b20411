// Rendering of the two built-in fonts: glyph lookup in the glyph data files,
// scaling by the text size, the vertical direction, and the widths and heights
// that texts are measured by.
#include "platform/fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/font_bitmap.h"
#include "platform/font_small.h"

namespace fw::fonts {

namespace {

constexpr int smallFontId = 2;
constexpr int smallCellHeight = 10;  // grid rows of a small-font cell
constexpr int smallBaseSize = 4;     // size at which one grid unit is one pixel
constexpr int bitmapCell = 8;        // pixels of a bitmap glyph at size 1
constexpr int maxSize = 64;          // larger sizes are drawn at this size

// The effective size: font 2 treats 0 (and any non-positive size) as 4, font 0 as 1.
int smallScale(int size) {
  return size <= 0 ? smallBaseSize : std::min(size, maxSize);
}
int bitmapScale(int size) {
  return size <= 0 ? 1 : std::min(size, maxSize);
}

// Turns glyph-local pixels into surface pixels for the chosen direction.
struct Placer {
  int originX;    // pixels, left edge of the text in either direction
  int originY;    // pixels, top of the text; when vertical, its lower end
  bool vertical;  // direction 1
  PlotFn plot;    // receives each pixel
  void* context;  // passed through to plot

  // (dx, dy): pixels from the text origin along the text and downwards in it.
  void put(int dx, int dy) const {
    if (vertical) {
      plot(originX + dy, originY - dx, context);
    } else {
      plot(originX + dx, originY + dy, context);
    }
  }
};

// A length of grid units in pixels at the scale; at least one pixel, so that
// even the narrowest glyph at the smallest size has a cell to be drawn in.
int scaledLength(int gridLength, int scale) {
  return std::max(1, gridLength * scale / smallBaseSize);
}

// Grid coordinate to pixels. The last grid line of the cell maps to the last
// pixel of the scaled cell, so cell-spanning strokes join at every size; below
// size 4 the cell is too small for the grid and coordinates stay inside it.
int scaleCoord(int v, int cellLength, int scale) {
  const int lastPixel = scaledLength(cellLength, scale) - 1;
  if (v >= cellLength - 1) return lastPixel;
  return std::min(v * scale / smallBaseSize, lastPixel);
}

void drawLine(const Placer& placer, int cellX, int x0, int y0, int x1, int y1) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    placer.put(cellX + x0, y0);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void drawSmallGlyph(const Placer& placer, int cellX, unsigned char code, int scale) {
  const char* strokes = smallGlyphStrokes(code);
  if (strokes == nullptr) return;
  const int cellWidth = smallGlyphAdvance(code);
  if (strokes[0] == '#') {  // the full block, as wide as its own advance
    const int width = scaledLength(cellWidth, scale);
    const int height = scaledLength(smallCellHeight, scale);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) placer.put(cellX + x, y);
    }
    return;
  }
  const char* p = strokes;
  while (*p != '\0') {
    int lastX = 0;
    int lastY = 0;
    bool first = true;
    while (p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9') {
      const int x = scaleCoord(p[0] - '0', cellWidth, scale);
      const int y = scaleCoord(p[1] - '0', smallCellHeight, scale);
      if (first) {
        placer.put(cellX + x, y);
        first = false;
      } else {
        drawLine(placer, cellX, lastX, lastY, x, y);
      }
      lastX = x;
      lastY = y;
      p += 2;
    }
    if (*p != '\0') ++p;  // the blank between polylines
  }
}

void drawBitmapGlyph(const Placer& placer, int cellX, unsigned char code, int scale) {
  const std::uint8_t* rows = bitmapGlyphRows(code);
  if (rows == nullptr) return;
  for (int row = 0; row < bitmapCell; ++row) {
    for (int column = 0; column < bitmapCell; ++column) {
      if ((rows[row] & (0x80u >> column)) == 0) continue;
      for (int y = 0; y < scale; ++y) {
        for (int x = 0; x < scale; ++x) placer.put(cellX + column * scale + x, row * scale + y);
      }
    }
  }
}

// Each small-font glyph advances by its own width, scaled by the size; the
// bitmap font's cells are all the same.
int glyphAdvance(int font, unsigned char code, int size) {
  if (font == smallFontId) return scaledLength(smallGlyphAdvance(code), smallScale(size));
  return bitmapCell * bitmapScale(size);
}

}  // namespace

int drawText(int x, int y, std::string_view cp437Text, int font, int direction, int size,
             PlotFn plot, void* context) {
  const Placer placer{x, y, direction == 1, plot, context};
  int cellX = 0;
  for (const char c : cp437Text) {
    const auto code = static_cast<unsigned char>(c);
    if (plot != nullptr) {
      if (font == smallFontId) {
        drawSmallGlyph(placer, cellX, code, smallScale(size));
      } else {
        drawBitmapGlyph(placer, cellX, code, bitmapScale(size));
      }
    }
    cellX += glyphAdvance(font, code, size);
  }
  return cellX;
}

int textWidth(std::string_view cp437Text, int font, int size) {
  int width = 0;
  for (const char c : cp437Text) width += glyphAdvance(font, static_cast<unsigned char>(c), size);
  return width;
}

int textHeight(int font, int size) {
  if (font == smallFontId) return scaledLength(smallCellHeight, smallScale(size));
  return bitmapCell * bitmapScale(size);
}

}  // namespace fw::fonts
