// The "CALCULER" screen: a nominal size, a bore and a shaft chosen with spin
// buttons, and the fit values with the zone diagram of the committed choice.
#include <string>

#include "fits/fits.h"
#include "fits/fits_common.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw {

CalculationRequest calculationRequest;

namespace {

using fitsdetail::Area;
using fitsdetail::Box;
using fitsdetail::defaultIndex;
using fitsdetail::field;
using fitsdetail::fill;
using fitsdetail::fillArea;
using fitsdetail::frame;
using fitsdetail::listEntry;
using fitsdetail::Point;
using fitsdetail::stepIndex;
using fitsdetail::stepSize;

// ---- Layout (pixels) ----------------------------------------------------

constexpr int spinX = 195;  // left of the three spin buttons
constexpr int sizeSpinY = 63;
constexpr int boreSpinY = 114;
constexpr int shaftSpinY = 174;

constexpr Box panelFrame{240, 50, 145, 155};  // the fit values
constexpr Box sizeFrame{17, 54, 195, 35};
constexpr Box boreFrame{17, 105, 195, 35};
constexpr Box shaftFrame{17, 165, 195, 35};
constexpr Box sizeField{130, 62, 60, 20};
constexpr Box boreField{150, 113, 40, 20};
constexpr Box shaftField{150, 173, 40, 20};
constexpr Point sizeLabel{35, 65};
constexpr int boreLabelY = 115;
constexpr int shaftLabelY = 175;
constexpr Point sizeText{150, 68};
constexpr Point boreText{160, 118};
constexpr Point shaftText{160, 178};
// The value texts' white, cleared before a new value is written.
constexpr Area sizeValue{135, 65, 185, 78};
constexpr Area boreValue{153, 116, 187, 130};
constexpr Area shaftValue{153, 176, 187, 190};

// The banner under the panels: its row, its ends and its passes, and the
// area it leaves white when it stops.
constexpr int bannerX1 = 50;
constexpr int bannerX2 = 500;
constexpr int bannerY = 450;
constexpr int bannerPasses = 2;
constexpr Area bannerArea{50, 225, 635, 477};

// The default bore and shaft: the 38th and 22nd of their lists.
constexpr int defaultBore = 38;
constexpr int defaultShaft = 22;
constexpr int tabBarBottom = 24;  // the row tabAt is asked about

// The screen's own state; every entry starts from the defaults.
struct CalculationInputs {
  int sizeMm = 30;     // size shown, 1..500
  int boreIndex = 0;   // 1..bore count (0 with an empty list)
  int shaftIndex = 0;  // 1..shaft count (0 with an empty list)
  SpinStepper stepper;
  bool stepPending = false;  // a step is shown but not committed yet
};
CalculationInputs calc;

// The index of a name in a list, 0 when it is not there.
int indexOf(const PositionList& list, const std::string& name) {
  for (int k = 1; k <= list.count; ++k)
    if (list.names[static_cast<std::size_t>(k)] == name) return k;
  return 0;
}

// A fit asked for from outside replaces the defaults once.
void takeRequest() {
  CalculationRequest& request = calculationRequest;
  if (!request.pending) return;
  request.pending = false;
  if (request.sizeMm >= 1 && request.sizeMm <= 500) calc.sizeMm = request.sizeMm;
  if (!request.bore.empty()) {
    const int k = indexOf(db.boreList, request.bore);
    request.unknownBore = k == 0;
    if (k != 0) calc.boreIndex = k;
  }
  if (!request.shaft.empty()) {
    const int k = indexOf(db.shaftList, request.shaft);
    request.unknownShaft = k == 0;
    if (k != 0) calc.shaftIndex = k;
  }
}

void writeSize() {
  setColor(darkGrey);
  outTextXY(sizeText.x, sizeText.y, std::to_string(calc.sizeMm));
}
void writeBore() {
  setColor(darkGrey);
  outTextXY(boreText.x, boreText.y, listEntry(db.boreList, calc.boreIndex));
}
void writeShaft() {
  setColor(darkGrey);
  outTextXY(shaftText.x, shaftText.y, listEntry(db.shaftList, calc.shaftIndex));
}

void commitSelection() {
  db.selectedBore = listEntry(db.boreList, calc.boreIndex);
  db.nominalSize = calc.sizeMm;
  db.selectedShaft = listEntry(db.shaftList, calc.shaftIndex);
}

// The release ends the stepping: the shown choice becomes the selection and
// the panel is recomputed once.
void commitStep() {
  calc.stepper = SpinStepper{};
  calc.stepPending = false;
  commitSelection();
  showFitValues();
}

enum class Chooser { size, bore, shaft };

// One step of a spin button; the choice is committed (and the panel
// recomputed) only once the left button has been released.
void spinStep(Chooser chooser, bool up) {
  hidePointer();
  const int y0 = chooser == Chooser::size   ? sizeSpinY
                 : chooser == Chooser::bore ? boreSpinY
                                            : shaftSpinY;
  animateSpinStep(calc.stepper, spinX, y0, up);
  switch (chooser) {
    case Chooser::size:
      fill(sizeValue, white);
      calc.sizeMm = stepSize(calc.sizeMm, up);
      writeSize();
      break;
    case Chooser::bore:
      fill(boreValue, white);
      calc.boreIndex = stepIndex(db.boreList, calc.boreIndex, up);
      writeBore();
      break;
    case Chooser::shaft:
      fill(shaftValue, white);
      calc.shaftIndex = stepIndex(db.shaftList, calc.shaftIndex, up);
      writeShaft();
      break;
  }
  calc.stepPending = true;
  if (readButtonReleases(leftButton) >= 1) commitStep();
  showPointer();
}

void drawScreen() {
  drawFitPanel();
  frame(panelFrame);
  frame(sizeFrame);
  frame(boreFrame);
  frame(shaftFrame);
  setColor(darkGrey);
  outTextXY(sizeLabel.x, sizeLabel.y, "Cote nominale"_cp);
  field(sizeField);
  fitsdetail::writeChooserLabel(true, boreLabelY);
  field(boreField);
  fitsdetail::writeChooserLabel(false, shaftLabelY);
  field(shaftField);
  putImage(spinX, sizeSpinY, spinButtonImage());
  putImage(spinX, boreSpinY, spinButtonImage());
  putImage(spinX, shaftSpinY, spinButtonImage());
  writeBore();
  writeShaft();
  writeSize();
}

void runBannerOnce() {
  if (fitsState.bannerShown) return;
  fitsState.bannerShown = true;
  hidePointer();
  runBanner(bannerX1, bannerX2, bannerY, bannerPasses, lightMagenta,
            toCp437("Cet utilitaire permet de choisir un ajustement , de calculer un frettage "
                    "et dispose d'un module simplifié de vérification d'un collage . . ."));
  fill(bannerArea, white);
  showPointer();
}

}  // namespace

