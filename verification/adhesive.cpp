// "Calcul d'un collage": transmissible force and torque of a bonded shaft/hub
// joint with its three correction factors, optionally with an interference.
#include "platform/graphics.h"
#include "platform/pointer.h"
#include "verification/screen_kit.h"
#include "verification/verification.h"
#include "widgets/widgets.h"

namespace fw {

// Runs the bonded joint calculator from one shared state, which holds the inputs, the two limits
// and the last results. adhesiveScreen resets that state, derives the limits, draws the screen and
// passes step and released to the calculator loop. step changes one input and rewrites its field;
// released then recomputes whatever depends on it. A negative clearance means an interference, and
// its sign decides which label, panel and result fields apply. The pressure limit has to be
// current before the interference limit is derived from it.
AdhesiveState adhesive;

using kit::Area;
using kit::Box;
using kit::clearInput;
using kit::field;
using kit::fillBar;
using kit::frame;
using kit::InputPlace;
using kit::rewriteInput;
using kit::text;
using kit::writeInput;

namespace {

// ---- Layout (pixels) ----------------------------------------------------

constexpr InputPlace dPlace = kit::grid::leftInput[0];
constexpr InputPlace raPlace = kit::grid::leftInput[1];
constexpr InputPlace lengthPlace = kit::grid::leftInput[2];
constexpr InputPlace tauPlace = kit::grid::leftInput[3];
constexpr InputPlace clearancePlace = kit::grid::leftInput[4];
constexpr InputPlace modulusPlace = kit::grid::rightInput[0];
constexpr InputPlace frictionPlace = kit::grid::rightInput[1];
constexpr InputPlace f1Place = kit::grid::rightInput[2];
using namespace kit::grid;  // the common grid's columns and rows
// The left column's rows: d, Ra, L, tau, clearance.
constexpr Box inputFrames[5] = {
    {17, 85, 195, 35},
    {17, 145, 195, 53},
    {17, 205, 195, 45},
    {17, 262, 195, 48},  // its top above the accent of "Résistance" at y 265
    {17, 325, 195, 45}};
// The right column: f1 in its frame.
constexpr Box f1Frame{405, 148, 218, 77};
constexpr Box f1Field{550, 153, 40, 20};
constexpr int f1SpinX = 595, f1SpinY = 154;
constexpr int f1HeadingX = 415, f1NoteX = 435, f1ValuesX = 410;
constexpr int titleX = 20, titleY = 40;
// The results: labels at x 220, fields at x 315 and their yellow insides; the
// pressure's row only for an interference.
constexpr int resultLabelX = 220;
constexpr int resultFieldX = 315;
constexpr int resultFieldWidth = 80;
constexpr int pressureRowY = 93;
constexpr int resultRowY[2] = {153, 213};  // force, torque
constexpr int resultInsideX1 = 318;
constexpr int resultInsideX2 = 393;
constexpr int resultInsideTop = 3;  // below the field's y, to its y + 20
constexpr int pressureTextY = 98;
constexpr int resultTextY[2] = {158, 218};
// The three correction factors on the clearance's row: labels 20 pixels left
// of their fields, values on their insides' bases.
constexpr int factorFieldX[3] = {260, 360, 460};  // f2, f3, fc
constexpr int factorFieldY = 333;
constexpr int factorFieldWidth = 40;
constexpr int factorLabelDx = 20;
constexpr int factorLabelY = 336;
constexpr int factorInsideDx = 3;  // the inside's left edge past the field's x, its right at x + 39
constexpr int factorBaseDx = 5;    // factorTextX's base past the field's x
constexpr int factorTextY = 338;
// The clearance's label and its limit text under the field.
constexpr int clearanceLabelX = 25, clearanceLabelY = 335;
constexpr Area limitArea{135, 356, 205, 367};
constexpr int limitTextX = 140, limitTextY = 356;

// Both labels share one position and are erased by being drawn again, so drawing and erasing have
// to use these same strings.
constexpr const char* clearanceLabel = "jeu diamétral";
constexpr const char* interferenceLabel = "Serrage diamétral";

// The fixed texts: the inputs' labels by row, f1's panel and the results'.
constexpr kit::Label dLabels[] = {{labelX, 95, darkGrey, "Diamètre d en mm"}};
constexpr kit::Label raLabels[] = {
    {wideLabelX, 155, darkGrey, "Rugosité arithmétique"},
    {labelX, 165, darkGrey, "  moyenne en µ"},
    {labelX, 175, blue, "Valeur recommandée :"},
    {labelX, 185, blue, "0,8µ < Ra < 1,6µ"},
};
constexpr kit::Label lengthLabels[] = {
    {labelX, 215, darkGrey, " Longueur L en mm"},
    {labelX, 225, blue, "initialisée à 1.5 d"},
    {labelX, 235, blue, "0.5d < L < 2d"},
};
constexpr kit::Label tauLabels[] = {
    {labelX, 265, darkGrey, "  Résistance au"},
    {labelX, 275, darkGrey, "  cisaillement τ"},
    {labelX, 285, darkGrey, "du produit utilisé"},
    {labelX, 295, blue, "20 MPa < τ < 30 MPa"},
};
constexpr kit::Label clearanceLabels[] = {
    {clearanceLabelX, clearanceLabelY, darkGrey, clearanceLabel},
    {wideLabelX, 345, blue, "Valeurs conseillées"},
    {wideLabelX, 355, blue, "( 20µ < ⌂ < 70µ )"},
};
constexpr kit::Label f1Labels[] = {
    {f1HeadingX, 150, darkGrey, "Facteur de correction"},
    {f1NoteX, 160, darkGrey, " f1 dû au matériau"},
    {f1ValuesX, 180, blue, "Acier doux: 1"},
    {f1ValuesX, 190, blue, "Acier allié , Fonte : 0.3 à 0.8"},
    {f1ValuesX, 200, blue, "Acier inoxydable , Cuivre : 0.4 à 0.7"},
    {f1ValuesX, 210, blue, "Aluminium : 0.3 à 0.8"},
};
constexpr kit::Label resultLabels[] = {
    {resultLabelX, 155, red, " Effort axial"},   {resultLabelX, 165, red, "transmissible"},
    {resultLabelX, 175, red, "   en N"},         {resultLabelX, 205, red, "    Couple"},
    {resultLabelX, 215, red, "transmissible C"}, {resultLabelX, 225, red, "    en Nm"},
};
constexpr kit::Label pressureLabels[] = {
    {resultLabelX, 95, red, " Pression de "},
    {resultLabelX, 105, red, "contact en MPa"},
};

// Removes the "maxi" text under the j field: from the row below the field
// (text y 356, one blank row under the field's edge at 355) down to 367.
void clearLimitText() {
  fillBar(limitArea, lightGrey);
}

// Writes the old label again in the panel colour, then the new one.
void switchLabel(const char* from, const char* to) {
  text(clearanceLabelX, clearanceLabelY, lightGrey, from);
  text(clearanceLabelX, clearanceLabelY, darkGrey, to);
}

StepBounds bounds() {
  // Built afresh for each step, so stepInput sees the current d and interference limit. Members
  // not set here keep their defaults.
  StepBounds b;
  b.d = adhesive.in.d;
  b.interferenceLimit = adhesive.interferenceLimit;
  return b;
}

// Steps the clearance round a ring that runs from the interference limit up through 0 and back.
// With a limit of -40, going up from 149 gives 150, which becomes -40; going down from -40 gives
// -41, which becomes 150. The value 150 itself is thus reached only downwards. Labels and the
// limit text change at the crossings, not at each step.
void stepClearance(int code) {
  int& j = adhesive.in.clearance;
  kit::animateStep(code, SpinInput::clearance);
  clearInput(clearancePlace);
  if (kit::spinUp(code)) {
    j += 1;
    if (j == 149) clearLimitText();
    if (j >= 150) j = adhesive.interferenceLimit;
    if (j == 0) {
      clearLimitText();
      switchLabel(interferenceLabel, clearanceLabel);
    }
    // Normally met just after the wrap from the top, where the value turns into an interference.
    // The limit text is not written here; released does that.
    if (j == adhesive.interferenceLimit) switchLabel(clearanceLabel, interferenceLabel);
  } else {
    j -= 1;
    if (j == 149) clearLimitText();
    // Has to come before the comparison below, because it also stores a new limit: d or E may have
    // changed since the last one was derived.
    if (j == -1) interferenceLimitText();  // the limit with the current d and E
    if (j < adhesive.interferenceLimit) j = 150;
    if (j == 150) {
      // Back to a clearance by the wrap: the interference limit goes too.
      clearLimitText();
      switchLabel(interferenceLabel, clearanceLabel);
    }
    if (j == 0) clearLimitText();
    if (j == -1) switchLabel(clearanceLabel, interferenceLabel);
  }
  writeInput(clearancePlace, integerText(j));
}

// Returns true when the code belongs to an input that was stepped, false for unknown codes and for
// E and f while the clearance is 0 or more. Results are left to released.
bool step(int code) {
  AdhesiveInputs& in = adhesive.in;
  const bool up = kit::spinUp(code);
  switch (code) {
    case 1:
    case 2:
      kit::animateStep(code, SpinInput::adhesiveD);
      in.d = stepInput(SpinInput::adhesiveD, in.d, up, bounds());
      rewriteInput(dPlace, integerText(in.d));
      return true;
    case 3:
    case 4:
      kit::animateStep(code, SpinInput::adhesiveRa);
      in.raTenths = stepInput(SpinInput::adhesiveRa, in.raTenths, up, bounds());
      rewriteInput(raPlace, adhesiveRaText(in.raTenths));
      return true;
    case 5:
    case 6:
      kit::animateStep(code, SpinInput::adhesiveLength);
      in.length = stepInput(SpinInput::adhesiveLength, in.length, up, bounds());
      rewriteInput(lengthPlace, integerText(in.length));
      return true;
    case 7:
    case 8:
      kit::animateStep(code, SpinInput::tau);
      in.tau = stepInput(SpinInput::tau, in.tau, up, bounds());
      rewriteInput(tauPlace, integerText(in.tau));
      return true;
    case 9:
    case 10:
      // The clearance bypasses stepInput, since its wrap also switches labels and limit text.
      stepClearance(code);
      return true;
    case 19:
    case 20:
      if (in.clearance >= 0) return false;  // E only counts for an interference
      kit::animateStep(code, SpinInput::modulus);
      in.eThousands = stepInput(SpinInput::modulus, in.eThousands, up, bounds());
      rewriteInput(modulusPlace, modulusText(in.eThousands));
      return true;
    case 21:
    case 22:
      if (in.clearance >= 0) return false;
      kit::animateStep(code, SpinInput::friction);
      in.fHundredths = stepInput(SpinInput::friction, in.fHundredths, up, bounds());
      rewriteInput(frictionPlace, frictionText(in.fHundredths));
      return true;
    case 23:
    case 24:
      kit::animateStep(code, SpinInput::f1);
      in.f1Tenths = stepInput(SpinInput::f1, in.f1Tenths, up, bounds());
      rewriteInput(f1Place, f1Text(in.f1Tenths));
      return true;
    default:
      return false;
  }
}

void released(int code) {
  AdhesiveInputs& in = adhesive.in;
  const bool interference = in.clearance < 0;
  switch (code) {
    case 1:
    case 2:
      // A new d overwrites any length set by hand, and this must precede the results, which use
      // both. For d = 25, 37.5 rounds to 38.
      in.length = roundHalfAway(1.5 * in.d);
      rewriteInput(lengthPlace, integerText(in.length));
      adhesiveResults();
      if (interference) interferenceLimitText();
      break;
    case 3:
    case 4:
      // Ra, the clearance and f1 are the inputs of the correction factors, so only their cases
      // redraw the factors.
      adhesiveResults();
      adhesiveFactors();
      break;
    case 9:
    case 10:
      if (interference)
        modulusFrictionPanel(in.fHundredths, in.eThousands);
      else
        factorsNote();
      adhesiveResults();
      adhesiveSheet(in.clearance);
      adhesiveFactors();
      if (interference) interferenceLimitText();
      break;
    case 19:
    case 20:
      adhesiveResults();
      // The limit text below derives the interference limit from this stored pressure limit, so it
      // must be updated first. adhesiveResults reads the inputs alone and can run before it.
      adhesive.pressureLimit = pressureLimitOf(in.eThousands);
      if (interference) interferenceLimitText();
      break;
    case 23:
    case 24:
      adhesiveFactors();
      adhesiveResults();
      break;
    default:  // L, tau, f
      adhesiveResults();
      break;
  }
}

void drawScreen() {
  adhesiveFactors();
  const auto inputField = [](int row) {
    field({inputFieldX, inputRowY[row], inputFieldWidth, fieldHeight});
  };
  text(titleX, titleY, blue, "Couple transmissible d'une liaison par collage ");
  jointPicture();
  for (const Box& b : inputFrames) frame(b);
  frame(f1Frame);

  kit::writeLabels(dLabels);
  inputField(0);
  kit::writeLabels(raLabels);
  inputField(1);
  inputField(2);
  kit::writeLabels(lengthLabels);
  kit::writeLabels(tauLabels);
  inputField(3);
  kit::writeLabels(clearanceLabels);
  inputField(4);
  kit::writeLabels(f1Labels);
  field(f1Field);
  putImage(f1SpinX, f1SpinY, spinButtonImage());

  for (int y : leftSpinY) putImage(leftSpinX, y, spinButtonImage());

  kit::writeLabels(resultLabels);
  for (int y : resultRowY) field({resultFieldX, y, resultFieldWidth, fieldHeight});

  const AdhesiveInputs& in = adhesive.in;
  writeInput(dPlace, integerText(in.d));
  writeInput(f1Place, f1Text(in.f1Tenths));
  writeInput(lengthPlace, integerText(in.length));
  writeInput(tauPlace, integerText(in.tau));
  writeInput(clearancePlace, integerText(in.clearance));
  writeInput(raPlace, adhesiveRaText(in.raTenths));

  adhesiveResults();
  adhesiveSheet(in.clearance);
  factorsNoteBody();
}

}  // namespace

void adhesiveResults() {
  const AdhesiveInputs& in = adhesive.in;
  for (int y : resultRowY)
    fillBar(resultInsideX1, y + resultInsideTop, resultInsideX2, y + fieldHeight, yellow);
  adhesive.values = adhesiveValues(in);
  if (in.clearance < 0) {
    kit::writeLabels(pressureLabels);
    field({resultFieldX, pressureRowY, resultFieldWidth, fieldHeight});
    fillBar(resultInsideX1, pressureRowY + resultInsideTop, resultInsideX2,
            pressureRowY + fieldHeight, yellow);
    kit::resultText(adhesive.values.pressure, 2, pressureTextY);
  }
  kit::resultText(adhesive.values.axialForce, 1, resultTextY[0]);
  kit::resultText(adhesive.values.torque, 3, resultTextY[1]);
}

void adhesiveFactors() {
  const AdhesiveInputs& in = adhesive.in;
  constexpr const char* factorNames[3] = {"f2", "f3", "fc"};
  for (int i = 0; i < 3; ++i) {
    field({factorFieldX[i], factorFieldY, factorFieldWidth, fieldHeight});
    text(factorFieldX[i] - factorLabelDx, factorLabelY, darkGrey, factorNames[i]);
  }
  for (int x : factorFieldX)
    fillBar(x + factorInsideDx, factorFieldY + resultInsideTop, x + factorFieldWidth - 1,
            factorFieldY + fieldHeight, yellow);
  adhesive.factors = adhesiveFactorValues(in.clearance, in.raTenths, in.f1Tenths);
  const double shown[] = {adhesive.factors.f2, adhesive.factors.f3, adhesive.factors.fc};
  setColor(darkGrey);
  for (int i = 0; i < 3; ++i) {
    resultFormat.resultDecimals = 3;
    const std::string value = fitResultText(formatReal(shown[i]));
    outTextXY(factorTextX(factorFieldX[i] + factorBaseDx, textWidth(value)), factorTextY, value);
  }
}

void interferenceLimitText() {
  clearLimitText();
  adhesive.interferenceLimit =
      interferenceLimitOf(adhesive.in.d, adhesive.pressureLimit, adhesive.in.eThousands);
  text(limitTextX, limitTextY, lightRed, integerText(adhesive.interferenceLimit) + " maxi");
  setColor(darkGrey);
}

void adhesiveScreen() {
  adhesive = AdhesiveState{};
  adhesive.pressureLimit = pressureLimitOf(adhesive.in.eThousands);
  // Needed before the first step: going up past 149 jumps to this limit without deriving it again.
  adhesive.interferenceLimit =
      interferenceLimitOf(adhesive.in.d, adhesive.pressureLimit, adhesive.in.eThousands);
  hidePointer();
  drawScreen();
  showPointer();
  kit::runCalculatorLoop({step, released});
}

}  // namespace fw
