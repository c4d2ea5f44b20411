// A fresh temporary folder as the working directory, filled with a database
// built from a few tables; the database state is reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tolerances/database.h"
#include "tolerances/tables.h"

namespace fw::test {

// A table whose every range holds the same pair of deviations.
PositionTable flatTable(const std::string& name, double upperUm, double lowerUm);

// The deviations of one range of a table, for checks.
double upperOf(const DeviationTable& table, int range);

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the image as the working directory's files.
  void writeFiles(const DatabaseImage& image);
  // Builds and writes the database of these tables, then loads it.
  void loadTables(const std::vector<PositionTable>& tables);
  // Copies the shipped database's files in, then loads them.
  void loadShippedDatabase();
  // The files as they are now.
  DatabaseImage readFiles() const;
  // Overwrites bytes of one file.
  void patchFile(const std::string& name, std::size_t offset,
                 const std::vector<std::uint8_t>& bytes);

  std::filesystem::path dir;

 private:
  std::filesystem::path previousDir;
};

// The names of a list, entries 1..count.
std::vector<std::string> namesOf(const PositionList& list);

}  // namespace fw::test
