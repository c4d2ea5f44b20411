// The two built-in fonts: metrics, cell bounds, coverage, distinct glyphs,
// direction, scaling and transparency.
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/testing.h"
#include "platform/text.h"
#include "tests/platform/platform_fixture.h"

namespace fw {
namespace {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

void collect(int x, int y, void* context) {
  static_cast<PixelSet*>(context)->insert({x, y});
}

PixelSet render(std::string_view cp437, int font, int size, int direction = 0, int x = 0,
                int y = 0) {
  PixelSet pixels;
  fonts::drawText(x, y, cp437, font, direction, size, collect, &pixels);
  return pixels;
}

PixelSet renderCode(unsigned char code, int font, int size) {
  const char c = static_cast<char>(code);
  return render(std::string_view(&c, 1), font, size);
}

struct Box {
  int minX, minY, maxX, maxY;
};

Box boundsOf(const PixelSet& pixels) {
  Box box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  for (const auto& [x, y] : pixels) {
    box.minX = std::min(box.minX, x);
    box.minY = std::min(box.minY, y);
    box.maxX = std::max(box.maxX, x);
    box.maxY = std::max(box.maxY, y);
  }
  return box;
}

// Every character the program's texts use in the small font.
std::vector<unsigned char> smallFontCodes() {
  std::vector<unsigned char> codes;
  for (int c = 32; c <= 127; ++c) codes.push_back(static_cast<unsigned char>(c));
  for (const int c : {130, 138, 133, 131, 135, 136, 137, 140, 139, 147, 151,
                      150, 144, 230, 253, 227, 231, 196, 219, 241, 242, 243, 179, 152}) {
    codes.push_back(static_cast<unsigned char>(c));
  }
  return codes;
}

std::vector<unsigned char> bitmapFontCodes() {
  std::vector<unsigned char> codes;
  for (int c = 32; c <= 126; ++c) codes.push_back(static_cast<unsigned char>(c));
  codes.push_back(219);
  return codes;
}

struct MetricsCase {
  int font;
  int size;
  int width;   // pixels of "Jeu maxi"
  int height;  // pixels
};

TEST(FontMetrics, WidthAndHeightPerFontAndSize) {
  // Font 2 at size 4: J e u 6, space 4, m 8, a x 6, i 3; other sizes scale each
  // advance by size / 4, rounded down. Font 0: 8 per character and size.
  const MetricsCase cases[] = {
      {2, 4, 45, 10}, {2, 0, 45, 10}, {2, 8, 90, 20},  {2, 2, 22, 5},   {2, 6, 67, 15},
      {0, 1, 64, 8},  {0, 0, 64, 8},  {0, 2, 128, 16}, {0, 3, 192, 24},
  };
  for (const MetricsCase& c : cases) {
    SCOPED_TRACE("font " + std::to_string(c.font) + " size " + std::to_string(c.size));
    EXPECT_EQ(fonts::textWidth("", c.font, c.size), 0);
    EXPECT_EQ(fonts::textWidth("Jeu maxi", c.font, c.size), c.width);
    EXPECT_EQ(fonts::textHeight(c.font, c.size), c.height);
    // drawText hands back the same advance, for either direction and without a plot.
    EXPECT_EQ(fonts::drawText(0, 0, "Jeu maxi", c.font, 0, c.size, nullptr, nullptr), c.width);
    PixelSet sink;
    EXPECT_EQ(fonts::drawText(0, 0, "Jeu maxi", c.font, 1, c.size, collect, &sink), c.width);
  }
}

int smallAdvance(unsigned char code) {
  const char c = static_cast<char>(code);
  return fonts::textWidth(std::string_view(&c, 1), 2, 4);
}

TEST(FontMetrics, SmallFontIsProportionalWithDigitsOfOneWidth) {
  const int normal = smallAdvance('n');
  for (const char c : std::string(".,:;'!il ")) {
    EXPECT_LT(smallAdvance(c), normal) << "'" << c << "' is not narrow";
  }
  EXPECT_LT(smallAdvance('j'), normal);
  for (const char c : std::string("mwMW")) {
    EXPECT_GT(smallAdvance(c), normal) << "'" << c << "' is not wide";
  }
  for (const char c : std::string("0123456789")) {
    EXPECT_EQ(smallAdvance(c), smallAdvance('0')) << "digit " << c;
  }
  // Columns of numbers align: same count of digits, same width, whatever the digits.
  EXPECT_EQ(fonts::textWidth("-1072.5", 2, 4), fonts::textWidth("-8888.8", 2, 4));
  // A text is as wide as the sum of its characters: "10.5" is 6 + 6 + 3 + 6.
  EXPECT_EQ(fonts::textWidth("10.5", 2, 4), 21);
}

TEST(FontShapes, ZeroIsAnOvalNarrowerThanOWithoutASlash) {
  const Box zero = boundsOf(renderCode('0', 2, 4));
  const Box capitalO = boundsOf(renderCode('O', 2, 4));
  EXPECT_LT(zero.maxX - zero.minX, capitalO.maxX - capitalO.minX);
  // Nothing inside the oval: the middle row holds only its two sides.
  int inside = 0;
  for (const auto& [x, y] : renderCode('0', 2, 4))
    if (y == 4 && x > zero.minX && x < zero.maxX) ++inside;
  EXPECT_EQ(inside, 0);
}

TEST(FontShapes, Code127IsATriangle) {
  // Drawn as the interference sign: an apex on the cap line, a full-width base on
  // the baseline, and on each row in between exactly two sides that come closer
  // going up.
  const PixelSet delta = renderCode(127, 2, 4);
  const Box box = boundsOf(delta);
  EXPECT_EQ(box.minY, 1);
  EXPECT_EQ(box.maxY, 7);
  int baseWidth = 0;
  for (const auto& [x, y] : delta)
    if (y == 7) ++baseWidth;
  EXPECT_EQ(baseWidth, box.maxX - box.minX + 1);
  int previousSpan = box.maxX - box.minX;
  for (int row = 6; row >= 2; --row) {
    int left = 1 << 20;
    int right = -1;
    for (const auto& [x, y] : delta) {
      if (y != row) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    ASSERT_GE(right, 0) << "row " << row << " is empty";
    EXPECT_LE(right - left, previousSpan) << "row " << row;
    previousSpan = right - left;
  }
  int apex = 0;
  for (const auto& [x, y] : delta)
    if (y == 1) ++apex;
  EXPECT_EQ(apex, 1);
}

TEST(FontCoverage, EveryCharacterOfTheTextsHasAVisibleGlyph) {
  for (const unsigned char code : smallFontCodes()) {
    SCOPED_TRACE("small font code " + std::to_string(code));
    EXPECT_TRUE(fonts::hasGlyph(2, code));
    EXPECT_EQ(renderCode(code, 2, 4).empty(), code == ' ');
  }
  for (const unsigned char code : bitmapFontCodes()) {
    SCOPED_TRACE("bitmap font code " + std::to_string(code));
    EXPECT_TRUE(fonts::hasGlyph(0, code));
    EXPECT_EQ(renderCode(code, 0, 1).empty(), code == ' ');
  }
}

TEST(FontCoverage, CodesWithoutGlyphDrawBlankButAdvance) {
  const int codes[] = {0, 1, 31, 128, 200, 255};
  for (const int code : codes) {
    SCOPED_TRACE("code " + std::to_string(code));
    for (const int font : {0, 2}) {
      EXPECT_FALSE(fonts::hasGlyph(font, static_cast<unsigned char>(code)));
      EXPECT_TRUE(renderCode(static_cast<unsigned char>(code), font, 4).empty());
    }
    const std::string text = std::string("A") + static_cast<char>(code) + "B";
    EXPECT_EQ(fonts::drawText(0, 0, text, 2, 0, 4, nullptr, nullptr), 18);
    // The glyph after the blank lands 6 pixels further on.
    PixelSet expected = render("A", 2, 4);
    expected.merge(render("B", 2, 4, 0, 12));
    EXPECT_EQ(render(text, 2, 4), expected);
  }
  EXPECT_FALSE(fonts::hasGlyph(0, 127));  // the house exists in the small font only
  EXPECT_FALSE(fonts::hasGlyph(0, 130));
}

TEST(FontCoverage, DistinctCharactersDrawDifferently) {
  struct FontCase {
    int font;
    int size;
    std::vector<unsigned char> codes;
  };
  const FontCase cases[] = {{2, 4, smallFontCodes()}, {0, 1, bitmapFontCodes()}};
  for (const FontCase& c : cases) {
    std::vector<PixelSet> shapes;
    for (const unsigned char code : c.codes) shapes.push_back(renderCode(code, c.font, c.size));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      for (std::size_t j = i + 1; j < shapes.size(); ++j) {
        EXPECT_NE(shapes[i], shapes[j]) << "font " << c.font << ": codes " << int(c.codes[i])
                                        << " and " << int(c.codes[j]) << " look the same";
      }
    }
  }
}

TEST(FontCells, EveryGlyphStaysInsideItsCell) {
  struct CellCase {
    int font;
    int size;
    int gap;  // blank pixel columns an ordinary glyph leaves at the end of its cell (below
              // size 4 the cell is too narrow for a gap)
  };
  const CellCase cases[] = {{2, 4, 1}, {2, 0, 1}, {2, 8, 3}, {2, 5, 1}, {2, 6, 2},
                            {2, 3, 0}, {2, 2, 0}, {2, 1, 0}, {0, 1, 1}, {0, 2, 2}};
  for (const CellCase& c : cases) {
    const int height = fonts::textHeight(c.font, c.size);
    for (int code = 0; code < 256; ++code) {
      const auto u = static_cast<unsigned char>(code);
      const char one = static_cast<char>(u);
      const int advance = fonts::textWidth(std::string_view(&one, 1), c.font, c.size);
      const int lastGlyphColumn = advance - 1 - c.gap;
      const bool spansCell = u == 219 || (c.font == 2 && u == 196);
      for (const auto& [x, y] : renderCode(u, c.font, c.size)) {
        ASSERT_TRUE(x >= 0 && y >= 0 && x < advance && y < height)
            << "font " << c.font << " size " << c.size << " code " << code << " pixel (" << x
            << ", " << y << ")";
        if (!spansCell) {
          ASSERT_LE(x, lastGlyphColumn) << "font " << c.font << " size " << c.size << " code "
                                        << code << " fills the gap column";
        }
      }
    }
  }
}

TEST(FontCells, SmallFontGlyphsSitOnTheirRows) {
  struct RowCase {
    std::string chars;
    int top;     // first row used
    int bottom;  // last row used
  };
  const RowCase cases[] = {
      {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 1, 7},  // capitals and digits, 7 pixels
      {"acemnorsuvwxz", 3, 7},                        // x-height
      {"bdhkl", 1, 7},                                // ascenders
      {"gpqy", 3, 9},                                 // descenders
  };
  for (const RowCase& c : cases) {
    for (const char ch : c.chars) {
      const Box box = boundsOf(render(std::string(1, ch), 2, 4));
      EXPECT_EQ(box.minY, c.top) << ch;
      EXPECT_EQ(box.maxY, c.bottom) << ch;
    }
  }
  // Accented small letters carry their accent above the x-height.
  for (const char* accented : {"é", "è", "à", "â", "ê", "ë", "î", "ï", "ô", "ù", "û", "ÿ", "É"}) {
    EXPECT_LE(boundsOf(render(toCp437(accented), 2, 4)).minY, 1) << accented;
  }
}

TEST(FontCells, LinesAndBarsJoinAcrossCells) {
  struct RunCase {
    unsigned char code;
    int size;
  };
  const RunCase cases[] = {{196, 4}, {196, 0}, {196, 8}, {196, 5}, {219, 4}, {219, 8}, {219, 3}};
  for (const RunCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code) + " size " + std::to_string(c.size));
    const std::string run(13, static_cast<char>(c.code));
    const PixelSet pixels = render(run, 2, c.size, 0, 40, 30);
    const int width = fonts::textWidth(run, 2, c.size);
    const Box box = boundsOf(pixels);
    EXPECT_EQ(box.minX, 40);
    EXPECT_EQ(box.maxX, 40 + width - 1);
    // Every column of the run is covered: no gap between cells.
    for (int x = box.minX; x <= box.maxX; ++x) {
      const bool covered =
          std::any_of(pixels.begin(), pixels.end(), [x](const Pixel& p) { return p.first == x; });
      ASSERT_TRUE(covered) << "gap at column " << x;
    }
    if (c.code == 196) {
      EXPECT_EQ(box.minY, box.maxY);  // one straight line
      EXPECT_EQ(static_cast<int>(pixels.size()), width);
    } else {
      const int height = fonts::textHeight(2, c.size);
      EXPECT_EQ(static_cast<int>(pixels.size()), width * height);  // a solid bar
      EXPECT_EQ(box.minY, 30);
      EXPECT_EQ(box.maxY, 30 + height - 1);
    }
  }
  // The full block of the bitmap font is solid too.
  EXPECT_EQ(render("\xdb\xdb", 0, 1).size(), 2u * 64u);
  // The entry cursor bar runs over the whole cell height.
  const Box bar = boundsOf(render("\xb3", 2, 4));
  EXPECT_EQ(bar.minY, 0);
  EXPECT_EQ(bar.maxY, 9);
  EXPECT_EQ(render("\xb3", 2, 4).size(), 10u);
}

