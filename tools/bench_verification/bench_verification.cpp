// How long the clearance chart takes to plot a pair: up to 1,500 fit
// evaluations for 500 mm, with the deviations read once per plot.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/pointer.h"
#include "platform/testing.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#include "verification/verification.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped database as the working directory, and the screen.
void prepare() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  const fs::path dir =
      fs::temp_directory_path() / ("bench_verification_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* name : {"norme.ind", "norme.dat"})
    fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, dir / name,
                  fs::copy_options::overwrite_existing);
  if (chdir(dir.c_str()) != 0) std::abort();
  static const fs::path created = dir;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(created, ec);
  });
  fw::setBackend(nullptr);
  fw::resetPointerDriver(true);
  fw::pointerLayer = {};
  fw::startGraphics();
  fw::loadDatabase();
  fw::drawTabBar(32);
}

void BM_PlotFitValues(benchmark::State& state) {
  prepare();
  fw::db.selectedBore = "H7";
  fw::db.selectedShaft = "g6";
  fw::chart.chartMax = static_cast<int>(state.range(0));
  for (auto _ : state) fw::plotFitValues();
  state.SetItemsProcessed(state.iterations() * 3 * state.range(0));  // fit evaluations
}
BENCHMARK(BM_PlotFitValues)->Arg(30)->Arg(80)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_ShrinkFitValues(benchmark::State& state) {
  fw::ShrinkFitInputs in;
  for (auto _ : state) {
    in.sMin = in.sMin % 100 + 5;
    benchmark::DoNotOptimize(fw::shrinkFitValues(in));
  }
}
BENCHMARK(BM_ShrinkFitValues);

}  // namespace

BENCHMARK_MAIN();
