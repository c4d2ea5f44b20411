// How long the shell's drawing takes: a tab change, one poll of the input,
// and a frame of the screen saver (which must stay well inside its 16 ms).
#include <benchmark/benchmark.h>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/testing.h"
#include "shell/shell.h"

namespace {

void freshScreen() {
  fw::setBackend(nullptr);
  fw::resetPointerDriver(true);
  fw::pointerLayer = {};
  fw::startGraphics();
  fw::drawTabBar(1);
  fw::putImage(604, 6, fw::closeButtonImage());
}

// Going from the tall search panel to the first tab and back.
void BM_TabChange(benchmark::State& state) {
  freshScreen();
  for (auto _ : state) {
    fw::drawTabBar(2);
    fw::drawTabBar(1);
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TabChange)->Unit(benchmark::kMicrosecond);

void BM_PollInput(benchmark::State& state) {
  freshScreen();
  fw::setPointerPosition(300, 300);
  fw::showPointer();
  // The pointer moves now and then, as a user's does, so that the idle time
  // never reaches the saver.
  int n = 0;
  for (auto _ : state) {
    if (++n % 1000 == 0) fw::userMovesPointer(300 + (n / 1000) % 2, 300);
    fw::pollInput();
  }
}
BENCHMARK(BM_PollInput);

// Frames of 120 stars, with the frame delay taken by the virtual clock.
void BM_SaverFrames(benchmark::State& state) {
  freshScreen();
  fw::idle.starCount = static_cast<int>(state.range(0));
  std::int64_t frames = 0;
  for (auto _ : state) {
    fw::HeadlessOptions options;
    options.scriptText = "wait 1600\nmove 10 10\nwait 10\n";
    auto made = fw::makeHeadlessBackend(options);
    (*made)->setEndAction([](int) { std::abort(); });
    fw::setBackend(made->get());
    fw::setPointerPosition(300, 300);
    fw::screenSaver(fw::black);
    frames += fw::lastSaverRun.frames;
    fw::setBackend(nullptr);
  }
  state.SetItemsProcessed(frames);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames));
}
BENCHMARK(BM_SaverFrames)->Arg(120)->Arg(255)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
