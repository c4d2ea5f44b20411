// The surface operations: palette, corners, lines, arcs, fills, text, images.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/contrast.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "tests/platform/platform_fixture.h"

namespace fw::test {
namespace {

using GraphicsTest = PlatformTest;

// A primary colour that is present gives 42, and the bright half adds 21 to all three channels, so
// lightRed is 42 + 21, 0 + 21, 0 + 21 = 63, 21, 21. Brown breaks the rule: dark yellow would be
// 42, 42, 0, but its green is halved to 21.
TEST(Palette, DefaultColoursFollowTheRgbiRule) {
  struct Case {
    int index;
    int red6, green6, blue6;
  };
  const Case cases[] = {
      {black, 0, 0, 0},         {blue, 0, 0, 42},
      {green, 0, 42, 0},        {cyan, 0, 42, 42},
      {red, 42, 0, 0},          {magenta, 42, 0, 42},
      {brown, 42, 21, 0},       {lightGrey, 42, 42, 42},
      {darkGrey, 21, 21, 21},   {lightBlue, 21, 21, 63},
      {lightGreen, 21, 63, 21}, {lightCyan, 21, 63, 63},
      {lightRed, 63, 21, 21},   {lightMagenta, 63, 21, 63},
      {yellow, 63, 63, 21},     {white, 63, 63, 63},
  };
  for (const Case& c : cases) {
    const PaletteEntry entry = defaultPaletteEntry(c.index);
    EXPECT_EQ(entry.red6, c.red6) << "colour " << c.index;
    EXPECT_EQ(entry.green6, c.green6) << "colour " << c.index;
    EXPECT_EQ(entry.blue6, c.blue6) << "colour " << c.index;
  }
}

// The pairs fit v6 * 4 plus the top two bits of v6 moved to the bottom: 21 gives 84 + 1 = 85 and
// 62 gives 248 + 3 = 251. Plain multiplication by 4 would stop at 252, and full white would never
// reach 255.
TEST(Palette, SixBitChannelsExpandToEightBits) {
  const std::pair<int, int> cases[] = {{0, 0},    {1, 4},    {8, 32},   {21, 85},
                                       {30, 121}, {42, 170}, {62, 251}, {63, 255}};
  for (auto [v6, v8] : cases) EXPECT_EQ(expand6to8(v6), v8) << "v6 = " << v6;
}

TEST_F(GraphicsTest, SetRgbPaletteKeepsTheSixHighBits) {
  // Start-up programs cream and near black; the adapter keeps 62, 62, 30 and 8, 8, 8.
  setRGBPalette(lightGrey, 248, 248, 123);
  // The two low bits are dropped, not rounded: 34 / 4 is 8.5 and is kept as 8, just as 123 / 4 is
  // 30.75 and is kept as 30.
  setRGBPalette(cyan, 34, 34, 34);
  EXPECT_EQ(graphics.palette[lightGrey].red6, 62);
  EXPECT_EQ(graphics.palette[lightGrey].green6, 62);
  EXPECT_EQ(graphics.palette[lightGrey].blue6, 30);
  EXPECT_EQ(graphics.palette[cyan].red6, 8);
  // Reading back gives the stored value expanded, not the one passed in: 123 became 30 and returns
  // as 121. The extra parentheses stop the preprocessor from splitting the macro's arguments at
  // the commas inside the braces.
  EXPECT_EQ((paletteRgb(lightGrey)), (std::array<std::uint8_t, 3>{251, 251, 121}));
  EXPECT_EQ((paletteRgb(cyan)), (std::array<std::uint8_t, 3>{32, 32, 32}));
  // Out of range indices change nothing.
  const auto before = graphics.palette;
  // 16 and -1 are the first indices on either side of the valid range 0 to 15.
  setRGBPalette(16, 1, 2, 3);
  setRGBPalette(-1, 1, 2, 3);
  // Comparing the whole table also catches a bad index that was wrapped or clamped onto a valid
  // entry.
  EXPECT_EQ(std::memcmp(&before, &graphics.palette, sizeof before), 0);
}

TEST_F(GraphicsTest, BarAndRectangleIncludeBothCorners) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Given either way round, the same inclusive rectangle.
  const Case cases[] = {{10, 20, 30, 25}, {30, 25, 10, 20}, {30, 20, 10, 25}};
  for (const Case& c : cases) {
    // Starts each case on a black surface, so the counts below belong to one shape only. It also
    // resets the colours, so these must be set after it.
    initGraphics();
    setFillStyle(1, yellow);
    bar(c.x1, c.y1, c.x2, c.y2);
    // Columns 10 to 30 are 21 and rows 20 to 25 are 6, both ends included. Leaving out the far
    // corner would give 20 * 5.
    EXPECT_EQ(countColour(yellow), 21 * 6);
    EXPECT_EQ(getPixel(10, 20), yellow);
    EXPECT_EQ(getPixel(30, 25), yellow);
    EXPECT_EQ(getPixel(31, 25), black);
    EXPECT_EQ(getPixel(30, 26), black);
    EXPECT_EQ(getPixel(9, 20), black);

    initGraphics();
    setColor(red);
    rectangle(c.x1, c.y1, c.x2, c.y2);
    // Two full rows of 21, plus two sides of 4 for rows 21 to 24, so that the corners are counted
    // once.
    EXPECT_EQ(countColour(red), 2 * 21 + 2 * 4);
    EXPECT_EQ(getPixel(10, 20), red);
    EXPECT_EQ(getPixel(30, 25), red);
    EXPECT_EQ(getPixel(20, 22), black);
  }
}

TEST_F(GraphicsTest, DrawingIsClippedToTheSurface) {
  setFillStyle(1, green);
  bar(-100, -100, 2000, 2000);
  EXPECT_EQ(countColour(green), 640 * 480);
  setColor(blue);
  line(-50, 240, 700, 240);
  EXPECT_EQ(countColour(blue), 640);
  // The surface has no red yet, so a pixel that wrapped onto a neighbouring row instead of being
  // dropped would show in the count.
  putPixel(-1, 0, red);
  putPixel(640, 0, red);
  putPixel(0, 480, red);
  EXPECT_EQ(countColour(red), 0);
  // Reads outside the surface give 0 even though the whole edge is green by now, so the result
  // cannot come from a nearby pixel.
  EXPECT_EQ(getPixel(-1, 5), 0);
  EXPECT_EQ(getPixel(5, 480), 0);
  EXPECT_EQ(getMaxX(), 639);
  EXPECT_EQ(getMaxY(), 479);
}

TEST_F(GraphicsTest, LinesAreSolidOnePixelAndSymmetric) {
  struct Case {
    int x1, y1, x2, y2;
    int pixels;  // 1 + the larger of |dx|, |dy|
  };
  const Case cases[] = {
      {10, 10, 10, 10, 1},      {10, 10, 50, 10, 41},      {10, 10, 10, 50, 41},
      {10, 10, 50, 50, 41},     {10, 50, 50, 10, 41},      {0, 0, 639, 479, 640},
      {100, 100, 107, 130, 31}, {300, 200, 200, 203, 101},
  };
  for (const Case& c : cases) {
    initGraphics();
    setColor(white);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(countColour(white), c.pixels) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    EXPECT_EQ(getPixel(c.x1, c.y1), white);
    EXPECT_EQ(getPixel(c.x2, c.y2), white);
    // Keeps the whole surface, since equal pixel counts would not show a different path. Where a
    // slanted line has to round, it must choose the same pixels from either end.
    const auto forwards = graphics.pixels;
    initGraphics();
    setColor(white);
    line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_TRUE(forwards == graphics.pixels) << "reversed line differs";
  }
}

TEST_F(GraphicsTest, LineLeavesThePositionAndLineToMovesIt) {
  moveTo(5, 6);
  setColor(white);
  line(100, 100, 200, 200);
  EXPECT_EQ(getX(), 5);
  EXPECT_EQ(getY(), 6);
  lineTo(20, 6);
  EXPECT_EQ(getX(), 20);
  EXPECT_EQ(getY(), 6);
  // Columns 5 to 20 are 16 pixels: lineTo draws both its starting point and its end.
  EXPECT_EQ(countColour(white, 5, 6, 20, 6), 16);
  moveRel(-10, 4);
  EXPECT_EQ(getX(), 10);
  EXPECT_EQ(getY(), 10);
}

TEST_F(GraphicsTest, EllipseArcsRunCounterClockwiseFromThreeOClock) {
  const int cx = 320, cy = 240, rx = 60, ry = 40;
  // The four axis points of the ellipse: right (0), top (90), left (180), bottom (270).
  struct Point {
    int x, y;
  };
  // y grows downwards on the surface, so 90 degrees, the top, is at cy - ry.
  const Point axis[4] = {{cx + rx, cy}, {cx, cy - ry}, {cx - rx, cy}, {cx, cy + ry}};
  struct Case {
    int start, end;
    bool right, top, left, bottom;
  };
  // Angles are in degrees and both ends belong to the arc, so 0 to 90 touches right and top. An
  // end smaller than the start runs on through 360: 350 to 10 covers 20 degrees around the right
  // point, not the other 340.
  const Case cases[] = {
      {0, 360, true, true, true, true},     {0, 90, true, true, false, false},
      {90, 180, false, true, true, false},  {180, 270, false, false, true, true},
      {270, 45, true, false, false, true},  // wraps through 360
      {350, 10, true, false, false, false}, {45, 135, false, true, false, false},
  };
  for (const Case& c : cases) {
    initGraphics();
    setColor(white);
    ellipse(cx, cy, c.start, c.end, rx, ry);
    const bool expected[4] = {c.right, c.top, c.left, c.bottom};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(getPixel(axis[i].x, axis[i].y) == white, expected[i])
          << "arc " << c.start << ".." << c.end << ", axis point " << i * 90;
    }
    // Nothing outside the bounding box, nothing at the centre.
    EXPECT_EQ(countColour(white) - countColour(white, cx - rx, cy - ry, cx + rx, cy + ry), 0);
    EXPECT_EQ(getPixel(cx, cy), black);
  }
}

