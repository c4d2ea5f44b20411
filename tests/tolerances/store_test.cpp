// Storing, replacing and deleting positions, with the free list.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tolerances/database_fixture.h"

namespace fw {
namespace {

using test::DatabaseTest;
using test::flatTable;
using test::namesOf;

// Stores and deletes positions through the shared db object, then decodes the files themselves to
// see what reached the disk. Most tests start from numberedTables, whose names, records and values
// follow from one counter, so the expected index and free list can be worked out by hand. After
// the operation they compare db with the index, header and record bytes, and many end with
// expectSound for the consistency of the whole image. This list logs the hook calls in order and
// is shared by the tests, so installRecordingHooks must empty it before each use.
std::vector<std::string> hookCalls;

// Call this after the preparing loads and deletes, just before the operation under test: it drops
// earlier calls, and later ones are all logged.
void installRecordingHooks() {
  hookCalls.clear();
  databaseHooks.hidePointer = [] { hookCalls.push_back("hide"); };
  databaseHooks.beforeWrite = [] { hookCalls.push_back("icon"); };
  databaseHooks.afterWrite = [] { hookCalls.push_back("cover"); };
  databaseHooks.positionNotStored = [] { hookCalls.push_back("not stored"); };
}

// Sorted shaft names a10, a11, ... for `count` tables at records 1..count.
std::vector<PositionTable> numberedTables(int count) {
  std::vector<PositionTable> tables;
  // Counting from 10 keeps text order equal to number order up to a99; a100 would sort before a11.
  // The deviations are i and -i, so a18 is record 9 and holds 8 and -8, which shows whose table a
  // record contains.
  for (int i = 0; i < count; ++i) tables.push_back(flatTable("a" + std::to_string(10 + i), i, -i));
  return tables;
}

struct EntryView {
  std::string name;
  std::int16_t record;
  bool operator==(const EntryView&) const = default;
};

// Keeps the order of the file, so element k is the entry at byte k * indexEntrySize. Elements
// count from 0 while table records count from 1.
std::vector<EntryView> indexOf(const DatabaseImage& image) {
  std::vector<EntryView> entries;
  for (std::size_t k = 0; k + indexEntrySize <= image.index.size(); k += indexEntrySize) {
    const IndexEntry entry = decodeIndexEntry(image.index.data() + k);
    entries.push_back({std::string(entry.name.view()), entry.record});
  }
  return entries;
}

DataHeader headerOf(const DatabaseImage& image) {
  return decodeHeader(image.data.data());
}

// Reads the first upper deviation, which follows the 7 bytes at the start of the record. In a
// freed record this number is the free list link: the record number of the next free one, or 0 at
// the end.
double firstUpperOf(const DatabaseImage& image, int record) {
  return decodeReal48(image.data.data() + static_cast<std::size_t>(record) * recordSize + 7);
}

class StoreTest : public DatabaseTest {
 protected:
  // storePosition takes its name and table from db, so the bore selection is emptied to make the
  // shaft the one stored. The same two deviations go into every size range.
  void storeShaft(const std::string& name, double upper, double lower) {
    db.selectedBore.clear();
    db.selectedShaft = name;
    db.shaftTable = flatTable(name, upper, lower).table;
    storePosition();
  }
  void expectSound() {
    for (const Problem& problem : checkImage(readFiles())) ADD_FAILURE() << problem.text;
  }
};

TEST_F(StoreTest, NewPositionIsAppendedAndInsertedBeforeTheFirstGreaterName) {
  loadTables(numberedTables(39));  // header + 39 records = 40 records
  installRecordingHooks();
  db.selectedBore = "H7";
  db.selectedShaft.clear();
  db.boreTable = flatTable("H7", 21, 0).table;
  // A decoy: no shaft is selected, so these values must not reach the files. The lookup further
  // down expects the bore's 21.
  db.shaftTable = flatTable("x", 99, 99).table;
  storePosition();
  const DatabaseImage image = readFiles();
  ASSERT_EQ(image.data.size(), 41u * recordSize);
  const std::vector<EntryView> entries = indexOf(image);
  ASSERT_EQ(entries.size(), 40u);
  // Capitals sort before small letters, so H7 goes in front and all 39 entries move down one. Its
  // table takes record 40, the first number after the existing ones, as no record is free.
  EXPECT_EQ(entries[0], (EntryView{"H7", 40}));
  EXPECT_EQ(entries[1], (EntryView{"a10", 1}));
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"hide", "icon", "cover"}));
  EXPECT_EQ(namesOf(db.boreList), std::vector<std::string>{"H7"});
  // Emptied so that the 21 below can only come from the files, not from the table left over from
  // the store.
  db.boreTable = {};
  db.selectedShaft.clear();
  loadSelectedDeviations();
  EXPECT_EQ(db.boreTable.upper[5], 21);
  expectSound();
}

