// The numbers of the verification tools: formulas, shown texts, wrap rules and
// the chart's scale.
#include "verification/calculations.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "tests/support/test_names.h"
#include "verification/screen_kit.h"
#include "widgets/widgets.h"

namespace fw {
namespace {

// The text a calculator shows for a value with that many decimals.
std::string shown(double value, int decimals) {
  // The number of decimals is passed through the shared resultFormat, not as an argument, so it
  // has to be set before fitResultText reads it. It stays set afterwards, which is why the tests
  // that call fitResultText directly set their own value first.
  resultFormat.resultDecimals = decimals;
  return fitResultText(formatReal(value));
}

// ---- Result texts -----------------------------------------------------------

struct TrimCase {
  const char* input;
  int decimals;
  // Cut, never rounded: "21.1555555556" with 2 decimals gives "21.15", where rounding would give
  // "21.16".
  const char* expected;
};

void PrintTo(const TrimCase& c, std::ostream* out) {
  *out << test::quoted(c.input) << " cut to " << c.decimals << " decimals gives "
       << test::quoted(c.expected);
}

class FitResultTextTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(FitResultTextTest, CutsToTheDecimalsWanted) {
  const TrimCase& c = GetParam();
  resultFormat.resultDecimals = c.decimals;
  EXPECT_EQ(fitResultText(c.input), c.expected);
  // The result is both returned and left in the shared buffer, and the two must agree. The
  // decimals flag must also be down again at the end, whichever way the text was formed, including
  // the long texts that are read back and formatted a second time.
  EXPECT_EQ(resultFormat.resultText, c.expected);
  EXPECT_FALSE(resultFormat.useResultDecimals);
}

INSTANTIATE_TEST_SUITE_P(Examples, FitResultTextTest,
                         ::testing::Values(TrimCase{"21.1555555556", 2, "21.15"},
                                           TrimCase{"21.1555555556", 0, "21"},
                                           TrimCase{"115.7", 0, "115"}, TrimCase{"1.02", 3, "1.02"},
                                           TrimCase{"175", 3, "175"}, TrimCase{"175", 0, "175"},
                                           TrimCase{" 8972.388618", 2, "8972.38"},
                                           TrimCase{"", 2, ""}, TrimCase{"134.58586", 3, "134.585"},
                                           // 16 characters: read back and formatted again.
                                           TrimCase{"-0.0123456789012", 3, "-0.012"},
                                           TrimCase{"-0.0123456789012", 5, "-0.01234"},
                                           // A cut down to zero never reads "-0".
                                           TrimCase{"-0.5", 0, "0"}, TrimCase{"-0.004", 2, "0.00"},
                                           TrimCase{"-0.0000123456789", 0, "0"},
                                           TrimCase{"0.75", 0, "0"}, TrimCase{"-2.75", 0, "-2"}),
                         test::PrintedName());

// Here the argument is the very buffer the result is written to, so the input has to survive until
// it has been read. An implementation that clears or overwrites resultText first would pass the
// other cases and fail this one.
TEST(FitResultText, AcceptsTheSharedBufferAsInput) {
  formatReal(3.14159);
  resultFormat.resultDecimals = 2;
  EXPECT_EQ(fitResultText(resultFormat.resultText), "3.14");
}

// Result field: a text 21 pixels wide leaves 51, half of that is 25.5, rounded to 26, so x is 346.
// Factor field: the inside starts at 265 - 2 = 263, and a text of 28 leaves 9, of which 4 go to
// the left, so x is 267. A text wider than its field starts at the left edge and is not moved
// further left: 73 and 100 both give 320, and 40 gives 263.
TEST(ResultPlacement, CentresInTheResultFieldAndTheFactorFields) {
  struct Case {
    int width, resultX;  // pixels
  };
  // The result span is 72 pixels from x 320; halves round away from zero.
  for (const Case c : {Case{6, 353}, Case{21, 346}, Case{45, 334}, Case{71, 321}, Case{72, 320},
                       Case{73, 320}, Case{100, 320}})
    EXPECT_EQ(resultTextX(c.width), c.resultX) << "width " << c.width;
  // The factor field's inside is 37 pixels from base - 2; an odd rest leaves the
  // extra pixel on the right.
  for (const Case c : {Case{6, 278}, Case{27, 268}, Case{28, 267}, Case{37, 263}, Case{40, 263}})
    EXPECT_EQ(factorTextX(265, c.width), c.resultX) << "width " << c.width;
}

// ---- Shrink fit -------------------------------------------------------------

struct ShrinkCase {
  const char* name;
  // Filled by position: d, D, L, Ra in tenths of a µm, sMin in µm, f in hundredths, Rpe, E in
  // thousands. The opening's 4, 10 and 210 at the fourth, sixth and eighth places therefore mean
  // 0.4, 0.10 and 210000.
  ShrinkFitInputs in;
  const char* pressure;  // shown with 2 decimals
  const char* force;     // 2 decimals
  const char* torque;    // 3 decimals
  const char* sMax;      // 0 decimals, shown after a "-"
  // The same sMax rounded to the nearest whole µm instead of cut. The opening's sMax is 115.7, so
  // the text reads "115" while this is 116; the spin button's limit uses the rounded one.
  int sMaxWhole;
};

void PrintTo(const ShrinkCase& c, std::ostream* out) {
  *out << c.name << ": pressure " << c.pressure << ", force " << c.force << ", torque " << c.torque
       << ", sMax " << c.sMax;
}

class ShrinkFitTest : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkFitTest, ShowsTheFiguresOfTheLameRelations) {
  const ShrinkCase& c = GetParam();
  const ShrinkFitValues v = shrinkFitValues(c.in);
  EXPECT_EQ(shown(v.pressure, 2), c.pressure);
  EXPECT_EQ(shown(v.axialForce, 2), c.force);
  EXPECT_EQ(shown(v.torque, 3), c.torque);
  EXPECT_EQ(shown(v.sMax, 0), c.sMax);
  EXPECT_EQ(v.sMaxWhole, c.sMaxWhole);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShrinkFitTest,
    ::testing::Values(
        // d 30, D 90, L 45, Ra 0.4, sMin 10, f 0.10, Rpe 350, E 210000: K = 1.25.
        ShrinkCase{"opening",
                   {30, 90, 45, 4, 10, 10, 350, 210},
                   "21.15",
                   "8972.38",
                   "134.585",
                   "115",
                   116},
        // sMax rounds below sMinLow: the down wrap gives 3 µm, below 8 Ra.
        // The torque text has 16 characters and is formatted again.
        ShrinkCase{
            "negativePressure", {1, 3, 2, 4, 3, 10, 31, 249}, "-22.13", "-13.90", "-0.006", "3", 3},
        ShrinkCase{"largeShaft",
                   {100, 300, 150, 8, 50, 15, 350, 210},
                   "40.69",
                   "287644.22",
                   "14382.211",
                   "381",
                   381}),
    test::NameField());

TEST(ShrinkFit, SmallestAdmissibleInterferenceLiesStrictlyAbove8Ra) {
  struct Case {
    int raTenths, sMinLow;
  };
  // 8 Ra comes to 1.6, 3.2, 4.0, 4.8 and 6.4 µm. Ra 0.5 is the case that tells strictly above from
  // rounding up: 8 Ra is exactly 4, and the answer must be 5.
  for (const Case c : {Case{2, 2}, Case{4, 4}, Case{5, 5}, Case{6, 5}, Case{8, 7}})
    EXPECT_EQ(sMinLowOf(c.raTenths), c.sMinLow) << "Ra tenths " << c.raTenths;
}

// ---- Adhesive joint ---------------------------------------------------------

struct AdhesiveCase {
  const char* name;
  // Filled by position: d, L, Ra in tenths, clearance in µm (negative for an interference), f in
  // hundredths, tau, E in thousands, f1 in tenths.
  AdhesiveInputs in;
  const char* f2;  // shown factors, 3 decimals
  const char* f3;
  const char* fc;
  const char* pressure;  // 2 decimals; "" for a clearance
  const char* force;     // 1 decimal
  const char* torque;    // 3 decimals
};

void PrintTo(const AdhesiveCase& c, std::ostream* out) {
  *out << c.name << ": f2 " << c.f2 << ", f3 " << c.f3 << ", fc " << c.fc << ", pressure "
       << test::quoted(c.pressure) << ", force " << c.force << ", torque " << c.torque;
}

class AdhesiveTest : public ::testing::TestWithParam<AdhesiveCase> {};

TEST_P(AdhesiveTest, ShowsFactorsForceAndTorque) {
  const AdhesiveCase& c = GetParam();
  // The factors on show and the force come from two separate functions. For an interference they
  // work with different values of f2, so neither set of expectations can be derived from the
  // other.
  const AdhesiveFactorValues factors =
      adhesiveFactorValues(c.in.clearance, c.in.raTenths, c.in.f1Tenths);
  EXPECT_EQ(shown(factors.f2, 3), c.f2);
  EXPECT_EQ(shown(factors.f3, 3), c.f3);
  EXPECT_EQ(shown(factors.fc, 3), c.fc);
  const AdhesiveValues v = adhesiveValues(c.in);
  // The pressure only has a meaning for an interference. With a clearance it is not compared at
  // all, and the "" in the table is a placeholder.
  if (c.in.clearance < 0) {
    EXPECT_EQ(shown(v.pressure, 2), c.pressure);
  }
  EXPECT_EQ(shown(v.axialForce, 1), c.force);
  EXPECT_EQ(shown(v.torque, 3), c.torque);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdhesiveTest,
    ::testing::Values(AdhesiveCase{"opening",
                                   {30, 45, 12, 45, 20, 25, 210, 10},
                                   "1.007",
                                   "1.02",
                                   "1.027",
                                   "",
                                   "108938.8",
                                   "1634.082"},
                      // The interference adds P f; f2 shown and f2 used differ.
                      AdhesiveCase{"interference50",
                                   {30, 45, 12, -50, 20, 25, 210, 10},
                                   "0.997",
                                   "1.02",
                                   "1.016",
                                   "175",
                                   "267242.2",
                                   "4008.634"},
                      AdhesiveCase{"materialFactor",
                                   {30, 45, 12, 45, 20, 25, 210, 3},
                                   "1.007",
                                   "1.02",
                                   "0.308",
                                   "",
                                   "32681.6",
                                   "490.224"},
                      // |j| E = 46250 does not fit 16 bits: P = 46250 / 120.
                      AdhesiveCase{"largeProduct",
                                   {60, 90, 10, -185, 10, 20, 250, 10},
                                   "0.718",
                                   "1",
                                   "0.718",
                                   "385.41",
                                   "1025182.1",
                                   "30755.463"}),
    test::NameField());

TEST(Adhesive, UsedFactorOfAnInterferenceIsNearlyOne) {
  const AdhesiveValues v = adhesiveValues({30, 45, 12, -50, 20, 25, 210, 10});
  // The chart case above shows 0.997 as f2 for these same inputs, while the force is computed with
  // 1.0985. The used fc follows from it: 1.0985 x 1.02 x 1 = 1.12047.
  EXPECT_NEAR(v.f2, 1.0985, 1e-12);
  EXPECT_NEAR(v.fc, 1.12047, 1e-12);
  EXPECT_DOUBLE_EQ(v.pressure, 175.0);
}

TEST(Adhesive, InterferenceLimits) {
  struct Case {
    int d, eThousands, pressureLimit, interferenceLimit;
  };
  for (const Case c : {Case{30, 210, 323, -92}, Case{60, 210, 323, -185}, Case{1, 50, 77, -3},
                       // 2 d pressureLimit = 385000: formed in full.
                       Case{500, 250, 385, -1540}}) {
    EXPECT_EQ(pressureLimitOf(c.eThousands), c.pressureLimit) << "E " << c.eThousands;
    // The limit turns P = |j| E / (2 d) around and rounds to the nearest µm: for d 60, 2 x 60 x
    // 323 / 210 = 184.57 gives -185, and for d 30, 92.29 gives -92. The result is negative because
    // an interference is a negative clearance.
    EXPECT_EQ(interferenceLimitOf(c.d, c.pressureLimit, c.eThousands), c.interferenceLimit)
        << "d " << c.d;
  }
}

// ---- Spin-button steps ------------------------------------------------------

struct StepCase {
  const char* name;
  SpinInput input;
  int value;
  bool up;
  StepBounds bounds;
  int expected;
};

void PrintTo(const StepCase& c, std::ostream* out) {
  *out << c.name << ": input " << static_cast<int>(c.input) << " at " << c.value
       << (c.up ? " up" : " down") << " gives " << c.expected;
}

class StepInputTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepInputTest, AppliesTheWrapRule) {
  const StepCase& c = GetParam();
  EXPECT_EQ(stepInput(c.input, c.value, c.up, c.bounds), c.expected);
}