TEST_F(GraphicsTest, WholeEllipseIsAThinClosedCurve) {
  setColor(white);
  ellipse(200, 200, 0, 360, 50, 30);
  // Each row strictly inside crosses the curve exactly twice (one run each side).
  for (int y = 171; y <= 229; ++y) {
    // Counts white pixels whose left neighbour is not white, so a flat stretch several pixels wide
    // is one crossing. Rows 170 and 230 are left out because the curve closes there and the two
    // sides merge into one run.
    int runs = 0;
    for (int x = 140; x <= 260; ++x) {
      if (getPixel(x, y) == white && getPixel(x - 1, y) != white) ++runs;
    }
    EXPECT_EQ(runs, 2) << "row " << y;
  }
  // A circle's points keep within half a pixel of the radius.
  initGraphics();
  setColor(white);
  ellipse(300, 300, 0, 360, 25, 25);
  for (int y = 270; y <= 330; ++y) {
    for (int x = 270; x <= 330; ++x) {
      if (getPixel(x, y) != white) continue;
      const double r = std::hypot(x - 300, y - 300);
      EXPECT_NEAR(r, 25.0, 0.75) << x << "," << y;
    }
  }
}

// A zero radius flattens the curve to a line through the centre: 10 pixels each way plus the
// centre is 21. With both radii zero only the centre is left.
TEST_F(GraphicsTest, DegenerateEllipsesDrawLines) {
  setColor(white);
  ellipse(100, 100, 0, 360, 0, 10);
  EXPECT_EQ(countColour(white), 21);
  initGraphics();
  setColor(white);
  ellipse(100, 100, 0, 360, 10, 0);
  EXPECT_EQ(countColour(white), 21);
  initGraphics();
  setColor(white);
  ellipse(100, 100, 0, 360, 0, 0);
  EXPECT_EQ(countColour(white), 1);
}

