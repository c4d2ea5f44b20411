// The write side of the tolerance database: stores and deletes under the
// exclusive lock, in an order of flushed writes that leaves sound files after
// a cut at any point (copy on write, atomic index replacement, the free list
// and its repair), and the header written back on close.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "tolerances/database.h"
#include "tolerances/database_internal.h"
#include "tolerances/storage.h"

namespace fw {

using namespace databaseInternal;

namespace {

// Writes record n of "norme.dat", shows it in databaseFiles and flushes it.
void writeData(std::int32_t n, const std::uint8_t* bytes) {
  storage::writeRecord(inner.dataFile, n, bytes);
  publish();
  storage::syncData(inner.dataFile);
}

// Replaces "norme.ind" whole (atomically) and shows the new one.
void replaceIndex(const std::vector<std::uint8_t>& content) {
  storage::replaceContent(inner.indexFile, content);
  publish();
}

// Calls one of the editor's drawing hooks when it is set.
void call(void (*hook)()) {
  if (hook != nullptr) hook();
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
  const double link = std::trunc(decodeReal48(storage::recordAt(inner.dataFile, n) + upperOffset));
  return static_cast<std::int32_t>(std::clamp(link, -32768.0, 32767.0));
}

// Writes record n with its link set to `next`; the rest of the record stays.
void writeLink(std::int32_t n, std::int32_t next) {
  RecordBytes bytes{};
  std::memcpy(bytes.data(), storage::recordAt(inner.dataFile, n), recordSize);
  const Real48 link = toReal48(next);
  std::memcpy(bytes.data() + upperOffset, link.bytes.data(), real48Size);
  storage::writeRecord(inner.dataFile, n, bytes.data());
}

// Writes the free list of db into the header record (record 0).
void writeHeader() {
  inner.header.freeCount = db.freeCount;
  inner.header.freeHead = db.freeHead;
  const RecordBytes bytes = encodeHeader(inner.header);
  writeData(0, bytes.data());
}

// A store or delete: excludes every other writer from before the first read
// of what it changes until its last write, works on the files as they are
// then, and puts records that are neither indexed nor free (left by a run
// cut short) back on the free list first.
class WritePass {
 public:
  WritePass() {
    if (!storage::lockFile(inner.dataFile, storage::LockKind::exclusive))
      storage::fail(storage::writeError, inner.dataFile, "lock for writing", std::strerror(errno));
    inner.writeLocked = true;
    catchUp();
  }
  ~WritePass() {
    if (storage::writeStage.landed) inner.changedThisRun = true;
    storage::writeStage = {};
    inner.writeLocked = false;
    storage::unlockFile(inner.dataFile);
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
  bool sound = inner.header.freeCount >= 0;
  std::int32_t n = inner.header.freeHead;
  for (int i = 0; sound && i < inner.header.freeCount; ++i) {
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
    db.freeCount = inner.header.freeCount;
    db.freeHead = inner.header.freeHead;
    return;
  }
  std::int32_t next = sound && inner.header.freeCount > 0 ? inner.header.freeHead : 0;
  for (auto it = relinked.rbegin(); it != relinked.rend(); ++it) {
    writeLink(*it, next);
    next = *it;
  }
  publish();
  storage::syncData(inner.dataFile);
  db.freeCount = static_cast<std::int16_t>(relinked.size() + (sound ? inner.header.freeCount : 0));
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
  const std::int32_t count = storage::recordCountOf(inner.indexFile);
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
    const std::uint8_t* bytes = storage::recordAt(inner.indexFile, k);
    const IndexEntry entry = decodeIndexEntry(bytes);
    if (dropped != nullptr && dropped(entry)) continue;
    if (!name.empty() && entry.name.wellFormed() && entry.name.view() == name) continue;
    if (!inserted && nameLess(name, decodeIndexEntry(bytes).name.view())) insert();
    content.insert(content.end(), bytes, bytes + indexEntrySize);
  }
  if (!inserted) insert();
  return content;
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
  storage::syncData(inner.dataFile);
  db.freeCount = static_cast<std::int16_t>(db.freeCount + 1);
  db.freeHead = static_cast<std::int16_t>(n);
  writeHeader();
}

}  // namespace

void closeDatabase() {
  if (inner.dataFile.fd >= 0 && inner.indexFile.fd >= 0 && databaseFiles.writable) {
    // The header is read again under the lock, so a state read before another
    // program's change is never written back.
    const WritePass pass;
    // After a change of this run, a failure here loses nothing of it.
    storage::writeStage.landed = inner.changedThisRun;
    const RecordBytes bytes = encodeHeader(inner.header);
    writeData(0, bytes.data());
  }
  storage::closeRecordFile(inner.dataFile);
  storage::closeRecordFile(inner.indexFile);
  publish();
  databaseFiles.writable = false;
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
  const RecordBytes bytes = encodeRecord(recordOf(name, bore ? db.boreTable : db.shaftTable));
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
      // From the rename of this index on, the new table is in the files.
      storage::writeStage.landsOnReplace = true;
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
      // From the rename of this index on, the delete is in the files.
      storage::writeStage.landsOnReplace = true;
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

}  // namespace fw
