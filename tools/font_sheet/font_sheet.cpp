// Renders every glyph of the two built-in fonts, at their normal size and
// enlarged on their cell grid, plus sample lines, into one PNG.
//
// Usage: font_sheet [output.png] [zoom]   (defaults: font_sheet.png, 2)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts.h"
#include "platform/png.h"
#include "platform/testing.h"
#include "platform/text.h"

namespace fw {
namespace {

// Paints one tall sheet in memory from top to bottom, crops it and saves it. run keeps a y cursor
// that each section moves down by the height it used, so the order of the sections is their order
// on the sheet. text and enlargedGlyph both go through fonts::drawText, which reports font pixels
// to a callback; a context pointer tells that callback which canvas to paint and at what scale.
// All painting ends in Canvas::set, which drops points outside the canvas. writePng then flattens
// the pixels to RGB bytes.
struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb white{255, 255, 255};
constexpr Rgb ink{40, 40, 40};
constexpr Rgb gridLine{210, 210, 230};
constexpr Rgb cellEdge{150, 150, 200};
constexpr Rgb gapShade{255, 235, 235};
constexpr Rgb label{30, 90, 170};

struct Canvas {
  int width = 0;            // pixels
  int height = 0;           // pixels
  std::vector<Rgb> pixels;  // row-major

  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, white) {}
  // Clipping guards the neighbouring rows as well as the memory: an x past the right edge would
  // otherwise land at the start of the next row. With a width of 1140, point (5, 2) is element
  // 2285.
  void set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pixels[static_cast<std::size_t>(y) * width + x] = c;
  }
  void fill(int x, int y, int w, int h, Rgb c) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) set(x + i, y + j, c);
  }
};

struct Pen {
  Canvas* canvas;  // target
  Rgb colour;      // ink
  int zoom;        // each font pixel becomes zoom x zoom
  int baseX;       // where font coordinates are translated to, pixels
  int baseY;
};

// With zoom 2 and base (10, 100), font pixel (3, 4) fills the 2 x 2 block at (16, 108). Negative
// font coordinates land left of or above the base.
void plotPen(int x, int y, void* context) {
  auto* pen = static_cast<Pen*>(context);
  pen->canvas->fill(pen->baseX + x * pen->zoom, pen->baseY + y * pen->zoom, pen->zoom, pen->zoom,
                    pen->colour);
}

// Text drawn at (x, y) of the canvas, each font pixel magnified by zoom.
int text(Canvas& canvas, int x, int y, std::string_view cp437, int font, int direction, int size,
         int zoom, Rgb colour = ink) {
  // The string is drawn at font position (0, 0) and moved by the pen, because coordinates given to
  // drawText would be multiplied by zoom as well. The result is scaled too, so it is in canvas
  // pixels.
  Pen pen{&canvas, colour, zoom, x, y};
  return fonts::drawText(0, 0, cp437, font, direction, size, plotPen, &pen) * zoom;
}

// One glyph enlarged on its cell grid: each pixel a block of `block` pixels,
// grid lines between them, the cell's gap column shaded.
void enlargedGlyph(Canvas& canvas, int x, int y, unsigned char code, int font, int block) {
  // There is no terminating zero, so the views below must give the length 1 themselves.
  const char one[1] = {static_cast<char>(code)};
  const int cellW = font == 2 ? fonts::textWidth(std::string_view(one, 1), 2, 4) : 8;
  const int cellH = font == 2 ? 10 : 8;
  const int size = font == 2 ? 4 : 1;
  if (font == 2) canvas.fill(x + (cellW - 1) * block, y, block, cellH * block, gapShade);
  // Counting up to and including cellW draws the closing line, and the extra pixel of length fills
  // the corner. The gap shade is painted earlier so that the grid stays visible over it.
  for (int i = 0; i <= cellW; ++i) canvas.fill(x + i * block, y, 1, cellH * block + 1, gridLine);
  for (int j = 0; j <= cellH; ++j) canvas.fill(x, y + j * block, cellW * block + 1, 1, gridLine);
  if (font == 2) {  // cap height and baseline markers
    canvas.fill(x, y + 1 * block, cellW * block + 1, 1, cellEdge);
    canvas.fill(x, y + 8 * block, cellW * block + 1, 1, cellEdge);
  }
  struct Block {
    Canvas* canvas;
    // The lambda must capture nothing to convert to a plain function pointer, so the canvas,
    // origin and block size travel through this struct.
    int x, y, block;
  } ctx{&canvas, x, y, block};
  fonts::drawText(
      0, 0, std::string_view(one, 1), font, 0, size,
      [](int px, int py, void* c) {
        auto* b = static_cast<Block*>(c);
        // Starting one pixel in and painting block - 1 keeps the grid lines clear: with block 5,
        // font column 2 covers offsets 11 to 14, between the lines at 10 and 15.
        b->canvas->fill(b->x + px * b->block + 1, b->y + py * b->block + 1, b->block - 1,
                        b->block - 1, ink);
      },
      &ctx);
}