TEST_F(GraphicsTest, FloodFillStopsAtTheBorderColour) {
  setColor(blue);
  rectangle(100, 100, 200, 150);
  // Inner obstacles of other colours are filled over; only the border stops it.
  setColor(red);
  line(120, 110, 180, 110);
  setFillStyle(1, yellow);
  floodFill(150, 130, blue);
  // The inside is columns 101 to 199 by rows 101 to 149. The red line lies within it, so the full
  // count holds only if its pixels were replaced too.
  EXPECT_EQ(countColour(yellow), 99 * 49);
  EXPECT_EQ(countColour(blue), 2 * 101 + 2 * 49);
  EXPECT_EQ(getPixel(99, 120), black);
  EXPECT_EQ(getPixel(201, 120), black);
}

TEST_F(GraphicsTest, FloodFillCases) {
  struct Case {
    const char* name;
    int seedX, seedY;
    int fillColour;
    int expectedFilled;  // pixels of the fill colour afterwards
  };
  // A ring: rectangle (100,100)-(300,200) and a diamond inside, both blue.
  auto scene = [] {
    initGraphics();
    setColor(blue);
    rectangle(100, 100, 300, 200);
    line(200, 120, 240, 150);
    line(240, 150, 200, 180);
    line(200, 180, 160, 150);
    line(160, 150, 200, 120);
  };
  scene();
  // The size of the diamond's inside is measured by a first fill, because it depends on how the
  // slanted lines are rounded. The cases and the ring check below use it as their reference.
  int diamondInside = 0;
  {
    setFillStyle(1, green);
    floodFill(200, 150, blue);
    diamondInside = countColour(green);
  }
  ASSERT_GT(diamondInside, 0);
  // The -1 is never compared: the black case takes its own branch below, because black pixels
  // outside the rectangle count as well.
  const Case cases[] = {
      {"inside the diamond", 200, 150, green, diamondInside},
      {"seed on the border", 100, 150, green, 0},
      {"seed outside the surface", -5, 150, green, 0},
      // The fill colour is the colour already there (black): still ends.
      {"fill with the existing colour", 110, 110, black, -1},
  };
  for (const Case& c : cases) {
    scene();
    const int blueBefore = countColour(blue);
    setFillStyle(1, c.fillColour);
    floodFill(c.seedX, c.seedY, blue);
    if (c.fillColour == black) {
      // Black on black leaves no visible mark of where the fill has been, so one that looked only
      // for the border colour would never end.
      EXPECT_EQ(countColour(black), 640 * 480 - blueBefore) << c.name;
    } else {
      EXPECT_EQ(countColour(c.fillColour), c.expectedFilled) << c.name;
    }
    EXPECT_EQ(countColour(blue), blueBefore) << c.name;
  }
  // The ring between the two: everything in the rectangle but the diamond.
  scene();
  setFillStyle(1, yellow);
  floodFill(110, 110, blue);
  // Ring, diamond outline and diamond inside must add up to the rectangle's inside, 199 by 99. If
  // the fill slipped diagonally between the outline's pixels, the diamond's inside would be
  // counted twice, so it must spread through sides, not corners.
  EXPECT_EQ(countColour(yellow) + diamondInside + countColour(blue, 101, 101, 299, 199), 199 * 99);
  EXPECT_EQ(getPixel(50, 50), black);
}

