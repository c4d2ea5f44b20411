// The numbers of the verification tools; nothing here draws.
#include "verification/calculations.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

// Turns the screens' whole-number inputs, stored in tenths, hundredths or thousands, into forces,
// limits, texts and chart coordinates. The functions take their data as arguments; fitResultText
// also reads the shared resultFormat and leaves its result there. Some results feed others:
// pressureLimitOf supplies interferenceLimitOf, whose kind of limit stepInput takes through
// StepBounds. On the chart side, plotScaleOf must run before plotY and valueMarks, and gradeRowOf
// before the functions that place or find a grade box.
constexpr double pi = std::numbers::pi;
constexpr double halfPi = std::numbers::pi / 2;

// True for "0", "-0", "-0.00", "0.0": a text that says zero.
bool readsZero(std::string_view text) {
  // A lone "-" passes as well, which fitResultText can meet after cutting "-.5" to no decimals; an
  // empty text does not pass.
  return !text.empty() && text.find_first_not_of("-0.") == std::string_view::npos;
}

}  // namespace

int roundHalfAway(double x) {
  // The rounded value must fit an int, since the cast does not check it.
  return static_cast<int>(std::lround(x));
}

// ---- Result texts ------------------------------------------------------------

std::string fitResultText(std::string_view text) {
  std::string source(text);  // copied first: text may be resultFormat.resultText
  // Only one blank goes, and it goes before the length test below, so the 16 characters are
  // counted without it.
  if (!source.empty() && source.front() == ' ') source.erase(0, 1);

  std::string result;
  const std::size_t point = source.find('.');
  if (source.empty() || point == std::string::npos) {
    result = source;
  } else if (source.size() == 16) {
    // Too long to cut by characters: read it back and format it again.
    const double value = std::strtod(source.c_str(), nullptr);
    // The flag is raised just for this formatReal call and ends up false, whatever it was before.
    resultFormat.useResultDecimals = true;
    result = formatReal(value);
    resultFormat.useResultDecimals = false;
  } else {
    // A negative setting counts as 0, which drops the point too. With 2 decimals "12.345" becomes
    // "12" + ".34"; "1.5" stays "1.5", as substr stops at the end and nothing is padded.
    const int decimals = std::max(resultFormat.resultDecimals, 0);
    result = source.substr(0, point);
    if (decimals > 0) result += source.substr(point, static_cast<std::size_t>(decimals) + 1);
  }
  // A value cut down to nothing but zeros is zero, whatever its sign was.
  if (!result.empty() && result.front() == '-' && readsZero(result)) result.erase(0, 1);
  resultFormat.resultText = result;
  return result;
}

int resultTextX(int width) {
  constexpr int left = 320;  // the text span of the result fields, 72 pixels from here
  constexpr int span = 72;
  return left + std::max(0, roundHalfAway((span - width) / 2.0));
}

int factorTextX(int base, int width) {
  const int left = base - 2;  // the yellow inside of the field, 37 pixels from here
  constexpr int span = 37;
  // Integer division drops the half pixel: width 20 leaves 17, so the text starts 8 pixels into
  // the inside.
  return left + std::max(0, (span - width) / 2);
}

// ---- Shrink fit ----------------------------------------------------------------

ShrinkFitValues shrinkFitValues(const ShrinkFitInputs& in) {
  const double d = in.d;
  const double bigD = in.bigD;
  const double ra = in.raTenths / 10.0;
  const double f = in.fHundredths / 100.0;
  // Needs bigD greater than d: equal diameters divide by zero. For d = 30 and D = 90, k = 9000 /
  // 7200 = 1.25.
  const double k = (bigD * bigD + d * d) / (bigD * bigD - d * d);

  ShrinkFitValues out;
  // The factor 1000 of E in thousands of MPa cancels the one between µm and mm.
  out.pressure = (in.sMin - 8 * ra) * in.eThousands / ((k + 1) * d);
  out.axialForce = pi * out.pressure * f * d * in.length;
  // The axial force times the radius d / 2; the 1000 turns N·mm into N·m.
  out.torque = halfPi * out.pressure * f * d * d * in.length / 1000;
  // The pressure formula solved for the interference, with rpe as the pressure: 67.5 * 350 / 210 +
  // 3.2 = 115.7, so sMaxWhole is 116.
  out.sMax = (k + 1) * d * in.rpe / in.eThousands + 8 * ra;
  out.sMaxWhole = roundHalfAway(out.sMax);
  return out;
}

int sMinLowOf(int raTenths) {
  // 8 Ra = 8 raTenths / 10 exactly in tenths: the whole part plus one.
  return 8 * raTenths / 10 + 1;
}

// ---- Adhesive joint ------------------------------------------------------------