// By position: d, lowest sMin, highest sMin, lowest clearance. The figures are those of the
// opening checked above: 4 for Ra 0.4, 116 for the rounded sMax, -92 for d 30 with E 210000.
constexpr StepBounds opening{30, 4, 116, -92};
constexpr StepBounds d31{31, 4, 116, -92};
// For a very small shaft the highest sMin can lie below the lowest one, 3 against 4. Stepping down
// from 4 must still go to that limit.
constexpr StepBounds tinyShaft{1, 4, 3, -92};

INSTANTIATE_TEST_SUITE_P(
    WrapRules, StepInputTest,
    ::testing::Values(
        StepCase{"dUpPast500", SpinInput::shrinkD, 500, true, opening, 1},
        StepCase{"dDownFrom2", SpinInput::shrinkD, 2, false, opening, 500},
        StepCase{"dPlain", SpinInput::shrinkD, 30, true, opening, 31},
        StepCase{"hubDownToLowest", SpinInput::shrinkBigD, 46, false, opening, 3000},
        StepCase{"hubUpFrom2999", SpinInput::shrinkBigD, 2999, true, opening, 45},
        StepCase{"hubUpFrom2999d31", SpinInput::shrinkBigD, 2999, true, d31, 47},
        StepCase{"lengthUpTo1000", SpinInput::shrinkLength, 999, true, opening, 1},
        StepCase{"lengthDownTo1", SpinInput::shrinkLength, 2, false, opening, 1000},
        StepCase{"raUpPast8", SpinInput::shrinkRa, 8, true, opening, 2},
        StepCase{"raDownBelow2", SpinInput::shrinkRa, 2, false, opening, 8},
        StepCase{"sMinUpToLimit", SpinInput::shrinkSMin, 115, true, opening, 4},
        StepCase{"sMinDownBelowLow", SpinInput::shrinkSMin, 4, false, opening, 116},
        StepCase{"sMinDownToTooSmallLimit", SpinInput::shrinkSMin, 4, false, tinyShaft, 3},
        StepCase{"eUpTo250", SpinInput::modulus, 249, true, opening, 50},
        StepCase{"eDownTo50", SpinInput::modulus, 51, false, opening, 250},
        StepCase{"fUpPast30", SpinInput::friction, 30, true, opening, 5},
        StepCase{"fDownBelow5", SpinInput::friction, 5, false, opening, 30},
        StepCase{"rpeUpTo500", SpinInput::rpe, 499, true, opening, 30},
        StepCase{"rpeDownTo30", SpinInput::rpe, 31, false, opening, 500},
        StepCase{"adhesiveRaUpPast80", SpinInput::adhesiveRa, 80, true, opening, 1},
        StepCase{"adhesiveRaDownBelow1", SpinInput::adhesiveRa, 1, false, opening, 80},
        StepCase{"adhesiveLengthDownFrom2", SpinInput::adhesiveLength, 2, false, opening, 1000},
        StepCase{"adhesiveLengthUp", SpinInput::adhesiveLength, 999, true, opening, 1},
        StepCase{"tauUpPast30", SpinInput::tau, 30, true, opening, 20},
        StepCase{"tauDownBelow20", SpinInput::tau, 20, false, opening, 30},
        StepCase{"clearanceUpFrom149", SpinInput::clearance, 149, true, opening, -92},
        StepCase{"clearanceDownFromLimit", SpinInput::clearance, -92, false, opening, 150},
        StepCase{"clearanceThroughZero", SpinInput::clearance, 0, false, opening, -1},
        StepCase{"f1UpPast10", SpinInput::f1, 10, true, opening, 3},
        StepCase{"f1DownBelow3", SpinInput::f1, 3, false, opening, 10}),
    test::NameField());

