// The deviations of a position at a size: the standard's finer steps where a
// range holds the standard's values, the stored values where a teacher
// changed them or the standard does not know the name. Expected values are
// read from data/limits.csv by the tests themselves (tests/support).
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/iso_reference_listing.h"
#include "tests/support/limits_csv.h"
#include "tests/support/test_names.h"
#include "tests/tolerances/database_fixture.h"
#include "tolerances/deviations_at.h"
#include "tolerances/iso_reference.h"

namespace fw {
namespace {

using test::DatabaseTest;
using test::referenceClassCount;
using test::referenceClassName;
using test::referenceStepCount;

// The standard's limits of a class at a size, from the file.
RangeDeviations csvAt(const std::string& name, double sizeMm) {
  const test::CsvLimits limits = test::csvLimitsAt(name, sizeMm);
  return {limits.upper, limits.lower};
}

// The upper limit of the size range of D.
double rangeTopOf(double sizeMm) {
  return rangeUpToMm(sizeRangeOf(sizeMm));
}

bool sameLimits(RangeDeviations a, RangeDeviations b) {
  return a.upper == b.upper && a.lower == b.lower;
}

using test::sizeName;

class ShippedTables : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    loadShippedDatabase();
  }

  // The fit of a pair at a size, as the screens compute it.
  FitValues fitAt(const std::string& bore, const std::string& shaft, double sizeMm) {
    db.selectedBore = bore;
    db.selectedShaft = shaft;
    db.nominalSize = sizeMm;
    loadSelectedDeviations();
    computeFitValues();
    return db.fit;
  }
};

// ---- Pairs of every affected letter family ------------------------------------

struct PairCase {
  const char* bore;
  const char* shaft;
  double sizeMm;  // in a lower finer step of its range
};

void PrintTo(const PairCase& c, std::ostream* out) {
  *out << c.bore << ' ' << c.shaft << " at " << test::number(c.sizeMm) << " mm";
}

class PairsInLowerSteps : public ShippedTables, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairsInLowerSteps, TakeTheStandardsValuesOfTheStepHoldingTheSize) {
  const PairCase& c = GetParam();
  const RangeDeviations bore = csvAt(c.bore, c.sizeMm);
  const RangeDeviations shaft = csvAt(c.shaft, c.sizeMm);
  // The case lies where the standard differs from the step of the range's
  // upper limit, which the stored tables hold.
  const double top = rangeTopOf(c.sizeMm);
  ASSERT_FALSE(sameLimits(bore, csvAt(c.bore, top)) && sameLimits(shaft, csvAt(c.shaft, top)));

  const FitValues fit = fitAt(c.bore, c.shaft, c.sizeMm);
  EXPECT_EQ(fit.maxClearance, bore.upper - shaft.lower);
  EXPECT_EQ(fit.minClearance, bore.lower - shaft.upper);
  EXPECT_EQ(fit.meanClearance, (bore.upper - shaft.lower + bore.lower - shaft.upper) / 2);
  EXPECT_EQ(fit.boreUpper, bore.upper);
  EXPECT_EQ(fit.boreLower, bore.lower);
  EXPECT_EQ(fit.shaftUpper, shaft.upper);
  EXPECT_EQ(fit.shaftLower, shaft.lower);
}

const PairCase lowerStepPairs[] = {
    // Bores of each family against a basic shaft.
    {"A11", "h11", 130},
    {"B11", "h11", 35},
    {"C11", "h11", 90},
    {"R7", "h6", 55},
    {"S7", "h6", 90},
    {"U7", "h6", 20},
    {"X7", "h6", 12},
    {"Z8", "h7", 12},
    {"ZA8", "h7", 20},
    {"ZB8", "h7", 35},
    {"ZC8", "h7", 60},
    {"R7", "h6", 320},
    {"S7", "h6", 410},
    {"A9", "h9", 190},
    // Shafts of each family in a basic bore.
    {"H11", "a11", 60},
    {"H11", "b11", 150},
    {"H11", "c11", 35},
    {"H7", "r6", 85},
    {"H7", "s6", 55},
    {"H7", "u6", 20},
    {"H8", "u7", 20},
    {"H7", "x6", 12},
    {"H8", "z8", 12},
    {"H8", "za8", 19},
    {"H8", "zb8", 31},
    {"H8", "zc8", 51},
    {"H7", "s6", 260},
    {"H7", "r6", 210},
    // Both positions in their lower steps.
    {"S7", "u6", 60},
};

std::string pairName(const ::testing::TestParamInfo<PairCase>& info) {
  return std::string(info.param.bore) + "_" + info.param.shaft + "_at_" +
         sizeName(info.param.sizeMm);
}

INSTANTIATE_TEST_SUITE_P(Families, PairsInLowerSteps, ::testing::ValuesIn(lowerStepPairs),
                         pairName);