AdhesiveFactorValues adhesiveFactorValues(int clearance, int raTenths, int f1Tenths) {
  AdhesiveFactorValues out;
  // Here an interference lowers f2 as steeply as a clearance, unlike in adhesiveValues: at -50 µm
  // this gives 0.997, the other 1.0985.
  out.f2 = 1.1 - 0.00206 * std::abs(clearance);
  out.f3 = 0.9 + 0.01 * raTenths;
  out.fc = (f1Tenths / 10.0) * out.f2 * out.f3;
  return out;
}

AdhesiveValues adhesiveValues(const AdhesiveInputs& in) {
  AdhesiveValues out;
  const double j = in.clearance;
  const bool interference = in.clearance < 0;
  // j is negative in the first case, so -j is its size.
  out.f2 = interference ? 1.1 - 0.00003 * -j : 1.1 - 0.00206 * j;
  out.f3 = 0.9 + 0.01 * in.raTenths;
  out.fc = (in.f1Tenths / 10.0) * out.f2 * out.f3;
  // |j| E and 2 d are formed in full (no 16-bit products).
  out.pressure = interference
                     ? static_cast<double>(-static_cast<long long>(in.clearance) * in.eThousands) /
                           (2.0 * in.d)
                     : 0.0;
  const double f = in.fHundredths / 100.0;
  // Friction under the contact pressure adds to the glue's shear strength only for an
  // interference; both terms are in MPa.
  const double stress = in.tau * out.fc + (interference ? out.pressure * f : 0.0);
  const double d = in.d;
  out.axialForce = pi * d * in.length * stress;
  out.torque = halfPi * d * d * in.length * stress / 1000;
  return out;
}

int pressureLimitOf(int eThousands) {
  return roundHalfAway(eThousands / 0.65);
}

int interferenceLimitOf(int d, int pressureLimit, int eThousands) {
  // Widened to long long before multiplying. For d = 30, limit 323 and E 210: 19380 / 210 = 92.3,
  // so the result is -92.
  const long long product = 2LL * d * pressureLimit;
  return -roundHalfAway(static_cast<double>(product) / eThousands);
}

// ---- Spin-button steps ----------------------------------------------------------

int stepInput(SpinInput which, int value, bool up, const StepBounds& bounds) {
  // The wrap rules test the value already stepped. Where a test includes the end itself, that end
  // is not shown in that direction.
  int v = up ? value + 1 : value - 1;
  switch (which) {
    case SpinInput::shrinkD:
    case SpinInput::adhesiveD:
      if (up && v > 500) v = 1;
      if (!up && v <= 1) v = 500;
      break;
    case SpinInput::shrinkBigD: {
      // The lower end follows the shaft: d = 30 gives 45. Going up, 2999 wraps to 45; going down,
      // 46 wraps to 3000.
      const int lowest = roundHalfAway(1.5 * bounds.d);
      if (up && v >= 3000) v = lowest;
      if (!up && v <= lowest) v = 3000;
      break;
    }
    case SpinInput::shrinkLength:
      if (up && v >= 1000) v = 1;
      if (!up && v <= 1) v = 1000;
      break;
    case SpinInput::shrinkRa:
      if (up) {
        // Lifts a value from below the range to its lower end before the upper end is tested.
        if (v < 2) v = 2;
        if (v > 8) v = 2;
      } else if (v < 2) {
        v = 8;
      }
      break;
    case SpinInput::shrinkSMin:
      // Both bounds come from the caller and must match the current inputs. With the defaults, 115
      // steps up to 4 and 4 steps down to 116.
      if (up && v >= bounds.sMaxWhole) v = bounds.sMinLow;
      if (!up && v < bounds.sMinLow) v = bounds.sMaxWhole;
      break;
    case SpinInput::modulus:
      if (up && v >= 250) v = 50;
      if (!up && v <= 50) v = 250;
      break;
    case SpinInput::friction:
      if (up && v > 30) v = 5;
      if (!up && v < 5) v = 30;
      break;
    case SpinInput::rpe:
      if (up && v >= 500) v = 30;
      if (!up && v <= 30) v = 500;
      break;
    case SpinInput::adhesiveRa:
      if (up) {
        if (v < 1) v = 1;
        if (v > 80) v = 1;
      } else if (v < 1) {
        v = 80;
      }
      break;
    case SpinInput::adhesiveLength:
      if (up) {
        if (v >= 1000) v = 1;
      } else {
        if (v < 1) v = 1;
        if (v <= 1) v = 1000;
      }
      break;
    case SpinInput::tau:
      if (up && v > 30) v = 20;
      if (!up && v < 20) v = 30;
      break;
    case SpinInput::clearance:
      if (up && v >= 150) v = bounds.interferenceLimit;
      if (!up && v < bounds.interferenceLimit) v = 150;
      break;
    case SpinInput::f1:
      if (up && v > 10) v = 3;
      if (!up && v < 3) v = 10;
      break;
  }
  return v;
}