// Codes go in pairs, odd for a row's upper cell and even for its lower one. The line between the
// two cells belongs to neither, so y 104 gives 0, as does a point on the outer edges. The left
// column uses 1 to 10 and the right one 19 to 24.
TEST(SpinZones, CodesFollowTheCellsWithStrictBounds) {
  struct Case {
    int x, y, code;
  };
  for (const Case c :
       {// d: upper cell 94 < y < 104, lower 104 < y < 114, 195 < x < 208.
        Case{196, 95, 1}, Case{207, 103, 1}, Case{195, 99, 0}, Case{208, 99, 0}, Case{200, 94, 0},
        Case{200, 104, 0}, Case{200, 105, 2}, Case{200, 113, 2}, Case{200, 114, 0},
        // The other rows of the left column.
        Case{200, 155, 3}, Case{200, 170, 4}, Case{200, 215, 5}, Case{200, 230, 6},
        Case{200, 275, 7}, Case{200, 290, 8}, Case{200, 335, 9}, Case{200, 353, 10},
        Case{200, 354, 0},
        // The right column: E, f (or f1), Rpe.
        Case{596, 35, 19}, Case{607, 53, 20}, Case{608, 40, 0}, Case{600, 44, 0}, Case{600, 95, 21},
        Case{600, 110, 22}, Case{600, 155, 23}, Case{600, 173, 24}, Case{600, 174, 0}})
    EXPECT_EQ(kit::spinCodeAt(c.x, c.y), c.code) << c.x << ", " << c.y;
}