TEST_F(StoreTest, NameGreaterThanAllGoesLastAndNothingShifts) {
  loadTables(numberedTables(5));
  storeShaft("z9", 5, 1);
  const std::vector<EntryView> entries = indexOf(readFiles());
  ASSERT_EQ(entries.size(), 6u);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(entries[static_cast<std::size_t>(k)].record, k + 1);
  EXPECT_EQ(entries[5], (EntryView{"z9", 6}));
  expectSound();
}

TEST_F(StoreTest, ReplaceWritesANewRecordThenFreesTheOldOne) {
  loadTables(numberedTables(20));
  deletePosition("a13");  // record 4 goes onto the free list
  const std::int16_t freeCount = db.freeCount;
  installRecordingHooks();
  storeShaft("a21", -3.5, -40.25);  // stored at record 12
  const DatabaseImage image = readFiles();
  // Copy on write: the new table takes the free record 4, the old record 12
  // takes its place on the free list.
  EXPECT_EQ(db.freeCount, freeCount);
  EXPECT_EQ(db.freeHead, 12);
  EXPECT_EQ(headerOf(image).freeHead, 12);
  EXPECT_EQ(firstUpperOf(image, 12), 0);  // the link: the list below it was empty
  EXPECT_EQ(image.data.size(), 21u * recordSize);
  EXPECT_EQ(findPosition("a21"), 4);
  // a21 was entry 11 counting from 0; the delete of a13 moved it up to 10, and the replacement
  // changes its record number but not its place.
  EXPECT_EQ(indexOf(image)[10], (EntryView{"a21", 4}));
  const ToleranceRecord record = decodeRecord(image.data.data() + 4 * recordSize);
  EXPECT_EQ(deviationsOf(record).upper[1], -3.5);
  EXPECT_EQ(deviationsOf(record).lower[13], -40.25);
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"hide", "icon", "cover"}));
  expectSound();
}

TEST_F(StoreTest, DeletesAtFourThenNineStackTheFreeList) {
  loadTables(numberedTables(12));
  ASSERT_EQ(db.freeCount, 0);
  installRecordingHooks();
  deletePosition("a13");  // record 4
  deletePosition("a18");  // record 9
  EXPECT_EQ(db.freeCount, 2);
  EXPECT_EQ(db.freeHead, 9);
  const DatabaseImage image = readFiles();
  // The list is a stack: record 9, freed last, is the head and links to 4, the head before it.
  EXPECT_EQ(firstUpperOf(image, 9), 4);
  // The header on disk is up to date after each delete, not only at the end.
  EXPECT_EQ(headerOf(image).freeCount, 2);
  EXPECT_EQ(headerOf(image).freeHead, 9);
  // A freed record keeps its name and its other deviations.
  const ToleranceRecord freed = decodeRecord(image.data.data() + 9 * recordSize);
  EXPECT_EQ(freed.name.view(), "a18");
  // Index 1 is left out here because the link has overwritten upper[1]; the rest still holds a18's
  // 8 and -8.
  EXPECT_EQ(deviationsOf(freed).upper[2], 8);
  EXPECT_EQ(deviationsOf(freed).lower[1], -8);
  EXPECT_EQ(indexOf(image).size(), 10u);
  const std::vector<std::string> shafts = namesOf(db.shaftList);
  EXPECT_EQ(std::count(shafts.begin(), shafts.end(), "a13"), 0);
  EXPECT_EQ(std::count(shafts.begin(), shafts.end(), "a18"), 0);
  EXPECT_EQ(hookCalls,
            (std::vector<std::string>{"hide", "icon", "cover", "hide", "icon", "cover"}));
  expectSound();

  // Stores reuse the freed records, the last freed first.
  storeShaft("b1", 1, 0);
  // Taking record 9 makes its link, 4, the new head. The next store takes 4 and empties the list,
  // so the third one is appended as record 13.
  EXPECT_EQ(findPosition("b1"), 9);
  storeShaft("b2", 2, 0);
  EXPECT_EQ(findPosition("b2"), 4);
  EXPECT_EQ(db.freeCount, 0);
  storeShaft("b3", 3, 0);
  EXPECT_EQ(findPosition("b3"), 13);
  EXPECT_EQ(headerOf(readFiles()).freeCount, 0);
  expectSound();
}

