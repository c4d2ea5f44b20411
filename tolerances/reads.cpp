// The read side of the tolerance database: opening the two files, taking in
// other programs' changes (read passes under the shared lock), the sorted
// position lists, lookup of names and deviations, and the fit values of a pair.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "tolerances/database.h"
#include "tolerances/database_internal.h"
#include "tolerances/deviations_at.h"
#include "tolerances/storage.h"
#include "tolerances/tables.h"

namespace fw {

ToleranceState db;
DatabaseHooks databaseHooks;
DatabaseFiles databaseFiles;

namespace databaseInternal {

OpenDatabase inner;

namespace {

// A record whose 26 deviations are all within ±10,000 µm (Real48 values are
// always finite).
bool plausibleBytes(const std::uint8_t* bytes) {
  for (int r = 0; r < sizeRangeCount; ++r) {
    const double upper = decodeReal48(bytes + upperOffset + real48Size * r);
    const double lower = decodeReal48(bytes + lowerOffset + real48Size * r);
    if (!(std::fabs(upper) <= maxPlausibleUm) || !(std::fabs(lower) <= maxPlausibleUm))
      return false;
  }
  return true;
}

// Both position lists from the index as mapped now: usable entries only, the
// first 200 of each kind in file order, then sorted.
void buildPositionLists() {
  db.boreList.count = 0;
  db.shaftList.count = 0;
  const std::int32_t count = entryCount();
  for (std::int32_t k = 0; k < count; ++k) {
    const IndexEntry entry = entryAt(k);
    if (!usableEntry(entry)) continue;
    const std::string_view name = entry.name.view();
    PositionList* list = nullptr;
    switch (kindOf(name)) {
      case PositionKind::bore:
        list = &db.boreList;
        break;
      case PositionKind::shaft:
        list = &db.shaftList;
        break;
      case PositionKind::none:
        continue;
    }
    if (list->count >= maxPositions) continue;  // the first 200 in file order
    ++list->count;
    list->names[list->count] = std::string(name);
  }
  sortPositionLists();
}

}  // namespace

// Makes databaseFiles show the files as they are after an open or a write.
void publish() {
  databaseFiles.index = inner.indexFile.map;
  databaseFiles.indexEntries = std::min(storage::recordCountOf(inner.indexFile), maxRecordNumber);
  databaseFiles.data = inner.dataFile.map;
  databaseFiles.records = storage::recordCountOf(inner.dataFile);
  const auto records =
      static_cast<std::size_t>(std::min(databaseFiles.records, maxRecordNumber + 1));
  inner.plausible.assign(records, false);
  for (std::size_t n = 1; n < records; ++n)
    inner.plausible[n] = plausibleBytes(databaseFiles.data + n * recordSize);
}

// Whether this user can change the tables: both files open for writing, the
// folder open to the replacement of the index, and the index's group one
// that a new file of this user can take.
bool mayWrite() {
  return inner.dataFile.writable && inner.indexFile.writable && storage::folderWritable() &&
         storage::mayGiveGroup(storage::ownershipOf(inner.indexFile).group);
}

std::string_view firstSix(const std::string& name) {
  return std::string_view(name).substr(0, maxNameLength);
}

std::int32_t entryCount() {
  return databaseFiles.indexEntries;
}

IndexEntry entryAt(std::int32_t position) {
  return decodeIndexEntry(databaseFiles.index +
                          static_cast<std::size_t>(position) * indexEntrySize);
}

// A record that can hold a table: from 1 to the last record of "norme.dat".
bool tableRecord(std::int32_t n) {
  return n >= 1 && n < databaseFiles.records;
}

// An entry that can be looked up: a well-formed name and a table record
// whose values are plausible.
bool usableEntry(const IndexEntry& entry) {
  return entry.name.wellFormed() && tableRecord(entry.record) &&
         inner.plausible[static_cast<std::size_t>(entry.record)];
}

void readHeader() {
  inner.header = decodeHeader(storage::recordAt(inner.dataFile, 0));
  db.freeCount = inner.header.freeCount;
  db.freeHead = inner.header.freeHead;
  // A damaged free list is not followed: its records stay unused (a write
  // rebuilds the list under the lock).
  if (db.freeCount < 0 || (db.freeCount > 0 && !tableRecord(db.freeHead))) db.freeCount = 0;
}

// Takes in what other programs changed since the last look: a replaced
// "norme.ind" or "norme.dat" (another file under the name), a size or a
// header that changed. Re-maps, re-reads the header and, when the tables
// changed, rebuilds the position lists. True when something changed.
bool catchUp() {
  if (inner.dataFile.fd < 0 || inner.indexFile.fd < 0) return false;
  bool changed = false;
  const storage::DiskChange data = storage::changeOnDisk(inner.dataFile);
  if (data == storage::DiskChange::replaced) {
    // The lock held on the old file moves to the new one.
    if (inner.writeLocked || inner.readPassLocked) storage::unlockFile(inner.dataFile);
    storage::openRecordFile(inner.dataFile, "norme.dat", recordSize);
    if (inner.writeLocked && !storage::lockFile(inner.dataFile, storage::LockKind::exclusive))
      storage::fail(storage::writeError, inner.dataFile, "lock", std::strerror(errno));
    if (inner.readPassLocked)
      inner.readPassLocked = storage::lockFile(inner.dataFile, storage::LockKind::shared);
    changed = true;
  } else if (data == storage::DiskChange::resized) {
    storage::refreshSize(inner.dataFile);
    changed = true;
  }
  const storage::DiskChange index = storage::changeOnDisk(inner.indexFile);
  if (index == storage::DiskChange::replaced) {
    storage::openRecordFile(inner.indexFile, "norme.ind", indexEntrySize);
    changed = true;
  } else if (index == storage::DiskChange::resized) {
    storage::refreshSize(inner.indexFile);
    changed = true;
  }
  if (changed) publish();
  if (databaseFiles.records < 1) storage::failRecordRead(inner.dataFile, 0);  // no header
  const DataHeader now = decodeHeader(databaseFiles.data);
  if (changed || now.freeCount != inner.header.freeCount || now.freeHead != inner.header.freeHead) {
    if (!changed) publish();  // a record was rewritten in place as well
    readHeader();
    changed = true;
  }
  if (changed) {
    databaseFiles.writable = mayWrite();
    buildPositionLists();
  }
  return changed;
}

}  // namespace databaseInternal

using namespace databaseInternal;

// A read pass: waits while a store or delete of another program runs (never
// longer than that), then takes in its changes. Inside this run's own write
// the exclusive lock already covers it; inside another read pass (a lookup
// during a search) the outer pass's lock and look cover it, so a nested pass
// neither looks again nor gives up the outer one's lock.
void beginReadPass() {
  if (inner.readPassDepth++ > 0 || inner.writeLocked || inner.dataFile.fd < 0) return;
  inner.readPassLocked = storage::lockFile(inner.dataFile, storage::LockKind::shared);
  catchUp();
}

void endReadPass() {
  if (inner.readPassDepth == 0) return;
  if (--inner.readPassDepth == 0 && inner.readPassLocked) {
    storage::unlockFile(inner.dataFile);
    inner.readPassLocked = false;
  }
}

void loadDatabase() {
  if (inner.dataFile.fd >= 0 || inner.indexFile.fd >= 0) closeDatabase();
  inner.changedThisRun = false;
  storage::openRecordFile(inner.dataFile, "norme.dat", recordSize);
  publish();
  readHeader();
  storage::openRecordFile(inner.indexFile, "norme.ind", indexEntrySize);
  publish();
  databaseFiles.writable = mayWrite();
  reloadPositionLists();
}

bool refreshDatabase() {
  if (inner.dataFile.fd < 0) return false;
  // Inside a store, delete or read pass its lock already covers the look.
  if (inner.writeLocked || inner.readPassDepth > 0) return catchUp();
  const bool locked = storage::lockFile(inner.dataFile, storage::LockKind::shared);
  const bool changed = catchUp();
  if (locked) storage::unlockFile(inner.dataFile);
  return changed;
}

bool databaseFull() {
  const DatabaseReadPass pass;
  if (databaseFiles.records <= maxRecordNumber) return false;
  // Every record number is taken; only a record that no entry names is left.
  std::vector<bool> named(static_cast<std::size_t>(maxRecordNumber + 1), false);
  for (std::int32_t k = 0; k < entryCount(); ++k) {
    const std::int32_t n = entryAt(k).record;
    if (n >= 1) named[static_cast<std::size_t>(n)] = true;
  }
  return std::count(named.begin() + 1, named.end(), false) == 0;
}

void reloadPositionLists() {
  const DatabaseReadPass pass;
  storage::refreshSize(inner.indexFile);
  storage::refreshSize(inner.dataFile);
  publish();
  buildPositionLists();
}

void sortPositionLists() {
  for (PositionList* list : {&db.boreList, &db.shaftList}) {
    const int count = std::clamp<int>(list->count, 0, maxPositions);
    std::stable_sort(list->names.begin(), list->names.begin() + count,
                     [](const std::string& a, const std::string& b) {
                       const int codeA = a.empty() ? -1 : static_cast<unsigned char>(a[0]);
                       const int codeB = b.empty() ? -1 : static_cast<unsigned char>(b[0]);
                       if (codeA != codeB) return codeA < codeB;
                       return gradeValue(a) < gradeValue(b);
                     });
  }
}

int gradeValue(const std::string& name) {
  std::string kept;
  for (std::size_t i = 1; i < name.size(); ++i)
    if (static_cast<unsigned char>(name[i]) < 58) kept += name[i];
  std::size_t i = 0;
  while (i < kept.size() && kept[i] == ' ') ++i;
  bool negative = false;
  if (i < kept.size() && (kept[i] == '+' || kept[i] == '-')) negative = kept[i++] == '-';
  if (i == kept.size()) return 0;
  long value = 0;
  for (; i < kept.size(); ++i) {
    if (kept[i] < '0' || kept[i] > '9') return 0;
    value = value * 10 + (kept[i] - '0');
    if (value > 1000000) return 0;
  }
  return static_cast<int>(negative ? -value : value);
}

std::int16_t findPosition(const std::string& name) {
  const DatabaseReadPass pass;
  const std::string_view wanted = firstSix(name);
  const std::int32_t count = entryCount();
  if (count == 0) return -1;
  const std::size_t length = wanted.size();
  const std::uint8_t* entry = databaseFiles.index;
  for (std::int32_t k = 0; k < count; ++k, entry += indexEntrySize) {
    // The length byte rules out many entries before the characters are compared.
    if (entry[0] != length) continue;
    std::size_t i = 0;
    while (i < length && entry[1 + i] == static_cast<std::uint8_t>(wanted[i])) ++i;
    if (i < length) continue;
    const IndexEntry found = decodeIndexEntry(entry);
    if (!usableEntry(found)) continue;
    db.foundIndexPosition = static_cast<std::int16_t>(k);
    return found.record;
  }
  db.foundIndexPosition = static_cast<std::int16_t>(count - 1);
  return -1;
}

void loadSelectedDeviations() {
  const DatabaseReadPass pass;
  const std::pair<const std::string*, DeviationTable*> selections[] = {
      {&db.selectedBore, &db.boreTable}, {&db.selectedShaft, &db.shaftTable}};
  for (const auto& [name, table] : selections) {
    if (name->empty()) continue;
    const std::int16_t n = findPosition(*name);
    if (n < 0) continue;  // not in the index: nothing to read
    *table = deviationsOf(readRecord(n));
  }
}

int sizeRangeOf(double nominalSizeMm) {
  static constexpr double lowerLimitsMm[sizeRangeCount] = {0,  3,   6,   10,  18,  30, 50,
                                                           80, 120, 180, 250, 315, 400};
  for (int r = sizeRangeCount; r >= 1; --r)
    if (nominalSizeMm > lowerLimitsMm[r - 1]) return r;
  return 0;
}

void computeFitValues() {
  const int r = sizeRangeOf(db.nominalSize);
  db.sizeRange = static_cast<std::int16_t>(r);
  if (r == 0) {
    db.fit = FitValues{};
    return;
  }
  const RangeDeviations bore = deviationsAt(db.selectedBore, db.boreTable, db.nominalSize);
  const RangeDeviations shaft = deviationsAt(db.selectedShaft, db.shaftTable, db.nominalSize);
  db.fit = fitOf(bore, shaft);
}

void failedRead(bool fromIndex, int position) {
  storage::failRecordRead(fromIndex ? inner.indexFile : inner.dataFile, position);
}

ToleranceRecord readRecord(int record) {
  if (record < 0 || record >= databaseFiles.records) failedRead(false, record);
  return decodeRecord(databaseFiles.data + static_cast<std::size_t>(record) * recordSize);
}

bool plausibleRecord(int record) {
  return record >= 1 && static_cast<std::size_t>(record) < inner.plausible.size() &&
         inner.plausible[static_cast<std::size_t>(record)];
}

DeviationTable deviationsOf(const ToleranceRecord& record) {
  DeviationTable table;
  // The file's ranges are 0-based, the table's storage behind its 1..13 too.
  for (std::size_t i = 0; i < record.upper.size(); ++i) {
    table.upper.items[i] = toDouble(record.upper[i]);
    table.lower.items[i] = toDouble(record.lower[i]);
  }
  return table;
}

ToleranceRecord recordOf(std::string_view name, const DeviationTable& table) {
  ToleranceRecord record;
  record.name = toStoredName(name);
  for (std::size_t i = 0; i < record.upper.size(); ++i) {
    record.upper[i] = toReal48(table.upper.items[i]);
    record.lower[i] = toReal48(table.lower.items[i]);
  }
  return record;
}

}  // namespace fw