std::vector<unsigned char> codesOf(int font) {
  std::vector<unsigned char> codes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int c = 33; c < 256; ++c)
    if (fonts::hasGlyph(font, static_cast<unsigned char>(c)))
      codes.push_back(static_cast<unsigned char>(c));
  return codes;
}

bool writePng(const Canvas& canvas, const char* path) {
  RgbImage image;
  image.width = canvas.width;
  image.height = canvas.height;
  image.rgb.reserve(canvas.pixels.size() * 3);
  for (const Rgb& pixel : canvas.pixels)
    image.rgb.insert(image.rgb.end(), {pixel.r, pixel.g, pixel.b});
  const Result<> written = writeRgbPng(path, image);
  if (written) return true;
  std::fprintf(stderr, "font_sheet: %s\n", written.error().c_str());
  return false;
}

int run(const char* path, int zoom) {
  const std::vector<unsigned char> small = codesOf(2);
  const std::vector<unsigned char> bitmap = codesOf(0);
  constexpr int perRow = 20;
  constexpr int block = 5;
  // Rounds up so that a part-filled last row gets its space: 45 glyphs give 64 / 20 = 3 rows, and
  // none give 0.
  const int smallRows = (static_cast<int>(small.size()) + perRow - 1) / perRow;
  constexpr int bitmapPerRow = 17;
  const int bitmapRows = (static_cast<int>(bitmap.size()) + bitmapPerRow - 1) / bitmapPerRow;

  constexpr int smallPitch = 56;  // room for the widest cell, 8 columns, and the glyph itself
  const int width = 20 + perRow * smallPitch;
  // Must exceed the tallest sheet, since anything lower is silently clipped. With all 223 codes in
  // both fonts and zoom 8, y ends at 4652; recheck this when adding sections.
  const int height = 5000;  // cropped to what is used at the end
  Canvas canvas(width, height);
  int y = 10;
  text(canvas, 10, y, "Font 2, size 4: every glyph, enlarged and actual size", 0, 0, 1, 1, label);
  y += 16;
  for (std::size_t i = 0; i < small.size(); ++i) {
    const int col = static_cast<int>(i) % perRow;
    const int row = static_cast<int>(i) / perRow;
    // Each row takes 80 pixels: 10 for the code number, 50 for the enlarged cell, the rest as
    // spacing. Glyph 45 falls in column 5, row 2, so at x = 290 and 160 below the first row.
    const int gx = 10 + col * smallPitch;
    const int gy = y + row * (10 * block + 30);
    text(canvas, gx, gy, std::to_string(small[i]), 2, 0, 4, 1, label);
    enlargedGlyph(canvas, gx, gy + 10, small[i], 2, block);
    const char one[1] = {static_cast<char>(small[i])};
    // An 8-column cell is 41 pixels wide with its closing line, so an offset of 44 clears it.
    text(canvas, gx + 44, gy + 12, std::string_view(one, 1), 2, 0, 4, 1);
  }
  y += smallRows * (10 * block + 30);

  const char* samples[] = {
      "CALCULER  CHERCHER  EDITER  VERIFIER",
      "Cote nominale",
      "Position et qualité",
      "  Pour l'Alésage",
      "Résistance au cisaillement τ",
      "caractères maxi",
      "Jeu maxi  -10.5 µ  -1805 µ  30  40 µ  0.4 à 0.7",
      "C11 x9 ( -217.5µ )  H7/js7  ZC11 a9  1234567890",
      "09h05mn07",
      "A = π d l (τ fc)",
      "à propos de ",
      "( 0 < ⌂ < 4 )",
      "E  (D²-d²)",
      "Serrage diamétral",
      "P = ────  ±0.5 µm  │abc│",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
      "abcdefghijklmnopqrstuvwxyz éèàâçêëîïôùûÉÿ",
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
  };
  const int sampleTop = y;
  for (const char* s : samples) {
    // The fonts are indexed by code page 437 bytes, so accented and Greek letters must be
    // converted before drawing. Plain ASCII strings elsewhere skip this step.
    const std::string cp = toCp437(s);
    text(canvas, 10, y, cp, 2, 0, 4, 1);
    text(canvas, 260, y, cp, 2, 0, 4, zoom);
    y += 10 * zoom + 2;
  }
  y = std::max(y, sampleTop + 10 * 20);
  text(canvas, 10, y + 4, toCp437("█████████████"), 2, 0, 4, zoom);
  // White text shows only over the solid blocks, so the bar must be painted first.
  text(canvas, 10, y + 4, "09h05mn07", 2, 0, 4, zoom, white);
  y += 10 * zoom + 10;
  text(canvas, 10, y, toCp437("Size 8: Jeu maxi µ 0.5"), 2, 0, 8, 1);
  text(canvas, 300, y, toCp437("Size 6: Serrage ─────"), 2, 0, 6, 1);
  y += 30;
  text(canvas, 10, y, toCp437("Size 8 x2: Jeu maxi µ 0.5 ─────"), 2, 0, 8, 2);
  y += 50;
  // Twelve characters of 8 pixels each: 192 pixels at zoom 2. The vertical strings are anchored at
  // the bottom of this strip, so a longer string needs a larger factor here.
  const int verticalLength = 12 * 8 * zoom;  // the longer, bitmap-font line
  text(canvas, 20, y + verticalLength, toCp437("Valeurs en µ"), 2, 1, 4, zoom);
  text(canvas, 30 + 10 * zoom, y + verticalLength, toCp437("Valeurs en µ"), 2, 1, 0, 1);
  text(canvas, 50 + 10 * zoom, y + verticalLength, toCp437("Vertical 8x8"), 0, 1, 1, 1);
  text(canvas, 70 + 10 * zoom, y + verticalLength, toCp437("Vertical 8x8"), 0, 1, 1, zoom);
  y += verticalLength + 20;

  text(canvas, 10, y, "Font 0, size 1: every glyph, enlarged and actual size", 0, 0, 1, 1, label);
  y += 16;
  for (std::size_t i = 0; i < bitmap.size(); ++i) {
    const int col = static_cast<int>(i) % bitmapPerRow;
    const int row = static_cast<int>(i) / bitmapPerRow;
    const int gx = 10 + col * 56;
    const int gy = y + row * (8 * block + 26);
    text(canvas, gx, gy, std::to_string(bitmap[i]), 2, 0, 4, 1, label);
    enlargedGlyph(canvas, gx, gy + 10, bitmap[i], 0, block);
    const char one[1] = {static_cast<char>(bitmap[i])};
    text(canvas, gx + 44, gy + 12, std::string_view(one, 1), 0, 0, 1, 1);
  }
  y += bitmapRows * (8 * block + 26);
  const char* bitmapSamples[] = {"<Q>uitter ou <C>ontinuer ?", "The quick brown fox jumps over",
                                 "THE LAZY DOG 0123456789 !?@#$%&*()[]{}<>", "\"'`^~_|\\/+-=;:,."};
  for (const char* s : bitmapSamples) {
    text(canvas, 10, y, s, 0, 0, 1, 1);
    text(canvas, 300, y, s, 0, 0, 1, zoom);
    y += 8 * zoom + 4;
  }
  text(canvas, 10, y, "Size 2", 0, 0, 2, 1);
  y += 20;
  canvas.height = std::min(y, canvas.height);
  // Rows are stored one after another, so shortening the vector cuts only the unused bottom. The
  // width must stay as it was, and height and pixel count must change together.
  canvas.pixels.resize(static_cast<std::size_t>(canvas.width) * canvas.height);
  if (!writePng(canvas, path)) {
    std::fprintf(stderr, "font_sheet: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace fw

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "font_sheet.png";
  const int zoom = argc > 2 ? std::atoi(argv[2]) : 2;
  // atoi gives 0 for text that is not a number, so that case also falls back to 2. The upper limit
  // of 8 keeps the sheet within the fixed canvas height.
  return fw::run(path, zoom < 1 || zoom > 8 ? 2 : zoom);
}
