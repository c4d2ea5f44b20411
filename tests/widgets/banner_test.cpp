// The scrolling banner: glyph set, surround, scrolling, stops and restoring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "tests/support/test_names.h"
#include "tests/widgets/widget_fixture.h"
#include "widgets/widgets.h"
#include "widgets/widgets_testing.h"

namespace fw::test {
namespace {

struct WidthCase {
  int width;
  std::string characters;  // UTF-8
};

void PrintTo(const WidthCase& c, std::ostream* out) {
  *out << "width " << c.width << ": " << c.characters;
}

class BannerGlyphWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(BannerGlyphWidthTest, GlyphsHaveTheirWidthAndInkOnWhite) {
  // The conversion makes one byte of each character, so é is looked up as a single code and not as
  // its two UTF-8 bytes.
  for (unsigned char code : toCp437(GetParam().characters)) {
    const Image& glyph = bannerGlyph(code);
    EXPECT_TRUE(hasBannerGlyph(code)) << int(code);
    EXPECT_EQ(glyph.width, GetParam().width) << int(code);
    ASSERT_EQ(glyph.height, 10);
    // Pixels are stored row by row, one per element. The size is asserted because the loops below
    // index up to width * 10 - 1.
    ASSERT_EQ(glyph.pixels.size(), static_cast<std::size_t>(glyph.width * 10));
    int ink = 0;
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        const int c = glyph.pixels[static_cast<std::size_t>(y * glyph.width + x)];
        EXPECT_TRUE(c == black || c == darkGrey || c == white) << int(code);
        ink += c != white;
        // The last column is white: the next frame leaves no trail.
        if (x == glyph.width - 1) {
          EXPECT_EQ(c, white) << int(code);
        }
      }
    }
    // The space is the only listed character allowed to have no ink; an empty bitmap for another
    // one fails here.
    EXPECT_EQ(ink > 0, code != ' ') << int(code);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Widths, BannerGlyphWidthTest,
    ::testing::Values(WidthCase{6, "abcdeghmnopqsuvwxyzABCDEFGHJKLMNOPQRSTUVWXYZ023456789=/éè?- "},
                      WidthCase{5, "ijklrI1,><²"},
                      WidthCase{
                          4,
                          "ft';().",
                      },
                      WidthCase{3, "!"}),
    [](const auto& caseInfo) { return "Width" + std::to_string(caseInfo.param.width); });

TEST(BannerGlyphTest, SeventyNineGlyphsAndTheBlankForTheRest) {
  int count = 0;
  for (int code = 0; code < 256; ++code) count += hasBannerGlyph(static_cast<unsigned char>(code));
  EXPECT_EQ(count, 79);
  // 0x85 is à in code page 437: é and è have glyphs, but à falls back to the blank like any other
  // code without one.
  for (unsigned char code : {'@', '#', '*', '\x85', '\xDB', '\0', '\xFF'}) {
    EXPECT_FALSE(hasBannerGlyph(code));
    EXPECT_TRUE(bannerGlyph(code).pixels == bannerGlyph(' ').pixels) << int(code);
  }
}

class BannerTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A pattern, so that any pixel not put back shows.
    for (int y = 0; y < screenHeight; ++y) {
      for (int x = 0; x < screenWidth; ++x) putPixel(x, y, (x / 7 + y / 5) % 16);
    }
    // Taken before the pointer is shown, so a comparison with it must hide the pointer first.
    before = surface();
    setPointerPosition(320, 100);
    showPointer();
    // The recorder calls this at each delay, and the banner delays once per frame, so index is the
    // frame number from 0. onFrame is looked up at call time, so a test may set it after SetUp.
    recorder.onDelay = [this](int index) {
      if (onFrame) onFrame(index);
    };
  }
  int frames() const { return static_cast<int>(recorder.delays.size()); }
  // The banner of the calculation screen.
  void run(const std::string& text, int passes = 2) {
    // The text enters at x 500 and travels 450 pixels to x 50, with its glyph rows at y 450 to
    // 459. A lone character therefore needs 450 steps plus its own width to leave.
    runBanner(50, 500, 450, passes, lightMagenta, text);
  }

  std::vector<std::uint8_t> before;
  std::function<void(int)> onFrame;
};

