// The pure parts of the fit tabs: the grade of a name, the acceptance rule of
// a search and the common scale of the zone diagram.
#include <gtest/gtest.h>

#include <string>

#include "fits/fits.h"
#include "fits/fits_common.h"
#include "platform/fonts.h"
#include "platform/text.h"

namespace fw {
namespace {

TEST(GradeOf, ReadsTheFinalDigits) {
  const struct {
    const char* name;
    int grade;
  } cases[] = {
      {"H7", 7}, {"h11", 11}, {"JS10", 10}, {"zc9", 9},  {"H", 0},
      {"", 0},   {"7", 7},    {"H7x", 0},   {"x15", 15}, {"a123", 23},
  };
  for (const auto& c : cases) EXPECT_EQ(gradeOf(c.name), c.grade) << c.name;
}

FitValues fitOf(double maxClearance, double minClearance) {
  return {maxClearance, minClearance, (maxClearance + minClearance) / 2};
}

TEST(FitAccepted, BandsOfEachModeAndSign) {
  // w = wanted, t = tolerance; bounds inclusive.
  const struct {
    SearchMode mode;
    double wanted, tolerance;
    double maxClearance, minClearance;
    bool accepted;
    double shown;
  } cases[] = {
      // Mean: w - t <= mean <= w + t.
      {SearchMode::mean, 50, 25, 94, 40, true, 67},
      {SearchMode::mean, 50, 25, 100, 50, true, 75},  // upper bound
      {SearchMode::mean, 50, 25, 60, -10, true, 25},  // lower bound
      {SearchMode::mean, 50, 25, 101, 50, false, 75.5},
      {SearchMode::mean, -20, 5, -10, -40, true, -25},
      // Mini, clearance: w <= min <= w + t, shows the minimum clearance.
      {SearchMode::mini, 10, 5, 80, 10, true, 10},
      {SearchMode::mini, 10, 5, 80, 15, true, 15},
      {SearchMode::mini, 10, 5, 80, 9, false, 9},
      {SearchMode::mini, 10, 5, 80, 16, false, 16},
      // Mini, interference: smallest interference is the maximum clearance,
      // between w - t and w.
      {SearchMode::mini, -20, 10, -20, -60, true, -20},
      {SearchMode::mini, -20, 10, -30, -60, true, -30},
      {SearchMode::mini, -20, 10, -19, -60, false, -19},
      {SearchMode::mini, -20, 10, -31, -60, false, -31},
      // Maxi, clearance: w - t <= max <= w.
      {SearchMode::maxi, 100, 20, 100, 0, true, 100},
      {SearchMode::maxi, 100, 20, 80, 0, true, 80},
      {SearchMode::maxi, 100, 20, 101, 0, false, 101},
      // Maxi, interference: largest interference is the minimum clearance,
      // between w and w + t.
      {SearchMode::maxi, -50, 10, 0, -50, true, -50},
      {SearchMode::maxi, -50, 10, 0, -40, true, -40},
      {SearchMode::maxi, -50, 10, 0, -51, false, -51},
      // A wanted value of 0 is a clearance target.
      {SearchMode::mini, 0, 5, 30, 0, true, 0},
      {SearchMode::mini, 0, 5, 30, -1, false, -1},
  };
  for (const auto& c : cases) {
    SearchState target;
    target.searchMode = c.mode;
    target.wantedValue = c.wanted;
    target.admittedTolerance = c.tolerance;
    target.maxGradeGap = 4;
    double shown = -1234;
    EXPECT_EQ(fitAccepted(target, fitOf(c.maxClearance, c.minClearance), 7, 7, shown), c.accepted)
        << "mode " << static_cast<int>(c.mode) << " w " << c.wanted << " max " << c.maxClearance
        << " min " << c.minClearance;
    EXPECT_DOUBLE_EQ(shown, c.shown);
  }
}

TEST(FitAccepted, GradeGapIsAnAbsoluteDifference) {
  SearchState target;  // mean 50 +- 25
  const struct {
    int gap, boreGrade, shaftGrade;
    bool accepted;
  } cases[] = {
      {0, 7, 7, true},  {0, 7, 6, false}, {1, 7, 6, true},   {1, 6, 7, true},
      {1, 8, 6, false}, {4, 11, 7, true}, {4, 5, 10, false}, {0, 0, 0, true},
  };
  for (const auto& c : cases) {
    target.maxGradeGap = c.gap;
    double shown = 0;
    EXPECT_EQ(fitAccepted(target, fitOf(94, 40), c.boreGrade, c.shaftGrade, shown), c.accepted)
        << c.gap << " " << c.boreGrade << " " << c.shaftGrade;
  }
}

TEST(ZoneGeometry, LargestExtentIsThirtyPixels) {
  const struct {
    const char* what;
    double ES, EI, es, ei;
    double zoneScale;
    int pES, pEI, pes, pei, boreHeight, shaftHeight;
  } cases[] = {
      // H7 / e8 at 30 mm: the shaft's lower deviation sets the scale.
      {"H bore, shaft below zero", 21, 0, -40, -73, 73, 9, 0, -16, -30, 9, 14},
      // H7 / k6: both zones above the zero line, the bore's upper deviation rules.
      {"both above", 21, 0, 15, 2, 21, 30, 0, 21, 3, 30, 19},
      // Both below: the more negative lower deviation rules.
      {"both below", -7, -28, -20, -33, 33, -6, -25, -18, -30, 19, 12},
      // Equal deviations: a zero-height zone.
      {"equal deviations", 10, 10, 0, -20, 20, 15, 15, 0, -30, 0, 30},
      // Halves round away from zero: 30 * 1 / 4 = 7.5 -> 8, -7.5 -> -8.
      {"halves", 1, -1, 4, -4, 4, 8, -8, 30, -30, 15, 60},
      // Very large and very small deviations give the same picture.
      {"large", 630, 0, -400, -730, 730, 26, 0, -16, -30, 26, 14},
      {"small", 0.21, 0, -0.4, -0.73, 0.73, 9, 0, -16, -30, 9, 14},
      // All zero: no scale, and nothing divides by zero.
      {"all zero", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      // An inverted table (lower above upper) near a tiny scale: the offsets
      // stop at 100 pixels, past the diagram's edge, instead of overflowing.
      {"inverted beyond the scale", 1e-30, 6000, 0, 0, 1e-30, 30, 100, 0, 0, 100, 0},
      {"inverted below the scale", -6000, -1e-30, 0, 0, 1e-30, -100, -30, 0, 0, 100, 0},
  };
  for (const auto& c : cases) {
    const ZoneGeometry g = zoneGeometry(c.ES, c.EI, c.es, c.ei);
    EXPECT_DOUBLE_EQ(g.zoneScale, c.zoneScale) << c.what;
    EXPECT_EQ(g.pES, c.pES) << c.what;
    EXPECT_EQ(g.pEI, c.pEI) << c.what;
    EXPECT_EQ(g.pes, c.pes) << c.what;
    EXPECT_EQ(g.pei, c.pei) << c.what;
    EXPECT_EQ(g.boreHeight, c.boreHeight) << c.what;
    EXPECT_EQ(g.shaftHeight, c.shaftHeight) << c.what;
  }
}

TEST(Stepping, WrapsAndStaysInsideTheList) {
  PositionList three;
  three.count = 3;
  PositionList empty;
  EXPECT_EQ(fitsdetail::stepIndex(three, 3, true), 1);
  EXPECT_EQ(fitsdetail::stepIndex(three, 1, false), 3);
  EXPECT_EQ(fitsdetail::stepIndex(three, 2, true), 3);
  EXPECT_EQ(fitsdetail::stepIndex(empty, 0, true), 0);
  EXPECT_EQ(fitsdetail::stepIndex(empty, 0, false), 0);
  EXPECT_EQ(fitsdetail::defaultIndex(three, 38), 3);
  EXPECT_EQ(fitsdetail::defaultIndex(three, 2), 2);
  EXPECT_EQ(fitsdetail::defaultIndex(empty, 22), 0);
  EXPECT_EQ(fitsdetail::listEntry(empty, 0), "");
  EXPECT_EQ(fitsdetail::stepSize(500, true), 1);
  EXPECT_EQ(fitsdetail::stepSize(1, false), 500);
  EXPECT_EQ(fitsdetail::stepSize(30, true), 31);
}

// Result entries keep to their column of the list, tightening only as far as
// needed and never losing a digit before the point.
TEST(ResultEntryText, FitsItsColumnWithoutLosingTheValue) {
  struct Case {
    const char* bore;
    const char* shaft;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"H8", "e7", 67, "H8 e7 ( 67µ )"},
      {"H8", "f9", 62.5, "H8 f9 ( 62.5µ )"},
      {"C11", "x9", -217.5, "C11 x9 ( -217.5µ )"},
      // Too wide with the blanks inside the brackets, wide enough without them.
      {"ZC10", "za11", 872.5, "ZC10 za11 (872.5µ)"},
      // Still too wide: the decimals are cut, as in the result texts.
      {"ZC10", "za11", -872.5, "ZC10 za11 (-872µ)"},
      {"ZC10", "za11", -1072.5, "ZC10 za11 (-1072µ)"},
      {"ZC11", "zc11", -1497.5, "ZC11 zc11 (-1497µ)"},
  };
  for (const Case& c : cases) {
    const std::string text = resultEntryText(c.bore, c.shaft, c.value);
    EXPECT_EQ(text, toCp437(c.text)) << c.bore << " " << c.shaft << " " << c.value;
    EXPECT_LE(fonts::textWidth(text, 2, 4), resultColumnWidth) << text;
  }
}

}  // namespace
}  // namespace fw
