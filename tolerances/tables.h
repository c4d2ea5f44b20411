// Whole databases as bytes, for the fitwright-db tool and the tests: limits
// tables read from and written to CSV (csv.cpp), "norme.ind" and "norme.dat"
// built from tables and read and written as a pair (image.cpp), and the check
// of every rule the two files must keep (image_check.cpp). Works on copies in
// memory, never on the files the program has open.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "tolerances/database.h"

namespace fw {

// Bounds of the size ranges, mm: range r holds over rangeBoundsMm[r-1] up to
// and including rangeBoundsMm[r].
inline constexpr std::array<double, sizeRangeCount + 1> rangeBoundsMm = {
    0, 3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500};
// The lower (exclusive) and upper (inclusive) ends of size range 1..13, mm.
constexpr double rangeOverMm(int range) {
  return rangeBoundsMm[static_cast<std::size_t>(range - 1)];
}
constexpr double rangeUpToMm(int range) {
  return rangeBoundsMm[static_cast<std::size_t>(range)];
}

// One row of a limits table: the deviations of a position over one size step.
struct LimitsRow {
  std::string position;  // position name, code page 437 (the file holds UTF-8)
  double overMm = 0;     // lower end of the step, exclusive, mm
  double upToMm = 0;     // upper end of the step, inclusive, mm
  double upperUm = 0;    // ES / es, µm
  double lowerUm = 0;    // EI / ei, µm
  int line = 0;          // line of the file, for messages
};

// The two forms of a limits CSV: "," between fields with decimal points, or
// ";" between fields with decimal commas, as French spreadsheets save it.
enum class CsvForm { comma, semicolon };

// The language of every message and note of the calls below.
enum class MessageLanguage { english, french };
struct TableMessages {
  MessageLanguage language = MessageLanguage::english;  // set before the calls, by the tool
};
extern TableMessages tableMessages;

// Largest deviation a table may hold, either sign, µm.
inline constexpr double maxPlausibleUm = 10000;

// Reads a CSV with the header "position,over_mm,up_to_mm,upper_um,lower_um"
// (or the same names separated by ";", which makes the file the semicolon
// form). A UTF-8 byte-order mark and CRLF or CR line ends are taken; empty
// lines, lines of empty fields only and empty fields after the fifth (the
// header's too) are skipped. A file that is not UTF-8 is read as Windows-1252
// (a note says so, and so does the message of a fault); UTF-16 is refused.
// Names become code page 437; a name must be storable (1 to 6 printable
// characters, no blank at either end). A number is an optional sign ("-",
// "+", U+2212), digits with at most one decimal mark, and optional thousands
// groups after a blank, U+00A0 or U+202F. The decimal mark is "," in the
// semicolon form; in the comma form it is "." unless quoted fields hold
// decimal commas; the other mark is taken alone where it cannot be a
// thousands separator ("1.5"). A number that may hold a thousands separator
// ("1.650" where the mark is ",", "1,650" where it is ".") is refused. Values must lie within
// ±maxPlausibleUm and the upper deviation must not be below the lower one.
// The rows, or a failure with a message naming the line (and the position and
// step, for a row) at the first fault; `notes`, when given, gets what the
// caller should tell.
Result<std::vector<LimitsRow>> parseLimitsCsv(std::istream& in,
                                              std::vector<std::string>* notes = nullptr);
Result<std::vector<LimitsRow>> parseLimitsCsv(std::string_view text,
                                              std::vector<std::string>* notes = nullptr);

// The table of one position.
struct PositionTable {
  std::string name;      // code page 437, 1 to 6 characters
  DeviationTable table;  // µm, ranges 1..13
};

// Which positions a build takes.
enum class Selection {
  shipped,  // the shipped set: positions defined over the whole of 0 to 500 mm
            // with grades 5 to 11, plus H12, H13, h12 and h13; the rest is left out
  all,      // every position of the rows; one that lacks a range is an error
};

// The positions of the rows in byte order of names; each range takes the
// values of the step that contains the range's upper limit. Fails (naming
// the position and a line) when two steps of one position overlap, when a position of the selection
// has no value for some range, or when one kind has more positions than its list holds. `notes`
// gets what the caller should tell: the positions the shipped set left out
// for lack of a range, names of neither kind.
Result<std::vector<PositionTable>> tablesFromLimits(const std::vector<LimitsRow>& rows,
                                                    Selection selection,
                                                    std::vector<std::string>& notes);

// parseLimitsCsv and then tablesFromLimits with every position: the tables a
// teacher's CSV holds, or the message of the first fault.
Result<std::vector<PositionTable>> tablesFromCsv(std::string_view text,
                                                 std::vector<std::string>& notes);

// The first range (1..13) whose upper deviation is below its lower one, 0 when none.
int firstInvertedRange(const DeviationTable& table);
// The first range (1..13) holding a value beyond ±maxPlausibleUm, 0 when none.
int firstImplausibleRange(const DeviationTable& table);

// The shortest decimal text (fewest digits after the point, no exponent) that
// reads back to the same 6-byte real as `value`; a decimal comma in the
// semicolon form.
std::string shortestDecimal(double value, CsvForm form = CsvForm::comma);

// The bytes of both files.
struct DatabaseImage {
  std::vector<std::uint8_t> index;  // "norme.ind"
  std::vector<std::uint8_t> data;   // "norme.dat"
};

// Index in the order given (which should be byte order), records 1.. in the
// same order, an empty free list.
DatabaseImage buildImage(const std::vector<PositionTable>& tables);
// The tables that the index entries of an image name, in index order; entries
// that cannot be read are left out, each described in `leftOut` when given.
std::vector<PositionTable> tablesOfImage(const DatabaseImage& image,
                                         std::vector<std::string>* leftOut = nullptr);
// The tables as a limits CSV: one row per position and size range, names in
// UTF-8, each value the shortest decimal of its stored real. Reading it back
// with parseLimitsCsv and building gives the same files.
std::string limitsCsvOf(const std::vector<PositionTable>& tables, CsvForm form = CsvForm::comma);

// One broken rule of the files.
struct Problem {
  bool leakedRecord = false;  // only a record that is neither indexed nor free
  std::string text;           // what is wrong, in words
};
std::vector<Problem> checkImage(const DatabaseImage& image);

// What writeImage does with a database already in the folder.
enum class Existing {
  replace,  // the new files take its place
  refuse,   // nothing is written when either file exists
};

// Whole files of a folder; a failure when one cannot be read.
Result<DatabaseImage> readImage(const std::string& dir);
// Creates the folder if needed, writes both files under new names and renames
// them into place ("norme.dat" first), so a failed write leaves the old files
// as they were. New files get the mode 0666 less the umask; replaced ones
// keep their mode. A failure says which file could not be written.
Result<> writeImage(const std::string& dir, const DatabaseImage& image,
                    Existing existing = Existing::replace);

}  // namespace fw
