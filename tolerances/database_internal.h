// What the read and write halves of the database share: the open files, the
// header as last read, the plausibility of each record and the locks held, with
// the routines both halves call. Internal to tolerances/ (reads.cpp, writes.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tolerances/database.h"
#include "tolerances/storage.h"

namespace fw::databaseInternal {

inline constexpr std::int32_t maxRecordNumber = 32767;  // record numbers are 16-bit signed

// The open database; one instance, owned by reads.cpp.
struct OpenDatabase {
  storage::RecordFile dataFile;   // "norme.dat"
  storage::RecordFile indexFile;  // "norme.ind"
  DataHeader header;              // record 0 as last read from the disk, bytes 4..162 carried along
  std::vector<bool> plausible;    // per record of "norme.dat": all 26 deviations within the limit
  bool writeLocked = false;       // this run holds the exclusive lock (a store or delete runs)
  int readPassDepth = 0;          // read passes open now, nested ones included (0..)
  bool readPassLocked = false;    // the outermost open read pass holds the shared lock
  bool changedThisRun = false;    // a store or delete of this run is in the files
};
extern OpenDatabase inner;

// Makes databaseFiles show the files as they are after an open or a write.
void publish();
// Whether this user can change the tables (files, folder and index group).
bool mayWrite();
// The first 6 characters of a name, the part the files keep.
std::string_view firstSix(const std::string& name);
// Whole entries of "norme.ind" as mapped now.
std::int32_t entryCount();
// The entry at a position 0..entryCount()-1.
IndexEntry entryAt(std::int32_t position);
// A record that can hold a table: from 1 to the last record of "norme.dat".
bool tableRecord(std::int32_t n);
// An entry that can be looked up: a well-formed name and a plausible table record.
bool usableEntry(const IndexEntry& entry);
// Reads record 0 into inner.header and the free list of db.
void readHeader();
// Takes in what other programs changed since the last look; true when anything did.
bool catchUp();

}  // namespace fw::databaseInternal
