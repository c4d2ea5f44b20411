// Lookups on the shipped database, the re-check for other programs' changes,
// a store and delete under the write lock, and a free fit search scan (for every bore:
// its lookup and record, then every index entry and every shaft record, each
// position taken at the size through deviationsAt) read from the files,
// against the same scan on tables already in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tolerances/database.h"
#include "tolerances/deviations_at.h"
#include "tolerances/storage.h"

namespace {

// Grade of a name as the search reads it: its last one or two digits.
int gradeOf(std::string_view name) {
  if (name.empty()) return 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const char last = name.back();
  if (!digit(last)) return 0;
  if (name.size() >= 2 && digit(name[name.size() - 2]))
    return (name[name.size() - 2] - '0') * 10 + (last - '0');
  return last - '0';
}

// The test of one candidate pair: a mean clearance of 20 ± 10 µm, grades at
// most one apart. Both scans run exactly this.
inline bool accepted(int boreGrade, double upperBore, double lowerBore, std::string_view shaft,
                     double upperShaft, double lowerShaft) {
  const double maxClearance = upperBore - lowerShaft;
  const double minClearance = lowerBore - upperShaft;
  const double mean = (maxClearance + minClearance) / 2;
  return std::fabs(mean - 20) <= 10 && std::abs(boreGrade - gradeOf(shaft)) <= 1;
}

// 55 mm: in the 50 to 65 mm step of the 50 to 80 mm range, where the letters
// R to ZC and r to zc take the standard's finer values.
const fw::SizePlace searchPlace = fw::sizePlaceOf(55);
const int searchRange = searchPlace.range;

// A position's pair at the search size from its stored range.
inline fw::RangeDeviations atSize(std::string_view name, double upper, double lower) {
  return fw::deviationsAt(name, fw::RangeDeviations{upper, lower}, searchPlace);
}

std::filesystem::path workDir;  // the copy of the shipped database, removed at exit

void removeWorkDir() {
  fw::closeDatabase();
  std::error_code ec;
  std::filesystem::remove_all(workDir, ec);
}

void openShipped() {
  static bool opened = false;
  if (opened) return;
  char pattern[] = "/tmp/bench-tolerances-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  workDir = pattern;
  std::atexit(removeWorkDir);
  for (const char* name : {"norme.ind", "norme.dat"})
    std::filesystem::copy_file(std::filesystem::path(TOLERANCES_SHIPPED_DIR) / name,
                               std::filesystem::path(pattern) / name);
  if (::chdir(pattern) != 0) std::abort();
  fw::loadDatabase();
  opened = true;
}

void findPositionOfTheLastEntry(benchmark::State& state) {
  openShipped();
  const std::string last(fw::readIndexEntry(fw::indexEntryCount() - 1).name.view());
  for (auto _ : state) benchmark::DoNotOptimize(fw::findPosition(last));
  state.SetLabel(last);
}
BENCHMARK(findPositionOfTheLastEntry);

void loadAndComputeOnePair(benchmark::State& state) {
  openShipped();
  fw::db.selectedBore = "H7";
  fw::db.selectedShaft = "g6";
  fw::db.nominalSize = 25;
  for (auto _ : state) {
    fw::loadSelectedDeviations();
    fw::computeFitValues();
    benchmark::DoNotOptimize(fw::db.fit);
  }
}
BENCHMARK(loadAndComputeOnePair);

// The look a read pass takes before it reads, for another program's changes:
// a shared lock on "norme.dat", one stat of each file, the unlock. Every
// lookup, load and list rebuild pays it once.
void recheckForOtherPrograms(benchmark::State& state) {
  openShipped();
  for (auto _ : state) benchmark::DoNotOptimize(fw::refreshDatabase());
}
BENCHMARK(recheckForOtherPrograms);

// A store of a new table and its delete, each under the exclusive lock with
// the re-check, the unused-record scan and the index replacement; with and
// without the flushes (the flushes depend on the disk, the rest on this code).
void storeAndDeleteUnderTheLock(benchmark::State& state) {
  openShipped();
  fw::storage::storageControl.skipSync = state.range(0) == 0;
  fw::db.selectedBore.clear();
  fw::db.selectedShaft = "zz9";
  for (int r = 1; r <= fw::sizeRangeCount; ++r) {
    fw::db.shaftTable.upper[r] = 10;
    fw::db.shaftTable.lower[r] = 0;
  }
  for (auto _ : state) {
    fw::storePosition();
    fw::deletePosition("zz9");
  }
  fw::storage::storageControl.skipSync = false;
  state.SetLabel(state.range(0) == 0 ? "without flushes" : "with flushes");
}
BENCHMARK(storeAndDeleteUnderTheLock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void freeSearchScanFromFiles(benchmark::State& state) {
  openShipped();
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int k = 1; k <= fw::db.boreList.count; ++k) {
      const std::string& bore = fw::db.boreList.names[k];
      const std::int16_t record = fw::findPosition(bore);
      const fw::RangeDeviations boreValues =
          fw::deviationsAt(bore, fw::readRangeDeviations(record, searchRange), searchPlace);
      const int boreGrade = gradeOf(bore);
      const int entries = fw::indexEntryCount();
      for (int e = 0; e < entries; ++e) {
        const fw::IndexEntryView entry = fw::viewIndexEntry(e);
        const std::string_view shaft = entry.name;
        if (fw::kindOf(shaft) != fw::PositionKind::shaft) continue;
        const fw::RangeDeviations shaftValues = fw::deviationsAt(
            shaft, fw::readRangeDeviations(entry.record, searchRange), searchPlace);
        found += accepted(boreGrade, boreValues.upper, boreValues.lower, shaft, shaftValues.upper,
                          shaftValues.lower);
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["pairs"] = found;
}
BENCHMARK(freeSearchScanFromFiles);

struct MemoryTable {
  std::string name;
  fw::DeviationTable table;
};

// The index and every table, read once.
std::vector<MemoryTable> memoryIndex() {
  openShipped();
  std::vector<MemoryTable> index;
  for (int e = 0; e < fw::indexEntryCount(); ++e) {
    const fw::IndexEntry entry = fw::readIndexEntry(e);
    index.push_back(
        {std::string(entry.name.view()), fw::deviationsOf(fw::readRecord(entry.record))});
  }
  return index;
}

// The same scan on tables in memory: for every bore its lookup by name in the
// index, then every index entry, shafts tested.
void freeSearchScanInMemory(benchmark::State& state) {
  const std::vector<MemoryTable> index = memoryIndex();
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (int k = 1; k <= fw::db.boreList.count; ++k) {
      const std::string& bore = fw::db.boreList.names[k];
      const MemoryTable* boreTable = nullptr;
      for (const MemoryTable& entry : index) {
        if (entry.name == bore) {
          boreTable = &entry;
          break;
        }
      }
      const fw::RangeDeviations boreValues =
          atSize(bore, boreTable->table.upper[searchRange], boreTable->table.lower[searchRange]);
      const int boreGrade = gradeOf(bore);
      for (const MemoryTable& entry : index) {
        if (fw::kindOf(entry.name) != fw::PositionKind::shaft) continue;
        const fw::RangeDeviations shaftValues =
            atSize(entry.name, entry.table.upper[searchRange], entry.table.lower[searchRange]);
        found += accepted(boreGrade, boreValues.upper, boreValues.lower, entry.name,
                          shaftValues.upper, shaftValues.lower);
      }
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["pairs"] = found;
}
BENCHMARK(freeSearchScanInMemory);

// The floor: only the pair tests, on bores and shafts sorted out and taken
// at the size beforehand.
void pairTestsInMemory(benchmark::State& state) {
  struct AtSize {
    std::string name;
    fw::RangeDeviations values;
  };
  std::vector<AtSize> bores;
  std::vector<AtSize> shafts;
  for (const MemoryTable& entry : memoryIndex())
    (fw::kindOf(entry.name) == fw::PositionKind::shaft ? shafts : bores)
        .push_back({entry.name, atSize(entry.name, entry.table.upper[searchRange],
                                       entry.table.lower[searchRange])});
  int found = 0;
  for (auto _ : state) {
    found = 0;
    for (const AtSize& bore : bores) {
      const int boreGrade = gradeOf(bore.name);
      for (const AtSize& shaft : shafts)
        found += accepted(boreGrade, bore.values.upper, bore.values.lower, shaft.name,
                          shaft.values.upper, shaft.values.lower);
    }
    benchmark::DoNotOptimize(found);
  }
  state.counters["pairs"] = found;
}
BENCHMARK(pairTestsInMemory);

}  // namespace

BENCHMARK_MAIN();