// Of the inputs checked here, the two with the shortest ranges, the shrink fit's Ra (2 to 8) and
// tau (20 to 30), give -1, while the wide ones give 70 or 75.
TEST(StepInput, SpeedUpValues) {
  EXPECT_EQ(speedUpOf(SpinInput::modulus), 75);
  EXPECT_EQ(speedUpOf(SpinInput::shrinkRa), -1);
  EXPECT_EQ(speedUpOf(SpinInput::tau), -1);
  EXPECT_EQ(speedUpOf(SpinInput::adhesiveRa), 70);
  EXPECT_EQ(speedUpOf(SpinInput::clearance), 70);
}

// Friction always keeps two decimals and the adhesive Ra one, so 10 reads "0.10" and 80 reads
// "8.0", but f1 drops a zero decimal and reads "1". The shrink fit's interference is stored as a
// positive number and gets its minus sign only in the text, unlike the adhesive clearance, which
// is stored with its sign.
TEST(InputTexts, ShowTheStoredIntegersInTheirUnits) {
  EXPECT_EQ(frictionText(5), "0.05");
  EXPECT_EQ(frictionText(10), "0.10");
  EXPECT_EQ(frictionText(30), "0.30");
  EXPECT_EQ(modulusText(50), "50000");
  EXPECT_EQ(modulusText(250), "250000");
  EXPECT_EQ(shrinkRaText(4), "0.4");
  EXPECT_EQ(adhesiveRaText(5), "0.5");
  EXPECT_EQ(adhesiveRaText(12), "1.2");
  EXPECT_EQ(adhesiveRaText(80), "8.0");
  EXPECT_EQ(f1Text(10), "1");
  EXPECT_EQ(f1Text(3), "0.3");
  EXPECT_EQ(interferenceText(10), "-10");
  EXPECT_EQ(integerText(-92), "-92");
}