TEST(FontDirection, VerticalIsTheCounterClockwiseTurnOfHorizontal) {
  struct DirectionCase {
    int font;
    int size;
    std::string text;
  };
  const DirectionCase cases[] = {
      {2, 4, toCp437("Valeurs en µ")},
      {2, 0, "Jeu maxi"},
      {2, 8, "09h05mn07"},
      {0, 1, "<Q>uitter"},
      {0, 2, "Ok"},
  };
  constexpr int x0 = 12;
  constexpr int y0 = 300;
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.text);
    PixelSet turned;
    for (const auto& [x, y] : render(c.text, c.font, c.size, 0, 0, 0)) {
      turned.insert({x0 + y, y0 - x});
    }
    const PixelSet vertical = render(c.text, c.font, c.size, 1, x0, y0);
    EXPECT_EQ(vertical, turned);
    // It reads upwards from the point and lies in the columns to its right.
    const Box box = boundsOf(vertical);
    EXPECT_GE(box.minX, x0);
    EXPECT_LE(box.maxY, y0);
    EXPECT_GT(box.minY, y0 - fonts::textWidth(c.text, c.font, c.size));
  }
}

TEST(FontScaling, SizeZeroIsTheNormalSize) {
  EXPECT_EQ(render("CALCULER 0.5 µm"_cp, 2, 0), render("CALCULER 0.5 µm"_cp, 2, 4));
  EXPECT_EQ(render("<Q>", 0, 0), render("<Q>", 0, 1));
}

