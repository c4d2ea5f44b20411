// "Calcul d'un frettage": contact pressure, transmissible force and torque and
// the largest admissible interference of a solid shaft shrunk into a hub.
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

using kit::clearInput;
using kit::fillBar;
using kit::InputPlace;
using kit::rewriteInput;
using kit::text;
using kit::writeInput;

namespace {

// Each place gives the text position, then the two corners of the area painted white. For d the
// text goes at (160, 99) and the area from (153, 96) to (188, 113) is cleared, which lies in the
// field drawScreen draws from (150, 93). Moving a field means moving its place too.
constexpr InputPlace dPlace{160, 99, 153, 96, 188, 113};
constexpr InputPlace bigDPlace{160, 158, 153, 156, 189, 170};
constexpr InputPlace lengthPlace{160, 218, 153, 216, 189, 229};
constexpr InputPlace raPlace{165, 278, 153, 276, 189, 293};
constexpr InputPlace sMinPlace{160, 338, 153, 336, 189, 353};
constexpr InputPlace modulusPlace{545, 39, 532, 36, 589, 53};
constexpr InputPlace frictionPlace{560, 99, 553, 96, 588, 113};
constexpr InputPlace rpePlace{560, 158, 553, 156, 589, 170};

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

// Expects the pointer to be hidden. Frames, fields and buttons come first and the values last,
// because a field drawn later would cover its text.
void drawScreen() {
  // Title.
  text(20, 35, blue, "Relation entre le serrage minimum et le couple C");
  text(20, 50, blue, "     transmissible pour un arbre plein");
  text(20, 65, blue, "( Utilisation des formules de Lamé simplifiées )");
  // text leaves its own colour current, so dark grey has to be set again before the rectangle.
  setColor(darkGrey);
  rectangle(15, 35, 310, 80);

  jointPicture();

  // Left column.
  text(35, 95, darkGrey, "Diamètre d en mm");
  drawField(150, 93, 40, 20, 1);
  text(35, 155, darkGrey, "Diamètre D en mm");
  text(35, 165, blue, "   D > 1.5 d ");
  text(35, 175, blue, "initialisée à 3 d");
  drawField(150, 153, 40, 20, 1);
  text(35, 215, darkGrey, " Longueur L en mm");
  text(35, 225, blue, "initialisée à 1.5 d");
  drawField(150, 213, 40, 20, 1);
  text(25, 275, darkGrey, "Rugosité arithmétique");
  text(35, 285, darkGrey, "  moyenne en µ");
  drawField(150, 273, 40, 20, 1);
  text(25, 335, darkGrey, "   Serrage minimum");
  text(25, 345, darkGrey, "        en µ");
  text(25, 358, blue, "Valeur réelle ( ⌂' > 8 Ra )");
  drawField(150, 333, 40, 20, 1);
  drawFrame(17, 85, 195, 35);
  drawFrame(17, 145, 195, 43);
  drawFrame(17, 205, 195, 35);
  drawFrame(17, 265, 195, 35);
  drawFrame(17, 325, 195, 45);

  // Right column.
  drawFrame(423, 85, 195, 48);
  drawFrame(423, 145, 195, 48);
  text(400, 35, darkGrey, " Module d'élasticité");
  text(400, 45, darkGrey, "longitudinal E en MPa");
  text(335, 60, blue, "67000 < Alu < 72000 , 80000 < Fonte < 170000 ");
  text(335, 70, blue, "     Bronze : 100000 , Acier : 210000 ");
  drawField(530, 33, 60, 20, 1);
  writeInput(modulusPlace, modulusText(shrinkFit.in.eThousands));
  putImage(595, 34, spinButtonImage());
  text(435, 95, darkGrey, "Coefficient");
  text(435, 105, darkGrey, "de frottement f");
  text(435, 120, blue, "acier sur acier -> 0.1");
  text(435, 150, darkGrey, "Résistance pratique");
  text(435, 160, darkGrey, "en extension en MPa");
  text(435, 180, blue, "Acier:350 , Bronze:150 , Alu:90");
  drawField(550, 93, 40, 20, 1);
  drawField(550, 153, 40, 20, 1);
  // The images on the right must stay at x 595 and y 34, 94 and 154, the positions spinCodeAt
  // tests for codes 19 to 24; otherwise clicks would miss them.
  putImage(595, 94, spinButtonImage());
  putImage(595, 154, spinButtonImage());

  // The same rows as leftRows in screen_kit.cpp, for codes 1 to 10.
  for (int y : {94, 154, 214, 274, 334}) putImage(195, y, spinButtonImage());

  // Result labels and fields.
  text(220, 95, red, " Pression de ");
  text(220, 105, red, "contact en MPa");
  text(220, 155, red, " Effort axial");
  text(220, 165, red, "transmissible");
  text(220, 175, red, "   en N");
  text(220, 205, red, "    Couple");
  text(220, 215, red, "transmissible C");
  text(220, 225, red, "    en Nm");
  text(220, 335, red, "Serrage Maximum");
  text(220, 345, red, "admissible en µ");
  // The row at 273 is left out because the formula sheet takes up that part of the screen, from y
  // 245 to 320.
  for (int y : {93, 153, 213, 333}) drawField(315, y, 80, 20, 1);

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
  // The yellow fills erase the previous numbers, which resultText would otherwise draw over.
  fillBar(318, 96, 393, 113, yellow);
  fillBar(318, 156, 393, 173, yellow);
  fillBar(318, 216, 393, 233, yellow);
  fillBar(318, 336, 393, 353, yellow);
  shrinkFit.values = shrinkFitValues(shrinkFit.in);
  shrinkFit.sMax = shrinkFit.values.sMax;
  kit::resultText(shrinkFit.values.pressure, 2, 98);
  kit::resultText(shrinkFit.values.axialForce, 2, 158);
  kit::resultText(shrinkFit.values.torque, 3, 218);
  // The minus exists only in the drawn text; sMax itself is stored as calculated.
  kit::resultText(shrinkFit.values.sMax, 0, 338, true);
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
