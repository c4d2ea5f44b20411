#include "tolerances/database.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "tolerances/deviations_at.h"
#include "tolerances/storage.h"

namespace fw {

ToleranceState db;
DatabaseHooks databaseHooks;
DatabaseFiles databaseFiles;

namespace {

constexpr std::int32_t maxRecordNumber = 32767;  // record numbers are 16-bit signed

storage::RecordFile dataFile;   // "norme.dat"
storage::RecordFile indexFile;  // "norme.ind"
DataHeader header;              // record 0 as read, its bytes 4..162 carried along

// Makes databaseFiles show the files as they are after an open or a write.
void publish() {
  databaseFiles.index = indexFile.map;
  databaseFiles.indexEntries = std::min(storage::recordCountOf(indexFile), maxRecordNumber);
  databaseFiles.data = dataFile.map;
  databaseFiles.records = storage::recordCountOf(dataFile);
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

// An entry that can be looked up: a well-formed name and a table record.
bool usableEntry(const IndexEntry& entry) {
  return entry.name.wellFormed() && tableRecord(entry.record);
}

// Whether any index entry other than the one at position `except` points at n.
bool referenced(std::int32_t n, std::int32_t except) {
  const std::int32_t count = entryCount();
  for (std::int32_t k = 0; k < count; ++k)
    if (k != except && entryAt(k).record == n) return true;
  return false;
}

void writeHeader() {
  header.freeCount = db.freeCount;
  header.freeHead = db.freeHead;
  const RecordBytes bytes = encodeHeader(header);
  writeData(0, bytes.data());
}

// The index without the entry at `removed` (-1 = none) and, when `name` is
// not empty, with (name, record) inserted before the first greater name.
std::vector<std::uint8_t> rebuiltIndex(std::int32_t removed, std::string_view name,
                                       std::int16_t record) {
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

// Takes the top record of the free list, or -1 when there is none that can be
// reused safely. A damaged list (a record outside the file, or one that an
// index entry still points at) is dropped: its records stay unused.
std::int32_t popFreeRecord() {
  if (db.freeCount <= 0) return -1;
  const std::int32_t n = db.freeHead;
  if (!tableRecord(n) || referenced(n, -1)) {
    db.freeCount = 0;
    return -1;
  }
  const double link = std::trunc(decodeReal48(storage::recordAt(dataFile, n) + upperOffset));
  db.freeCount = static_cast<std::int16_t>(db.freeCount - 1);
  db.freeHead = static_cast<std::int16_t>(std::clamp(link, -32768.0, 32767.0));
  // The header goes first: once the record is written, no header may still
  // name it as free.
  writeHeader();
  return n;
}

void storeNewRecord(std::string_view name, const RecordBytes& bytes, std::int32_t removed) {
  std::int32_t n = popFreeRecord();
  if (n < 0) n = storage::recordCountOf(dataFile);
  if (n > maxRecordNumber)
    storage::fail(storage::writeError, dataFile, "store of " + std::string(name),
                  "the file holds the largest number of records");
  writeData(n, bytes.data());
  replaceIndex(rebuiltIndex(removed, name, static_cast<std::int16_t>(n)));
}

}  // namespace

void loadDatabase() {
  if (dataFile.fd >= 0 || indexFile.fd >= 0) closeDatabase();
  storage::openRecordFile(dataFile, "norme.dat", recordSize);
  publish();
  header = decodeHeader(storage::recordAt(dataFile, 0));
  db.freeCount = header.freeCount;
  db.freeHead = header.freeHead;
  storage::openRecordFile(indexFile, "norme.ind", indexEntrySize);
  publish();
  // A damaged free list is not followed: its records stay unused.
  if (db.freeCount < 0 || (db.freeCount > 0 && !tableRecord(db.freeHead))) db.freeCount = 0;
  reloadPositionLists();
}

void reloadPositionLists() {
  storage::refreshSize(indexFile);
  storage::refreshSize(dataFile);
  publish();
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
  if (dataFile.fd >= 0) writeHeader();
  storage::closeRecordFile(dataFile);
  storage::closeRecordFile(indexFile);
  publish();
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
    if (!tableRecord(found.record)) continue;
    db.foundIndexPosition = static_cast<std::int16_t>(k);
    return found.record;
  }
  db.foundIndexPosition = static_cast<std::int16_t>(count - 1);
  return -1;
}

void loadSelectedDeviations() {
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

void storePosition() {
  call(databaseHooks.hidePointer);
  const bool bore = !db.selectedBore.empty();
  const std::string_view name = firstSix(bore ? db.selectedBore : db.selectedShaft);
  if (name.empty()) {
    call(databaseHooks.afterWrite);
    return;
  }
  // The table that goes with the name, even if the other name is set as well.
  const RecordBytes bytes =
      encodeRecord(recordFromTable(name, bore ? db.boreTable : db.shaftTable));
  const std::int16_t existing = findPosition(std::string(name));
  const std::int32_t position = db.foundIndexPosition;
  if (existing != -1) {
    // A replacement. Deleting and storing again would give back the same
    // record and the same index; writing the record in place gets there in
    // one write, so an interrupted replacement leaves the old or the new table.
    call(databaseHooks.hidePointer);
    call(databaseHooks.beforeWrite);
    const bool shared = referenced(existing, position);
    if (!shared) {
      writeData(existing, bytes.data());
    }
    call(databaseHooks.afterWrite);
    call(databaseHooks.beforeWrite);
    // A record shared with another name keeps that name's table: this one
    // moves to a record of its own.
    if (shared) storeNewRecord(name, bytes, position);
  } else {
    call(databaseHooks.beforeWrite);
    storeNewRecord(name, bytes, -1);
  }
  writeHeader();
  reloadPositionLists();
  call(databaseHooks.afterWrite);
}

void deletePosition(const std::string& name) {
  const std::int16_t n = findPosition(std::string(firstSix(name)));
  const std::int32_t position = db.foundIndexPosition;
  if (n == -1) {
    call(databaseHooks.positionNotStored);
    return;
  }
  call(databaseHooks.hidePointer);
  call(databaseHooks.beforeWrite);
  // The entry goes first: a record on the free list must never be indexed.
  replaceIndex(rebuiltIndex(position, {}, 0));
  if (!referenced(n, -1) && db.freeCount < 32767) {
    RecordBytes bytes{};
    std::memcpy(bytes.data(), storage::recordAt(dataFile, n), recordSize);
    const Real48 link = toReal48(db.freeHead);
    std::memcpy(bytes.data() + upperOffset, link.bytes.data(), real48Size);
    writeData(n, bytes.data());
    db.freeCount = static_cast<std::int16_t>(db.freeCount + 1);
    db.freeHead = n;
  }
  writeHeader();
  reloadPositionLists();
  call(databaseHooks.afterWrite);
}

void failedRead(bool fromIndex, int position) {
  storage::recordAt(fromIndex ? indexFile : dataFile, position);  // ends the run
  std::abort();
}

ToleranceRecord readRecord(int record) {
  if (record < 0 || record >= databaseFiles.records) failedRead(false, record);
  return decodeRecord(databaseFiles.data + static_cast<std::size_t>(record) * recordSize);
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