void calculationScreen() {
  // A search asked for from outside opens CHERCHER at once.
  if (searchRequest.pending) {
    shell.nextTab = searchTab;
    return;
  }
  hidePointer();
  calc = CalculationInputs{};
  calc.boreIndex = defaultIndex(db.boreList, defaultBore);
  calc.shaftIndex = defaultIndex(db.shaftList, defaultShaft);
  takeRequest();
  commitSelection();
  drawScreen();
  showPointer();
  runBannerOnce();

  int nextTab = 0;
  while (nextTab == 0) {
    clearIdleTimer();
    if (!fitsdetail::waitForClickCommitting(calc.stepPending, commitStep)) continue;
    const int x = input.clickX;
    const int y = input.clickY;
    if (const int cell = spinCellAt(spinX, sizeSpinY, x, y); cell != 0) {
      spinStep(Chooser::size, cell > 0);
    } else if (const int boreCell = spinCellAt(spinX, boreSpinY, x, y); boreCell != 0) {
      spinStep(Chooser::bore, boreCell > 0);
    } else if (const int shaftCell = spinCellAt(spinX, shaftSpinY, x, y); shaftCell != 0) {
      spinStep(Chooser::shaft, shaftCell > 0);
    } else if (const int tab = tabAt(x, y, tabBarBottom); tab != 0) {
      nextTab = tab;
    } else if (onCloseButton(x, y)) {
      closeButtonAction();
      showPointer();
    }
  }

  hidePointer();
  fill(sizeValue, white);
  fill(boreValue, white);
  fill(shaftValue, white);
  showPointer();
  shell.nextTab = static_cast<ScreenId>(nextTab);
  input.lastKey = noKey;
}

}  // namespace fw