int speedUpOf(SpinInput which) {
  switch (which) {
    case SpinInput::shrinkRa:
    case SpinInput::tau:
      return -1;
    case SpinInput::modulus:
      return 75;
    default:
      // Inputs not listed land here, a newly added one included; 70 means 10 ms between fast
      // steps, against 5 ms for the modulus.
      return 70;
  }
}

// ---- Input texts ------------------------------------------------------------------

std::string integerText(int value) {
  return std::to_string(value);
}

std::string modulusText(int eThousands) {
  return std::to_string(eThousands) + "000";
}

std::string frictionText(int fHundredths) {
  // Meant for 0 to 99: the extra zero keeps 5 from reading as 0.5.
  return (fHundredths < 10 ? "0.0" : "0.") + std::to_string(fHundredths);
}

std::string shrinkRaText(int raTenths) {
  // Holds for a single digit only; 10 would read "0.10".
  return "0." + std::to_string(raTenths);
}

std::string adhesiveRaText(int raTenths) {
  if (raTenths < 10) return "0." + std::to_string(raTenths);
  const std::string digits = std::to_string(raTenths);
  // Takes exactly two digits, so 80 reads "8.0"; a third digit would be lost.
  return digits.substr(0, 1) + "." + digits.substr(1, 1);
}

std::string f1Text(int f1Tenths) {
  if (f1Tenths == 10) return "1";
  return "0." + std::to_string(f1Tenths);
}

std::string interferenceText(int microns) {
  // Expects the size of the interference without its sign.
  return "-" + std::to_string(microns);
}

// ---- Clearance chart --------------------------------------------------------------

namespace {

// The plot's geometry, pixels: sizes over 500 pixels, values over 220 with the
// zero line at row 280 while no value is below zero.
constexpr int plotWidth = 500;
constexpr double plotHeight = 220;
constexpr int baseZeroY = 280;
constexpr double markGap = 15;      // the least room between two value marks
constexpr int plotTop = 30;         // a mark's number stays below this row
constexpr int markTextDy = 5;       // a mark's number starts this far above its row
constexpr int narrowBoxWidth = 23;  // grade boxes while 20 or fewer are shown
constexpr int narrowBoxCount = 20;

}  // namespace

int pixelsPerMm(int chartMax) {
  return chartMax > 0 ? plotWidth / chartMax : 1;
}

PlotScale plotScaleOf(double minV, double maxV) {
  PlotScale scale;
  if (maxV > 0 && minV >= 0) {
    scale.s = plotHeight / maxV;
    scale.z = baseZeroY;
  } else if (maxV > 0 && minV < 0) {
    scale.s = plotHeight / (maxV - minV);
    scale.z = baseZeroY + roundHalfAway(minV * scale.s);
  } else if (maxV <= 0 && minV < 0) {
    scale.s = plotHeight / std::fabs(minV);
    scale.z = baseZeroY + roundHalfAway(minV * scale.s);
  } else {
    // All clearances zero: no scale; every value lies on the zero line.
    scale.s = 0;
    scale.z = baseZeroY;
    scale.flat = true;
  }
  return scale;
}

int plotY(const PlotScale& scale, double v) {
  // Subtracted because y grows downward on the screen.
  return scale.z - roundHalfAway(v * scale.s);
}

std::vector<int> valueMarks(const PlotScale& scale, double maxV) {
  std::vector<int> marks;
  const int n = roundHalfAway(maxV / 10);
  if (10 * scale.s > markGap) {
    for (int v = 10; v <= 10 * n; v += 10) marks.push_back(v);
  } else {
    double a = 0;
    for (int v = 10; v <= 10 * n; v += 10) {
      a += 10 * scale.s;
      if (v % 100 == 0 && a > markGap) {
        a = 0;
        marks.push_back(v);
      }
    }
  }
  // The nearest ten may lie above the largest value; a mark whose number would
  // reach above the plot area (into the tab bar) is left out.
  std::erase_if(marks, [&](int v) { return plotY(scale, v) - markTextDy < plotTop; });
  return marks;
}

int firstLabelledMm(int chartMax) {
  switch (chartMax) {
    case 50:
      return 10;
    case 80:
      return 18;
    case 120:
      return 30;
    case 250:
      return 50;
    case 500:
      return 120;
    default:
      // Covers the 30 mm chart, whose jumps are labelled from the start.
      return 1;
  }
}

GradeRow gradeRowOf(int count) {
  GradeRow row;
  row.shown = std::clamp(count, 0, maxGradeBoxes);
  // The middle of all the positions (halves upward), kept on a drawn box.
  row.middle = std::min((std::max(count, 0) + 1) / 2, row.shown);
  row.boxWidth =
      row.shown <= narrowBoxCount ? narrowBoxWidth : (gradeRowRight - gradeRowLeft) / row.shown;
  row.zoneRight = gradeRowLeft + row.boxWidth * row.shown;
  return row;
}

