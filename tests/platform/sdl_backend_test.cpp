// The SDL window backend under SDL's dummy video driver: it opens, presents
// frames when the surface changed, maps pointer events and keys.
#include "platform/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

class SdlBackendTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowOptions options;
    options.scale = 2;
    auto made = makeSdlBackend(options);
    ASSERT_TRUE(made) << made.error();
    sdl = std::move(*made);
    setBackend(sdl.get());
  }
  void TearDown() override {
    setBackend(nullptr);
    sdl.reset();
  }
  std::unique_ptr<SdlBackend> sdl;
};

TEST_F(SdlBackendTest, PresentsOnlyWhenTheSurfaceChanged) {
  EXPECT_EQ(sdl->scale(), 2);
  setFillStyle(1, yellow);
  bar(0, 0, 639, 479);
  sdl->present();
  EXPECT_EQ(sdl->framesPresented(), 1u);
  // Let the window's own start-up events pass (they may ask for a redraw).
  sdl->sleepMs(40);
  const std::uint64_t first = sdl->framesPresented();
  // No change: no new frame, however long we wait.
  sdl->sleepMs(40);
  EXPECT_EQ(sdl->framesPresented(), first);
  // A change is shown within a frame time, through the delay's own presenting.
  putPixel(5, 5, red);
  sdl->sleepMs(2 * SdlBackend::minFrameMs + 5);
  EXPECT_EQ(sdl->framesPresented(), first + 1);
  setBorderColour(lightGrey);
  sdl->sleepMs(2 * SdlBackend::minFrameMs + 5);
  EXPECT_EQ(sdl->framesPresented(), first + 2);
}

TEST_F(SdlBackendTest, SurfaceIsScaledAndCentredInTheBorderColour) {
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  putPixel(0, 0, red);
  setBorderColour(blue);
  // A larger window keeps the whole factor 2 and centres the 1280 x 960 picture.
  sdl->resizeWindow(1400, 1000);
  ASSERT_EQ(sdl->scale(), 2);
  std::array<std::uint8_t, 3> rgb{};
  struct Probe {
    int wx, wy;  // renderer pixels
    int colour;  // expected colour index
  };
  const Probe probes[] = {
      {10, 10, blue},  {59, 500, blue},    {60, 20, red},     {61, 21, red},
      {62, 20, white}, {1339, 979, white}, {1340, 979, blue}, {700, 980, blue},
  };
  for (const Probe& p : probes) {
    ASSERT_TRUE(sdl->readFramePixel(p.wx, p.wy, rgb)) << SDL_GetError();
    EXPECT_EQ(rgb, paletteRgb(p.colour)) << p.wx << "," << p.wy;
  }
  int x = 0, y = 0;
  sdl->windowToSurface(60 + 2 * 100 + 1, 20 + 2 * 50, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
}

TEST_F(SdlBackendTest, WindowEventsBecomePointerActionsAndKeys) {
  // Window points map to surface pixels through the whole factor.
  int x = 0, y = 0;
  sdl->windowToSurface(201, 99, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 49);
  sdl->windowToSurface(5000, -3, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);

  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = 300;
  event.motion.y = 400;
  sdl->handleEvent(event);
  EXPECT_EQ(pointerDriver.x, 150);
  EXPECT_EQ(pointerDriver.y, 200);
  event = {};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 20;
  event.button.y = 30;
  sdl->handleEvent(event);
  EXPECT_EQ(pointerDriver.buttons, 2);
  EXPECT_EQ(pointerDriver.lastPressX[rightButton], 10);

  struct KeyCase {
    SDL_Keycode key;
    std::vector<int> codes;
  };
  const KeyCase keys[] = {{SDLK_ESCAPE, {27}},      {SDLK_RETURN, {13}},    {SDLK_BACKSPACE, {8}},
                          {SDLK_UP, {0, scanUp}},   {SDLK_F1, {0, 59}},     {SDLK_F10, {0, 68}},
                          {SDLK_F12, {0, scanF12}}, {SDLK_DELETE, {0, 83}}, {SDLK_a, {}}};
  for (const KeyCase& k : keys) {
    keyboard.queue.clear();
    event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = k.key;
    sdl->handleEvent(event);
    EXPECT_EQ(std::vector<int>(keyboard.queue.begin(), keyboard.queue.end()), k.codes)
        << SDL_GetKeyName(k.key);
  }
  // Shift+Tab is the extended key a PC keyboard gives for it.
  keyboard.queue.clear();
  event = {};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_TAB;
  event.key.keysym.mod = KMOD_LSHIFT;
  sdl->handleEvent(event);
  EXPECT_EQ(std::vector<int>(keyboard.queue.begin(), keyboard.queue.end()),
            (std::vector<int>{0, scanBackTab}));
  // Text input carries the printable characters, accented ones in code page 437.
  keyboard.queue.clear();
  event = {};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, "é", sizeof event.text.text);
  sdl->handleEvent(event);
  // A character without a code page 437 form is queued with its text, to be refused by name.
  keyboard.foreignTexts.clear();
  SDL_strlcpy(event.text.text, "€", sizeof event.text.text);
  sdl->handleEvent(event);
  EXPECT_EQ(std::vector<int>(keyboard.queue.begin(), keyboard.queue.end()),
            (std::vector<int>{130, foreignCharacterKey}));
  ASSERT_EQ(keyboard.foreignTexts.size(), 1u);
  EXPECT_EQ(keyboard.foreignTexts[0], "€");
  EXPECT_EQ(readKey(), 130);
  EXPECT_EQ(readKey(), foreignCharacterKey);
  EXPECT_EQ(keyboard.lastForeignText, "€");
  EXPECT_TRUE(keyboard.foreignTexts.empty());
}

