#include "tolerances/database.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "tolerances/deviations_at.h"
#include "tolerances/storage.h"
#include "tolerances/tables.h"

namespace fw {

ToleranceState db;
DatabaseHooks databaseHooks;
DatabaseFiles databaseFiles;

namespace {

constexpr std::int32_t maxRecordNumber = 32767;  // record numbers are 16-bit signed

storage::RecordFile dataFile;   // "norme.dat"
storage::RecordFile indexFile;  // "norme.ind"
DataHeader header;              // record 0 as last read from the disk, bytes 4..162 carried along
std::vector<bool> plausible;    // per record of "norme.dat": all 26 deviations within the limit
bool writeLocked = false;       // this run holds the exclusive lock (a store or delete runs)
int readPassDepth = 0;          // read passes open now, nested ones included
bool readPassLocked = false;    // the outermost open read pass holds the shared lock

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

// Makes databaseFiles show the files as they are after an open or a write.
void publish() {
  databaseFiles.index = indexFile.map;
  databaseFiles.indexEntries = std::min(storage::recordCountOf(indexFile), maxRecordNumber);
  databaseFiles.data = dataFile.map;
  databaseFiles.records = storage::recordCountOf(dataFile);
  const auto records =
      static_cast<std::size_t>(std::min(databaseFiles.records, maxRecordNumber + 1));
  plausible.assign(records, false);
  for (std::size_t n = 1; n < records; ++n)
    plausible[n] = plausibleBytes(databaseFiles.data + n * recordSize);
}

// Whether this user can change the tables: both files open for writing, the
// folder open to the replacement of the index, and the index's group one
// that a new file of this user can take.
bool mayWrite() {
  return dataFile.writable && indexFile.writable && storage::folderWritable() &&
         storage::mayGiveGroup(storage::ownershipOf(indexFile).group);
}

void writeData(std::int32_t n, const std::uint8_t* bytes) {
  storage::writeRecord(dataFile, n, bytes);
  publish();
  storage::syncData(dataFile);
}

void replaceIndex(const std::vector<std::uint8_t>& content) {
  storage::replaceContent(indexFile, content);
  publish();
}

void call(void (*hook)()) {
  if (hook != nullptr) hook();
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
         plausible[static_cast<std::size_t>(entry.record)];
}

// Whether any index entry other than the one at position `except` points at n.
bool referenced(std::int32_t n, std::int32_t except) {
  const std::int32_t count = entryCount();
  for (std::int32_t k = 0; k < count; ++k)
    if (k != except && entryAt(k).record == n) return true;
  return false;
}

// The free-list link held by a free record (its first upper deviation).
std::int32_t linkOf(std::int32_t n) {
  const double link = std::trunc(decodeReal48(storage::recordAt(dataFile, n) + upperOffset));
  return static_cast<std::int32_t>(std::clamp(link, -32768.0, 32767.0));
}

// Writes record n with its link set to `next`; the rest of the record stays.
void writeLink(std::int32_t n, std::int32_t next) {
  RecordBytes bytes{};
  std::memcpy(bytes.data(), storage::recordAt(dataFile, n), recordSize);
  const Real48 link = toReal48(next);
  std::memcpy(bytes.data() + upperOffset, link.bytes.data(), real48Size);
  storage::writeRecord(dataFile, n, bytes.data());
}

void readHeader() {
  header = decodeHeader(storage::recordAt(dataFile, 0));
  db.freeCount = header.freeCount;
  db.freeHead = header.freeHead;
  // A damaged free list is not followed: its records stay unused (a write
  // rebuilds the list under the lock).
  if (db.freeCount < 0 || (db.freeCount > 0 && !tableRecord(db.freeHead))) db.freeCount = 0;
}

void writeHeader() {
  header.freeCount = db.freeCount;
  header.freeHead = db.freeHead;
  const RecordBytes bytes = encodeHeader(header);
  writeData(0, bytes.data());
}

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
    list->names[static_cast<std::size_t>(list->count)] = std::string(name);
  }
  sortPositionLists();
}

