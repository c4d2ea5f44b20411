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

using kit::clearInput;
using kit::fillBar;
using kit::InputPlace;
using kit::rewriteInput;
using kit::text;
using kit::writeInput;

namespace {

// These places must stay in line with the fields drawn in drawScreen: the numbers of dPlace fall
// inside the 40 by 20 field at 150, 93. Moving a field without its place would put the value
// outside the frame.
constexpr InputPlace dPlace{160, 99, 153, 96, 188, 113};
constexpr InputPlace raPlace{160, 158, 153, 156, 189, 170};
constexpr InputPlace lengthPlace{160, 218, 153, 216, 189, 229};
constexpr InputPlace tauPlace{165, 278, 153, 276, 189, 293};
constexpr InputPlace clearancePlace{160, 338, 153, 336, 189, 353};
constexpr InputPlace modulusPlace{545, 39, 532, 36, 589, 53};
constexpr InputPlace frictionPlace{560, 99, 553, 96, 588, 113};
constexpr InputPlace f1Place{560, 158, 553, 156, 589, 170};

// Both labels share one position and are erased by being drawn again, so drawing and erasing have
// to use these same strings.
constexpr const char* clearanceLabel = "jeu diamétral";
constexpr const char* interferenceLabel = "Serrage diamétral";

// Removes the "maxi" text under the j field: from the row below the field
// (text y 356, one blank row under the field's edge at 355) down to 367.
void clearLimitText() {
  fillBar(135, 356, 205, 367, lightGrey);
}

// Writes the old label again in the panel colour, then the new one.
void switchLabel(const char* from, const char* to) {
  // Only the pixels of the old glyphs are repainted, so "from" has to be the label now on screen,
  // or parts of it stay visible under the new one.
  text(25, 335, lightGrey, from);
  text(25, 335, darkGrey, to);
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
  text(20, 40, blue, "Couple transmissible d'une liaison par collage ");
  jointPicture();
  drawFrame(17, 85, 195, 35);
  drawFrame(17, 145, 195, 53);
  drawFrame(17, 205, 195, 45);
  drawFrame(17, 262, 195, 48);  // its top above the accent of "Résistance" at y 265
  drawFrame(17, 325, 195, 45);
  drawFrame(405, 148, 218, 77);

  text(35, 95, darkGrey, "Diamètre d en mm");
  drawField(150, 93, 40, 20, 1);
  text(25, 155, darkGrey, "Rugosité arithmétique");
  text(35, 165, darkGrey, "  moyenne en µ");
  text(35, 175, blue, "Valeur recommandée :");
  text(35, 185, blue, "0,8µ < Ra < 1,6µ");
  drawField(150, 153, 40, 20, 1);
  drawField(150, 213, 40, 20, 1);
  text(35, 215, darkGrey, " Longueur L en mm");
  text(35, 225, blue, "initialisée à 1.5 d");
  text(35, 235, blue, "0.5d < L < 2d");
  text(35, 265, darkGrey, "  Résistance au");
  text(35, 275, darkGrey, "  cisaillement τ");
  text(35, 285, darkGrey, "du produit utilisé");
  text(35, 295, blue, "20 MPa < τ < 30 MPa");
  drawField(150, 273, 40, 20, 1);
  // Written whatever the sign of the clearance, so the screen has to start with a clearance of 0
  // or more.
  text(25, 335, darkGrey, clearanceLabel);
  text(25, 345, blue, "Valeurs conseillées");
  text(25, 355, blue, "( 20µ < ⌂ < 70µ )");
  drawField(150, 333, 40, 20, 1);
  text(415, 150, darkGrey, "Facteur de correction");
  text(435, 160, darkGrey, " f1 dû au matériau");
  text(410, 180, blue, "Acier doux: 1");
  text(410, 190, blue, "Acier allié , Fonte : 0.3 à 0.8");
  text(410, 200, blue, "Acier inoxydable , Cuivre : 0.4 à 0.7");
  text(410, 210, blue, "Aluminium : 0.3 à 0.8");
  drawField(550, 153, 40, 20, 1);
  putImage(595, 154, spinButtonImage());

  for (int y : {94, 154, 214, 274, 334}) putImage(195, y, spinButtonImage());

  text(220, 155, red, " Effort axial");
  text(220, 165, red, "transmissible");
  text(220, 175, red, "   en N");
  text(220, 205, red, "    Couple");
  text(220, 215, red, "transmissible C");
  text(220, 225, red, "    en Nm");
  drawField(315, 153, 80, 20, 1);
  drawField(315, 213, 80, 20, 1);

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

// Recomputes and stores the values from all inputs, after blanking the inside of the result fields
// so old digits do not show through. The pressure field is drawn here because it exists only for
// an interference.
void adhesiveResults() {
  const AdhesiveInputs& in = adhesive.in;
  fillBar(318, 156, 393, 173, yellow);
  fillBar(318, 216, 393, 233, yellow);
  adhesive.values = adhesiveValues(in);
  if (in.clearance < 0) {
    text(220, 95, red, " Pression de ");
    text(220, 105, red, "contact en MPa");
    drawField(315, 93, 80, 20, 1);
    fillBar(318, 96, 393, 113, yellow);
    kit::resultText(adhesive.values.pressure, 2, 98);
  }
  kit::resultText(adhesive.values.axialForce, 1, 158);
  kit::resultText(adhesive.values.torque, 3, 218);
}

void adhesiveFactors() {
  const AdhesiveInputs& in = adhesive.in;
  drawField(260, 333, 40, 20, 1);
  text(240, 336, darkGrey, "f2");
  drawField(360, 333, 40, 20, 1);
  text(340, 336, darkGrey, "f3");
  drawField(460, 333, 40, 20, 1);
  text(440, 336, darkGrey, "fc");
  fillBar(263, 336, 299, 353, yellow);
  fillBar(363, 336, 399, 353, yellow);
  fillBar(463, 336, 499, 353, yellow);
  adhesive.factors = adhesiveFactorValues(in.clearance, in.raTenths, in.f1Tenths);
  const double shown[] = {adhesive.factors.f2, adhesive.factors.f3, adhesive.factors.fc};
  const int bases[] = {265, 365, 465};
  setColor(darkGrey);
  for (int i = 0; i < 3; ++i) {
    // This format setting is shared and is not restored here, so code that formats later has to
    // set its own decimals.
    resultFormat.resultDecimals = 3;
    const std::string value = fitResultText(formatReal(shown[i]));
    // The x position depends on the width of the finished text, so the value is formatted before
    // it is placed.
    outTextXY(factorTextX(bases[i], textWidth(value)), 338, value);
  }
}

// Besides drawing the text, stores the limit that stepClearance and bounds use. It reads the
// stored pressure limit, which must already match E.
void interferenceLimitText() {
  clearLimitText();
  adhesive.interferenceLimit =
      interferenceLimitOf(adhesive.in.d, adhesive.pressureLimit, adhesive.in.eThousands);
  text(140, 356, lightRed, integerText(adhesive.interferenceLimit) + " maxi");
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