// ---- Clearance chart --------------------------------------------------------

TEST(PlotScale, FollowsTheSignsOfTheExtremes) {
  // The plot is 220 pixels high, from y 60 to y 280, and its range always takes in zero. With both
  // extremes positive, zero lies at the bottom and the scale is 220 / 44 = 5 pixels per µm; the
  // minimum of 5 plays no part.
  const PlotScale positive = plotScaleOf(5, 44);
  EXPECT_DOUBLE_EQ(positive.s, 5.0);
  EXPECT_EQ(positive.z, 280);
  EXPECT_EQ(plotY(positive, 44), 60);

  // The range is 90 + 20 = 110 µm, so 2 pixels per µm, and zero lies 90 x 2 = 180 pixels below the
  // top, at y 240.
  const PlotScale mixed = plotScaleOf(-20, 90);
  EXPECT_DOUBLE_EQ(mixed.s, 2.0);
  EXPECT_EQ(mixed.z, 240);
  EXPECT_EQ(plotY(mixed, 90), 60);
  EXPECT_EQ(plotY(mixed, -20), 280);

  // With both extremes negative, zero is at the top and only the minimum sets the scale: 60 + 110
  // x 2 = 280.
  const PlotScale negative = plotScaleOf(-110, -10);
  EXPECT_EQ(negative.z, 60);
  EXPECT_EQ(plotY(negative, -110), 280);
}

