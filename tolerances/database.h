// The tolerance database: "norme.ind" and "norme.dat" in the working
// directory, the sorted position lists, lookup of deviations and fit values,
// and the writing of positions. Knows nothing of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fw {

inline constexpr int sizeRangeCount = 13;
inline constexpr int maxPositions = 200;  // room of each position list

// Deviations of one position, µm, indexed by size range 1..13 (index 0 unused).
struct DeviationTable {
  std::array<double, sizeRangeCount + 1> upper{};  // ES (bore) or es (shaft)
  std::array<double, sizeRangeCount + 1> lower{};  // EI (bore) or ei (shaft)
};

// Sorted names of one kind of position; names are code page 437, at most 6 chars.
struct PositionList {
  std::array<std::string, maxPositions + 1> names;  // entries 1..count (0 unused)
  std::int16_t count = 0;                            // 0..200
};

// Clearances of the last computeFitValues, µm; negative values are interference.
struct FitValues {
  double maxClearance = 0;   // ES - ei
  double minClearance = 0;   // EI - es
  double meanClearance = 0;  // (max + min) / 2
};

// The shared database state; one instance, owned by this module.
struct ToleranceState {
  PositionList boreList;   // first character codes 65..95
  PositionList shaftList;  // first character codes 97..122
  std::int16_t freeCount = 0;  // records on the free list of "norme.dat"
  std::int16_t freeHead = 0;   // first record of the free list (meaningless when freeCount 0)
  std::string selectedBore;    // bore to load, empty = none, at most 6 chars
  std::string selectedShaft;   // shaft to load, empty = none, at most 6 chars
  double nominalSize = 0;      // mm
  DeviationTable boreTable;    // last bore loaded or edited
  DeviationTable shaftTable;   // last shaft loaded or edited
  std::int16_t sizeRange = 0;  // 1..13 after the first computeFitValues, 0 before
  std::int16_t foundIndexPosition = 0;  // index position findPosition examined last
  FitValues fit;               // result of the last computeFitValues
};
extern ToleranceState db;

void loadDatabase();
void reloadPositionLists();
void sortPositionLists();
void closeDatabase();
int gradeValue(const std::string& name);

// Record number of the index entry with exactly that name (first 6 chars), or -1.
std::int16_t findPosition(const std::string& name);
void loadSelectedDeviations();
void computeFitValues();
// Size range 1..13 of a nominal size in mm (0 for sizes of 0 and below).
int sizeRangeOf(double nominalSizeMm);

void storePosition();
void deletePosition(const std::string& name);

}  // namespace fw
