// Spin buttons: the images, their zones and the timing of a step.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/pointer.h"
#include "tests/support/test_names.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/widgets.h"

namespace fw::test {
namespace {

// Checks the three spin button pictures, the zones that spinCellAt answers for, and the pictures
// and delays of an animated step. The picture tests read the pixels directly through at and
// blackPerRow. The step tests put a button on the screen and hook into the recorder's delays: the
// button's place is copied at each delay, so the list of pictures runs in step with the list of
// waiting times.
int at(const Image& image, int x, int y) {
  return image.pixels[static_cast<std::size_t>(y * image.width + x)];
}

// Rows of black pixels in a block of rows: the count of black pixels per row.
std::vector<int> blackPerRow(const Image& image, int firstRow, int lastRow) {
  std::vector<int> counts;
  for (int y = firstRow; y <= lastRow; ++y) {
    int n = 0;
    for (int x = 0; x < image.width; ++x) n += at(image, x, y) == black;
    // Rows without black are left out, so the result gives the triangle's shape whatever its
    // height within the cell.
    if (n > 0) counts.push_back(n);
  }
  return counts;
}

TEST(SpinButtonImageTest, TwoRaisedCellsWithUpAndDownTriangles) {
  const Image& image = spinButtonImage();
  ASSERT_EQ(image.width, 13);
  ASSERT_EQ(image.height, 19);
  // These checks stop the test on a wrong size, because at computes an index without checking it.
  ASSERT_EQ(image.pixels.size(), 13u * 19u);
  // Upward triangle: widening downwards; downward: narrowing.
  EXPECT_EQ(blackPerRow(image, 0, 9), (std::vector<int>{1, 3, 5, 7}));
  EXPECT_EQ(blackPerRow(image, 10, 18), (std::vector<int>{7, 5, 3, 1}));
  // Raised: light at the top-left edge, shadow at the bottom-right.
  EXPECT_EQ(at(image, 0, 0), white);
  // The upper cell ends at row 9 and the lower one starts with its own light edge at row 10, so
  // each has a complete bevel.
  EXPECT_EQ(at(image, 12, 5), cyan);
  EXPECT_EQ(at(image, 5, 9), cyan);
  EXPECT_EQ(at(image, 0, 10), white);
  EXPECT_EQ(at(image, 6, 18), cyan);
  EXPECT_EQ(at(image, 2, 2), lightGrey);
}

struct PressedCase {
  const char* name;
  // A function pointer, so the table can be built at start-up without asking for the picture until
  // the test runs.
  const Image& (*image)();
  int firstRow, lastRow;  // the sunken cell
  std::vector<int> triangle;
};

void PrintTo(const PressedCase& c, std::ostream* out) {
  *out << c.name << " cell pressed, sunken rows " << c.firstRow << " to " << c.lastRow;
}

class SpinPressedTest : public ::testing::TestWithParam<PressedCase> {};

TEST_P(SpinPressedTest, OnlyThePressedCellSinks) {
  const PressedCase& c = GetParam();
  const Image& pressed = c.image();
  const Image& normal = spinButtonImage();
  ASSERT_EQ(pressed.width, 13);
  ASSERT_EQ(pressed.height, 19);
  for (int y = 0; y < 19; ++y) {
    for (int x = 0; x < 13; ++x) {
      // The rows of the other cell must equal the normal picture, so swapping the pictures on the
      // screen changes one cell only.
      if (y < c.firstRow || y > c.lastRow) {
        EXPECT_EQ(at(pressed, x, y), at(normal, x, y)) << x << ", " << y;
      }
    }
  }
  // Sunken: shadow at the top-left edge, light at the bottom-right.
  EXPECT_EQ(at(pressed, 0, c.firstRow + 3), cyan);
  EXPECT_EQ(at(pressed, 6, c.firstRow), cyan);
  EXPECT_EQ(at(pressed, 12, c.firstRow + 3), white);
  EXPECT_EQ(at(pressed, 6, c.lastRow), white);
  // The triangle keeps its row counts when pressed, though it may move within the cell.
  EXPECT_EQ(blackPerRow(pressed, c.firstRow, c.lastRow), c.triangle);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, SpinPressedTest,
    ::testing::Values(PressedCase{"up", spinUpPressedImage, 0, 9, {1, 3, 5, 7}},
                      PressedCase{"down", spinDownPressedImage, 10, 18, {7, 5, 3, 1}}),
    NameField());

// A point and the expected answer: 1 for the up cell, -1 for the down cell, 0 for neither.
struct ZoneCase {
  int px, py, cell;
};

void PrintTo(const ZoneCase& c, std::ostream* out) {
  *out << "x " << c.px << ", y " << c.py << ": "
       << (c.cell == 1    ? "up cell"
           : c.cell == -1 ? "down cell"
                          : "no cell");
}

class SpinZoneTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(SpinZoneTest, CellsAnswerInsideTheirBounds) {
  const ZoneCase& c = GetParam();
  EXPECT_EQ(spinCellAt(195, 63, c.px, c.py), c.cell) << c.px << ", " << c.py;
}

INSTANTIATE_TEST_SUITE_P(Zones, SpinZoneTest,
                         ::testing::Values(ZoneCase{196, 64, 1}, ZoneCase{207, 72, 1},
                                           ZoneCase{196, 74, -1}, ZoneCase{207, 82, -1},
                                           ZoneCase{200, 73, 0}, ZoneCase{195, 70, 0},
                                           ZoneCase{208, 70, 0}, ZoneCase{200, 63, 0},
                                           ZoneCase{200, 83, 0}),
                         PrintedName());

class SpinStepTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    fillScreen(white);
    putImage(195, 63, spinButtonImage());
    // At each delay, note which picture stands at the button's place.
    recorder.onDelay = [this](int) { shown.push_back(getImage(195, 63, 207, 81).pixels); };
  }
  // One entry per delay: even entries show the pressed picture, odd ones the normal picture after
  // it.
  std::vector<std::vector<std::uint8_t>> shown;
};

TEST_F(SpinStepTest, PressedThenNormalEightyMillisecondsEachUntilTheSixthStep) {
  SpinStepper stepper;
  showPointer();
  for (int step = 1; step <= 8; ++step) {
    animateSpinStep(stepper, 195, 63, step % 2 == 0);
    EXPECT_EQ(stepper.stepCount, step);
    EXPECT_EQ(stepper.speedUpMs, step >= 6 ? fastSpinSpeedUpMs : 0) << "after step " << step;
  }
  EXPECT_EQ(recorder.delays,
            (std::vector<int>{80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 10, 10, 10, 10}));
  ASSERT_EQ(shown.size(), 16u);
  for (std::size_t i = 0; i < shown.size(); i += 2) {
    const bool up = (i / 2 + 1) % 2 == 0;
    EXPECT_TRUE(shown[i] == (up ? spinUpPressedImage() : spinDownPressedImage()).pixels) << i;
    EXPECT_TRUE(shown[i + 1] == spinButtonImage().pixels) << i;
  }
  EXPECT_FALSE(pointerLayer.pointerVisible);
}

TEST_F(SpinStepTest, ExplicitDelayAnimatesWithoutCounting) {
  // No stepper is passed, so the delay of 10 holds for both halves and no count can move.
  animateSpinStepDelay(195, 63, true, 10);
  EXPECT_EQ(recorder.delays, (std::vector<int>{10, 10}));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0] == spinUpPressedImage().pixels);
  EXPECT_TRUE(shown[1] == spinButtonImage().pixels);
}

}  // namespace
}  // namespace fw::test
