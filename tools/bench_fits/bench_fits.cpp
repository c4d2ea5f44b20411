// The fit search over the whole shipped database, without its drawing: a free
// search tries every bore against every shaft, reading the index once per bore
// and one deviation pair per shaft, as the CHERCHER tab does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fits/fits.h"
#include "platform/graphics.h"
#include "tolerances/database.h"

namespace {

namespace fs = std::filesystem;

// Opens a copy of the shipped database in a scratch folder once per process.
void openShippedDatabase() {
  static bool opened = false;
  if (opened) return;
  opened = true;
  const fs::path dir = fs::temp_directory_path() / ("bench_fits." + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* name : {"norme.ind", "norme.dat"})
    fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, dir / name,
                  fs::copy_options::overwrite_existing);
  if (chdir(dir.c_str()) != 0) {
    std::perror("bench_fits: chdir");
    std::exit(1);
  }
  fw::loadDatabase();
}

void setTarget(fw::SearchMode mode, double wanted, double tolerance, int gradeGap,
               double sizeMm = 30.0) {
  fw::search.searchMode = mode;
  fw::search.wantedValue = wanted;
  fw::search.admittedTolerance = tolerance;
  fw::search.maxGradeGap = gradeGap;
  fw::db.nominalSize = sizeMm;
}

// Repeats one search: a free one when fixedBore is empty, else with that
// bore fixed; interactive redraws the counter as the screen does.
void runSearches(benchmark::State& state, const std::string& fixedBore, bool interactive) {
  for (auto _ : state) {
    fw::db.selectedBore = fixedBore;
    fw::db.selectedShaft.clear();
    fw::scanFits(interactive);
    benchmark::DoNotOptimize(fw::resultList.counter);
  }
  state.counters["found"] = fw::resultList.counter;
}

// Free search for the screen's defaults: mean clearance 50 ± 25 µm, grade gap 1.
void BM_FreeSearchDefaults(benchmark::State& state) {
  openShippedDatabase();
  setTarget(fw::SearchMode::mean, 50, 25, 1);
  runSearches(state, "", false);
}
BENCHMARK(BM_FreeSearchDefaults)->Unit(benchmark::kMillisecond);

// The same at 55 mm, in the lower step of the 50 to 80 mm range: the letters
// R to ZC and r to zc take the standard's values of the 50 to 65 mm step.
void BM_FreeSearchInALowerStep(benchmark::State& state) {
  openShippedDatabase();
  setTarget(fw::SearchMode::mean, 50, 25, 1, 55.0);
  runSearches(state, "", false);
}
BENCHMARK(BM_FreeSearchInALowerStep)->Unit(benchmark::kMillisecond);

// Free search that accepts a large share of the pairs (every grade gap, a wide band).
void BM_FreeSearchWide(benchmark::State& state) {
  openShippedDatabase();
  setTarget(fw::SearchMode::maxi, 200, 300, 4);
  runSearches(state, "", false);
}
BENCHMARK(BM_FreeSearchWide)->Unit(benchmark::kMillisecond);

// The same free search as the screen runs it: the counter redrawn at every
// pair found (652 here, three texts each) and a look at the keyboard between
// bores, on the in-memory surface of the null backend.
void BM_FreeSearchWithCounter(benchmark::State& state) {
  openShippedDatabase();
  fw::initGraphics();
  fw::setTextStyle(fw::smallFont, fw::horizontalDir, 4);
  setTarget(fw::SearchMode::mean, 50, 25, 1);
  runSearches(state, "", true);
}
BENCHMARK(BM_FreeSearchWithCounter)->Unit(benchmark::kMillisecond);

// Free mini-Maxi search, 20 to 40 µm at 30 mm, and a wide band that keeps
// hundreds of pairs to rank: the scan, then the ranking (usual fits first).
void BM_FreeMiniMaxiSearch(benchmark::State& state) {
  openShippedDatabase();
  fw::SearchState target;
  target.searchMode = fw::SearchMode::miniMaxi;
  target.minClearanceLimit = static_cast<double>(state.range(0));
  target.maxClearanceLimit = static_cast<double>(state.range(1));
  target.maxGradeGap = 1;
  std::size_t found = 0;
  for (auto _ : state) {
    const fw::FitScan scan = fw::findFits(target, 30.0, "", "");
    found = scan.found.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FreeMiniMaxiSearch)->Args({20, 40})->Args({0, 300})->Unit(benchmark::kMillisecond);

// Search with the bore H7 fixed: one pass over the index.
void BM_BoreFixedSearch(benchmark::State& state) {
  openShippedDatabase();
  setTarget(fw::SearchMode::mean, 50, 25, 1);
  runSearches(state, "H7", false);
}
BENCHMARK(BM_BoreFixedSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