// ---- Picture layout (no window needed) ----------------------------------------

struct LayoutCase {
  const char* name;
  int usableW, usableH;  // the display's usable area (full screen: its size)
  WindowOptions options;
  int windowW, windowH;    // the window opened
  int pictureW, pictureH;  // the picture in that window
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name << ": " << c.usableW << "x" << c.usableH << " gives a window " << c.windowW << "x"
       << c.windowH << " and a picture " << c.pictureW << "x" << c.pictureH;
}

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, WindowAndPictureSizes) {
  const LayoutCase& c = GetParam();
  const PictureLayout window = windowSizeFor(c.usableW, c.usableH, c.options);
  EXPECT_EQ(window.width, c.windowW);
  EXPECT_EQ(window.height, c.windowH);
  const PictureLayout picture = layoutPicture(window.width, window.height, c.options);
  EXPECT_EQ(picture.width, c.pictureW);
  EXPECT_EQ(picture.height, c.pictureH);
  EXPECT_EQ(picture.x, (window.width - picture.width) / 2);
  EXPECT_EQ(picture.y, (window.height - picture.height) / 2);
}

WindowOptions scaled(int scale) {
  WindowOptions options;
  options.scale = scale;
  return options;
}
WindowOptions fitting() {
  WindowOptions options;
  options.fit = true;
  return options;
}
WindowOptions fullScreen(int scale = 0) {
  WindowOptions options;
  options.fullscreen = true;
  options.scale = scale;
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, LayoutTest,
    ::testing::Values(
        // A whole factor 1 would leave a third of a projector's height unused.
        LayoutCase{"Projector1366x768", 1366, 768, {}, 960, 720, 960, 720},
        LayoutCase{"Projector1280x800", 1280, 800, {}, 1000, 750, 1000, 750},
        LayoutCase{"FullHd1920x1080", 1920, 1080, {}, 1280, 960, 1280, 960},
        LayoutCase{"Small800x600", 800, 600, {}, 640, 480, 640, 480},
        LayoutCase{"ForcedWholeFactor", 1366, 768, scaled(1), 640, 480, 640, 480},
        LayoutCase{"ForcedFit", 1920, 1080, fitting(), 1376, 1032, 1376, 1032},
        LayoutCase{"FullScreenProjector", 1366, 768, fullScreen(), 1366, 768, 1024, 768},
        LayoutCase{"FullScreenFullHd", 1920, 1080, fullScreen(), 1920, 1080, 1440, 1080},
        LayoutCase{"FullScreenForcedWholeFactor", 1920, 1080, fullScreen(2), 1920, 1080, 1280,
                   960}),
    NameField());

TEST(LayoutRule, ResizedWindowsKeepTheRule) {
  // A forced factor too large for the window falls back to the largest that fits.
  EXPECT_EQ(layoutPicture(1400, 1000, scaled(3)).width, 1280);
  // A window smaller than the surface still shows all of it, reduced.
  const PictureLayout small = layoutPicture(320, 400, {});
  EXPECT_EQ(small.width, 320);
  EXPECT_EQ(small.height, 240);
  EXPECT_EQ(small.y, 80);
}

// ---- Frames -----------------------------------------------------------------