TEST_F(StoreTest, DeleteThenStoreReusesTheRecord) {
  loadTables(numberedTables(10));
  const std::int16_t before = db.freeCount;
  deletePosition("a16");  // record 7
  // The new name sorts last, far from the deleted a16, yet gets its record: index order and record
  // order are independent.
  storeShaft("c5", 55, 50);
  EXPECT_EQ(findPosition("c5"), 7);
  EXPECT_EQ(db.freeCount, before);
  EXPECT_EQ(readFiles().data.size(), 11u * recordSize);
  expectSound();
}

TEST_F(StoreTest, DeleteOfTheLastEntryShiftsNothing) {
  loadTables(numberedTables(6));
  deletePosition("a15");
  const std::vector<EntryView> entries = indexOf(readFiles());
  ASSERT_EQ(entries.size(), 5u);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(entries[static_cast<std::size_t>(k)],
              (EntryView{"a" + std::to_string(10 + k), static_cast<std::int16_t>(k + 1)}));
  expectSound();
}

TEST_F(StoreTest, DeleteOfAnUnknownNameChangesNothing) {
  loadTables(numberedTables(4));
  const DatabaseImage before = readFiles();
  installRecordingHooks();
  deletePosition("H7");
  deletePosition("a1");  // a prefix of stored names is not a stored name
  // The failed search is reported before any pointer or write hook runs, so an unknown name causes
  // no write.
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"not stored", "not stored"}));
  const DatabaseImage after = readFiles();
  EXPECT_EQ(after.index, before.index);
  EXPECT_EQ(after.data, before.data);
  EXPECT_EQ(db.shaftList.count, 4);
}

TEST_F(StoreTest, NamesAreCutToSixCharacters) {
  loadTables({});
  storeShaft("abcdefgh", 1, 0);
  EXPECT_EQ(indexOf(readFiles()), (std::vector<EntryView>{{"abcdef", 1}}));
  // Delete cuts the name as store does, so abcdefxyz finds abcdef; names alike in their first six
  // characters are one position.
  deletePosition("abcdefxyz");
  EXPECT_TRUE(indexOf(readFiles()).empty());
  expectSound();
}

TEST_F(StoreTest, CloseWritesTheHeaderWithItsOtherBytes) {
  std::vector<PositionTable> tables = numberedTables(3);
  DatabaseImage image = buildImage(tables);
  // The free count and head lie in the first four bytes; the rest of the header record gets a
  // marker that must survive being rewritten by the delete and the close.
  for (int i = 4; i < recordSize; ++i) image.data[static_cast<std::size_t>(i)] = 0x5A;
  writeFiles(image);
  loadDatabase();
  deletePosition("a11");
  closeDatabase();
  const DatabaseImage after = readFiles();
  EXPECT_EQ(headerOf(after).freeCount, 1);
  EXPECT_EQ(headerOf(after).freeHead, 2);
  EXPECT_EQ(after.data[4], 0x5A);
  EXPECT_EQ(after.data[162], 0x5A);
}

TEST_F(StoreTest, WritesAreSeenByTheNextLookupAtOnce) {
  loadTables({flatTable("H7", 21, 0)});
  db.selectedBore = "H7";
  db.boreTable = flatTable("H7", 25, 1).table;
  storePosition();
  db.boreTable = {};
  loadSelectedDeviations();
  EXPECT_EQ(db.boreTable.upper[9], 25);
  EXPECT_EQ(db.boreTable.lower[9], 1);
  EXPECT_EQ(readRecord(1).name.view(), "H7");
}

}  // namespace
}  // namespace fw