TEST_F(GraphicsTest, FloodFillOfTheWholeScreenWorksWithoutRecursion) {
  // A maze of vertical walls with alternating gaps: a long winding region.
  setColor(blue);
  // Walls at odd multiples of 4 are open at the bottom row, those at even multiples at the top
  // row. The only way through goes down one corridor and up the next, some 160 times 480 rows, far
  // too deep for one call per pixel.
  for (int x = 4; x < 640; x += 4) {
    if ((x / 4) % 2 == 0) {
      line(x, 1, x, 479);
    } else {
      line(x, 0, x, 478);
    }
  }
  setFillStyle(1, white);
  floodFill(0, 0, blue);
  EXPECT_EQ(countColour(black), 0);
}

TEST_F(GraphicsTest, TextIsTransparentAndPlacedByItsTopLeft) {
  setFillStyle(1, cyan);
  bar(0, 0, 639, 479);
  setTextStyle(smallFont, horizontalDir, 4);
  setColor(white);
  const std::string text = "Jeu maxi";
  outTextXY(100, 50, text);
  const int width = textWidth(text);
  const int height = textHeight(text);
  EXPECT_EQ(width, 45);  // J e u 6, space 4, m 8, a x 6, i 3
  EXPECT_EQ(width, fonts::textWidth(text, smallFont, 4));
  EXPECT_EQ(height, fonts::textHeight(smallFont, 4));
  // Some pixels drawn, none outside the text box, the background left alone.
  EXPECT_GT(countColour(white, 100, 50, 100 + width - 1, 50 + height - 1), 0);
  EXPECT_EQ(countColour(white), countColour(white, 100, 50, 100 + width - 1, 50 + height - 1));
  // Only two colours may remain, so no box is painted behind the letters.
  EXPECT_EQ(countColour(cyan) + countColour(white), 640 * 480);
}

