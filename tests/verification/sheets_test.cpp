// The fixed drawings of the calculators look at the screen first and redraw
// only what is not already shown.
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/pointer.h"
#include "platform/testing.h"
#include "verification/verification.h"

namespace fw {
namespace {

class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setBackend(nullptr);
    initGraphics();
    resetPointerDriver(true);
    pointerLayer = {};
    setTextStyle(smallFont, horizontalDir, 4);
    setFillStyle(1, lightGrey);
    bar(0, 0, 639, 479);  // the workspace of a calculator
  }
  void TearDown() override { setBackend(nullptr); }

  static int count(int colour, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += getPixel(x, y) == colour;
    return n;
  }
  // A pixel put where a drawing would clear it: it survives when nothing is drawn.
  static void mark(int x, int y) { putPixel(x, y, green); }
  static bool marked(int x, int y) { return getPixel(x, y) == green; }
  // The pressure fraction of the interference sheet is light red.
  static int fractionRed() { return count(lightRed, 420, 260, 480, 290); }
};

TEST_F(SheetTest, AdhesiveSheetRedrawsOnlyOnAChangeOfSign) {
  constexpr int mx = 500, my = 300;  // a blank spot inside the sheet's box
  adhesiveSheet(45);
  EXPECT_EQ(getPixel(231 + 2, 245 + 3), white) << "the box is drawn";
  EXPECT_EQ(fractionRed(), 0);
  EXPECT_EQ(getColor(), darkGrey);

  mark(mx, my);
  adhesiveSheet(20);
  EXPECT_TRUE(marked(mx, my)) << "same sign: the box stays";

  adhesiveSheet(-10);
  EXPECT_FALSE(marked(mx, my)) << "interference: the box is cleared";
  EXPECT_GT(fractionRed(), 0);
  const int red = fractionRed();

  mark(mx, my);
  adhesiveSheet(-50);
  EXPECT_TRUE(marked(mx, my));
  EXPECT_EQ(fractionRed(), red);

  adhesiveSheet(0);
  EXPECT_FALSE(marked(mx, my)) << "back to a clearance";
  EXPECT_EQ(fractionRed(), 0);
}

TEST_F(SheetTest, PanelAndNoteReplaceEachOther) {
  constexpr int mx = 300, my = 130;  // inside the right-hand area, clear of texts
  factorsNoteBody();
  mark(mx, my);
  factorsNote();  // no E field on the screen: the note is already there
  EXPECT_TRUE(marked(mx, my));

  modulusFrictionPanel(5, 50);
  EXPECT_FALSE(marked(mx, my)) << "the panel clears the note";
  EXPECT_EQ(getPixel(580, 38), white) << "E field";
  EXPECT_EQ(getPixel(575, 98), white) << "f field";
  EXPECT_EQ(count(blue, 230, 64, 330, 75), 0) << "the note's first line is gone";

  // With the pressure field shown (yellow), the panel is not drawn again.
  setFillStyle(1, yellow);
  bar(318, 96, 393, 113);
  mark(mx, my);
  modulusFrictionPanel(5, 50);
  EXPECT_TRUE(marked(mx, my));

  factorsNote();
  EXPECT_FALSE(marked(mx, my));
  EXPECT_EQ(getPixel(580, 38), lightGrey) << "E field gone";
  EXPECT_EQ(getPixel(380, 100), lightGrey) << "pressure field gone";
  EXPECT_GT(count(blue, 230, 64, 330, 75), 0) << "the note is back";
  EXPECT_EQ(getColor(), darkGrey);
}

TEST_F(SheetTest, JointPictureColoursShaftHubAndArrows) {
  jointPicture();
  EXPECT_EQ(getPixel(555, 300), lightCyan) << "shaft end";
  EXPECT_EQ(getPixel(623, 300), lightGreen) << "hub face";
  EXPECT_GT(count(lightMagenta, 580, 265, 620, 335), 0) << "hub bore";
  EXPECT_GT(count(lightRed, 570, 270, 610, 320), 0) << "torque arrows";
  EXPECT_EQ(getPixel(560, 300), darkGrey) << "centre mark";
  EXPECT_EQ(getColor(), darkGrey);
}

}  // namespace
}  // namespace fw