TEST_F(SdlBackendTest, FramesDrawOnlyTheChangedRows) {
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  sdl->present();
  sdl->sleepMs(40);
  const std::uint64_t rows = sdl->rowsUploaded();
  const std::uint64_t frames = sdl->framesPresented();
  putPixel(100, 200, red);
  putPixel(500, 201, red);
  sdl->sleepMs(2 * SdlBackend::minFrameMs + 5);
  EXPECT_EQ(sdl->framesPresented(), frames + 1);
  EXPECT_EQ(sdl->rowsUploaded(), rows + 2);
  std::array<std::uint8_t, 3> rgb{};
  ASSERT_TRUE(sdl->readFramePixel(2 * 500 + 1, 2 * 201 + 1, rgb));
  EXPECT_EQ(rgb, paletteRgb(red));
  // A palette change redraws everything.
  setRGBPalette(white, 10, 20, 30);
  sdl->sleepMs(2 * SdlBackend::minFrameMs + 5);
  EXPECT_EQ(sdl->rowsUploaded(), rows + 2 + 480);
  // Drawing the same pixels again is no frame at all.
  putPixel(100, 200, red);
  sdl->sleepMs(2 * SdlBackend::minFrameMs + 5);
  EXPECT_EQ(sdl->framesPresented(), frames + 2);
}

TEST_F(SdlBackendTest, FirstFrameWaitsForTheProgramsFirstWait) {
  auto made = makeSdlBackend(scaled(1));
  ASSERT_TRUE(made) << made.error();
  putPixel(1, 1, red);
  (*made)->pumpInput();
  EXPECT_EQ((*made)->framesPresented(), 0u) << "a poll during the start-up showed a frame";
  (*made)->idle(1);
  EXPECT_EQ((*made)->framesPresented(), 1u);
}

TEST_F(SdlBackendTest, SharpScalingKeepsEveryRowAndColumnAndCrispInteriors) {
  sdl.reset();
  setBackend(nullptr);
  WindowOptions options = fitting();
  auto made = makeSdlBackend(options);
  ASSERT_TRUE(made) << made.error();
  sdl = std::move(*made);
  setBackend(sdl.get());
  sdl->resizeWindow(1024, 768);
  ASSERT_EQ(sdl->layout().width, 1024);
  ASSERT_EQ(sdl->scale(), 2);  // enlarged twice, then reduced to 1.6
  // Stripes one pixel wide: each row (and, below, each column) alternates.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 640; ++x) putPixel(x, y, y % 2 == 0 ? black : white);
  for (int y = 240; y < 480; ++y)
    for (int x = 0; x < 640; ++x) putPixel(x, y, x % 2 == 0 ? black : white);
  std::array<std::uint8_t, 3> rgb{};
  auto brightness = [&](int wx, int wy) {
    EXPECT_TRUE(sdl->readFramePixel(wx, wy, rgb));
    return rgb[0];
  };
  // Every surface row has an output row closer to its own colour than to its
  // neighbours' (no row is dropped); the same for every column.
  for (int y = 0; y < 240; ++y) {
    bool seen = false;
    for (int oy = y * 768 / 480; oy <= (y + 1) * 768 / 480 && oy < 384; ++oy) {
      const int b = brightness(300, oy);
      seen |= y % 2 == 0 ? b < 128 : b >= 128;
    }
    EXPECT_TRUE(seen) << "row " << y;
  }
  for (int x = 0; x < 640; ++x) {
    bool seen = false;
    for (int ox = x * 1024 / 640; ox <= (x + 1) * 1024 / 640 && ox < 1024; ++ox) {
      const int b = brightness(ox, 600);
      seen |= x % 2 == 0 ? b < 128 : b >= 128;
    }
    EXPECT_TRUE(seen) << "column " << x;
  }
  // Inside a solid area the colour is exact: only edges blend.
  setFillStyle(1, red);
  bar(100, 100, 139, 139);
  ASSERT_TRUE(sdl->readFramePixel(120 * 1024 / 640, 120 * 768 / 480, rgb));
  EXPECT_EQ(rgb, paletteRgb(red));
}

TEST_F(SdlBackendTest, ProgramMovesWarpTheSystemPointerToTheSamePlace) {
  // The centre of a surface pixel maps back to that pixel.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {320, 240}, {639, 479}}) {
    int wx = 0, wy = 0, sx = 0, sy = 0;
    sdl->surfaceToWindow(x, y, wx, wy);
    sdl->windowToSurface(wx, wy, sx, sy);
    EXPECT_EQ(sx, x);
    EXPECT_EQ(sy, y);
  }
}

}  // namespace
}  // namespace fw::test