TEST_F(ShippedTables, TheIssuesExamplesReadAsTheStandardGivesThem) {
  struct Example {
    const char* bore;
    const char* shaft;
    double sizeMm, maxClearance, minClearance;
  };
  for (const Example& e :
       {Example{"H7", "s6", 55, -23, -72}, Example{"H7", "u6", 20, -20, -54},
        Example{"H11", "c11", 35, 440, 120}, Example{"A11", "h11", 130, 960, 460},
        Example{"H8", "u7", 20, -8, -62}}) {
    const FitValues fit = fitAt(e.bore, e.shaft, e.sizeMm);
    EXPECT_EQ(fit.maxClearance, e.maxClearance) << e.bore << "/" << e.shaft << " at " << e.sizeMm;
    EXPECT_EQ(fit.minClearance, e.minClearance) << e.bore << "/" << e.shaft << " at " << e.sizeMm;
  }
}

// Every shipped position at every whole size holds the standard's values.
TEST_F(ShippedTables, EveryShippedPositionAtEveryWholeSizeIsTheStandards) {
  for (const PositionList* list : {&db.boreList, &db.shaftList}) {
    for (int k = 1; k <= list->count; ++k) {
      const std::string name = list->names[k];
      const DeviationTable table = deviationsOf(readRecord(findPosition(name)));
      for (int size = 1; size <= 500; ++size) {
        const RangeDeviations got = deviationsAt(name, table, size);
        const RangeDeviations want = csvAt(name, size);
        if (!sameLimits(got, want)) {
          ADD_FAILURE() << name << " at " << size << " mm: " << got.upper << "/" << got.lower
                        << ", the standard " << want.upper << "/" << want.lower;
          break;
        }
      }
    }
  }
}

// ---- Step boundaries: a step holds its upper limit ----------------------------

struct BoundaryCase {
  const char* position;
  double sizeMm;
  double stepOverMm, stepUpToMm;  // the step of the file that must give the values
};

void PrintTo(const BoundaryCase& c, std::ostream* out) {
  *out << c.position << " at " << test::number(c.sizeMm) << " mm: the step over "
       << test::number(c.stepOverMm) << " up to " << test::number(c.stepUpToMm) << " mm";
}

class SizesOnStepBoundaries : public ShippedTables,
                              public ::testing::WithParamInterface<BoundaryCase> {};

TEST_P(SizesOnStepBoundaries, TakeTheStepBelow) {
  const BoundaryCase& c = GetParam();
  const int step = referenceStepOf(c.sizeMm);
  ASSERT_GE(step, 0);
  EXPECT_EQ(referenceStepOverMm(step), c.stepOverMm);
  EXPECT_EQ(referenceStepUpToMm(step), c.stepUpToMm);
  const DeviationTable table = deviationsOf(readRecord(findPosition(c.position)));
  const RangeDeviations got = deviationsAt(c.position, table, c.sizeMm);
  const RangeDeviations want = csvAt(c.position, c.stepUpToMm);
  EXPECT_EQ(got.upper, want.upper);
  EXPECT_EQ(got.lower, want.lower);
}

const BoundaryCase boundaries[] = {
    {"X7", 10, 6, 10},       {"X7", 10.5, 10, 14},     {"X7", 14, 10, 14},
    {"X7", 14.01, 14, 18},   {"x6", 18, 14, 18},       {"u6", 24, 18, 24},
    {"u6", 24.5, 24, 30},    {"U7", 30, 24, 30},       {"c11", 40, 30, 40},
    {"c11", 40.001, 40, 50}, {"s6", 50, 40, 50},       {"s6", 50.5, 50, 65},
    {"s6", 65, 50, 65},      {"S7", 65.5, 65, 80},     {"r6", 100, 80, 100},
    {"A11", 140, 120, 140},  {"A11", 160, 140, 160},   {"A11", 160.5, 160, 180},
    {"a11", 225, 200, 225},  {"b11", 280, 250, 280},   {"zc8", 355, 315, 355},
    {"ZC8", 450, 400, 450},  {"ZC8", 450.5, 450, 500}, {"zc8", 500, 450, 500},
};

std::string boundaryName(const ::testing::TestParamInfo<BoundaryCase>& info) {
  return std::string(info.param.position) + "_at_" + sizeName(info.param.sizeMm);
}

INSTANTIATE_TEST_SUITE_P(Steps, SizesOnStepBoundaries, ::testing::ValuesIn(boundaries),
                         boundaryName);

TEST(ReferenceSteps, SizesOutsideTheStepsHaveNone) {
  EXPECT_EQ(referenceStepOf(0), -1);
  EXPECT_EQ(referenceStepOf(-3), -1);
  EXPECT_EQ(referenceStepOf(500.5), -1);
  EXPECT_EQ(referenceStepOf(std::nan("")), -1);
  EXPECT_EQ(referenceStepOf(0.001), 0);
  EXPECT_EQ(referenceStepOf(500), referenceStepCount() - 1);
}

