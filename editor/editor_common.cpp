// Pieces shared by the editor's two screens: the size-range headings, the
// placing of value texts, name and value checks, and the writing icon.
#include <charconv>
#include <cmath>
#include <string>

#include "editor/editor.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

// ---- Layout (pixels) ----------------------------------------------------

// The grid: 14 columns (the names, then the 13 size ranges) of cells 44 wide
// and 22 high from x 10 to 626.
constexpr int gridLeft = 10;
constexpr int gridRight = 626;
constexpr int gridColumns = 14;
constexpr int cellWidth = 44;
constexpr int cellHeight = 22;
constexpr int cellMargin = 2;        // a text keeps this far from the cell's lines
constexpr int valueRight = 95;       // where column 1's values end (its texts' right edge + 1)
constexpr int messageLineStep = 15;  // between the lines of a message
// A button: its field's height, its green inside from 3 rows below its top,
// its label 5 rows below its top.
constexpr int buttonHeight = 20;
constexpr int buttonInsideTop = 3;
constexpr int buttonLabelTop = 5;

}  // namespace

// Drawing and text helpers that the listing screen and the keyboard-entry screen both call, so
// grids, headings, buttons and values line up on each. The drawing calls share one current colour,
// and some callers go on with the colour a helper leaves: headings drawn right after the grid come
// out in its blue. Typed text passes through the checks here before it becomes a position name or
// a deviation, and unusable deviation text becomes 0 rather than an error. An empty cell is a
// marker value inside the table, recognised by comparison.
void drawRangeHeadings(int dy) {
  struct Heading {
    int x, y;
    const char* text;
  };
  static const Heading headings[] = {
      {56, 32, "Jusqu'à"},  {56, 42, "3"},        {64, 42, "inclus"},   {100, 35, "3 à 6"},
      {144, 35, "6 à 10"},  {188, 35, "10 à 18"}, {232, 35, "18 à 30"}, {276, 35, "30 à 50"},
      {320, 35, "50 à 80"}, {366, 35, "80-120"},  {408, 35, "120-180"}, {452, 35, "180-250"},
      {496, 35, "250-315"}, {540, 35, "315-400"}, {584, 35, "400-500"},
  };
  for (const Heading& h : headings) outTextXY(h.x, h.y + dy, toCp437(h.text));
}

void drawGridLines(int top, int rows) {
  const int bottom = top + cellHeight * rows;
  setColor(blue);
  for (int i = 0; i <= gridColumns; ++i)
    line(gridLeft + cellWidth * i, top, gridLeft + cellWidth * i, bottom);
  for (int j = 0; j <= rows; ++j)
    line(gridLeft, top + cellHeight * j, gridRight, top + cellHeight * j);
  // Each cell is a frame: the texts written in it keep one pixel of the
  // cell's colour between their glyphs and its lines.
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < gridColumns; ++i) {
      const int x1 = gridLeft + cellWidth * i;
      const int y1 = top + cellHeight * j;
      const int x2 = x1 + cellWidth;
      const int y2 = y1 + cellHeight;
      backend().boundaryDrawn({x1, y1, x2, y2},
                              {x1 + cellMargin, y1 + cellMargin, x2 - cellMargin, y2 - cellMargin});
    }
  }
}

int deviationTextX(int column, std::string_view text) {
  return cellWidth * (column - 1) + valueRight - fonts::textWidth(text, smallFont, 4);
}

void flashMessage(int x, int y, std::initializer_list<std::string_view> lines, int ms,
                  int background) {
  for (const int colour : {static_cast<int>(lightRed), background}) {
    setColor(colour);
    int lineY = y;
    for (const std::string_view line : lines) {
      outTextXY(x, lineY, line);
      lineY += messageLineStep;
    }
    if (colour == lightRed) delayMs(ms);
  }
}