TEST_F(BannerTest, SurroundAndFieldOfTheCalculationScreensBanner) {
  std::vector<std::uint8_t> during;
  onFrame = [&](int index) {
    if (index == 0) during = surface();
  };
  // The key is queued before the run, so the banner ends early; frame 0 is still drawn and
  // captured. The size check below fails if no frame came.
  pushKey('x');
  run("Cet utilitaire");
  ASSERT_EQ(during.size(), before.size());
  auto at = [&](int x, int y) { return during[static_cast<std::size_t>(y * screenWidth + x)]; };
  auto was = [&](int x, int y) { return before[static_cast<std::size_t>(y * screenWidth + x)]; };
  // The saved rectangle (43, 439)-(512, 469) is the surround colour outside the field.
  EXPECT_EQ(at(43, 439), lightMagenta);
  EXPECT_EQ(at(512, 469), lightMagenta);
  EXPECT_EQ(at(47, 466), lightMagenta);
  // These four pixels lie just outside two corners of the rectangle and must keep the background
  // pattern.
  EXPECT_EQ(at(42, 439), was(42, 439));
  EXPECT_EQ(at(513, 469), was(513, 469));
  EXPECT_EQ(at(43, 438), was(43, 438));
  EXPECT_EQ(at(43, 470), was(43, 470));
  // The field covers (48, 443)-(508, 465).
  EXPECT_EQ(at(48, 443), cyan);
  EXPECT_EQ(at(508, 443), white);
  EXPECT_EQ(at(48, 465), white);
  EXPECT_EQ(at(508, 465), white);
  EXPECT_EQ(at(49, 444), cyan);
  EXPECT_EQ(at(300, 446), white);
  EXPECT_EQ(at(51, 460), white);
}

TEST_F(BannerTest, ScreenUnderTheBannerIsRestoredAndThePointerShown) {
  input.x = 550;  // the clock stands still under the pointer and draws nothing
  input.y = 10;
  recorder.at(2000, [] { pushKey(' '); });
  run("Cet utilitaire permet de choisir un ajustement");
  EXPECT_TRUE(pointerLayer.pointerVisible);
  hidePointer();
  EXPECT_TRUE(surface() == before);
}

TEST_F(BannerTest, KeyEndsItWithinOneFrameAndIsConsumed) {
  int framesAtKey = -1;
  recorder.at(500, [&] {
    pushExtendedKey(scanF1);
    framesAtKey = frames();
  });
  run("abc");
  EXPECT_TRUE(keyboard.queue.empty());
  // Shows that the banner was really scrolling before the key came; framesAtKey would still be -1
  // if the scheduled action had not run.
  ASSERT_GT(framesAtKey, 10);
  EXPECT_LE(frames() - framesAtKey, 1);
}

TEST_F(BannerTest, ReleaseEndsItButHoldingDoesNot) {
  readButtonReleases(leftButton);
  readButtonReleases(rightButton);
  setPointerPosition(600, 300);
  recorder.at(200, [] { userPressesButton(rightButton); });
  int framesAtRelease = -1;
  recorder.at(1500, [&] {
    userReleasesButton(rightButton);
    framesAtRelease = frames();
  });
  run("abc");
  ASSERT_GT(framesAtRelease, 100);  // the held button did not stop it
  EXPECT_LE(frames() - framesAtRelease, 1);
}

TEST_F(BannerTest, PointerIsKeptOffTheBanner) {
  setPointerPosition(300, 450);
  pushKey('q');
  run("abc");
  // The new place is just below the zone, whose last row is 468.
  EXPECT_EQ(pointerDriver.x, 40);
  EXPECT_EQ(pointerDriver.y, 470);
}

struct PointerCase {
  int x, y;
  bool moved;
};

void PrintTo(const PointerCase& c, std::ostream* out) {
  *out << "x " << c.x << ", y " << c.y << (c.moved ? ": moved away" : ": stays");
}

// BannerTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring that base in twice.
class BannerPointerTest : public BannerTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(BannerPointerTest, PointerZoneIsX36To512Y431To468) {
  setPointerPosition(GetParam().x, GetParam().y);
  pushKey('q');
  run("abc");
  const bool moved = pointerDriver.x != GetParam().x || pointerDriver.y != GetParam().y;
  EXPECT_EQ(moved, GetParam().moved) << GetParam().x << ", " << GetParam().y;
}

INSTANTIATE_TEST_SUITE_P(Places, BannerPointerTest,
                         ::testing::Values(PointerCase{36, 431, true}, PointerCase{512, 468, true},
                                           PointerCase{35, 450, false},
                                           PointerCase{513, 450, false},
                                           PointerCase{300, 430, false},
                                           PointerCase{300, 469, false}),
                         PrintedName());

TEST_F(BannerTest, EmptyTextPassesInAboutFourHundredFiftyFrames) {
  run("", 1);
  // One pixel per frame from 500 to 50 gives 450 frames, plus one. Two passes give 2 x 450 + 1 =
  // 901, so the extra frame comes once per run and not once per pass.
  EXPECT_EQ(frames(), 451);
  // frames() counts all recorded delays, so the list is emptied between runs.
  recorder.delays.clear();
  run("", 2);
  EXPECT_EQ(frames(), 901);
  for (int d : recorder.delays) EXPECT_EQ(d, bannerFrameMs);
}

TEST_F(BannerTest, OnlyTheFirst199CharactersAreUsed) {
  const std::string longText(250, 'a');
  run(longText, 1);
  const int framesLong = frames();
  recorder.delays.clear();
  run(std::string(199, 'a'), 1);
  // An equal count shows that the 51 characters beyond the 199th add no frames.
  EXPECT_EQ(framesLong, frames());
  // The last of 199 characters and the blank: 450 + 6 x 199 pixels.
  EXPECT_EQ(framesLong, 450 + 6 * 199 + 1);
}

TEST_F(BannerTest, GlyphsScrollOnePixelPerFrameInCopyMode) {
  const std::string text = "Ab";
  std::vector<std::vector<std::uint8_t>> shots;
  onFrame = [&](int index) {
    // The full screen width is copied, so a screen x is also the column in the shot, and row 0 is
    // y 450.
    if (index == 100 || index == 101) shots.push_back(getImage(0, 450, 639, 459).pixels);
  };
  run(text, 1);
  ASSERT_EQ(shots.size(), 2u);
  // Frame i draws character l at x2 + 6 (l - 1) - i.
  for (int k = 0; k < 2; ++k) {
    const int i = 100 + k;
    const struct {
      unsigned char code;
      // In frame 100 the A starts at 400, the b at 406 and the closing blank at 412; in frame 101
      // each is one pixel further left. White glyph pixels are compared too, since copying draws
      // them over the field.
      int x;
    } placed[] = {{'A', 500 - i}, {'b', 506 - i}, {' ', 512 - i}};
    for (const auto& p : placed) {
      const Image& glyph = bannerGlyph(p.code);
      for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
          ASSERT_EQ(shots[static_cast<std::size_t>(k)][static_cast<std::size_t>(y * 640 + p.x + x)],
                    glyph.pixels[static_cast<std::size_t>(y * glyph.width + x)])
              << "frame " << i << " glyph " << int(p.code) << " at " << x << ", " << y;
        }
      }
    }
  }
}

TEST_F(BannerTest, PassLeavesNoTrailInTheField) {
  std::vector<std::uint8_t> last;
  // The text mixes glyphs 3 to 6 pixels wide with characters that have none, such as µ and the
  // colon. The narrow ones do not fill their 6-pixel step, so each must erase its own trail with
  // its white last column.
  const std::string text = "Serrage admissible en µ : l'arbre (!) ; é, è ? <5²>"_cp;
  // Each frame overwrites the copy, so what remains is the field at the last delay, when the text
  // has scrolled out.
  onFrame = [&](int) { last = getImage(51, 450, 505, 459).pixels; };
  run(text, 1);
  for (std::size_t k = 0; k < last.size(); ++k) ASSERT_EQ(last[k], white) << k;
}

}  // namespace
}  // namespace fw::test
