// Damaged files: the program loads what it can, never reads or writes outside
// the files or its lists, and never writes over a table that is indexed.
#include <gtest/gtest.h>

#include "tests/support/test_names.h"
#include "tests/tolerances/database_fixture.h"

namespace fw {
namespace {

using test::DatabaseTest;
using test::flatTable;
using test::namesOf;

std::vector<PositionTable> fourTables() {
  return {flatTable("H7", 21, 0), flatTable("e8", -40, -73), flatTable("g6", -7, -20),
          flatTable("h6", 0, -13)};
}

void putInt16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void putReal(std::vector<std::uint8_t>& bytes, std::size_t offset, double value) {
  const Real48 real = toReal48(value);
  std::copy(real.bytes.begin(), real.bytes.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Each case damages the image of fourTables(): H7 at 1, e8 at 2, g6 at 3, h6 at 4.
struct DamageCase {
  const char* label;
  void (*damage)(DatabaseImage&);
  std::vector<const char*> shafts;  // the shaft list after loading
};

void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.label << ": shafts";
  for (const char* shaft : c.shafts) *out << ' ' << shaft;
}

class DamagedIndex : public DatabaseTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedIndex, SkipsTheBadEntryAndKeepsTheOthersSafe) {
  DatabaseImage image = buildImage(fourTables());
  GetParam().damage(image);
  writeFiles(image);
  loadDatabase();
  EXPECT_EQ(namesOf(db.shaftList),
            std::vector<std::string>(GetParam().shafts.begin(), GetParam().shafts.end()));
  // Every listed name loads; a store and a delete leave the good tables alone.
  db.selectedBore = "H7";
  db.selectedShaft = "h6";
  loadSelectedDeviations();
  EXPECT_EQ(db.boreTable.upper[1], 21);
  EXPECT_EQ(db.shaftTable.lower[1], -13);
  db.selectedBore.clear();
  db.selectedShaft = "k6";
  db.shaftTable = flatTable("k6", 15, 2).table;
  storePosition();
  deletePosition("e8");
  db.selectedBore = "H7";
  db.selectedShaft = "k6";
  loadSelectedDeviations();
  EXPECT_EQ(db.boreTable.upper[13], 21);
  EXPECT_EQ(db.shaftTable.upper[13], 15);
  db.selectedShaft = "h6";
  loadSelectedDeviations();
  EXPECT_EQ(db.shaftTable.lower[13], -13);
  closeDatabase();
  for (const Problem& problem : checkImage(readFiles()))
    if (problem.text.find("\"H7\"") != std::string::npos ||
        problem.text.find("\"h6\"") != std::string::npos ||
        problem.text.find("\"k6\"") != std::string::npos)
      ADD_FAILURE() << problem.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedIndex,
    ::testing::Values(DamageCase{"name length above 6",
                                 [](DatabaseImage& i) { i.index[9 * 2] = 9; },
                                 {"e8", "h6"}},
                      DamageCase{"record past the end",
                                 [](DatabaseImage& i) { putInt16(i.index, 9 * 2 + 7, 77); },
                                 {"e8", "h6"}},
                      DamageCase{"record at the header",
                                 [](DatabaseImage& i) { putInt16(i.index, 9 * 2 + 7, 0); },
                                 {"e8", "h6"}},
                      DamageCase{"negative record",
                                 [](DatabaseImage& i) { putInt16(i.index, 9 * 2 + 7, -3); },
                                 {"e8", "h6"}},
                      DamageCase{"index size not a multiple of 9",
                                 [](DatabaseImage& i) {
                                   i.index.insert(i.index.end(), {3, 'x', 'y'});
                                 },
                                 {"e8", "g6", "h6"}},
                      DamageCase{"free list outside the file",
                                 [](DatabaseImage& i) {
                                   putInt16(i.data, 0, 1);
                                   putInt16(i.data, 2, 500);
                                 },
                                 {"e8", "g6", "h6"}},
                      DamageCase{"free list naming an indexed record",
                                 [](DatabaseImage& i) {
                                   putInt16(i.data, 0, 3);
                                   putInt16(i.data, 2, 4);  // h6's record
                                 },
                                 {"e8", "g6", "h6"}},
                      DamageCase{"free list loop",
                                 [](DatabaseImage& i) {
                                   // g6 (record 3) removed from the index; its record links to
                                   // itself.
                                   i.index.erase(i.index.begin() + 9 * 2, i.index.begin() + 9 * 3);
                                   putInt16(i.data, 0, 5);
                                   putInt16(i.data, 2, 3);
                                   putReal(i.data, 3 * recordSize + 7, 3);
                                 },
                                 {"e8", "h6"}},
                      DamageCase{"free list linking to an indexed record",
                                 [](DatabaseImage& i) {
                                   i.index.erase(i.index.begin() + 9 * 2, i.index.begin() + 9 * 3);
                                   putInt16(i.data, 0, 2);
                                   putInt16(i.data, 2, 3);
                                   putReal(i.data, 3 * recordSize + 7, 1);  // then H7's record
                                 },
                                 {"e8", "h6"}},
                      DamageCase{"negative free count",
                                 [](DatabaseImage& i) {
                                   putInt16(i.data, 0, -4);
                                   putInt16(i.data, 2, 2);
                                 },
                                 {"e8", "g6", "h6"}}),
    test::LabelField());

TEST_F(DatabaseTest, TwoEntriesOnOneRecordKeepEachOthersTables) {
  // h6 and g6 both name record 3: replacing h6 must not change g6, and
  // deleting g6 must not put a record on the free list that h6 still uses.
  DatabaseImage image = buildImage(fourTables());
  putInt16(image.index, 9 * 3 + 7, 3);
  writeFiles(image);
  loadDatabase();
  db.selectedShaft = "h6";
  db.shaftTable = flatTable("h6", 0, -16).table;
  storePosition();
  db.selectedShaft = "g6";
  db.shaftTable = {};
  loadSelectedDeviations();
  EXPECT_EQ(db.shaftTable.upper[1], -7);
  const std::int16_t freeCount = db.freeCount;
  deletePosition("g6");
  EXPECT_EQ(db.freeCount, freeCount + 1);  // h6 has its own record now
  db.selectedShaft = "h6";
  loadSelectedDeviations();
  EXPECT_EQ(db.shaftTable.lower[1], -16);
}

TEST_F(DatabaseTest, StoreNeverWritesPastTheLists) {
  std::vector<PositionTable> tables;
  for (int i = 0; i < 210; ++i) tables.push_back(flatTable("B" + std::to_string(100 + i), 1, 0));
  loadTables(tables);
  db.selectedBore = "C5";
  db.boreTable = flatTable("C5", 5, 0).table;
  storePosition();
  EXPECT_EQ(db.boreList.count, 200);
  EXPECT_EQ(findPosition("C5"), 211);
}

}  // namespace
}  // namespace fw

namespace fw {
namespace {

// A table with a deviation beyond ±10,000 µm is skipped by the lists like any
// damaged entry, so the check names it: it is lost to every screen.
TEST_F(DatabaseTest, CheckNamesATableTheListsSkipForAnAbsurdValue) {
  DatabaseImage image = buildImage(fourTables());
  putReal(image.data, 3 * recordSize + upperOffset, 20000);  // g6's first upper deviation
  writeFiles(image);
  loadDatabase();
  EXPECT_EQ(namesOf(db.shaftList), (std::vector<std::string>{"e8", "h6"}));
  std::vector<std::string> texts;
  for (const Problem& problem : checkImage(readFiles())) texts.push_back(problem.text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("\"g6\""), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("beyond 10000"), std::string::npos) << texts[0];
}

}  // namespace
}  // namespace fw
