// The tolerance database: "norme.ind" and "norme.dat" in the working
// directory, the sorted position lists, lookup of deviations and fit values,
// and the writing of positions. Knows nothing of the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tolerances/one_based.h"
#include "tolerances/records.h"

namespace fw {

inline constexpr int sizeRangeCount = 13;
inline constexpr int maxPositions = 200;  // room of each position list

// Deviations of one position, µm, indexed by size range 1..13.
struct DeviationTable {
  OneBased<double, sizeRangeCount> upper;  // ES (bore) or es (shaft)
  OneBased<double, sizeRangeCount> lower;  // EI (bore) or ei (shaft)
};

// Sorted names of one kind of position; names are code page 437, at most 6 chars.
struct PositionList {
  OneBased<std::string, maxPositions> names;  // entries 1..count are used
  std::int16_t count = 0;                     // 0..200
};

// Clearances of the last computeFitValues, µm; negative values are interference.
struct FitValues {
  double maxClearance = 0;   // ES - ei
  double minClearance = 0;   // EI - es
  double meanClearance = 0;  // (max + min) / 2
  // The deviations of the pair at the size that gave these values, µm.
  double boreUpper = 0;   // ES
  double boreLower = 0;   // EI
  double shaftUpper = 0;  // es
  double shaftLower = 0;  // ei
};

// The shared database state; one instance, owned by this module.
struct ToleranceState {
  PositionList boreList;       // first character codes 65..95
  PositionList shaftList;      // first character codes 97..122
  std::int16_t freeCount = 0;  // records on the free list of "norme.dat"
  std::int16_t freeHead = 0;   // first record of the free list (meaningless when freeCount 0)
  std::string selectedBore;    // bore to load, empty = none, at most 6 chars
  std::string selectedShaft;   // shaft to load, empty = none, at most 6 chars
  double nominalSize = 0;      // mm
  DeviationTable boreTable;    // last bore loaded or edited
  DeviationTable shaftTable;   // last shaft loaded or edited
  std::int16_t sizeRange = 0;  // 1..13 after the first computeFitValues, 0 before
  std::int16_t foundIndexPosition = 0;  // index position findPosition examined last
  FitValues fit;                        // result of the last computeFitValues
};
extern ToleranceState db;

// The screen's part of a store or a delete, set by the editor; each is called
// where the writing routines stand in the drawing steps. Null = nothing drawn.
struct DatabaseHooks {
  void (*hidePointer)() = nullptr;        // first step of a store; before the icon of a delete
  void (*beforeWrite)() = nullptr;        // draws the writing icon at (560,35)
  void (*afterWrite)() = nullptr;         // covers the icon with bar (560,35)-(592,68), showPointer
  void (*positionNotStored)() = nullptr;  // delete of an unknown name: the message, 1000 ms
};
extern DatabaseHooks databaseHooks;

// Opens "norme.dat" then "norme.ind" in the working directory, reads the free
// list header and builds the position lists. A missing file ends the run
// with "Runtime error 2", a "norme.dat" without its header record with 100,
// a folder, FIFO or device in place of a file with a message saying so.
// Files or a folder this user may not write open read-only
// (databaseFiles.writable false).
void loadDatabase();
// Takes in the changes of other programs sharing the folder: a replaced
// "norme.ind", a "norme.dat" that grew or got a new header. Re-maps, re-reads
// the header and rebuilds the position lists; true when anything changed.
// Lookups, loads and list rebuilds do this themselves first; screens call it
// before they show a list.
bool refreshDatabase();
// One read pass over many lookups (a whole search): takes in other programs'
// changes once, then holds the shared lock until endReadPass, so no store of
// another program lands between two lookups of the pass; the lookups inside
// look no further. Pairs nest. DatabaseReadPass opens one for a scope.
void beginReadPass();
void endReadPass();
struct DatabaseReadPass {
  DatabaseReadPass() { beginReadPass(); }
  ~DatabaseReadPass() { endReadPass(); }
  DatabaseReadPass(const DatabaseReadPass&) = delete;
  DatabaseReadPass& operator=(const DatabaseReadPass&) = delete;
};
// Whether no record is left for a new table (every record number a 16-bit
// entry can name is in use): a store would be refused.
bool databaseFull();
// Rebuilds both lists from "norme.ind" (first 200 names of each kind in file
// order; damaged entries skipped: a bad name length, a record outside the
// tables or with a deviation beyond ±10,000 µm) and sorts them.
void reloadPositionLists();
// Sorts both lists by first character, then gradeValue, keeping index order
// among equals.
void sortPositionLists();
// Writes the free list header as record 0 (read again under the write lock,
// so another program's newer header is kept) and closes both files.
void closeDatabase();
// The number written by the characters below code 58 from the second one on; 0 if none.
int gradeValue(const std::string& name);

// Record number of the index entry with exactly that name (first 6 chars), or -1.
// Sets foundIndexPosition to the entry examined last (kept on an empty index).
std::int16_t findPosition(const std::string& name);
// Reads the tables of selectedBore and selectedShaft; an empty name, or one
// that is not in the index, leaves its table as it was.
void loadSelectedDeviations();
// Sets sizeRange from nominalSize and fit from the two tables, taken as those
// of selectedBore and selectedShaft at nominalSize (deviationsAt, the
// standard's finer steps where the stored range holds the standard's values).
// A size of 0 or below has no range: sizeRange 0 and all fit values 0.
void computeFitValues();
// Size range 1..13 of a nominal size in mm (0 for sizes of 0 and below).
int sizeRangeOf(double nominalSizeMm);

// What a store or delete did.
enum class WriteOutcome {
  done,       // written (or nothing to write)
  readOnly,   // the tables are read-only for this user: nothing written
  full,       // no record left for the table: nothing written
  notStored,  // delete of a name that is not in the index: nothing written
};

// Writes the table of selectedBore (boreTable) or else selectedShaft
// (shaftTable). Programs sharing the folder write one at a time: a store or
// delete holds an exclusive lock on "norme.dat" from before it reads the
// files until its last write, and works on the files as they are then, not
// on what this run read earlier. Records that no entry names and that are not
// free (left by a run cut short) go onto the free list first.
// Every write is ordered and flushed so that a run ending after any one of
// them leaves sound files: a table, new or replacing, goes into a record of
// its own (a reused one leaves the free list, header written, before it is
// written); the index is replaced atomically ("norme.ind.new", renamed, with
// the group and mode of the file it replaces); a record it frees joins the
// free list only after the new index is in place. A new table never goes into
// a record that an entry names. Nothing is written when the tables are
// read-only or full.
WriteOutcome storePosition();
// Removes a position; an unknown name calls positionNotStored and changes nothing.
WriteOutcome deletePosition(const std::string& name);

// Direct access to the files, for scans over the whole index. Every call reads
// the files as they are now (through a shared map, so at memory speed);
// errors end the run as every other file error.

// The two files as mapped now. Owned by this module and kept current after
// every open, write and replacement; read-only elsewhere, and only through
// the routines below.
struct DatabaseFiles {
  const std::uint8_t* index = nullptr;  // "norme.ind": indexEntries entries of 9 bytes
  std::int32_t indexEntries = 0;        // whole entries of "norme.ind", 0..32767
  const std::uint8_t* data = nullptr;   // "norme.dat": records records of 163 bytes
  std::int32_t records = 0;             // whole records of "norme.dat", header included
  bool writable = false;                // this user may change the tables (files and folder)
};
extern DatabaseFiles databaseFiles;

// The error ending of a read outside a file (error 100).
[[noreturn]] void failedRead(bool indexFile, int position);

// Number of entries of "norme.ind".
inline std::int16_t indexEntryCount() {
  return static_cast<std::int16_t>(databaseFiles.indexEntries);
}
// Entry at a position 0..indexEntryCount()-1 (error 100 outside).
inline IndexEntry readIndexEntry(int position) {
  if (position < 0 || position >= databaseFiles.indexEntries) [[unlikely]]
    failedRead(true, position);
  return decodeIndexEntry(databaseFiles.index +
                          static_cast<std::size_t>(position) * indexEntrySize);
}
// An entry read in place: the name points into the map of "norme.ind" and
// stays valid until the next store, delete, lookup, load or refresh (any of
// them may re-map). The cheapest read for scans.
struct IndexEntryView {
  std::string_view name;    // at most 6 characters (a damaged length shows 6)
  std::int16_t record = 0;  // record number in "norme.dat", as stored
};
inline IndexEntryView viewIndexEntry(int position) {
  if (position < 0 || position >= databaseFiles.indexEntries) [[unlikely]]
    failedRead(true, position);
  const std::uint8_t* bytes =
      databaseFiles.index + static_cast<std::size_t>(position) * indexEntrySize;
  return {std::string_view(reinterpret_cast<const char*>(bytes + 1),
                           bytes[0] > maxNameLength ? maxNameLength : bytes[0]),
          static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[7] | (bytes[8] << 8)))};
}
// Number of records of "norme.dat", header included (at most 32767).
inline std::int16_t recordCount() {
  return static_cast<std::int16_t>(databaseFiles.records < 32767 ? databaseFiles.records : 32767);
}
// Record n, 0..recordCount()-1 (error 100 outside); tables are in records 1 on.
ToleranceRecord readRecord(int record);
// The two deviations of one size range 1..13 of record n, µm, decoded without the rest.
struct RangeDeviations {
  double upper = 0;  // ES / es, µm
  double lower = 0;  // EI / ei, µm
};
inline RangeDeviations readRangeDeviations(int record, int range) {
  if (record < 0 || record >= databaseFiles.records) [[unlikely]]
    failedRead(false, record);
  const int r = (range < 1 ? 1 : range > sizeRangeCount ? sizeRangeCount : range) - 1;
  const std::uint8_t* bytes = databaseFiles.data + static_cast<std::size_t>(record) * recordSize;
  return {decodeReal48(bytes + upperOffset + real48Size * r),
          decodeReal48(bytes + lowerOffset + real48Size * r)};
}
// Whether record n holds a table whose 26 deviations are all within
// ±10,000 µm; other records are damaged entries, never looked up or drawn.
bool plausibleRecord(int record);
// The deviations of a record as a table, and a table as the record of a name
// (its first 6 characters).
DeviationTable deviationsOf(const ToleranceRecord& record);
ToleranceRecord recordOf(std::string_view name, const DeviationTable& table);

}  // namespace fw