TEST(ReferenceClasses, NamesAreExactAndCaseSensitive) {
  EXPECT_GE(referenceClassOf("H7"), 0);
  EXPECT_GE(referenceClassOf("zc11"), 0);
  EXPECT_GE(referenceClassOf("A10"), 0);
  EXPECT_NE(referenceClassOf("H7"), referenceClassOf("h7"));
  for (const char* unknown : {"", "H", "H7 ", "h7a", "H19", "ZD7", "Q7", "js"})
    EXPECT_EQ(referenceClassOf(unknown), -1) << unknown;
  for (int c = 0; c < referenceClassCount(); ++c)
    EXPECT_EQ(referenceClassOf(referenceClassName(c)), c) << referenceClassName(c);
}

// ---- Stored values that are not the standard's --------------------------------

TEST_F(ShippedTables, ARangeChangedByTheEditorAppliesToTheWholeRangeTheOthersStayExact) {
  // The editor's keyboard entry changes range 7 (50 to 80 mm) of S7 and stores it.
  db.selectedShaft.clear();
  db.selectedBore = "S7";
  loadSelectedDeviations();
  db.boreTable.upper[7] = -50;
  db.boreTable.lower[7] = -80;
  storePosition();
  loadDatabase();

  for (const double size : {50.5, 55.0, 65.0, 70.0, 80.0}) {
    const FitValues fit = fitAt("S7", "h6", size);
    EXPECT_EQ(fit.boreUpper, -50) << size;
    EXPECT_EQ(fit.boreLower, -80) << size;
  }
  for (const double size : {85.0, 100.0, 130.0, 45.0, 320.0}) {
    const FitValues fit = fitAt("S7", "h6", size);
    const RangeDeviations want = csvAt("S7", size);
    EXPECT_EQ(fit.boreUpper, want.upper) << size;
    EXPECT_EQ(fit.boreLower, want.lower) << size;
  }
}

TEST_F(ShippedTables, OneChangedDeviationOfARangeIsEnoughToKeepItsStoredPair) {
  db.selectedBore.clear();
  db.selectedShaft = "s6";
  loadSelectedDeviations();
  const double storedLower = db.shaftTable.lower[7];
  db.shaftTable.upper[7] += 1;  // a typed ES only; EI stays the standard's
  storePosition();
  loadDatabase();
  const FitValues fit = fitAt("H7", "s6", 55);
  EXPECT_EQ(fit.shaftUpper, csvAt("s6", 80).upper + 1);
  EXPECT_EQ(fit.shaftLower, storedLower);
}

TEST_F(DatabaseTest, TablesNotHoldingTheStandardsValuesAreUsedAsStored) {
  // A known name with values of its own, a name the standard does not know,
  // and the standard's values under an unknown name.
  PositionTable renamed = test::flatTable("S7X", 0, 0);
  for (int r = 1; r <= sizeRangeCount; ++r) {
    const RangeDeviations top = csvAt("S7", rangeUpToMm(r));
    renamed.table.upper[r] = top.upper;
    renamed.table.lower[r] = top.lower;
  }
  loadTables({test::flatTable("S7", -20, -40), test::flatTable("Q7", -30, -60), renamed,
              test::flatTable("h6", 0, -10)});
  struct Case {
    const char* bore;
    double sizeMm, upper, lower;
  };
  for (const Case& c : {Case{"S7", 55, -20, -40}, Case{"Q7", 55, -30, -60},
                        Case{"S7X", 55, csvAt("S7", 80).upper, csvAt("S7", 80).lower}}) {
    db.selectedBore = c.bore;
    db.selectedShaft = "h6";
    db.nominalSize = c.sizeMm;
    loadSelectedDeviations();
    computeFitValues();
    EXPECT_EQ(db.fit.boreUpper, c.upper) << c.bore;
    EXPECT_EQ(db.fit.boreLower, c.lower) << c.bore;
  }
}

TEST(DeviationsAt, SizesBeyondTheStandardsStepsKeepTheStoredRange) {
  const SizePlace place = sizePlaceOf(600);
  EXPECT_EQ(place.range, 13);
  const RangeDeviations stored = csvAt("S7", 500);
  const RangeDeviations got = deviationsAt("S7", stored, place);
  EXPECT_TRUE(sameLimits(got, stored));
  const SizePlace none = sizePlaceOf(0);
  EXPECT_EQ(none.range, 0);
  EXPECT_TRUE(sameLimits(deviationsAt("S7", stored, none), RangeDeviations{}));
}

// A class the standard leaves undefined on a lower step (t from 24 mm only)
// keeps the stored pair there.
TEST(DeviationsAt, AStepWithoutAStandardValueKeepsTheStoredPair) {
  const RangeDeviations top = csvAt("t6", 30);
  const RangeDeviations at20 = deviationsAt("t6", top, sizePlaceOf(20));
  EXPECT_TRUE(sameLimits(at20, top));
  const RangeDeviations at27 = deviationsAt("t6", top, sizePlaceOf(27));
  EXPECT_TRUE(sameLimits(at27, top));
  const RangeDeviations at35 = deviationsAt("t6", csvAt("t6", 50), sizePlaceOf(35));
  EXPECT_TRUE(sameLimits(at35, csvAt("t6", 35)));
}

}  // namespace
}  // namespace fw