GradeRow gradeRowFor(const std::vector<std::string>& names) {
  GradeRow row = gradeRowOf(static_cast<int>(names.size()));
  std::vector<int> need;
  bool allFit = true;
  for (int k = 1; k <= row.shown; ++k) {
    const std::string text = gradeLabelOf(names[static_cast<std::size_t>(k - 1)]).text;
    need.push_back(std::max(minGradeBoxWidth, text.empty() ? 0 : gradeBoxNeed(text)));
    allFit = allFit && need.back() <= row.boxWidth;
  }
  if (allFit) return row;
  // The widest common width of the other boxes that keeps the row inside.
  for (int base = row.boxWidth; base >= minGradeBoxWidth; --base) {
    int right = gradeRowLeft;
    for (const int n : need) right += std::max(base, n);
    if (right > gradeRowFitRight) continue;
    row.lines = {gradeRowLeft};
    for (const int n : need) row.lines.push_back(row.lines.back() + std::max(base, n));
    row.zoneRight = row.lines.back();
    return row;
  }
  return row;  // too many long names: two lines where one does not fit
}

int gradeBoxLeft(const GradeRow& row, int k) {
  if (!row.lines.empty()) return row.lines[static_cast<std::size_t>(k - 1)];
  return gradeRowLeft + row.boxWidth * (k - 1);
}

int gradeBoxWidth(const GradeRow& row, int k) {
  if (!row.lines.empty()) return row.lines[static_cast<std::size_t>(k)] - gradeBoxLeft(row, k);
  return row.boxWidth;
}

int gradeBoxAt(const GradeRow& row, int x) {
  if (!row.lines.empty()) {
    int k = 1;
    while (k < row.shown && x >= gradeBoxLeft(row, k + 1)) ++k;
    return k;
  }
  return std::clamp((x - gradeRowLeft) / std::max(row.boxWidth, 1) + 1, 1, std::max(row.shown, 1));
}

GradeLabel gradeLabelOf(const std::string& name) {
  GradeLabel label;
  if (name.size() >= 2) label.text = name;
  return label;
}

namespace {

// The text's last column is its gap: it is one pixel narrower to the eye.
int inkWidthOf(const std::string& text) {
  return fonts::textWidth(text, smallFont, 4) - 1;
}

}  // namespace

int gradeBoxNeed(const std::string& text) {
  return inkWidthOf(text) + 3;
}

int gradeLabelX(const GradeRow& row, int k, const std::string& text) {
  return gradeBoxLeft(row, k) + (gradeBoxWidth(row, k) + 1 - inkWidthOf(text)) / 2;
}

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The name of list equal to typed, exactly or (caseless) in either case; "" when none.
std::string findName(std::string_view typed, const std::vector<std::string>& list, bool caseless) {
  for (const std::string& name : list)
    if (name == typed) return name;
  if (caseless)
    for (const std::string& name : list)
      if (lowered(name) == lowered(typed)) return name;
  return {};
}

}  // namespace

ChartNames chartNamesOf(std::string_view typed, const std::vector<std::string>& bores,
                        const std::vector<std::string>& shafts) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : typed) {
    if (c == '/' || c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);

  ChartNames names;
  if (words.size() == 1) {
    const std::string& w = words[0];
    if (std::string bore = findName(w, bores, false); !bore.empty()) {
      names.bore = bore;
    } else if (std::string shaft = findName(w, shafts, false); !shaft.empty()) {
      names.shaft = shaft;
    } else if (std::isupper(static_cast<unsigned char>(w[0]))) {
      names.bore = findName(w, bores, true);
    } else {
      names.shaft = findName(w, shafts, true);
    }
    if (names.bore.empty() && names.shaft.empty()) names.unknown = w;
  } else if (words.size() == 2) {
    names.bore = findName(words[0], bores, true);
    names.shaft = findName(words[1], shafts, true);
    if (names.bore.empty()) {
      names.unknown = words[0];
    } else if (names.shaft.empty()) {
      names.unknown = words[1];
    }
    if (!names.unknown.empty()) names.bore.clear(), names.shaft.clear();
  } else if (words.size() > 2) {
    names.unknown = std::string(typed);
  }
  return names;
}

GradeLines gradeLinesOf(const GradeRow& row, int k, const std::string& text) {
  GradeLines lines;
  if (gradeBoxNeed(text) <= gradeBoxWidth(row, k)) return lines;
  const std::size_t digits = text.find_first_of("0123456789");
  lines.top = text.substr(0, digits == std::string::npos ? text.size() / 2 : digits);
  lines.bottom = text.substr(lines.top.size());
  if (lines.top.empty()) std::swap(lines.top, lines.bottom);
  return lines;
}

}  // namespace fw
