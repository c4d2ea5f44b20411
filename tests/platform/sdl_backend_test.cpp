// The SDL window backend under SDL's dummy video driver: it opens, presents
// frames when the surface changed, maps pointer events and keys.
#include "platform/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "tests/platform/platform_fixture.h"

namespace fw::test {
namespace {

class SdlBackendTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowOptions options;
    options.scale = 2;
    SdlResult made = makeSdlBackend(options);
    ASSERT_TRUE(made.backend) << made.error;
    sdl = std::move(made.backend);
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
  // Text input carries the printable characters, accented ones in code page 437.
  keyboard.queue.clear();
  event = {};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, "é", sizeof event.text.text);
  sdl->handleEvent(event);
  SDL_strlcpy(event.text.text, "€", sizeof event.text.text);  // none: dropped
  sdl->handleEvent(event);
  EXPECT_EQ(std::vector<int>(keyboard.queue.begin(), keyboard.queue.end()), std::vector<int>{130});
}

}  // namespace
}  // namespace fw::test
