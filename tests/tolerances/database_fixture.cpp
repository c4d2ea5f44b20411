#include "tests/tolerances/database_fixture.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tolerances/storage.h"

namespace fw::test {

PositionTable flatTable(const std::string& name, double upperUm, double lowerUm) {
  PositionTable table;
  table.name = name;
  for (int r = 1; r <= sizeRangeCount; ++r) {
    table.table.upper[r] = upperUm;
    table.table.lower[r] = lowerUm;
  }
  return table;
}

double upperOf(const DeviationTable& table, int range) {
  return table.upper[range];
}

void DatabaseTest::SetUp() {
  previousDir = std::filesystem::current_path();
  std::string pattern = (std::filesystem::temp_directory_path() / "fw-tolerances-XXXXXX").string();
  // mkdtemp replaces the X's in `pattern` itself, so `dir` can only be taken afterwards.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir = pattern;
  std::filesystem::current_path(dir);
  db = ToleranceState{};
  databaseHooks = DatabaseHooks{};
  storage::storageControl = storage::StorageControl{};
}

void DatabaseTest::TearDown() {
  // The database is closed while its state and folder still exist, and the working directory moves
  // away before the folder is removed.
  closeDatabase();
  db = ToleranceState{};
  databaseHooks = DatabaseHooks{};
  storage::storageControl = storage::StorageControl{};
  std::filesystem::current_path(previousDir);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void DatabaseTest::writeFiles(const DatabaseImage& image) {
  ASSERT_EQ(writeImage(dir.string(), image).error(), "");
}

void DatabaseTest::loadTables(const std::vector<PositionTable>& tables) {
  writeFiles(buildImage(tables));
  loadDatabase();
}

void DatabaseTest::loadShippedDatabase() {
  for (const char* name : {"norme.ind", "norme.dat"})
    std::filesystem::copy_file(std::filesystem::path(TOLERANCES_SHIPPED_DIR) / name, dir / name);
  loadDatabase();
}

DatabaseImage DatabaseTest::readFiles() const {
  const Result<DatabaseImage> image = readImage(dir.string());
  EXPECT_TRUE(image) << image.error();
  return image.valueOr({});
}

void DatabaseTest::patchFile(const std::string& name, std::size_t offset,
                             const std::vector<std::uint8_t>& bytes) {
  // in | out keeps the existing bytes and fails on a missing file; out alone would empty the file.
  std::fstream file(dir / name, std::ios::binary | std::ios::in | std::ios::out);
  ASSERT_TRUE(file);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file);
}

std::vector<std::string> namesOf(const PositionList& list) {
  return {list.names.begin(), list.names.begin() + list.count};
}

}  // namespace fw::test