TEST_F(GraphicsTest, OutTextAdvancesThePositionByTheTextWidth) {
  struct Case {
    int font, direction, size;
    const char* text;
    int dx, dy;  // expected move of the current position
  };
  const Case cases[] = {
      {smallFont, horizontalDir, 4, "abc", 18, 0}, {smallFont, horizontalDir, 0, "abcd", 24, 0},
      {bitmapFont, horizontalDir, 1, "ab", 16, 0}, {bitmapFont, horizontalDir, 2, "ab", 32, 0},
      {smallFont, verticalDir, 4, "abc", 0, -18},
  };
  for (const Case& c : cases) {
    initGraphics();
    setTextStyle(c.font, c.direction, c.size);
    // Has to follow initGraphics, which puts the position back to 0, 0.
    moveTo(100, 200);
    outText(c.text);
    // Size 0 counts as the normal size, so "abcd" moves 4 * 6 = 24. Vertical text reads upwards,
    // so "abc" takes its 18 pixels off y and leaves x alone.
    EXPECT_EQ(getX(), 100 + c.dx) << c.text << " font " << c.font << " size " << c.size;
    EXPECT_EQ(getY(), 200 + c.dy) << c.text << " font " << c.font << " size " << c.size;
  }
}

TEST_F(GraphicsTest, TextReachesTheBackendWithItsStyle) {
  // Only textDrawn does anything here; the other overrides are there so that the class can be
  // instantiated.
  struct Recorder final : Backend {
    struct Entry {
      int x, y, colour, font, direction, size;
      std::string text;
    };
    std::vector<Entry> entries;
    void present() override {}
    void pumpInput() override {}
    std::int64_t nowMs() override { return 0; }
    void sleepMs(int) override {}
    void waitForInput() override {}
    void textDrawn(int x, int y, int colour, int font, int direction, int size,
                   std::string_view text) override {
      // Copies the text, since a string_view does not own its characters and the entries are read
      // after the call has returned.
      entries.push_back({x, y, colour, font, direction, size, std::string(text)});
    }
  } recorder;
  setBackend(&recorder);
  setColor(lightRed);
  setTextStyle(smallFont, verticalDir, 4);
  outTextXY(12, 34, "Sécurité"_cp);
  setTextStyle(bitmapFont, horizontalDir, 1);
  moveTo(7, 8);
  outText("OK");
  // Detaches the recorder before the first ASSERT, which may leave the test early: the recorder is
  // a local, and the backend pointer must not outlive it.
  setBackend(nullptr);
  ASSERT_EQ(recorder.entries.size(), 2u);
  const auto& first = recorder.entries[0];
  EXPECT_EQ(first.x, 12);
  EXPECT_EQ(first.y, 34);
  EXPECT_EQ(first.colour, lightRed);
  EXPECT_EQ(first.font, smallFont);
  EXPECT_EQ(first.direction, verticalDir);
  EXPECT_EQ(first.size, 4);
  // The backend receives the CP437 bytes as drawn, not UTF-8.
  EXPECT_EQ(first.text, "Sécurité"_cp);
  EXPECT_EQ(recorder.entries[1].x, 7);
  EXPECT_EQ(recorder.entries[1].font, bitmapFont);
}

