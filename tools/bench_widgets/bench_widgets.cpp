// Speed of number texts, stroke paths, fields and banner frames. The banner's
// frame delay runs on the null backend's virtual clock, so a pass measures the
// drawing alone.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/pointer.h"
#include "platform/testing.h"
#include "widgets/widgets.h"

namespace {

void setUpSurface() {
  fw::setBackend(nullptr);
  fw::initGraphics();
  fw::setTextStyle(fw::smallFont, fw::horizontalDir, 4);
  fw::resetPointerDriver(true);
  fw::pointerLayer = fw::PointerLayerState{};
  fw::pointerLayer.mousePresent = fw::resetMouse() != 0;
}

// A table's worth of typical values: deviations, clearances, means, results.
void formatRealMixed(benchmark::State& state) {
  const std::array<double, 8> values = {25,        -0.01,     12.5,    2.99995,
                                        1.0 / 3.0, -99.99996, 0.00123, 1234.5678};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fw::formatReal(values[i++ % values.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(formatRealMixed);

void strokePathScreenFrame(benchmark::State& state) {
  setUpSurface();
  for (auto _ : state) {
    fw::moveTo(0, 0);
    fw::drawStrokePath("639,000,479,270,639,180,479,090");
  }
}
BENCHMARK(strokePathScreenFrame);

void drawFieldAndFrame(benchmark::State& state) {
  setUpSurface();
  for (auto _ : state) {
    fw::drawFrame(17, 54, 195, 35);
    fw::drawField(130, 62, 60, 20);
  }
}
BENCHMARK(drawFieldAndFrame);

// One pass of the calculation screen's banner text: 1 291 frames, each drawing
// every visible glyph.
void bannerPass(benchmark::State& state) {
  setUpSurface();
  const std::string text =
      "Cet utilitaire permet de choisir un ajustement , de calculer un frettage et dispose "
      "d'un module simplifi\x82 de v\x82rification d'un collage . . .";
  for (auto _ : state) fw::runBanner(50, 500, 450, 1, 13, text);
  const int frames = 450 + 6 * static_cast<int>(text.size()) + 1;
  state.counters["frames"] = frames;
  state.counters["framesPerSecond"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(bannerPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
