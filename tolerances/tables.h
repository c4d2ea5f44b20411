// Whole databases as bytes: building "norme.ind" and "norme.dat" from a table
// of limit deviations (CSV), listing the tables of a database, and checking
// every rule the two files must keep. Used by the fitwright-db tool and the
// tests; works on copies in memory, never on the files the program has open.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tolerances/database.h"

namespace fw {

// Bounds of the size ranges, mm: range r holds over rangeBoundsMm[r-1] up to
// and including rangeBoundsMm[r].
inline constexpr std::array<double, sizeRangeCount + 1> rangeBoundsMm = {
    0, 3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500};

// One row of a limits table: the deviations of a position over one size step.
struct LimitsRow {
  std::string position;  // position name, as in the file
  double overMm = 0;     // lower end of the step, exclusive, mm
  double upToMm = 0;     // upper end of the step, inclusive, mm
  double upperUm = 0;    // ES / es, µm
  double lowerUm = 0;    // EI / ei, µm
  int line = 0;          // line of the file, for messages
};

// Reads a CSV with the header "position,over_mm,up_to_mm,upper_um,lower_um".
// Returns false with a message naming the line on a malformed file.
bool parseLimitsCsv(std::istream& in, std::vector<LimitsRow>& rows, std::string& error);

// The table of one position.
struct PositionTable {
  std::string name;      // at most 6 characters
  DeviationTable table;  // µm, ranges 1..13
};

// Which positions a build takes.
enum class Selection {
  shipped,  // grades 5 to 11, plus H12, H13, h12, h13
  all,      // every position
};

// The positions that the rows define over the whole of 0 to 500 mm, in byte
// order of names; each range takes the values of the step that contains the
// range's upper limit. Positions left out for a reason other than the
// selection are described in `notes`. Returns false (with `error`) when two
// rows of one position overlap with different values.
bool tablesFromLimits(const std::vector<LimitsRow>& rows, Selection selection,
                      std::vector<PositionTable>& tables, std::vector<std::string>& notes,
                      std::string& error);

// The bytes of both files.
struct DatabaseImage {
  std::vector<std::uint8_t> index;  // "norme.ind"
  std::vector<std::uint8_t> data;   // "norme.dat"
};

// Index in the order given (which should be byte order), records 1.. in the
// same order, an empty free list.
DatabaseImage buildImage(const std::vector<PositionTable>& tables);
// The tables that the index entries of an image name, in index order; entries
// that cannot be read are left out.
std::vector<PositionTable> tablesOfImage(const DatabaseImage& image);
// The tables as a limits CSV: one row per position and size range.
std::string limitsCsvOf(const std::vector<PositionTable>& tables);

// One broken rule of the files.
struct Problem {
  bool leakedRecord = false;  // only a record that is neither indexed nor free
  std::string text;           // what is wrong, in words
};
std::vector<Problem> checkImage(const DatabaseImage& image);

// Whole files of a folder; false with `error` when one cannot be read or written.
bool readImage(const std::string& dir, DatabaseImage& image, std::string& error);
bool writeImage(const std::string& dir, const DatabaseImage& image, std::string& error);

}  // namespace fw