// The projector palette, with the program's cream panel and near-black shadow.
TEST_F(GraphicsTest, StrongContrastDrawsLegibleTextColours) {
  setRGBPalette(lightGrey, 248, 248, 123);
  setRGBPalette(cyan, 34, 34, 34);
  EXPECT_NEAR(contrastRatio(black, white), 21.0, 0.01);
  EXPECT_NEAR(contrastRatio(lightRed, lightCyan), contrastRatio(lightCyan, lightRed), 1e-12);
  struct Case {
    int colour, background, drawn;
  };
  for (const Case c : {Case{lightRed, lightCyan, red}, Case{lightRed, lightGrey, red},
                       Case{lightRed, lightGreen, red}, Case{lightMagenta, white, magenta},
                       Case{lightMagenta, lightGrey, magenta}, Case{darkGrey, lightMagenta, black},
                       Case{yellow, lightMagenta, blue}, Case{lightGreen, lightMagenta, blue},
                       // Legible already, or an eraser in the background's colour: kept.
                       Case{darkGrey, lightGrey, darkGrey}, Case{yellow, blue, yellow},
                       Case{lightGrey, lightGrey, lightGrey},
                       // On a dark background the lighter twin, or white.
                       Case{red, black, lightRed}, Case{blue, black, white}}) {
    EXPECT_EQ(legibleTextColour(c.colour, c.background), c.drawn)
        << c.colour << " on " << c.background;
    EXPECT_GE(contrastRatio(legibleTextColour(c.colour, c.background), c.background),
              c.colour == c.background ? 1.0 : legibleContrast)
        << c.colour << " on " << c.background;
  }

  // Off, the text keeps its colour; on, it takes the legible one, on the
  // surface as in what the backend hears.
  struct Recorder final : Backend {
    std::vector<int> colours;
    void present() override {}
    void pumpInput() override {}
    std::int64_t nowMs() override { return 0; }
    void sleepMs(int) override {}
    void waitForInput() override {}
    void textDrawn(int, int, int colour, int, int, int, std::string_view) override {
      colours.push_back(colour);
    }
  } recorder;
  setBackend(&recorder);
  setFillStyle(1, lightCyan);
  bar(0, 0, 639, 479);
  setTextStyle(smallFont, horizontalDir, 4);
  setColor(lightRed);
  outTextXY(10, 10, "94 µ"_cp);
  textContrast.strong = true;
  outTextXY(10, 30, "94 µ"_cp);
  textContrast.strong = false;
  setBackend(nullptr);
  EXPECT_EQ(recorder.colours, (std::vector<int>{lightRed, red}));
  EXPECT_GT(countColour(lightRed, 10, 10, 40, 19), 0);
  EXPECT_EQ(countColour(red, 10, 10, 40, 19), 0);
  EXPECT_GT(countColour(red, 10, 30, 40, 39), 0);
  EXPECT_EQ(countColour(lightRed, 10, 30, 40, 39), 0);
}