TEST(FontScaling, SmallFontStrokesScaleWithTheSize) {
  // Doubling the size doubles each glyph's extent; the last grid column and row
  // map to the last pixel of the larger cell.
  const auto doubled = [](int v, int cellLength) {
    return v == cellLength - 1 ? 2 * v + 1 : 2 * v;
  };
  for (const char ch : std::string("AHMgy0479.-=/")) {
    SCOPED_TRACE(std::string(1, ch));
    const Box normal = boundsOf(render(std::string(1, ch), 2, 4));
    const Box large = boundsOf(render(std::string(1, ch), 2, 8));
    EXPECT_EQ(large.minX, doubled(normal.minX, 6));
    EXPECT_EQ(large.maxX, doubled(normal.maxX, 6));
    EXPECT_EQ(large.minY, doubled(normal.minY, 10));
    EXPECT_EQ(large.maxY, doubled(normal.maxY, 10));
  }
  // Strokes stay lines: a vertical stroke of 'I' 7 pixels long becomes 13 long, 1 wide.
  PixelSet column;
  for (const auto& p : render("I", 2, 8))
    if (p.first == 2) column.insert(p);
  EXPECT_EQ(column.size(), 13u);
}

TEST(FontScaling, BitmapFontPixelsBecomeBlocks) {
  for (const int size : {2, 3}) {
    PixelSet expected;
    for (const auto& [x, y] : render("<C>ontinuer ?", 0, 1)) {
      for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) expected.insert({x * size + dx, y * size + dy});
    }
    EXPECT_EQ(render("<C>ontinuer ?", 0, size), expected) << "size " << size;
  }
}

