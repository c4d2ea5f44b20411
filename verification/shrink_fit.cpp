// "Calcul d'un frettage": contact pressure, transmissible force and torque and
// the largest admissible interference of a solid shaft shrunk into a hub.
#include <span>

#include "platform/graphics.h"
#include "platform/pointer.h"
#include "verification/screen_kit.h"
#include "verification/verification.h"
#include "widgets/widgets.h"

namespace fw {

// The one state behind the whole screen. shrinkFitScreen resets it and hands step and released to
// the shared polling loop. step changes a single input and redraws its field while the button is
// held; released then applies the rules that tie inputs together and recalculates. The results
// shown therefore lag behind the inputs during a hold and catch up at the release.
ShrinkFitState shrinkFit;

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
constexpr InputPlace bigDPlace = kit::grid::leftInput[1];
constexpr InputPlace lengthPlace = kit::grid::leftInput[2];
constexpr InputPlace raPlace = kit::grid::leftInput[3];
constexpr InputPlace sMinPlace = kit::grid::leftInput[4];
constexpr InputPlace modulusPlace = kit::grid::rightInput[0];
constexpr InputPlace frictionPlace = kit::grid::rightInput[1];
constexpr InputPlace rpePlace = kit::grid::rightInput[2];
using namespace kit::grid;  // the common grid's columns and rows
// The left column's rows: d, D, L, Ra, minimum interference.
constexpr Box inputFrames[5] = {{17, 85, 195, 35},
                                {17, 145, 195, 43},
                                {17, 205, 195, 35},
                                {17, 265, 195, 35},
                                {17, 325, 195, 45}};
// The title in its outline.
constexpr kit::Label title[] = {
    {20, 35, blue, "Relation entre le serrage minimum et le couple C"},
    {20, 50, blue, "     transmissible pour un arbre plein"},
    {20, 65, blue, "( Utilisation des formules de Lamé simplifiées )"},
};
constexpr Area titleOutline{15, 35, 310, 80};
// The inputs' labels, above or beside their fields, by row.
constexpr kit::Label dLabels[] = {{labelX, 95, darkGrey, "Diamètre d en mm"}};
constexpr kit::Label bigDLabels[] = {
    {labelX, 155, darkGrey, "Diamètre D en mm"},
    {labelX, 165, blue, "   D > 1.5 d "},
    {labelX, 175, blue, "initialisée à 3 d"},
};
constexpr kit::Label lengthLabels[] = {
    {labelX, 215, darkGrey, " Longueur L en mm"},
    {labelX, 225, blue, "initialisée à 1.5 d"},
};
constexpr kit::Label raLabels[] = {
    {wideLabelX, 275, darkGrey, "Rugosité arithmétique"},
    {labelX, 285, darkGrey, "  moyenne en µ"},
};
constexpr kit::Label sMinLabels[] = {
    {wideLabelX, 335, darkGrey, "   Serrage minimum"},
    {wideLabelX, 345, darkGrey, "        en µ"},
    {wideLabelX, 358, blue, "Valeur réelle ( ⌂' > 8 Ra )"},
};
constexpr std::span<const kit::Label> inputLabels[5] = {dLabels, bigDLabels, lengthLabels, raLabels,
                                                        sMinLabels};
// The right column: E above its two frames (f, the hub's strength).
constexpr Box rightFrames[2] = {{423, 85, 195, 48}, {423, 145, 195, 48}};
constexpr Box modulusField{530, 33, 60, 20};
constexpr Box frictionField{550, 93, 40, 20};
constexpr Box rpeField{550, 153, 40, 20};
constexpr int rightSpinX = 595;
constexpr int rightSpinY[3] = {34, 94, 154};
constexpr kit::Label modulusLabels[] = {
    {400, 35, darkGrey, " Module d'élasticité"},
    {400, 45, darkGrey, "longitudinal E en MPa"},
    {335, 60, blue, "67000 < Alu < 72000 , 80000 < Fonte < 170000 "},
    {335, 70, blue, "     Bronze : 100000 , Acier : 210000 "},
};
constexpr kit::Label rightLabels[] = {
    {435, 95, darkGrey, "Coefficient"},
    {435, 105, darkGrey, "de frottement f"},
    {435, 120, blue, "acier sur acier -> 0.1"},
    {435, 150, darkGrey, "Résistance pratique"},
    {435, 160, darkGrey, "en extension en MPa"},
    {435, 180, blue, "Acier:350 , Bronze:150 , Alu:90"},
};
// The results: labels at x 220, fields at x 315 and their yellow insides.
constexpr int resultLabelX = 220;
constexpr kit::Label resultLabels[] = {
    {resultLabelX, 95, red, " Pression de "},    {resultLabelX, 105, red, "contact en MPa"},
    {resultLabelX, 155, red, " Effort axial"},   {resultLabelX, 165, red, "transmissible"},
    {resultLabelX, 175, red, "   en N"},         {resultLabelX, 205, red, "    Couple"},
    {resultLabelX, 215, red, "transmissible C"}, {resultLabelX, 225, red, "    en Nm"},
    {resultLabelX, 335, red, "Serrage Maximum"}, {resultLabelX, 345, red, "admissible en µ"},
};
constexpr int resultFieldX = 315;
constexpr int resultFieldWidth = 80;
constexpr int resultRowY[4] = {93, 153, 213, 333};  // pressure, force, torque, largest interference
constexpr int resultInsideX1 = 318;
constexpr int resultInsideX2 = 393;
constexpr int resultInsideTop = 3;  // below the field's y, to its y + 20
constexpr int resultTextY[4] = {98, 158, 218, 338};

// Writes without clearing, so the fields must have just been drawn; over old text the digits would
// overlap.
void writeAllInputs() {
  const ShrinkFitInputs& in = shrinkFit.in;
  writeInput(dPlace, integerText(in.d));
  writeInput(bigDPlace, integerText(in.bigD));
  writeInput(lengthPlace, integerText(in.length));
  writeInput(raPlace, shrinkRaText(in.raTenths));
  writeInput(sMinPlace, interferenceText(in.sMin));
  writeInput(modulusPlace, modulusText(in.eThousands));
  writeInput(frictionPlace, frictionText(in.fHundredths));
  writeInput(rpePlace, integerText(in.rpe));
}

// Built afresh for each step, because d, sMinLow and sMaxWhole can all change between two steps.
StepBounds bounds() {
  StepBounds b;
  b.d = shrinkFit.in.d;
  b.sMinLow = shrinkFit.sMinLow;
  b.sMaxWhole = shrinkFit.sMaxWhole;
  return b;
}

// Both codes of a button share a case, and the parity of the code gives the direction. The
// animation runs before the value changes, so the old number stays visible while the button is
// shown pressed. Results are not touched here; returning true tells the loop that a release of
// this code is still owed a recalculation.
bool step(int code) {
  ShrinkFitInputs& in = shrinkFit.in;
  const bool up = kit::spinUp(code);
  switch (code) {
    case 1:
    case 2:
      kit::animateStep(code, SpinInput::shrinkD);
      in.d = stepInput(SpinInput::shrinkD, in.d, up, bounds());
      rewriteInput(dPlace, integerText(in.d));
      return true;
    case 3:
    case 4:
      kit::animateStep(code, SpinInput::shrinkBigD);
      in.bigD = stepInput(SpinInput::shrinkBigD, in.bigD, up, bounds());
      rewriteInput(bigDPlace, integerText(in.bigD));
      return true;
    case 5:
    case 6:
      kit::animateStep(code, SpinInput::shrinkLength);
      in.length = stepInput(SpinInput::shrinkLength, in.length, up, bounds());
      rewriteInput(lengthPlace, integerText(in.length));
      return true;
    case 7:
    case 8:
      kit::animateStep(code, SpinInput::shrinkRa);
      in.raTenths = stepInput(SpinInput::shrinkRa, in.raTenths, up, bounds());
      rewriteInput(raPlace, shrinkRaText(in.raTenths));
      return true;
    case 9:
    case 10:
      kit::animateStep(code, SpinInput::shrinkSMin);
      clearInput(sMinPlace);
      // The lower bound is refreshed before bounds() copies it. The upper one, sMaxWhole, needs no
      // refresh: the loop settles a step of any other button first, and that recalculates it.
      shrinkFit.sMinLow = sMinLowOf(in.raTenths);
      in.sMin = stepInput(SpinInput::shrinkSMin, in.sMin, up, bounds());
      writeInput(sMinPlace, interferenceText(in.sMin));
      return true;
    case 19:
    case 20:
      kit::animateStep(code, SpinInput::modulus);
      in.eThousands = stepInput(SpinInput::modulus, in.eThousands, up, bounds());
      rewriteInput(modulusPlace, modulusText(in.eThousands));
      return true;
    case 21:
    case 22:
      kit::animateStep(code, SpinInput::friction);
      in.fHundredths = stepInput(SpinInput::friction, in.fHundredths, up, bounds());
      rewriteInput(frictionPlace, frictionText(in.fHundredths));
      return true;
    case 23:
    case 24:
      kit::animateStep(code, SpinInput::rpe);
      in.rpe = stepInput(SpinInput::rpe, in.rpe, up, bounds());
      rewriteInput(rpePlace, integerText(in.rpe));
      return true;
    default:
      return false;
  }
}

// Runs once per release, however many steps the hold made. The dependent inputs are corrected
// first, since the results and the limit are worked out from them.
void released(int code) {
  ShrinkFitInputs& in = shrinkFit.in;
  if (code == 1 || code == 2) {
    // A new shaft diameter brings the hub and the length back to their rules.
    in.length = roundHalfAway(1.5 * in.d);
    // Any D or L chosen by hand is replaced: d = 25 gives L = 37.5, rounded to 38, and D = 75.
    in.bigD = 3 * in.d;
    rewriteInput(bigDPlace, integerText(in.bigD));
    rewriteInput(lengthPlace, integerText(in.length));
  } else if (code == 7 || code == 8) {
    shrinkFit.sMinLow = sMinLowOf(in.raTenths);
    // A rougher surface can lift the lower bound above the current sMin, which is then raised to
    // it. When the bound falls, sMin keeps its value.
    if (in.sMin < shrinkFit.sMinLow) {
      in.sMin = shrinkFit.sMinLow;
      rewriteInput(sMinPlace, interferenceText(in.sMin));
    }
  }
  shrinkFitResults();
  // shrinkFitResults updates sMax but not sMaxWhole; without this call the sMin button would go on
  // using the old upper bound.
  shrinkFitLimit();
}

void drawScreen() {
  kit::writeLabels(title);
  setColor(darkGrey);
  rectangle(titleOutline.x1, titleOutline.y1, titleOutline.x2, titleOutline.y2);

  jointPicture();

  // Left column.
  for (int row = 0; row < 5; ++row) {
    kit::writeLabels(inputLabels[row]);
    field({inputFieldX, inputRowY[row], inputFieldWidth, fieldHeight});
  }
  for (const Box& b : inputFrames) frame(b);

  // Right column.
  for (const Box& b : rightFrames) frame(b);
  kit::writeLabels(modulusLabels);
  field(modulusField);
  writeInput(modulusPlace, modulusText(shrinkFit.in.eThousands));
  putImage(rightSpinX, rightSpinY[0], spinButtonImage());
  kit::writeLabels(rightLabels);
  field(frictionField);
  field(rpeField);
  putImage(rightSpinX, rightSpinY[1], spinButtonImage());
  putImage(rightSpinX, rightSpinY[2], spinButtonImage());

  for (int y : leftSpinY) putImage(leftSpinX, y, spinButtonImage());

  // Result labels and fields.
  kit::writeLabels(resultLabels);
  for (int y : resultRowY) field({resultFieldX, y, resultFieldWidth, fieldHeight});

  writeAllInputs();
  shrinkFitResults();
  shrinkFitSheet();
}

}  // namespace

