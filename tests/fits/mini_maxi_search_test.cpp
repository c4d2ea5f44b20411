// The mini-Maxi search on a copy of the shipped database, checked against the
// standard's limits read from data/limits.csv at the exact step: every pair
// found lies inside the clearance bounds, none is missed, the usual fits come
// first; and the fit kinds and the ranking's rules on small fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "fits/fits.h"
#include "tests/fits/shipped_tables.h"
#include "tests/support/limits_csv.h"
#include "tests/support/test_names.h"
#include "tolerances/database.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class ShippedTables : public ShippedTablesFixture {};

struct BoundsCase {
  const char* name;
  double sizeMm;
  double minUm, maxUm;     // the bounds of the minimum and the maximum clearance
  const char* fixedBore;   // "" for none
  const char* fixedShaft;  // "" for none
};

void PrintTo(const BoundsCase& c, std::ostream* out) {
  *out << c.name << ": " << c.minUm << " to " << c.maxUm << " um at " << c.sizeMm << " mm, bore "
       << test::quoted(c.fixedBore) << ", shaft " << test::quoted(c.fixedShaft);
}

class MiniMaxiBounds : public ShippedTables, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(MiniMaxiBounds, FindsExactlyThePairsInsideTheBoundsUsualFitsFirst) {
  const BoundsCase& c = GetParam();
  SearchState target;
  target.searchMode = SearchMode::miniMaxi;
  target.minClearanceLimit = c.minUm;
  target.maxClearanceLimit = c.maxUm;
  target.maxGradeGap = 1;
  const FitScan scan = findFits(target, c.sizeMm, c.fixedBore, c.fixedShaft);

  // The pairs of the standard at the size, counted over the listed positions.
  std::set<std::pair<std::string, std::string>> expected;
  bool usualQualifies = false;
  for (int b = 1; b <= db.boreList.count; ++b) {
    const std::string& bore = db.boreList.names[b];
    if (*c.fixedBore != '\0' && bore != c.fixedBore) continue;
    const test::CsvLimits boreLimits = test::csvLimitsAt(bore, c.sizeMm);
    for (int k = 1; k <= db.shaftList.count; ++k) {
      const std::string& shaft = db.shaftList.names[k];
      if (*c.fixedShaft != '\0' && shaft != c.fixedShaft) continue;
      const test::CsvLimits shaftLimits = test::csvLimitsAt(shaft, c.sizeMm);
      const double minimum = boreLimits.lower - shaftLimits.upper;
      const double maximum = boreLimits.upper - shaftLimits.lower;
      if (minimum >= c.minUm && maximum <= c.maxUm &&
          std::abs(gradeOf(bore) - gradeOf(shaft)) <= 1) {
        expected.insert({bore, shaft});
        usualQualifies = usualQualifies || isUsualFit(bore, shaft);
      }
    }
  }
  ASSERT_EQ(scan.found.size(), expected.size());

  std::set<std::pair<std::string, std::string>> seen;
  bool pastUsual = false;
  for (const FoundFit& f : scan.found) {
    EXPECT_TRUE(expected.count({f.bore, f.shaft})) << f.bore << "/" << f.shaft;
    EXPECT_TRUE(seen.insert({f.bore, f.shaft}).second) << f.bore << "/" << f.shaft << " twice";
    // Its values are the standard's at the exact step.
    const test::CsvLimits bore = test::csvLimitsAt(f.bore, c.sizeMm);
    const test::CsvLimits shaft = test::csvLimitsAt(f.shaft, c.sizeMm);
    EXPECT_EQ(f.fit.minClearance, bore.lower - shaft.upper) << f.bore << "/" << f.shaft;
    EXPECT_EQ(f.fit.maxClearance, bore.upper - shaft.lower) << f.bore << "/" << f.shaft;
    // Usual fits before every other pair.
    if (!f.usual) pastUsual = true;
    EXPECT_FALSE(pastUsual && f.usual) << f.bore << "/" << f.shaft << " after a pair not usual";
  }
  if (usualQualifies) {
    ASSERT_FALSE(scan.found.empty());
    EXPECT_TRUE(scan.found.front().usual)
        << scan.found.front().bore << "/" << scan.found.front().shaft;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedDatabase, MiniMaxiBounds,
    ::testing::Values(BoundsCase{"clearance_free_at_30", 30, 20, 40, "", ""},
                      BoundsCase{"wideClearance_free_at_30", 30, 0, 100, "", ""},
                      BoundsCase{"interference_free_at_55", 55, -80, -30, "", ""},
                      BoundsCase{"clearance_H7_at_30", 30, 0, 45, "H7", ""},
                      BoundsCase{"interference_H7_at_55", 55, -80, -20, "H7", ""},
                      BoundsCase{"clearance_h6_at_30", 30, 0, 45, "", "h6"},
                      BoundsCase{"interference_h6_at_55", 55, -80, -20, "", "h6"}),
    test::NameField());

FoundFit pair(const char* bore, const char* shaft, double minUm, double maxUm) {
  FoundFit f;
  f.bore = bore;
  f.shaft = shaft;
  f.fit.minClearance = minUm;
  f.fit.maxClearance = maxUm;
  f.usual = isUsualFit(bore, shaft);
  return f;
}

TEST(MiniMaxiRanking, UsualThenHoleBasisThenShaftBasisWidestFirstThenByName) {
  // Each pair ranks before the next one, and never the other way round.
  const FoundFit ordered[] = {
      pair("H7", "g6", 7, 41),   // usual
      pair("H8", "g9", 7, 92),   // H basis, the widest
      pair("H7", "g7", 7, 49),   // H basis
      pair("H11", "g7", 7, 49),  // H basis, as wide: H7 before H11
      pair("G8", "h9", 7, 92),   // h basis
      pair("F7", "g6", 7, 92),   // neither
  };
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    EXPECT_TRUE(rankedBefore(ordered[i], ordered[i + 1])) << i;
    EXPECT_FALSE(rankedBefore(ordered[i + 1], ordered[i])) << i;
  }
}

TEST(FitKind, FollowsTheSignsOfTheClearanceLimits) {
  EXPECT_EQ(fitKindOf(0, 34), FitKind::clearance);  // zero counts as a clearance
  EXPECT_EQ(fitKindOf(-15, 19), FitKind::transition);
  EXPECT_EQ(fitKindOf(-15, 0), FitKind::transition);
  EXPECT_EQ(fitKindOf(-72, -23), FitKind::interference);
  EXPECT_STREQ(fitKindLabel(FitKind::transition), "Ajustement incertain");
  EXPECT_STREQ(fitKindLabel(FitKind::clearance), "Ajustement avec jeu");
  EXPECT_STREQ(fitKindLabel(FitKind::interference), "Ajustement serré");
}

}  // namespace
}  // namespace fw