// Takes in what other programs changed since the last look: a replaced
// "norme.ind" or "norme.dat" (another file under the name), a size or a
// header that changed. Re-maps, re-reads the header and, when the tables
// changed, rebuilds the position lists. True when something changed.
bool catchUp() {
  if (dataFile.fd < 0 || indexFile.fd < 0) return false;
  bool changed = false;
  const storage::DiskChange data = storage::changeOnDisk(dataFile);
  if (data == storage::DiskChange::replaced) {
    // The lock held on the old file moves to the new one.
    if (writeLocked || readPassLocked) storage::unlockFile(dataFile);
    storage::openRecordFile(dataFile, "norme.dat", recordSize);
    if (writeLocked && !storage::lockFile(dataFile, storage::LockKind::exclusive))
      storage::fail(storage::writeError, dataFile, "lock", std::strerror(errno));
    if (readPassLocked) readPassLocked = storage::lockFile(dataFile, storage::LockKind::shared);
    changed = true;
  } else if (data == storage::DiskChange::resized) {
    storage::refreshSize(dataFile);
    changed = true;
  }
  const storage::DiskChange index = storage::changeOnDisk(indexFile);
  if (index == storage::DiskChange::replaced) {
    storage::openRecordFile(indexFile, "norme.ind", indexEntrySize);
    changed = true;
  } else if (index == storage::DiskChange::resized) {
    storage::refreshSize(indexFile);
    changed = true;
  }
  if (changed) publish();
  if (databaseFiles.records < 1) storage::recordAt(dataFile, 0);  // no header: error 100
  const DataHeader now = decodeHeader(databaseFiles.data);
  if (changed || now.freeCount != header.freeCount || now.freeHead != header.freeHead) {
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

// A read pass: waits while a store or delete of another program runs (never
// longer than that), then takes in its changes. Inside this run's own write
// the exclusive lock already covers it; inside another read pass (a lookup
// during a search) the outer pass's lock and look cover it, so a nested pass
// neither looks again nor gives up the outer one's lock.

}  // namespace

void beginReadPass() {
  if (readPassDepth++ > 0 || writeLocked || dataFile.fd < 0) return;
  readPassLocked = storage::lockFile(dataFile, storage::LockKind::shared);
  catchUp();
}

void endReadPass() {
  if (readPassDepth == 0) return;
  if (--readPassDepth == 0 && readPassLocked) {
    storage::unlockFile(dataFile);
    readPassLocked = false;
  }
}

namespace {

// A store or delete: excludes every other writer from before the first read
// of what it changes until its last write, works on the files as they are
// then, and puts records that are neither indexed nor free (left by a run
// cut short) back on the free list first.
class WritePass {
 public:
  WritePass() {
    if (!storage::lockFile(dataFile, storage::LockKind::exclusive))
      storage::fail(storage::writeError, dataFile, "lock for writing", std::strerror(errno));
    writeLocked = true;
    catchUp();
  }
  ~WritePass() {
    writeLocked = false;
    storage::unlockFile(dataFile);
  }
  WritePass(const WritePass&) = delete;
  WritePass& operator=(const WritePass&) = delete;
};

// Under the write lock: makes the free list hold exactly the records that no
// entry names. A sound list gains the orphans on top; a damaged one (a record
// outside the file, named by an entry, or met twice) is built again from all
// unnamed records. Orphan records are written first, the header last, so a
// cut leaves the old list or the new one.
void reclaimUnusedRecords() {
  const std::int32_t records = std::min(databaseFiles.records, maxRecordNumber + 1);
  enum : std::uint8_t { unused, indexed, listed };
  std::vector<std::uint8_t> state(static_cast<std::size_t>(std::max(records, 1)), unused);
  const std::int32_t count = entryCount();
  for (std::int32_t k = 0; k < count; ++k) {
    const std::int32_t n = entryAt(k).record;
    if (n >= 1 && n < records) state[static_cast<std::size_t>(n)] = indexed;
  }
  bool sound = header.freeCount >= 0;
  std::int32_t n = header.freeHead;
  for (int i = 0; sound && i < header.freeCount; ++i) {
    if (n < 1 || n >= records || state[static_cast<std::size_t>(n)] != unused) {
      sound = false;
      break;
    }
    state[static_cast<std::size_t>(n)] = listed;
    n = linkOf(n);
  }
  std::vector<std::int32_t> relinked;  // records to put on top of the list, first = new head
  for (std::int32_t r = 1; r < records; ++r) {
    const std::uint8_t s = state[static_cast<std::size_t>(r)];
    if (s == unused || (!sound && s == listed)) relinked.push_back(r);
  }
  if (sound && relinked.empty()) {
    db.freeCount = header.freeCount;
    db.freeHead = header.freeHead;
    return;
  }
  std::int32_t next = sound && header.freeCount > 0 ? header.freeHead : 0;
  for (auto it = relinked.rbegin(); it != relinked.rend(); ++it) {
    writeLink(*it, next);
    next = *it;
  }
  publish();
  storage::syncData(dataFile);
  db.freeCount = static_cast<std::int16_t>(relinked.size() + (sound ? header.freeCount : 0));
  db.freeHead = static_cast<std::int16_t>(next);
  writeHeader();
}

// The index without the entry at `removed` (-1 = none) and without the
// entries for which `dropped` holds, and, when `name` is not empty, with
// (name, record) inserted before the first greater name in place of every
// entry of that name.
std::vector<std::uint8_t> rebuiltIndex(std::int32_t removed, std::string_view name,
                                       std::int16_t record,
                                       bool (*dropped)(const IndexEntry&) = nullptr) {
  const std::int32_t count = storage::recordCountOf(indexFile);
  std::vector<std::uint8_t> content;
  content.reserve(static_cast<std::size_t>(count + 1) * indexEntrySize);
  bool inserted = name.empty();
  auto insert = [&] {
    const IndexBytes bytes = encodeIndexEntry(IndexEntry{toStoredName(name), record});
    content.insert(content.end(), bytes.begin(), bytes.end());
    inserted = true;
  };
  for (std::int32_t k = 0; k < count; ++k) {
    if (k == removed) continue;
    const std::uint8_t* bytes = storage::recordAt(indexFile, k);
    const IndexEntry entry = decodeIndexEntry(bytes);
    if (dropped != nullptr && dropped(entry)) continue;
    if (!name.empty() && entry.name.wellFormed() && entry.name.view() == name) continue;
    if (!inserted && nameLess(name, decodeIndexEntry(bytes).name.view())) insert();
    content.insert(content.end(), bytes, bytes + indexEntrySize);
  }
  if (!inserted) insert();
  return content;
}

ToleranceRecord recordFromTable(std::string_view name, const DeviationTable& table) {
  ToleranceRecord record;
  record.name = toStoredName(name);
  for (int r = 1; r <= sizeRangeCount; ++r) {
    record.upper[r - 1] = toReal48(table.upper[r]);
    record.lower[r - 1] = toReal48(table.lower[r]);
  }
  return record;
}

// An entry naming a record at or beyond the end of "norme.dat" (a file cut
// short): it names no table, and the next appended record must not become its.
bool beyondTheData(const IndexEntry& entry) {
  return entry.record >= databaseFiles.records;
}

// Under the write lock, after reclaimUnusedRecords: the record for a new
// table, -1 when "norme.dat" has no room left. A free record leaves the list
// (header written) before anything is written into it.
std::int32_t takeRecord() {
  if (db.freeCount > 0) {
    const std::int32_t n = db.freeHead;
    db.freeHead = static_cast<std::int16_t>(linkOf(n));
    db.freeCount = static_cast<std::int16_t>(db.freeCount - 1);
    writeHeader();
    return n;
  }
  const std::int32_t n = databaseFiles.records;
  if (n > maxRecordNumber) return -1;
  bool named = false;
  for (std::int32_t k = 0; k < entryCount(); ++k) named = named || beyondTheData(entryAt(k));
  if (named) replaceIndex(rebuiltIndex(-1, {}, 0, beyondTheData));
  return n;
}

// Under the write lock: puts record n on top of the free list unless an
// entry still names it.
void freeRecord(std::int32_t n) {
  if (!tableRecord(n) || referenced(n, -1) || db.freeCount >= maxRecordNumber) return;
  writeLink(n, db.freeHead);
  publish();
  storage::syncData(dataFile);
  db.freeCount = static_cast<std::int16_t>(db.freeCount + 1);
  db.freeHead = static_cast<std::int16_t>(n);
  writeHeader();
}

}  // namespace

void loadDatabase() {
  if (dataFile.fd >= 0 || indexFile.fd >= 0) closeDatabase();
  storage::openRecordFile(dataFile, "norme.dat", recordSize);
  publish();
  readHeader();
  storage::openRecordFile(indexFile, "norme.ind", indexEntrySize);
  publish();
  databaseFiles.writable = mayWrite();
  reloadPositionLists();
}

bool refreshDatabase() {
  if (dataFile.fd < 0) return false;
  // Inside a store, delete or read pass its lock already covers the look.
  if (writeLocked || readPassDepth > 0) return catchUp();
  const bool locked = storage::lockFile(dataFile, storage::LockKind::shared);
  const bool changed = catchUp();
  if (locked) storage::unlockFile(dataFile);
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
  storage::refreshSize(indexFile);
  storage::refreshSize(dataFile);
  publish();
  buildPositionLists();
}

void sortPositionLists() {
  for (PositionList* list : {&db.boreList, &db.shaftList}) {
    const int count = std::clamp<int>(list->count, 0, maxPositions);
    std::stable_sort(list->names.begin() + 1, list->names.begin() + 1 + count,
                     [](const std::string& a, const std::string& b) {
                       const int codeA = a.empty() ? -1 : static_cast<unsigned char>(a[0]);
                       const int codeB = b.empty() ? -1 : static_cast<unsigned char>(b[0]);
                       if (codeA != codeB) return codeA < codeB;
                       return gradeValue(a) < gradeValue(b);
                     });
  }
}

void closeDatabase() {
  if (dataFile.fd >= 0 && indexFile.fd >= 0 && databaseFiles.writable) {
    // The header is read again under the lock, so a state read before another
    // program's change is never written back.
    const WritePass pass;
    const RecordBytes bytes = encodeHeader(header);
    writeData(0, bytes.data());
  }
  storage::closeRecordFile(dataFile);
  storage::closeRecordFile(indexFile);
  publish();
  databaseFiles.writable = false;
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

WriteOutcome storePosition() {
  call(databaseHooks.hidePointer);
  const bool bore = !db.selectedBore.empty();
  const std::string_view name = firstSix(bore ? db.selectedBore : db.selectedShaft);
  if (name.empty()) {
    call(databaseHooks.afterWrite);
    return WriteOutcome::done;
  }
  // Checked before any byte is written: a store that cannot end never starts.
  if (!databaseFiles.writable) {
    call(databaseHooks.afterWrite);
    return WriteOutcome::readOnly;
  }
  // The table that goes with the name, even if the other name is set as well.
  const RecordBytes bytes =
      encodeRecord(recordFromTable(name, bore ? db.boreTable : db.shaftTable));
  call(databaseHooks.beforeWrite);
  WriteOutcome outcome = WriteOutcome::done;
  {
    const WritePass pass;
    reclaimUnusedRecords();
    // The records of the name now, damaged ones included: all give way to the new one.
    std::vector<std::int32_t> replaced;
    for (std::int32_t k = 0; k < entryCount(); ++k) {
      const IndexEntry entry = entryAt(k);
      if (entry.name.wellFormed() && entry.name.view() == name) replaced.push_back(entry.record);
    }
    std::sort(replaced.begin(), replaced.end());
    replaced.erase(std::unique(replaced.begin(), replaced.end()), replaced.end());
    // Copy on write: the new table goes into a record of its own and is
    // flushed, the index swap makes it the name's, and only then does the old
    // record join the free list. A cut anywhere leaves the old or the new table.
    const std::int32_t n = takeRecord();
    if (n < 0) {
      outcome = WriteOutcome::full;
    } else {
      writeData(n, bytes.data());
      replaceIndex(rebuiltIndex(-1, name, static_cast<std::int16_t>(n)));
      for (const std::int32_t old : replaced) freeRecord(old);
    }
    reloadPositionLists();
  }
  call(databaseHooks.afterWrite);
  return outcome;
}

WriteOutcome deletePosition(const std::string& name) {
  if (!databaseFiles.writable) {
    // Nothing can be removed; an unknown name still says so.
    if (findPosition(std::string(firstSix(name))) == -1) call(databaseHooks.positionNotStored);
    return WriteOutcome::readOnly;
  }
  WriteOutcome outcome = WriteOutcome::done;
  bool unknown = false;
  {
    const WritePass pass;
    const std::int16_t n = findPosition(std::string(firstSix(name)));
    const std::int32_t position = db.foundIndexPosition;
    if (n == -1) {
      unknown = true;
      outcome = WriteOutcome::notStored;
    } else {
      call(databaseHooks.hidePointer);
      call(databaseHooks.beforeWrite);
      reclaimUnusedRecords();
      // The entry goes first: a record on the free list must never be indexed.
      replaceIndex(rebuiltIndex(position, {}, 0));
      freeRecord(n);
      reloadPositionLists();
    }
  }
  if (unknown) {
    call(databaseHooks.positionNotStored);
  } else {
    call(databaseHooks.afterWrite);
  }
  return outcome;
}

void failedRead(bool fromIndex, int position) {
  storage::recordAt(fromIndex ? indexFile : dataFile, position);  // ends the run
  std::abort();
}

ToleranceRecord readRecord(int record) {
  if (record < 0 || record >= databaseFiles.records) failedRead(false, record);
  return decodeRecord(databaseFiles.data + static_cast<std::size_t>(record) * recordSize);
}

bool plausibleRecord(int record) {
  return record >= 1 && static_cast<std::size_t>(record) < plausible.size() &&
         plausible[static_cast<std::size_t>(record)];
}

DeviationTable deviationsOf(const ToleranceRecord& record) {
  DeviationTable table;
  for (int r = 1; r <= sizeRangeCount; ++r) {
    table.upper[static_cast<std::size_t>(r)] =
        toDouble(record.upper[static_cast<std::size_t>(r - 1)]);
    table.lower[static_cast<std::size_t>(r)] =
        toDouble(record.lower[static_cast<std::size_t>(r - 1)]);
  }
  return table;
}

}  // namespace fw
