// Stroke paths: steps, rounding, trailing characters and the pointer.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/pointer.h"
#include "tests/support/test_names.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/widgets.h"

namespace fw::test {
namespace {

// Checks drawStrokePath, which draws from the current position along steps written as three digits
// of length, a comma and three digits of angle in degrees, with 0 to the right and 90 up. The
// table gives the corners each path should reach, and its test compares the whole screen with
// plain lines between those corners. The remaining tests cover the empty path and the pointer,
// which the drawing has to leave shown or hidden as it found it.
struct PathCase {
  const char* name;
  int startX, startY;
  const char* path;
  std::vector<std::pair<int, int>> corners;  // start and the end of each step
};

void PrintTo(const PathCase& c, std::ostream* out) {
  *out << c.name << ": path \"" << c.path << "\" from (" << c.startX << ", " << c.startY << ")";
}

class StrokePathTest : public WidgetTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(StrokePathTest, DrawsEachStepFromTheRoundedEndOfTheLast) {
  const PathCase& c = GetParam();
  setColor(white);
  moveTo(c.startX, c.startY);
  drawStrokePath(c.path);
  const auto& end = c.corners.back();
  EXPECT_EQ(getX(), end.first);
  EXPECT_EQ(getY(), end.second);
  for (const auto& [x, y] : c.corners) {
    EXPECT_EQ(getPixel(x, y), white) << "corner (" << x << ", " << y << ")";
  }
  // The pixels set are exactly the lines between the corners.
  initGraphics();
  setColor(white);
  for (std::size_t i = 1; i < c.corners.size(); ++i) {
    line(c.corners[i - 1].first, c.corners[i - 1].second, c.corners[i].first, c.corners[i].second);
  }
  // Kept as a copy, since the screen is started afresh for the second drawing.
  const std::vector<std::uint8_t> expected = surface();
  initGraphics();
  setColor(white);
  moveTo(c.startX, c.startY);
  drawStrokePath(c.path);
  EXPECT_TRUE(surface() == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StrokePathTest,
    ::testing::Values(
        PathCase{"rectangle",
                 202,
                 202,
                 "221,000,046,270,221,180,046,090",
                 {{202, 202}, {423, 202}, {423, 248}, {202, 248}, {202, 202}}},
        PathCase{"diagonals",
                 100,
                 100,
                 "010,090,004,045,004,215,020,270,004,315",
                 {{100, 100}, {100, 90}, {103, 87}, {100, 89}, {100, 109}, {103, 112}}},
        PathCase{"screenFrame",
                 0,
                 0,
                 "639,000,479,270,639,180,479,090",
                 {{0, 0}, {639, 0}, {639, 479}, {0, 479}, {0, 0}}},
        PathCase{"straightUp", 50, 50, "017,090", {{50, 50}, {50, 33}}},
        PathCase{
            "fifteenCharactersTwoSteps", 50, 50, "010,000,010,270", {{50, 50}, {60, 50}, {60, 60}}},
        PathCase{
            "trailingCommaIgnored", 50, 50, "010,000,010,270,", {{50, 50}, {60, 50}, {60, 60}}},
        PathCase{"shortTailIgnored", 50, 50, "010,000,010,2", {{50, 50}, {60, 50}}},
        PathCase{
            "shallowAngles", 300, 300, "013,158,013,338", {{300, 300}, {288, 295}, {300, 300}}}),
    NameField());

class StrokePathEdgeTest : public WidgetTest {};

TEST_F(StrokePathEdgeTest, EmptyPathDrawsNothingAndKeepsThePosition) {
  const auto before = surface();
  moveTo(123, 45);
  drawStrokePath("");
  EXPECT_EQ(getX(), 123);
  EXPECT_EQ(getY(), 45);
  EXPECT_TRUE(surface() == before);
}

TEST_F(StrokePathEdgeTest, HidesAShownPointerWhileDrawingAndShowsItAgain) {
  fillScreen(white);
  // The pointer stands on the line that is about to be drawn, from x 100 to 120.
  setPointerPosition(105, 100);
  showPointer();
  setColor(red);
  moveTo(100, 100);
  drawStrokePath("020,000");
  EXPECT_TRUE(pointerLayer.pointerVisible);
  // Had the line been drawn under the shown pointer, hiding it would put the
  // old pixels back over the line.
  hidePointer();
  for (int x = 100; x <= 120; ++x) EXPECT_EQ(getPixel(x, 100), red) << x;
}

TEST_F(StrokePathEdgeTest, LeavesAHiddenPointerHidden) {
  moveTo(10, 10);
  drawStrokePath("005,000");
  // Showing the pointer after each path without looking at its earlier state would fail here.
  EXPECT_FALSE(pointerLayer.pointerVisible);
}

}  // namespace
}  // namespace fw::test