// Runs the full calculation but keeps just the limit, so it can be called before anything is on
// screen. The exact value and the whole one are both kept, as with the defaults 115.7 and 116: the
// first is displayed, the second bounds the integer sMin.
void shrinkFitLimit() {
  const ShrinkFitValues values = shrinkFitValues(shrinkFit.in);
  shrinkFit.sMax = values.sMax;
  shrinkFit.sMaxWhole = values.sMaxWhole;
}

void shrinkFitResults() {
  for (int y : resultRowY)
    fillBar(resultInsideX1, y + resultInsideTop, resultInsideX2, y + fieldHeight, yellow);
  shrinkFit.values = shrinkFitValues(shrinkFit.in);
  shrinkFit.sMax = shrinkFit.values.sMax;
  kit::resultText(shrinkFit.values.pressure, 2, resultTextY[0]);
  kit::resultText(shrinkFit.values.axialForce, 2, resultTextY[1]);
  kit::resultText(shrinkFit.values.torque, 3, resultTextY[2]);
  kit::resultText(shrinkFit.values.sMax, 0, resultTextY[3], true);
}

// Each opening starts from the default inputs and drops earlier entries. Both sMin bounds are set
// before the loop starts, since the first click may already be on the sMin button.
void shrinkFitScreen() {
  shrinkFit = ShrinkFitState{};
  shrinkFit.sMinLow = sMinLowOf(shrinkFit.in.raTenths);
  shrinkFitLimit();
  hidePointer();
  drawScreen();
  showPointer();
  kit::runCalculatorLoop({step, released});
}

}  // namespace fw
