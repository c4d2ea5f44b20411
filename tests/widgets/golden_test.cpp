// One picture of the widgets together, compared with its golden image.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "platform/png.h"
#include "tests/support/images.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/widgets.h"
#include "widgets/widgets_testing.h"

namespace fw::test {
namespace {

// Draws the widgets, the banner glyphs and the clock on one screen and compares the result with a
// stored picture. It catches changes of look that the tests of single widgets do not ask about.
// Moving anything here changes the picture, so the golden image has to change with it.
class GoldenTest : public WidgetTest {};

TEST_F(GoldenTest, WidgetSheet) {
  setRGBPalette(lightGrey, 248, 248, 123);
  setRGBPalette(cyan, 34, 34, 34);
  fillScreen(lightGrey);
  setColor(darkGrey);
  moveTo(0, 0);
  drawStrokePath("639,000,479,270,639,180,479,090");
  drawFrame(17, 54, 195, 35);
  drawField(130, 62, 60, 20);
  putImage(195, 63, spinButtonImage());
  putImage(215, 63, spinUpPressedImage());
  putImage(235, 63, spinDownPressedImage());
  setColor(darkGrey);
  outTextXY(35, 65, "Cote nominale");
  outTextXY(150, 68, formatReal(30));
  moveTo(300, 80);
  drawStrokePath("010,090,004,045,004,215,020,270,004,315");
  // Every banner glyph in a white strip, at their pitch of 6 pixels.
  drawField(18, 200, 600, 20);
  int x = 22;
  for (int code = 0; code < 256; ++code) {
    if (!hasBannerGlyph(static_cast<unsigned char>(code))) continue;
    putImage(x, 207, bannerGlyph(static_cast<unsigned char>(code)));
    x += 7;
  }
  // The same three times larger, for the eye.
  setFillStyle(1, white);
  bar(10, 240, 630, 400);
  x = 14;
  int y = 246;
  for (int code = 0; code < 256; ++code) {
    if (!hasBannerGlyph(static_cast<unsigned char>(code))) continue;
    const Image& glyph = bannerGlyph(static_cast<unsigned char>(code));
    if (x + 3 * glyph.width > 628) {
      x = 14;
      y += 36;
    }
    for (int gy = 0; gy < glyph.height; ++gy) {
      for (int gx = 0; gx < glyph.width; ++gx) {
        setFillStyle(1, glyph.pixels[static_cast<std::size_t>(gy * glyph.width + gx)]);
        bar(x + 3 * gx, y + 3 * gy, x + 3 * gx + 2, y + 3 * gy + 2);
      }
    }
    x += 3 * glyph.width + 6;
  }
  clockFace = ClockFace{};
  drawClock();
  EXPECT_TRUE(matchesGolden(surfaceToRgb(), FITWRIGHT_WIDGETS_GOLDEN_DIR "/widget_sheet.png"));
}

}  // namespace
}  // namespace fw::test
