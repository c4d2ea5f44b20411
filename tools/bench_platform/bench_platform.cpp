// Speed of the platform's hot paths: a full-surface bar, a flood fill of a
// 600 x 200 region, 1000 characters of size-4 text (also with the projector
// palette), one frame through the headless backend (a poll that delivers a
// pointer move, then a shot), and a window frame after a small and after a
// whole change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/contrast.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "platform/pointer.h"
#include "platform/testing.h"
#if FITWRIGHT_HAVE_SDL
#include <array>
#include <cstdlib>

#include "platform/sdl_backend.h"
#endif

namespace fw {
namespace {

void fullSurfaceBar(benchmark::State& state) {
  initGraphics();
  int colour = 0;
  for (auto _ : state) {
    setFillStyle(1, colour++ & 15);
    bar(0, 0, 639, 479);
    benchmark::DoNotOptimize(graphics.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(fullSurfaceBar);

void floodFillRegion(benchmark::State& state) {
  initGraphics();
  setColor(blue);
  rectangle(19, 139, 620, 340);  // 600 x 200 inside
  int colour = 2;
  for (auto _ : state) {
    colour = colour == 2 ? 3 : 2;
    setFillStyle(1, colour);
    floodFill(320, 240, blue);
    benchmark::DoNotOptimize(graphics.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 600 * 200);
}
BENCHMARK(floodFillRegion);

// state.range(0): 1 with the projector palette (each text looks at the
// colours under it first).
void smallFontText(benchmark::State& state) {
  initGraphics();
  textContrast.strong = state.range(0) != 0;
  setTextStyle(smallFont, horizontalDir, 4);
  setColor(state.range(0) != 0 ? lightRed : darkGrey);
  // 10 lines of 100 characters: letters, digits, signs, accented letters.
  std::string line;
  const std::string sample = "Jeu maxi 25,4 \x82\x8A\x85 \xE6m +-0123456789 ABCDEFGHIJ";
  while (line.size() < 100) line += sample;
  line.resize(100);
  for (auto _ : state) {
    for (int row = 0; row < 10; ++row) outTextXY(10, 20 + row * 12, line);
    benchmark::DoNotOptimize(graphics.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  textContrast.strong = false;
}
BENCHMARK(smallFontText)->Arg(0)->Arg(1);

// One frame through the headless backend: a poll that delivers a pointer move
// (the driver redraws the pointer), then the PNG shot of the surface.
void headlessFrame(benchmark::State& state) {
  initGraphics();
  resetPointerDriver(true);
  pointerLayer = {};
  pointerLayer.mousePresent = true;
  std::string script;
  for (int i = 0; i < 200; ++i) script += "move " + std::to_string(100 + i) + " 200\nwait 1\n";
  const std::string shotPath = "/tmp/bench_platform_frame_" + std::to_string(getpid()) + ".png";
  for (int i = 0; i < 16; ++i) {
    setFillStyle(1, i);
    bar(i * 40, 0, i * 40 + 39, 479);
  }
  setColor(white);
  setTextStyle(smallFont, horizontalDir, 4);
  for (int row = 0; row < 30; ++row) outTextXY(10, row * 15, "CALCULER CHERCHER EDITER VERIFIER");
  showPointer();
  HeadlessOptions options;
  options.scriptText = script;
  auto made = makeHeadlessBackend(options);
  if (!made) {
    state.SkipWithError(made.error().c_str());
    return;
  }
  (*made)->setEndAction([](int) { throw 0; });
  setBackend(made->get());
  int moves = 0;
  for (auto _ : state) {
    if (++moves > 190) {
      state.PauseTiming();
      setBackend(nullptr);
      made = makeHeadlessBackend(options);
      (*made)->setEndAction([](int) { throw 0; });
      setBackend(made->get());
      moves = 1;
      state.ResumeTiming();
    }
    keyPressed();
    if (!writeSurfacePng(shotPath)) state.SkipWithError("cannot write the frame");
  }
  setBackend(nullptr);
  std::remove(shotPath.c_str());
}
BENCHMARK(headlessFrame)->Unit(benchmark::kMillisecond);

// The colour conversion a window present does, without the file.
void surfaceToRgbFrame(benchmark::State& state) {
  initGraphics();
  for (auto _ : state) {
    RgbImage image = surfaceToRgb();
    benchmark::DoNotOptimize(image.rgb.data());
  }
}
BENCHMARK(surfaceToRgbFrame);

#if FITWRIGHT_HAVE_SDL
// One window frame after a change: a pixel per frame (the pointer moving, a
// clock digit) or the whole surface (a palette change), at a whole factor 2
// (1280 x 960) and fitted by sharp scaling (1024 x 768). The frame is drawn
// into the window framebuffer of SDL's dummy driver, which shows nothing:
// this is the program's own share of a frame. Arguments: scale 2, or 0 for
// fitted; whole 1 for a palette change, 0 for one pixel.
void windowFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  WindowOptions options;
  options.scale = state.range(0) == 0 ? 0 : 2;
  options.fit = state.range(0) == 0;
  auto made = makeSdlBackend(options);
  if (!made) {
    state.SkipWithError(made.error().c_str());
    return;
  }
  if (options.fit) (*made)->resizeWindow(1024, 768);
  initGraphics();
  const bool whole = state.range(1) != 0;
  std::array<std::uint8_t, 3> rgb{};
  (*made)->readFramePixel(0, 0, rgb);
  int step = 0;
  for (auto _ : state) {
    ++step;
    if (whole) {
      setRGBPalette(1, (step % 64) * 4, 0, 0);
    } else {
      putPixel(step % 640, 240, getPixel(step % 640, 240) ^ 1);
    }
    (*made)->readFramePixel(0, 0, rgb);  // draws the frame at once
  }
  state.counters["rows"] =
      static_cast<double>((*made)->rowsUploaded()) / static_cast<double>(state.iterations());
}
BENCHMARK(windowFrame)
    ->ArgNames({"scale", "whole"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