class FontTransparency : public test::PlatformTest {
 protected:
  // A fresh surface with a magenta bar to write on.
  void prepare() {
    PlatformTest::SetUp();
    setFillStyle(1, magenta);
    bar(100, 100, 300, 140);
  }
};

TEST_F(FontTransparency, OnlyGlyphPixelsChangeOnTheSurface) {
  struct StyleCase {
    int font;
    int size;
    int direction;
  };
  const StyleCase cases[] = {{2, 4, 0}, {0, 1, 0}, {2, 4, 1}};
  for (const StyleCase& c : cases) {
    prepare();
    const std::string text = "Serrage diamétral ─"_cp;
    const int x = 110;
    const int y = c.direction == 1 ? 138 : 110;
    const PixelSet glyphPixels = render(text, c.font, c.size, c.direction, x, y);
    setColor(yellow);
    setTextStyle(c.font, c.direction, c.size);
    outTextXY(x, y, text);
    for (int py = 95; py <= 145; ++py) {
      for (int px = 95; px <= 305; ++px) {
        const bool inBar = px >= 100 && px <= 300 && py >= 100 && py <= 140;
        const int expected = glyphPixels.count({px, py}) ? yellow : (inBar ? magenta : black);
        ASSERT_EQ(getPixel(px, py), expected) << "(" << px << ", " << py << ")";
      }
    }
  }
}

}  // namespace
}  // namespace fw
