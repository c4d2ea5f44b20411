// A fixture for in-process tests of the search on the shipped database: each
// test works in a fresh folder of its own holding a copy of the shipped
// "norme.ind" and "norme.dat", loaded; the folder goes at the end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tolerances/database.h"

namespace fw {

class ShippedTablesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("shipped_tables." + std::to_string(::getpid()) + "." +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    for (const char* name : {"norme.ind", "norme.dat"})
      std::filesystem::copy_file(std::filesystem::path(FITWRIGHT_SHIPPED_DATA_DIR) / name,
                                 dir / name, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(dir);
    loadDatabase();
  }
  void TearDown() override {
    closeDatabase();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir, previous;
};

}  // namespace fw
