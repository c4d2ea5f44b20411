// Value fields, frames and region fill: the exact bounds and colours.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "platform/pointer.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/widgets.h"

namespace fw::test {
namespace {

// Checks drawField, drawFrame and paintRegion pixel by pixel on the emulated screen. The field and
// frame tests fill the screen with magenta, a colour these widgets do not draw with, so a pixel
// that is still magenta was not touched. expectChangedExactly then scans the whole screen for the
// outer bounds, and tables of Probe points check the colours of edges and corners. PaintRegionTest
// instead starts from a dark grey outline on white and looks at what the fill reached.
class FieldsTest : public WidgetTest {
 protected:
  // Counts pixels that differ from the background outside the rectangle and
  // keep it inside, apart from the allowed exceptions.
  void expectChangedExactly(int x1, int y1, int x2, int y2, int background,
                            bool (*keeps)(int x, int y)) {
    // Misses are counted and reported once per kind, so a shifted edge does not give a message for
    // each pixel.
    int wrongOutside = 0, wrongInside = 0;
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) {
        const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
        const bool kept = getPixel(x, y) == background;
        if (!inside && !kept) ++wrongOutside;
        // Catches both errors inside: a pixel left alone that should be painted, and one painted
        // that should be left.
        if (inside && kept != keeps(x, y)) ++wrongInside;
      }
    }
    EXPECT_EQ(wrongOutside, 0);
    EXPECT_EQ(wrongInside, 0);
  }
};

struct Probe {
  int x, y, colour;
};

TEST_F(FieldsTest, FieldCoversItsOuterSizeWithBevelAndWhiteInterior) {
  fillScreen(magenta);
  drawField(130, 62, 60, 20);
  // Column x + 2 below the dark line keeps its colour.
  expectChangedExactly(130, 62, 192, 84, magenta,
                       [](int x, int y) { return x == 132 && y >= 65 && y <= 82; });
  for (int y = 65; y <= 82; ++y) {
    for (int x = 133; x <= 189; ++x) ASSERT_EQ(getPixel(x, y), white) << x << "," << y;
  }
  const Probe probes[] = {
      {130, 62, cyan},      {192, 62, white},    {131, 63, cyan},      {191, 63, lightGrey},
      {130, 83, cyan},      {130, 84, white},    {131, 83, lightGrey}, {133, 64, darkGrey},
      {190, 64, darkGrey},  {190, 82, darkGrey}, {160, 83, lightGrey}, {160, 84, white},
      {191, 70, lightGrey}, {192, 70, white},    {131, 70, cyan},      {130, 70, cyan},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(getPixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
  }
  EXPECT_EQ(getColor(), darkGrey);
}

TEST_F(FieldsTest, FieldErasedWithTwoPixelsAroundInPanelColour) {
  fillScreen(magenta);
  eraseField(130, 62, 60, 20);
  expectChangedExactly(128, 60, 192, 84, magenta, [](int, int) { return false; });
  EXPECT_EQ(getPixel(128, 60), lightGrey);
  EXPECT_EQ(getPixel(192, 84), lightGrey);
  EXPECT_EQ(getColor(), darkGrey);
}

TEST_F(FieldsTest, FrameDrawsOnlyTheTwoPixelGroove) {
  fillScreen(magenta);
  drawFrame(17, 54, 195, 35);
  // The groove ends at 17 + 195 + 2 = 214 and 54 + 35 + 2 = 91, and takes two pixels on each side.
  expectChangedExactly(17, 54, 214, 91, magenta, [](int x, int y) {
    return x >= 19 && x <= 212 && y >= 56 && y <= 89;  // the inside is not touched
  });
  const Probe probes[] = {
      {17, 54, cyan},  {213, 54, cyan},  {214, 54, white}, {18, 55, cyan},
      {212, 55, cyan}, {213, 55, white}, {17, 91, white},  {18, 90, white},
      {17, 90, cyan},  {214, 91, white}, {213, 70, white}, {18, 70, cyan},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(getPixel(p.x, p.y), p.colour) << "(" << p.x << ", " << p.y << ")";
  }
  EXPECT_EQ(getColor(), darkGrey);
}

class PaintRegionTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    fillScreen(white);
    setColor(darkGrey);
    rectangle(100, 100, 200, 150);
  }
};

TEST_F(PaintRegionTest, FillsInsideTheBorderOnly) {
  paintRegion(150, 125, red, darkGrey, 1);
  EXPECT_EQ(getPixel(101, 101), red);
  EXPECT_EQ(getPixel(199, 149), red);
  EXPECT_EQ(getPixel(100, 100), darkGrey);
  EXPECT_EQ(getPixel(99, 125), white);
  EXPECT_EQ(getPixel(201, 125), white);
}

TEST_F(PaintRegionTest, StartOnTheBorderChangesNothing) {
  // The copy keeps the screen as it was for the comparison after the call.
  const auto before = surface();
  paintRegion(100, 125, red, darkGrey, 1);
  EXPECT_TRUE(surface() == before);
}

TEST_F(PaintRegionTest, OtherModesRestoreWhiteUpToDarkGrey) {
  setFillStyle(1, lightGreen);
  bar(101, 101, 199, 149);
  // With mode 0 the red and blue passed here have no effect. If blue were taken as the border, the
  // fill would run over the dark grey outline, as no blue stands in its way.
  paintRegion(150, 125, red, blue, 0);
  EXPECT_EQ(getPixel(101, 101), white);
  EXPECT_EQ(getPixel(150, 125), white);
  EXPECT_EQ(getPixel(100, 100), darkGrey);
}

TEST_F(PaintRegionTest, PaintsUnderAShownPointerAndShowsItAgain) {
  setPointerPosition(150, 125);
  showPointer();
  // The fill starts away from the pointer but spreads under it. Painting without hiding the
  // pointer first would let hidePointer put the old white pixels back.
  paintRegion(120, 110, red, darkGrey, 1);
  EXPECT_TRUE(pointerLayer.pointerVisible);
  hidePointer();
  EXPECT_EQ(getPixel(152, 128), red);  // under the pointer's arrow
}

}  // namespace
}  // namespace fw::test
