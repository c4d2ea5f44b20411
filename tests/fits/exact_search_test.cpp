// Every kind of search tests each pair at the size with the standard's finer
// steps, in process on a copy of the shipped database: H7/s6 has a mean
// interference of 47.5 µm over 50 to 65 mm and of 53.5 µm over 65 to 80 mm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fits/fits.h"
#include "tests/fits/shipped_tables.h"
#include "tests/support/limits_csv.h"
#include "tests/support/test_names.h"
#include "tolerances/database.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class ShippedSearch : public ShippedTablesFixture {};

struct KindCase {
  const char* name;
  const char* fixedBore;   // "" for none
  const char* fixedShaft;  // "" for none
  int sizeMm;
  bool accepted;
};

void PrintTo(const KindCase& c, std::ostream* out) {
  *out << c.name << ": bore " << test::quoted(c.fixedBore) << ", shaft "
       << test::quoted(c.fixedShaft) << " at " << c.sizeMm << " mm "
       << (c.accepted ? "accepted" : "refused");
}

class SearchKinds : public ShippedSearch, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SearchKinds, AcceptH7S6OnlyWhereTheStandardPutsItsMean) {
  const KindCase& c = GetParam();
  const test::CsvLimits bore = test::csvLimitsAt("H7", c.sizeMm);
  const test::CsvLimits shaft = test::csvLimitsAt("s6", c.sizeMm);
  const double mean = (bore.upper - shaft.lower + bore.lower - shaft.upper) / 2;
  ASSERT_EQ(mean >= -48 && mean <= -46, c.accepted) << mean;

  search.searchMode = SearchMode::mean;
  search.wantedValue = -47;
  search.admittedTolerance = 1;
  search.maxGradeGap = 1;
  db.nominalSize = c.sizeMm;
  db.selectedBore = c.fixedBore;
  db.selectedShaft = c.fixedShaft;
  scanFits(false);

  // The number found is that of the standard at the size.
  int expected = 0;
  for (int b = 1; b <= db.boreList.count; ++b) {
    const std::string& boreName = db.boreList.names[b];
    if (*c.fixedBore != '\0' && boreName != c.fixedBore) continue;
    const test::CsvLimits boreLimits = test::csvLimitsAt(boreName, c.sizeMm);
    for (int k = 1; k <= db.shaftList.count; ++k) {
      const std::string& shaftName = db.shaftList.names[k];
      if (*c.fixedShaft != '\0' && shaftName != c.fixedShaft) continue;
      const test::CsvLimits shaftLimits = test::csvLimitsAt(shaftName, c.sizeMm);
      const double m =
          (boreLimits.upper - shaftLimits.lower + boreLimits.lower - shaftLimits.upper) / 2;
      if (m >= -48 && m <= -46 && std::abs(gradeOf(boreName) - gradeOf(shaftName)) <= 1) ++expected;
    }
  }
  EXPECT_EQ(resultList.counter, expected);

  bool found = false;
  const int listed = std::min(resultList.counter, maxListedFits);
  for (int j = 1; j <= listed; ++j) {
    const std::string& text = resultList.entries[static_cast<std::size_t>(j)].text;
    if (text.rfind("H7 s6 (", 0) == 0) found = true;
  }
  if (resultList.counter <= maxListedFits) {
    EXPECT_EQ(found, c.accepted);
  }
}

INSTANTIATE_TEST_SUITE_P(FreeAndFixed, SearchKinds,
                         ::testing::Values(KindCase{"free_at_55", "", "", 55, true},
                                           KindCase{"free_at_75", "", "", 75, false},
                                           KindCase{"boreFixed_at_60", "H7", "", 60, true},
                                           KindCase{"boreFixed_at_70", "H7", "", 70, false},
                                           KindCase{"shaftFixed_at_51", "", "s6", 51, true},
                                           KindCase{"shaftFixed_at_80", "", "s6", 80, false}),
                         test::NameField());

}  // namespace
}  // namespace fw