void drawButton(int x, int y, int width, int barX1, int barX2, int labelX, std::string_view label,
                int labelColour) {
  drawField(x, y, width, buttonHeight);
  setColor(labelColour);
  setFillStyle(1, lightGreen);
  bar(barX1, y + buttonInsideTop, barX2, y + buttonHeight);
  outTextXY(labelX, y + buttonLabelTop, std::string(label));
}

// Only the two ends are examined, so "H7" and "js13" pass while "H" fails, one character being
// unable to be both letter and digit. The entry screen then takes the first letter's case as the
// choice between bore and shaft.
bool isAcceptedPositionName(std::string_view name) {
  if (name.empty()) return false;
  const char first = name.front();
  const char last = name.back();
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  return letter && last >= '0' && last <= '9';
}

bool isDeviationNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  int digits = 0;
  int points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.') {
      ++points;
    } else {
      return false;
    }
  }
  // Requiring a digit rejects "", "-" and "."; "5." and ".5" both pass.
  return digits > 0 && points <= 1;
}

double parseDeviationText(std::string_view text) {
  if (!isDeviationNumber(text)) return 0;
  std::size_t i = 0;
  if (text[i] == '-') ++i;
  // from_chars takes neither a lone trailing point nor a leading one on every
  // library, so the text is completed first ("1." -> "1.0", "-.5" -> "-0.5").
  std::string number(text.substr(0, i));
  std::string rest(text.substr(i));
  // The check above guarantees a digit, so rest is never empty here and front and back are valid.
  if (rest.front() == '.') rest.insert(rest.begin(), '0');
  if (rest.back() == '.') rest.push_back('0');
  number += rest;
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // A number too large for a double also gives 0.
  if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return 0;
  return value;
}

bool isUndefinedDeviation(double value) {
  // Values read back from the files carry the 40-bit rounding of their format.
  return std::fabs(value - undefinedDeviation) < 1e-9;
}

const Image& writingIcon() {
  // A diskette with a pencil, on the panel's cream; one hex digit per pixel.
  static const char* const rows[33] = {
      "77777777777777777777777777777777", "77777777777777777777777777777777",
      "77000000000000000000000000777777", "77011111188888888888888111077777",
      "77011111188888888111188111107777", "77011111188888888111188111110777",
      "77011111188888888111188111111077", "77011111188888888111188111111077",
      "77011111188888888111188111111077", "77011111188888888111188111111077",
      "77011111188888888888888111111077", "77011111188888888888888111111077",
      "77011111100000000000000111111077", "77011111111111111111111111111077",
      "77011111111111111111111111111077", "77011000000000000000000000011077",
      "770110FFFFFFFFFFFFFFFFFFFF011077", "770110FFFFFFFFFFFFFFFFFFFF011077",
      "770110FFFFFFFFFFFFFFFFFFFF011477", "770110FF9999999999999999FF014EE7",
      "770110FFFFFFFFFFFFFFFFFFFF04EE77", "770110FFFFFFFFFFFFFFFFFFFF4EE077",
      "770110FF9999999999999999F4EE1077", "770110FFFFFFFFFFFFFFFFFF4EE11077",
      "770110FFFFFFFFFFFFFFFFF4EE011077", "770110FF999999999999994EEF011077",
      "770110FFFFFFFFFFFFFFF4EEFF011077", "770110FFFFFFFFFFFFFFF0EFFF011077",
      "770110FFFFFFFFFFFFFFFFFFFF011077", "770110FFFFFFFFFFFFFFFFFFFF011077",
      "77000000000000000000000000000077", "77777777777777777777777777777777",
      "77777777777777777777777777777777",
  };
  static const Image icon = [] {
    Image image;
    image.width = 32;
    image.height = 33;
    image.pixels.reserve(32 * 33);
    for (const char* row : rows) {
      for (int x = 0; x < 32; ++x) {
        const char c = row[x];
        // '7' gives 7 and 'E' gives 14; letters must be capitals, and each row must hold 32
        // characters because the loop reads that many.
        image.pixels.push_back(static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10));
      }
    }
    return image;
  }();
  return icon;
}

}  // namespace fw
