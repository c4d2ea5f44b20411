// The numbers of the "VERIFIER" tools, apart from any drawing: the shrink-fit
// and adhesive-joint formulas, the spin-button steps with their wrap rules, the
// texts of the inputs and results, and the scale of the clearance chart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Nearest whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
int roundHalfAway(double x);

// ---- Result texts ------------------------------------------------------------

// Cuts a formatReal text to resultFormat.resultDecimals decimals (cut, never
// rounded): a leading blank is dropped, a text without "." is kept, a text of
// exactly 16 characters is read back and formatted again with that many
// decimals. A cut that leaves only zeros never keeps a "-" ("-0" reads "0").
// The result is also left in resultFormat.resultText.
std::string fitResultText(std::string_view text);
// The x of a result text `width` pixels wide centred in an 80-pixel result field
// (x 315 to 395); a text too wide for it starts at 320.
int resultTextX(int width);
// The x of a factor text `width` pixels wide centred in the yellow inside of the
// 40-pixel factor field whose text base is `base` (the inside runs from base - 2
// to base + 34); a text too wide for it starts at base - 2.
int factorTextX(int base, int width);

// ---- Shrink fit ----------------------------------------------------------------

// The eight inputs of the shrink-fit screen, as the screen stores them.
struct ShrinkFitInputs {
  int d = 30;            // shaft diameter, mm (1..500)
  int bigD = 90;         // hub outside diameter, mm (Round(1.5 d)..3000)
  int length = 45;       // fitted length L, mm (1..1000)
  int raTenths = 4;      // roughness Ra, tenths of a µm (2..8)
  int sMin = 10;         // smallest interference of the fit, µm
  int fHundredths = 10;  // friction coefficient, hundredths (5..30)
  int rpe = 350;         // practical tensile strength, MPa (30..500)
  int eThousands = 210;  // modulus of elasticity, thousands of MPa (50..250)
};

struct ShrinkFitValues {
  double pressure = 0;    // contact pressure P, MPa
  double axialForce = 0;  // transmissible axial force A, N
  double torque = 0;      // transmissible torque C, N·m
  double sMax = 0;        // largest admissible interference, µm
  int sMaxWhole = 0;      // Round(sMax), µm
};
// K = (D² + d²) / (D² - d²); P, A, C and sMax by the simplified Lamé relations.
ShrinkFitValues shrinkFitValues(const ShrinkFitInputs& in);
// The smallest whole number of µm strictly above 8·Ra.
int sMinLowOf(int raTenths);

// ---- Adhesive joint ------------------------------------------------------------

struct AdhesiveInputs {
  int d = 30;            // shaft diameter, mm (1..500)
  int length = 45;       // bonded length L, mm (1..1000)
  int raTenths = 12;     // roughness Ra, tenths of a µm (1..80)
  int clearance = 45;    // diametral clearance j, µm; negative: interference
  int fHundredths = 20;  // friction coefficient f, hundredths (5..30)
  int tau = 25;          // shear strength of the adhesive, MPa (20..30)
  int eThousands = 210;  // modulus of elasticity, thousands of MPa (50..250)
  int f1Tenths = 10;     // material factor f1, tenths (3..10)
};

struct AdhesiveValues {
  double f2 = 0;          // clearance factor used for A and C
  double f3 = 0;          // roughness factor
  double fc = 0;          // global factor used for A and C
  double pressure = 0;    // contact pressure of an interference, MPa (0 for a clearance)
  double axialForce = 0;  // transmissible axial force A, N
  double torque = 0;      // transmissible torque C, N·m
};
AdhesiveValues adhesiveValues(const AdhesiveInputs& in);

struct AdhesiveFactorValues {
  double f2 = 0;  // clearance factor as shown: 1.1 - 0.00206 |j|
  double f3 = 0;  // roughness factor 0.9 + 0.01 raTenths
  double fc = 0;  // f1 · f2 · f3 with the shown f2
};
AdhesiveFactorValues adhesiveFactorValues(int clearance, int raTenths, int f1Tenths);

// Round(eThousands / 0.65), MPa.
int pressureLimitOf(int eThousands);
// -Round(2 d pressureLimit / eThousands), µm: the lowest diametral clearance.
int interferenceLimitOf(int d, int pressureLimit, int eThousands);

// ---- Spin-button steps ----------------------------------------------------------

enum class SpinInput {
  shrinkD,       // shaft diameter of the shrink fit
  shrinkBigD,    // hub diameter (bounds from the shaft diameter)
  shrinkLength,  // fitted length
  shrinkRa,      // roughness, 0.2..0.8 µm
  shrinkSMin,    // smallest interference (bounds sMinLow and sMaxWhole)
  modulus,       // E, both screens
  friction,      // f, both screens
  rpe,           // practical tensile strength
  adhesiveD,     // shaft diameter of the bonded joint
  adhesiveRa,    // roughness, 0.1..8.0 µm
  adhesiveLength,
  tau,
  clearance,  // diametral clearance (bounds interferenceLimit)
  f1,         // material factor
};

// What some wrap rules depend on.
struct StepBounds {
  int d = 30;                   // current shaft diameter, mm
  int sMinLow = 4;              // µm
  int sMaxWhole = 116;          // µm
  int interferenceLimit = -92;  // µm
};

