// The clock: full text in magenta, erasing only the digits that changed, and
// standing still while the pointer is over it or low on the screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "tests/support/test_names.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/widgets.h"

namespace fw::test {
namespace {

// Checks the clock by polling drawClock under virtual time and comparing the texts kept by the
// recorder with the expected ones. The usual sequence is to draw, take the recorder's length as a
// mark, move time or the pointer, draw again and read what came after the mark. drawClock compares
// the time with clockFace, the shared record of what was last written, so several tests look at
// the face and the pixels as well. ClockPointerTest repeats a first drawing for a table of pointer
// places.
class ClockTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The clock erases in white, so on a white screen an erased pixel equals one that was not
    // drawn. The pointer is put well away, because near the clock it would stop the drawing.
    fillScreen(white);
    input.x = 300;
    input.y = 200;
  }
  // Lets virtual time run on by ms.
  void wait(int ms) { recorder.sleepMs(ms); }
  // The texts drawn since the mark, as "colour:text", or "colour:text@x" when
  // not at the clock's x 540.
  std::vector<std::string> drawnSince(std::size_t mark) const {
    std::vector<std::string> out;
    for (std::size_t i = mark; i < recorder.texts.size(); ++i) {
      const DrawnText& t = recorder.texts[i];
      // The strings leave y out, so it is checked here; a wrong y fails the test but the list is
      // still built.
      EXPECT_EQ(t.y, 10);
      out.push_back(std::to_string(t.colour) + ":" + t.text +
                    (t.x == 540 ? "" : "@" + std::to_string(t.x)));
    }
    return out;
  }
};

TEST_F(ClockTest, FirstDrawingWritesTheWholeTimeOnly) {
  drawClock();
  EXPECT_EQ(drawnSince(0), (std::vector<std::string>{"5:09h05mn07"}));
  EXPECT_EQ(clockFace.hour, "09");
  EXPECT_EQ(clockFace.minute, "05");
  EXPECT_EQ(clockFace.second, "07");
  EXPECT_EQ(getColor(), darkGrey);
  int magentaPixels = 0;
  for (int y = 10; y < 20; ++y) {
    for (int x = 540; x < 594; ++x) magentaPixels += getPixel(x, y) == magenta;
  }
  EXPECT_GT(magentaPixels, 20);
}

TEST_F(ClockTest, ErasesOnlyTheChangedDigitsBeforeRedrawing) {
  drawClock();
  const std::size_t mark = recorder.texts.size();
  wait(1000);  // 09:05:08
  drawClock();
  // The old 7 where it stands: after "09h05mn0", 50 pixels in.
  EXPECT_EQ(drawnSince(mark), (std::vector<std::string>{"15:7@590", "5:09h05mn08"}));
  // Nothing of the 7 is left: the clock looks as the new time drawn on white.
  std::set<std::pair<int, int>> expected;
  // Collects the pixels of the new text through the callback, with the set passed as the void
  // pointer, without touching the screen.
  fonts::drawText(
      540, 10, "09h05mn08", smallFont, horizontalDir, 4,
      [](int x, int y, void* c) {
        static_cast<std::set<std::pair<int, int>>*>(c)->insert({x, y});
      },
      &expected);
  for (int y = 10; y < 20; ++y) {
    for (int x = 540; x < 604; ++x)
      ASSERT_EQ(getPixel(x, y), expected.count({x, y}) ? magenta : white) << x << ", " << y;
  }
}

TEST_F(ClockTest, NothingChangedNothingDrawn) {
  drawClock();
  const std::size_t mark = recorder.texts.size();
  // 200 ms stay within the same second, so all three parts of the face still match.
  wait(200);
  drawClock();
  EXPECT_EQ(drawnSince(mark), std::vector<std::string>{});
}

TEST_F(ClockTest, ClearedClockIsDrawnWholeAtTheNextPoll) {
  drawClock();
  // Clearing must also make the face forget its time: with "07" still stored, the next poll would
  // find nothing changed and leave the place blank.
  clearClock();
  const std::size_t mark = recorder.texts.size();
  drawClock();
  EXPECT_EQ(drawnSince(mark), (std::vector<std::string>{"5:09h05mn07"}));
}

TEST_F(ClockTest, StandsStillOverThePointerAndCatchesUpElsewhere) {
  drawClock();
  const std::size_t mark = recorder.texts.size();
  input.x = 530;
  input.y = 12;
  wait(65'000);  // 09:06:12
  drawClock();
  EXPECT_EQ(recorder.texts.size(), mark);
  // The skipped poll must keep the old second, because the next drawing needs the old digits to
  // erase them.
  EXPECT_EQ(clockFace.second, "07");
  input.x = 300;
  input.y = 200;
  drawClock();
  // From 09:05:07 to 09:06:12 three digits differ: the 5 after "09h0" (24 pixels in), the 0 after
  // "09h05mn" (44) and the 7 after it (50). The others are not erased.
  EXPECT_EQ(drawnSince(mark),
            (std::vector<std::string>{"15:5@564", "15:0@584", "15:7@590", "5:09h06mn12"}));
}

struct PointerPlace {
  int x, y;
  bool drawn;
};

void PrintTo(const PointerPlace& c, std::ostream* out) {
  *out << "pointer at x " << c.x << ", y " << c.y << (c.drawn ? ": drawn" : ": not drawn");
}

class ClockPointerTest : public ClockTest, public ::testing::WithParamInterface<PointerPlace> {};

TEST_P(ClockPointerTest, DrawsOnlyAwayFromThePointer) {
  input.x = static_cast<std::int16_t>(GetParam().x);
  input.y = static_cast<std::int16_t>(GetParam().y);
  drawClock();
  EXPECT_EQ(!recorder.texts.empty(), GetParam().drawn) << GetParam().x << ", " << GetParam().y;
  EXPECT_EQ(!clockFace.second.empty(), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Places, ClockPointerTest,
                         ::testing::Values(PointerPlace{526, 24, false},
                                           PointerPlace{603, 0, false}, PointerPlace{525, 10, true},
                                           PointerPlace{604, 10, true}, PointerPlace{560, 25, true},
                                           PointerPlace{100, 439, true},
                                           PointerPlace{100, 440, false},
                                           PointerPlace{560, 479, false}),
                         PrintedName());

TEST_F(ClockTest, ClearCoversThirteenCellsInWhite) {
  drawClock();
  clearClock();
  // Thirteen full blocks reach past the nine characters of the time, so the whole text is covered
  // whatever its digits.
  EXPECT_EQ(recorder.texts.back().text, std::string(13, '\xDB'));
  EXPECT_EQ(recorder.texts.back().colour, white);
  for (int y = 10; y < 20; ++y) {
    for (int x = 540; x < 594; ++x) ASSERT_EQ(getPixel(x, y), white) << x << ", " << y;
  }
  EXPECT_EQ(getColor(), darkGrey);
}

}  // namespace
}  // namespace fw::test