// A range of zero would mean dividing the plot's height by zero. The flat flag stands for that
// case, with a scale of 0 that puts the value on the zero line and leaves no marks to space out.
TEST(PlotScale, AllZeroClearancesLieOnAFlatZeroLine) {
  const PlotScale flat = plotScaleOf(0, 0);
  EXPECT_TRUE(flat.flat);
  EXPECT_EQ(flat.s, 0.0);
  EXPECT_EQ(plotY(flat, 0), flat.z);
  EXPECT_TRUE(valueMarks(flat, 0).empty());
}

// The marks include the maximum when it falls on one, as 100, 500 and 2000 do. For a maximum of 25
// the scale is 8.8 pixels per µm, so a mark at 30 would land at y 280 - 264 = 16, well above the
// plot's top at 60.
TEST(PlotScale, ValueMarks) {
  // 10 µm worth 22 pixels: every ten.
  EXPECT_EQ(valueMarks(plotScaleOf(0, 100), 100),
            (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  // 10 µm worth 4.4 pixels: multiples of 100 at least 15 pixels apart.
  EXPECT_EQ(valueMarks(plotScaleOf(0, 500), 500), (std::vector<int>{100, 200, 300, 400, 500}));
  // 10 µm worth 1.1 pixels: 100 µm is 11 pixels, so every other hundred.
  EXPECT_EQ(valueMarks(plotScaleOf(0, 2000), 2000),
            (std::vector<int>{200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000}));
  // The nearest ten above a small maximum would be written in the tab bar.
  EXPECT_EQ(valueMarks(plotScaleOf(0, 25), 25), (std::vector<int>{10, 20}));
}

TEST(PlotScale, PixelsPerMillimetreAndFirstLabels) {
  struct Case {
    int chartMax, f, firstLabel;
  };
  // The factor is the whole part of 500 / chartMax, so the largest diameter of a chart takes at
  // most 500 pixels: 30 x 16 = 480, 80 x 6 = 480, 250 x 2 = 500.
  for (const Case c : {Case{30, 16, 1}, Case{50, 10, 10}, Case{80, 6, 18}, Case{120, 4, 30},
                       Case{250, 2, 50}, Case{500, 1, 120}}) {
    EXPECT_EQ(pixelsPerMm(c.chartMax), c.f);
    EXPECT_EQ(firstLabelledMm(c.chartMax), c.firstLabel);
  }
}

// The row starts at x 125 and zoneRight is 125 + shown x boxWidth. Up to 20 boxes keep the width
// of 23; beyond that the width is the whole part of 472 / count, so 22 grades get 21 pixels and
// end at 587. Below 20 pixels boxes are dropped instead, leaving 23. The middle is (count + 1) / 2
// in whole numbers, held to the boxes drawn: 60 grades would give 30, so it is 23.
TEST(GradeRow, AllGradesOfALetterGetABoxInsideTheRow) {
  struct Case {
    int count, shown, middle, boxWidth, zoneRight;
  };
  for (const Case c :
       {Case{0, 0, 0, 23, 125}, Case{1, 1, 1, 23, 148}, Case{2, 2, 1, 23, 171},
        Case{3, 3, 2, 23, 194}, Case{5, 5, 3, 23, 240}, Case{9, 9, 5, 23, 332},
        Case{20, 20, 10, 23, 585},
        // More than 20: narrower boxes, every one drawn, the row still ending
        // before x 597 (Z and z have 22 grades in the shipped set).
        Case{21, 21, 11, 22, 587}, Case{22, 22, 11, 21, 587}, Case{23, 23, 12, 20, 585},
        // Beyond the narrowest boxes: the middle of all of them, while the
        // highlight and the zone stay on the boxes drawn.
        Case{25, 23, 13, 20, 585}, Case{60, 23, 23, 20, 585}}) {
    const GradeRow row = gradeRowOf(c.count);
    EXPECT_EQ(row.shown, c.shown) << "count " << c.count;
    EXPECT_EQ(row.middle, c.middle) << "count " << c.count;
    EXPECT_EQ(row.boxWidth, c.boxWidth) << "count " << c.count;
    EXPECT_EQ(row.zoneRight, c.zoneRight) << "count " << c.count;
    EXPECT_LE(row.zoneRight, gradeRowRight) << "count " << c.count;
    // Each x of the zone falls in one box, whose left line is at or before it.
    for (int x = 126; x < row.zoneRight; ++x) {
      const int k = gradeBoxAt(row, x);
      ASSERT_TRUE(k >= 1 && k <= row.shown) << "count " << c.count << " x " << x;
      ASSERT_LE(gradeBoxLeft(row, k), x);
      ASSERT_GT(gradeBoxLeft(row, k) + row.boxWidth, x);
    }
  }
}

TEST(GradeRow, BoxTextsAreCentredBetweenTheLines) {
  struct Case {
    const char* name;
    const char* text;
  };
  for (const Case c : {Case{"ZA10", "ZA10"}, Case{"H7", "H7"}, Case{"H10", "H10"},
                       Case{"JS11", "JS11"}, Case{"H", ""}}) {
    EXPECT_EQ(gradeLabelOf(c.name).text, c.text) << c.name;
  }
  // In boxes 23 pixels wide and in the narrowest ones, every text has a free
  // column on either side between the box's lines.
  for (const int count : {20, 22, 23}) {
    const GradeRow row = gradeRowOf(count);
    for (const char* text : {"H7", "C11", "A10", "S11"}) {
      const int x = gradeLabelX(row, row.shown, text);
      const int lastInk = x + fonts::textWidth(text, 2, 4) - 2;
      const int left = gradeBoxLeft(row, row.shown);
      EXPECT_GE(x, left + 2) << text << " in " << count;
      EXPECT_LE(lastInk, left + row.boxWidth - 2) << text << " in " << count;
      // Centred: the free columns on either side differ by one at most.
      EXPECT_LE(std::abs((x - left) - (left + row.boxWidth - lastInk)), 1) << text;
    }
  }
}

// The shipped set's Z grades as it sorts them, in capitals or small letters.
std::vector<std::string> zNames(bool small) {
  std::vector<std::string> names = {"Z6",   "ZA6",  "Z7",  "ZA7",  "ZB7",  "ZC7", "Z8",  "ZA8",
                                    "ZB8",  "ZC8",  "Z9",  "ZA9",  "ZB9",  "ZC9", "Z10", "ZA10",
                                    "ZB10", "ZC10", "Z11", "ZA11", "ZB11", "ZC11"};
  if (small)
    for (std::string& name : names)
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return names;
}

// Every box holds its whole name with a free column on either side, is wide
// enough to click, and the boxes follow one another from x 125 to the row's end.
void expectWholeNames(const std::vector<std::string>& names, int rightEnd) {
  const GradeRow row = gradeRowFor(names);
  ASSERT_EQ(row.shown, static_cast<int>(names.size()));
  EXPECT_EQ(gradeBoxLeft(row, 1), gradeRowLeft);
  for (int k = 1; k <= row.shown; ++k) {
    const std::string& name = names[static_cast<std::size_t>(k - 1)];
    const int left = gradeBoxLeft(row, k), width = gradeBoxWidth(row, k);
    EXPECT_GE(width, minGradeBoxWidth) << name;
    EXPECT_TRUE(gradeLinesOf(row, k, name).top.empty()) << name << " on one line";
    const int x = gradeLabelX(row, k, name);
    EXPECT_GE(x, left + 2) << name;
    EXPECT_LE(x + fonts::textWidth(name, 2, 4) - 2, left + width - 2) << name;
    if (k < row.shown) {
      EXPECT_EQ(gradeBoxLeft(row, k + 1), left + width) << name;
    }
    for (int px = std::max(left, gradeRowLeft + 1); px < left + width; ++px)
      ASSERT_EQ(gradeBoxAt(row, px), k) << name << " x " << px;
  }
  EXPECT_EQ(row.zoneRight, gradeBoxLeft(row, row.shown) + gradeBoxWidth(row, row.shown));
  EXPECT_LE(row.zoneRight, rightEnd);
}

TEST(GradeRow, LongNamesGetBoxesThatHoldThemWhole) {
  // Z and z: 22 grades, six of four characters.
  for (const bool small : {false, true}) {
    const std::vector<std::string> names = zNames(small);
    ASSERT_EQ(names.size(), 22u);
    expectWholeNames(names, gradeRowFitRight);
    const GradeRow row = gradeRowFor(names);
    EXPECT_EQ(row.middle, 11);
  }
  // J: ten grades, JS10 and JS11 wider than the 23 pixels of the others.
  const std::vector<std::string> j = {"J6",  "J7",  "J8",  "JS5",  "JS6",
                                      "JS7", "JS8", "JS9", "JS10", "JS11"};
  expectWholeNames(j, gradeRowFitRight);
  EXPECT_EQ(gradeBoxWidth(gradeRowFor(j), 1), 23) << "the short names keep their boxes";
  // Names that fit keep the uniform row, box for box.
  const std::vector<std::string> h = {"H6", "H7", "H8", "H9", "H10", "H11"};
  EXPECT_TRUE(gradeRowFor(h).lines.empty());
}

TEST(GradeRow, TooManyLongNamesGoOnTwoLines) {
  std::vector<std::string> names;
  for (int grade = 10; grade < 33; ++grade) names.push_back("ZC" + std::to_string(grade));
  const GradeRow row = gradeRowFor(names);
  EXPECT_TRUE(row.lines.empty()) << "boxes of the uniform width";
  EXPECT_EQ(row.boxWidth, 20);
  const GradeLines lines = gradeLinesOf(row, 1, "ZC10");
  EXPECT_EQ(lines.top, "ZC");
  EXPECT_EQ(lines.bottom, "10");
  EXPECT_TRUE(gradeLinesOf(row, 1, "Z10").top.empty()) << "three characters fit one line";
}

// ---- Names typed on the chart -------------------------------------------------

struct TypedNamesCase {
  const char* typed;
  const char* bore;
  const char* shaft;
  const char* unknown;
};

void PrintTo(const TypedNamesCase& c, std::ostream* out) {
  *out << '"' << c.typed << '"';
}

class ChartNamesTyped : public ::testing::TestWithParam<TypedNamesCase> {};

TEST_P(ChartNamesTyped, NameTheirPositions) {
  const std::vector<std::string> bores = {"H7", "H11", "JS7", "ZC11"};
  const std::vector<std::string> shafts = {"g6", "h7", "js7", "zc11"};
  const TypedNamesCase& c = GetParam();
  const ChartNames names = chartNamesOf(c.typed, bores, shafts);
  EXPECT_EQ(names.bore, c.bore);
  EXPECT_EQ(names.shaft, c.shaft);
  EXPECT_EQ(names.unknown, c.unknown);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ChartNamesTyped,
    ::testing::Values(
        TypedNamesCase{"H7", "H7", "", ""}, TypedNamesCase{"h7", "", "h7", ""},
        TypedNamesCase{"zc11", "", "zc11", ""}, TypedNamesCase{"ZC11", "ZC11", "", ""},
        // Not as typed in either list: the capital decides.
        TypedNamesCase{"Js7", "JS7", "", ""}, TypedNamesCase{"jS7", "", "js7", ""},
        TypedNamesCase{"g6", "", "g6", ""}, TypedNamesCase{"G6", "", "", "G6"},
        // A pair: bore, then shaft, either case.
        TypedNamesCase{"H7/g6", "H7", "g6", ""}, TypedNamesCase{"h7 G6", "H7", "g6", ""},
        TypedNamesCase{" H11 / js7 ", "H11", "js7", ""},
        // Nothing set when one name is unknown; that one is named.
        TypedNamesCase{"H7/q5", "", "", "q5"}, TypedNamesCase{"Q9/g6", "", "", "Q9"},
        TypedNamesCase{"Q9", "", "", "Q9"}, TypedNamesCase{"H7 g6 h7", "", "", "H7 g6 h7"},
        TypedNamesCase{"", "", "", ""}),
    [](const auto& caseInfo) { return test::spelledName(caseInfo.param.typed); });

}  // namespace
}  // namespace fw