// One step up or down of an input, with its wrap rule.
int stepInput(SpinInput which, int value, bool up, const StepBounds& bounds);
// The speed-up value s of an input (delays become 80 - s ms after six steps);
// -1 for the inputs that always step at 80 ms and count no steps.
int speedUpOf(SpinInput which);

// ---- Input texts ------------------------------------------------------------------

std::string integerText(int value);         // 45, -3
std::string modulusText(int eThousands);    // 210000
std::string frictionText(int fHundredths);  // 0.05, 0.10
std::string shrinkRaText(int raTenths);     // 0.4
std::string adhesiveRaText(int raTenths);   // 0.5, 1.2, 8.0
std::string f1Text(int f1Tenths);           // 1, 0.3
std::string interferenceText(int microns);  // -10

// ---- Clearance chart --------------------------------------------------------------

// Pixels per millimetre of a chart of largest size chartMax: 500 / chartMax.
int pixelsPerMm(int chartMax);

// The value scale of a plot from the extremes of the clearances, µm.
struct PlotScale {
  double s = 0;       // pixels per µm (0 for a pair with all clearances zero)
  int z = 280;        // y of the zero line
  bool flat = false;  // all clearances zero: everything on the zero line
};
PlotScale plotScaleOf(double minV, double maxV);
// z - nearest(v s).
int plotY(const PlotScale& scale, double v);
// The values of the marks on the value axis, µm, as the chart numbers them.
std::vector<int> valueMarks(const PlotScale& scale, double maxV);
// First millimetre whose jumps are labelled for a chart of largest size chartMax.
int firstLabelledMm(int chartMax);

// The grade boxes of a letter with count positions, from x 125: 23 pixels
// wide up to 20 positions; with more, narrowed so that all of them stay
// inside the row (which ends at x 597), down to 20 pixels, room for a
// three-character grade with a free column on either side: 23 boxes at most. The middle of all
// count positions (halves upward) is chosen, on the last drawn box at most; clicks count up to the
// last drawn box.
//
// gradeRowFor lays out the boxes of the names themselves: while every name
// fits a box of that width, the row is the one above. Otherwise the boxes of
// the longer names (ZA10, js11) widen to hold them whole, and the others
// narrow, down to what their own name needs and never under 16 pixels, so
// that the row still ends at the letters' end (x 593); where even that is too
// wide, the boxes keep the width above and a name that does not fit its box
// is written on two lines, its letters over its digits.
struct GradeRow {
  int shown = 0;           // boxes drawn, 0..maxGradeBoxes
  int middle = 0;          // grade chosen on opening the letter, 1..shown (0 when none)
  int boxWidth = 0;        // pixels from one box's left line to the next one's, 20..23
  int zoneRight = 0;       // a click counts with 125 < x < zoneRight
  std::vector<int> lines;  // x of the boxes' lines, shown + 1 of them; empty: every box boxWidth
};
inline constexpr int gradeRowLeft = 125;      // the first box's left line
inline constexpr int gradeRowRight = 597;     // no box line beyond this column
inline constexpr int gradeRowFitRight = 593;  // the widened boxes end with the letter row
inline constexpr int minGradeBoxWidth = 16;   // the narrowest box, for clicking
inline constexpr int maxGradeBoxes = 23;
GradeRow gradeRowOf(int count);
GradeRow gradeRowFor(const std::vector<std::string>& names);
// The x of the left line of box k (1..shown), and the box's width (to the next line).
int gradeBoxLeft(const GradeRow& row, int k);
int gradeBoxWidth(const GradeRow& row, int k);
// The box (1..shown) under x, for an x inside the clickable zone.
int gradeBoxAt(const GradeRow& row, int x);
// The text of a grade box: the whole name of 2 characters or more; a single
// character shows nothing. It is centred in its box.
struct GradeLabel {
  std::string text;
};
GradeLabel gradeLabelOf(const std::string& name);
// The pixels a box needs for the text on one line: its ink with a free column
// on either side, between the two lines.
int gradeBoxNeed(const std::string& text);
// The x of a grade text in box k, centred between the box's lines.
int gradeLabelX(const GradeRow& row, int k, const std::string& text);
// A grade text cut for two lines where it does not fit its box on one: the
// letters, then the rest (empty when it fits on one line).
struct GradeLines {
  std::string top, bottom;
};
GradeLines gradeLinesOf(const GradeRow& row, int k, const std::string& text);

// The positions a line typed on the chart names: one name ("H7", "zc11") or a
// pair, bore first ("H7/g6", "H7 g6"). A pair's names are taken in either
// case for their list ("h7/G6" is H7 with g6); a single name goes to the list
// holding it as typed, else to the bores when it starts with a capital, to
// the shafts otherwise, in either case.
struct ChartNames {
  std::string bore, shaft;  // the names found, as the lists write them; empty: not named
  std::string unknown;      // the first name typed that is in no list; empty: none
};
ChartNames chartNamesOf(std::string_view typed, const std::vector<std::string>& bores,
                        const std::vector<std::string>& shafts);

}  // namespace fw