TEST_F(GraphicsTest, GetImageAndPutImageRoundTrip) {
  for (int y = 0; y < 480; ++y) {
    // Neighbours differ by 7 across and 3 down, modulo 16, so an image put back one pixel or one
    // row off would not match.
    for (int x = 0; x < 640; ++x) putPixel(x, y, (x * 7 + y * 3) % 16);
  }
  const Image saved = getImage(100, 50, 139, 69);
  EXPECT_EQ(saved.width, 40);
  EXPECT_EQ(saved.height, 20);
  // One byte per pixel plus 4 more: 804 for this 40 by 20 area.
  EXPECT_EQ(imageSize(100, 50, 139, 69), 4u + 40u * 20u);
  const auto original = graphics.pixels;
  setFillStyle(1, black);
  bar(100, 50, 139, 69);
  putImage(100, 50, saved);
  // Compares the full surface, so a write outside the rectangle would fail as well.
  EXPECT_TRUE(original == graphics.pixels);
  // Copy mode: colour 0 in the image overwrites too.
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  Image zeros{3, 2, std::vector<std::uint8_t>(6, 0)};
  putImage(10, 10, zeros);
  EXPECT_EQ(countColour(black), 6);
  EXPECT_EQ(getPixel(12, 11), black);
}

TEST_F(GraphicsTest, PutImageIsClippedAtEveryEdge) {
  Image block{10, 10, std::vector<std::uint8_t>(100, red)};
  struct Case {
    int x, y;
    int visible;
  };
  // Visible pixels are the columns left times the rows left: at -5, 100 it is 5 * 10, at 100, -7
  // it is 10 * 3, at 636, 476 it is 4 * 4.
  const Case cases[] = {{-5, 100, 50}, {635, 100, 50}, {100, -7, 30}, {100, 475, 50},
                        {-5, -5, 25},  {636, 476, 16}, {700, 100, 0}, {-20, -20, 0}};
  for (const Case& c : cases) {
    initGraphics();
    putImage(c.x, c.y, block);
    EXPECT_EQ(countColour(red), c.visible) << c.x << "," << c.y;
  }
  // A getImage reaching past the surface reads colour 0 there.
  initGraphics();
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  const Image edge = getImage(635, 475, 644, 484);
  // Pixels are stored row by row from the top left: index 0 is (635, 475), still on the surface,
  // and index 99 is (644, 484), beyond both edges.
  EXPECT_EQ(edge.pixels[0], white);
  EXPECT_EQ(edge.pixels[99], black);
}

TEST_F(GraphicsTest, ClearVideoMemoryAndBorderColour) {
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  const auto before = graphics.generation;
  clearVideoMemory();
  EXPECT_EQ(countColour(black), 640 * 480);
  setBorderColour(lightGrey);
  EXPECT_EQ(graphics.borderColour, lightGrey);
  // Checked once after both calls, so it shows that the counter rose, not which call raised it.
  EXPECT_GT(graphics.generation, before);
}

// Each setting is first moved away from its default, otherwise a reset that skipped it would go
// unnoticed.
TEST_F(GraphicsTest, InitGraphicsResetsTheState) {
  setColor(red);
  setBkColor(blue);
  setFillStyle(1, green);
  setTextStyle(smallFont, verticalDir, 4);
  setRGBPalette(lightGrey, 248, 248, 123);
  moveTo(5, 5);
  putPixel(3, 3, yellow);
  initGraphics();
  EXPECT_EQ(getColor(), white);
  EXPECT_EQ(graphics.fillColour, white);
  EXPECT_EQ(graphics.bkColour, black);
  EXPECT_EQ(graphics.font, bitmapFont);
  EXPECT_EQ(graphics.direction, horizontalDir);
  EXPECT_EQ(getX(), 0);
  EXPECT_EQ(getPixel(3, 3), black);
  // 248 had been stored as 62; 42 is the default light grey again, so the palette is reset along
  // with the drawing state.
  EXPECT_EQ(graphics.palette[lightGrey].red6, 42);
  EXPECT_TRUE(graphics.open);
}

}  // namespace
}  // namespace fw::test
