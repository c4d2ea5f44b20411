// The "CHERCHER" screen: the target of a fit search (size, wanted clearance or
// interference, the value it applies to, tolerance, grade gap, an optional
// fixed bore or shaft) and the launch of the search.
#include <cmath>
#include <cstdlib>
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

namespace {

using fitsdetail::defaultIndex;
using fitsdetail::fillArea;
using fitsdetail::listEntry;
using fitsdetail::stepIndex;
using fitsdetail::stepSize;

constexpr int spinX = 195;
constexpr int sizeSpinY = 43;
constexpr int boreSpinY = 94;
constexpr int shaftSpinY = 154;
constexpr int wantedSpinY = 214;
constexpr int toleranceSpinY = 274;
constexpr int gapSpinX = 570;
constexpr int gapSpinY = 43;

// The screen's own inputs; every entry starts from the defaults.
struct SearchInputs {
  int sizeMm = 30;              // 1..500
  int boreIndex = 0;            // 1..bore count (0 with an empty list)
  int shaftIndex = 0;           // 1..shaft count (0 with an empty list)
  int wantedValue = 50;         // µm, -998..999
  int admittedTolerance = 25;   // µm, shown without sign
  bool boreChosen = false;      // the bore spin button was used in this visit
  bool shaftChosen = false;     // the shaft spin button was used in this visit
  bool choosersGreyed = false;  // one chooser has been greyed out
  SpinStepper stepper;
  bool stepPending = false;  // a step of pendingButton is shown but not committed yet
  int pendingButton = 0;     // Button of that step
};
SearchInputs inputs;

void write(int x, int y, const std::string& cp437Text) {
  setColor(darkGrey);
  outTextXY(x, y, cp437Text);
}

int roundedHalf(int value) {
  return static_cast<int>(std::round(std::abs(value) / 2.0));  // halves away from zero
}

void storeTarget() {
  db.nominalSize = inputs.sizeMm;
  search.wantedValue = inputs.wantedValue;
  search.admittedTolerance = std::abs(inputs.admittedTolerance);
}

// The grade-gap panel with its frame, its texts and its spin button.
void drawGradeGapPanel() {
  drawFrame(420, 35, 170, 45);
  setColor(darkGrey);
  outTextXY(430, 45, "Ecart Maxi qualité"_cp);
  outTextXY(430, 55, " Alésage - arbre"_cp);
  outTextXY(440, 65, std::string("( 0 < ") + '\x7f' + " < 4 )");
  drawField(545, 42, 20, 20, 1);
  write(553, 48, std::to_string(search.maxGradeGap));
  putImage(gapSpinX, gapSpinY, spinButtonImage());
}

// " Jeu ou serrage" with the part that applies in blue, the other in cyan; the
// second part starts where the first one and a space end.
void writeHeading() {
  const bool interference = inputs.wantedValue < 0;
  const std::string first = interference ? " Jeu ou" : " Jeu";
  const std::string second = interference ? "serrage " : "ou serrage ";
  setColor(interference ? cyan : blue);
  outTextXY(35, 190, first);
  setColor(interference ? blue : cyan);
  outTextXY(35 + textWidth(first + " "), 190, second);
  setColor(darkGrey);
}

constexpr int radioY[3] = {212, 232, 252};  // top of the boxes: mini, moyen, Maxi
const char* const radioLabels[3] = {"mini", "moyen", "Maxi"};

int radioOf(SearchMode mode) {
  return mode == SearchMode::mini ? 0 : mode == SearchMode::mean ? 1 : 2;
}

void drawRadioLabels() {
  const int chosen = radioOf(search.searchMode);
  for (int i = 0; i < 3; ++i) {
    setColor(i == chosen ? blue : cyan);
    outTextXY(85, radioY[i] - 2, toCp437(radioLabels[i]));
  }
  setColor(darkGrey);
}

void drawScreen() {
  drawFrame(17, 34, 195, 35);
  drawFrame(17, 85, 195, 35);
  drawFrame(17, 145, 195, 35);
  drawFrame(17, 188, 195, 112);
  drawFrame(17, 325, 195, 35);
  setColor(darkGrey);
  outTextXY(35, 45, "Cote nominale"_cp);
  outTextXY(35, 55, "    en mm"_cp);
  drawField(130, 42, 60, 20, 1);
  fitsdetail::writeChooserLabel(true, 95);
  drawField(150, 93, 40, 20, 1);
  fitsdetail::writeChooserLabel(false, 155);
  drawField(150, 153, 40, 20, 1);
  writeHeading();
  for (int i = 0; i < 3; ++i) drawField(40, radioY[i] - 2, 20, 10, 1);
  drawRadioLabels();
  fillArea(42, 232, 59, 240, lightCyan);
  fillArea(42, 212, 59, 220, white);
  fillArea(42, 252, 59, 260, white);
  setColor(darkGrey);
  moveTo(130, 265);
  drawStrokePath("003,045,033,090,003,045,003,135,033,090,003,135");
  drawField(150, 213, 40, 20, 1);
  setColor(darkGrey);
  outTextXY(35, 275, "Tolérance admise"_cp);
  outTextXY(35, 285, "      en µ"_cp);
  drawField(150, 273, 40, 20, 1);
  setColor(darkGrey);
  outTextXY(35, 335, "Lancer la recherche"_cp);
  drawField(150, 333, 40, 20, 1);
  fillArea(152, 336, 189, 353, lightCyan);
  for (int y : {sizeSpinY, boreSpinY, shaftSpinY, wantedSpinY, toleranceSpinY})
    putImage(spinX, y, spinButtonImage());
  setColor(darkGrey);
  outTextXY(250, 45, "Jeu maxi"_cp);
  drawField(315, 42, 60, 20, 1);
  setColor(darkGrey);
  outTextXY(250, 95, "Jeu mini"_cp);
  drawField(315, 93, 60, 20, 1);
  setColor(darkGrey);
  outTextXY(250, 155, "Jeu moyen"_cp);
  drawField(315, 153, 60, 20, 1);
  fillArea(317, 156, 374, 173, lightCyan);
  drawGradeGapPanel();
  write(160, 98, db.selectedBore);
  write(160, 158, db.selectedShaft);
  write(150, 48, formatReal(db.nominalSize));
  showAdmittedTolerance();
  write(165, 218, formatReal(inputs.wantedValue));
  drawFrame(240, 33, 145, 147);
}

// Greys out the chooser that can no longer be used.
void greyChooser(bool shaftChooser) {
  hidePointer();
  setColor(cyan);
  if (shaftChooser) {
    fitsdetail::writeChooserLabel(false, 155);
    fillArea(195, 154, 208, 175, lightGrey);
    fillArea(153, 156, 189, 173, lightGrey);
  } else {
    fitsdetail::writeChooserLabel(true, 95);
    fillArea(195, 94, 208, 115, lightGrey);
    fillArea(153, 96, 189, 113, lightGrey);
  }
  setColor(darkGrey);
  showPointer();
}

enum class Button { size, bore, shaft, wanted, tolerance, gradeGap };

void commitStep(Button button) {
  inputs.stepper = SpinStepper{};
  inputs.stepPending = false;
  if (button == Button::gradeGap) {
    search.admittedTolerance = std::abs(inputs.admittedTolerance);
    return;
  }
  storeTarget();
  switch (button) {
    case Button::bore:
      db.selectedBore = listEntry(db.boreList, inputs.boreIndex);
      db.selectedShaft.clear();
      break;
    case Button::shaft:
      db.selectedShaft = listEntry(db.shaftList, inputs.shaftIndex);
      db.selectedBore.clear();
      break;
    case Button::wanted:
      writeHeading();
      fillArea(153, 276, 187, 289, white);
      inputs.admittedTolerance = roundedHalf(inputs.wantedValue);
      showAdmittedTolerance();
      break;
    default:
      break;
  }
}

void spinStep(Button button, bool up) {
  hidePointer();
  if (button == Button::gradeGap) {
    animateSpinStepDelay(gapSpinX, gapSpinY, up, 80);
  } else {
    const int y0 = button == Button::size     ? sizeSpinY
                   : button == Button::bore   ? boreSpinY
                   : button == Button::shaft  ? shaftSpinY
                   : button == Button::wanted ? wantedSpinY
                                              : toleranceSpinY;
    animateSpinStep(inputs.stepper, spinX, y0, up);
  }
  switch (button) {
    case Button::size:
      fillArea(135, 45, 185, 58, white);
      inputs.sizeMm = stepSize(inputs.sizeMm, up);
      write(150, 48, std::to_string(inputs.sizeMm));
      break;
    case Button::bore:
      fillArea(153, 96, 189, 110, white);
      inputs.boreIndex = stepIndex(db.boreList, inputs.boreIndex, up);
      write(160, 98, listEntry(db.boreList, inputs.boreIndex));
      break;
    case Button::shaft:
      fillArea(153, 156, 189, 170, white);
      inputs.shaftIndex = stepIndex(db.shaftList, inputs.shaftIndex, up);
      write(160, 158, listEntry(db.shaftList, inputs.shaftIndex));
      break;
    case Button::wanted: {
      int& w = inputs.wantedValue;
      if (up)
        w = w + 1 > 999 ? 1 : w + 1;
      else
        w = w - 1 < -998 ? 999 : w - 1;
      fillArea(153, 216, 189, 229, white);
      write(165, 218, formatReal(w));
      break;
    }
    case Button::tolerance: {
      int& t = inputs.admittedTolerance;
      if (up)
        t = t + 1 == 101 ? 1 : t + 1;
      else
        t = t - 1 == 0 ? 100 : t - 1;
      showAdmittedTolerance();
      break;
    }
    case Button::gradeGap: {
      int& g = search.maxGradeGap;
      if (up)
        g = g + 1 > 4 ? 0 : g + 1;
      else
        g = g - 1 < 0 ? 4 : g - 1;
      fillArea(548, 45, 565, 62, white);
      write(553, 48, std::to_string(g));
      break;
    }
  }
  inputs.stepPending = true;
  inputs.pendingButton = static_cast<int>(button);
  if (readButtonReleases(leftButton) >= 1) commitStep(button);
  showPointer();
}

void commitPendingStep() {
  commitStep(static_cast<Button>(inputs.pendingButton));
}

void chooseMode(SearchMode mode, int clickX) {
  hidePointer();
  search.searchMode = mode;
  inputs.admittedTolerance = roundedHalf(inputs.wantedValue);
  showAdmittedTolerance();
  const int chosen = radioOf(mode);
  for (int i = 0; i < 3; ++i)
    fillArea(42, radioY[i], 59, radioY[i] + 8, i == chosen ? lightCyan : white);
  setPointerPosition(clickX,
                     radioY[chosen] + 9);  // below the box: a held button does not click again
  drawRadioLabels();
  showPointer();
}

void resetScreen() {
  hidePointer();
  setColor(darkGrey);
  fillArea(135, 45, 185, 58, white);
  fillArea(153, 96, 189, 110, white);
  fillArea(153, 156, 187, 170, white);
  fillArea(153, 156, 189, 173, white);
  fillArea(153, 96, 189, 113, white);
  fillArea(153, 216, 185, 229, white);
  fillArea(152, 276, 189, 293, white);
  db.nominalSize = 30.0;
  inputs.boreIndex = defaultIndex(db.boreList, 5);
  inputs.shaftIndex = defaultIndex(db.shaftList, 10);
  inputs.sizeMm = 30;
  inputs.wantedValue = 50;
  inputs.admittedTolerance = 25;
  inputs.stepper = SpinStepper{};
  inputs.stepPending = false;
  db.selectedBore.clear();
  db.selectedShaft.clear();
  inputs.boreChosen = inputs.shaftChosen = inputs.choosersGreyed = false;
  write(150, 48, formatReal(db.nominalSize));
  showAdmittedTolerance();
  write(165, 218, formatReal(inputs.wantedValue));
  setColor(darkGrey);
  fitsdetail::writeChooserLabel(false, 155);
  fitsdetail::writeChooserLabel(true, 95);
  putImage(spinX, boreSpinY, spinButtonImage());
  putImage(spinX, shaftSpinY, spinButtonImage());
  fillArea(388, 31, 625, 230, lightGrey);
  fillArea(230, 210, 625, 370, lightGrey);
  drawGradeGapPanel();
  fillArea(317, 45, 374, 62, white);
  fillArea(317, 96, 374, 113, white);
  fillArea(317, 156, 374, 173, lightCyan);
  setColor(darkGrey);
  showPointer();
}

// "Lancer la recherche". Returns the next tab when the screen must end
// (2: restart, 0 after an abandoned free search), -1 to stay.
int launchSearch() {
  // Until the launch press is released, judged by the button itself: the
  // count of releases may still hold the one of the click that opened the
  // screen, and a press held past a fast search would end its selection.
  int buttons = 0, px = 0, py = 0;
  for (readPointer(buttons, px, py); (buttons & 1) != 0; readPointer(buttons, px, py)) delayMs(20);
  readButtonReleases(leftButton);
  hidePointer();
  setColor(darkGrey);
  storeTarget();
  fillArea(152, 336, 189, 353, lightRed);
  search.restartRequested = false;
  std::string fixedBore;
  std::string fixedShaft;
  if (!db.selectedBore.empty()) {
    fixedBore = db.selectedBore;
    db.selectedShaft.clear();
  } else if (!db.selectedShaft.empty()) {
    fixedShaft = db.selectedShaft;
  }

  searchFits();

  // The pair shown last stays on the screen but is no longer a choice.
  db.selectedBore = fixedBore;
  db.selectedShaft = fixedShaft;
  const bool abandoned = input.lastKey == escKey;
  fillArea(152, 336, 189, 353, lightCyan);
  fillArea(195, 353, 600, 376, lightGrey);
  drawFrame(17, 325, 195, 35);
  showPointer();
  if (search.restartRequested) return searchTab;
  if (abandoned) return 0;
  return -1;
}

}  // namespace

void showAdmittedTolerance() {
  fillArea(152, 276, 189, 293, white);
  setColor(darkGrey);
  const std::string t = std::to_string(std::abs(inputs.admittedTolerance));
  const bool interference = inputs.wantedValue < 0;
  // The upper and lower limit of the accepted band around the wanted value.
  const auto plusBand = [&] {
    outTextXY(160, 275, "+");
    outTextXY(170, 275, t);
    outTextXY(170, 283, "0");
  };
  const auto minusBand = [&] {
    outTextXY(170, 275, "0");
    outTextXY(160, 283, "-");
    outTextXY(170, 283, t);
  };
  switch (search.searchMode) {
    case SearchMode::mean:
      outTextXY(160, 278, "±"_cp);
      outTextXY(170, 278, t);
      break;
    case SearchMode::mini:
      interference ? minusBand() : plusBand();
      break;
    case SearchMode::maxi:
      interference ? plusBand() : minusBand();
      break;
  }
}

void searchScreen() {
  hidePointer();
  inputs = SearchInputs{};
  inputs.boreIndex = defaultIndex(db.boreList, 38);
  inputs.shaftIndex = defaultIndex(db.shaftList, 22);
  search.searchMode = SearchMode::mean;
  search.maxGradeGap = 1;
  search.restartRequested = false;
  db.nominalSize = 30.0;
  db.selectedBore.clear();
  db.selectedShaft.clear();
  storeTarget();
  drawScreen();
  showPointer();

  int nextTab = -1;
  while (nextTab < 0) {
    if (!fitsdetail::waitForClickCommitting(inputs.stepPending, commitPendingStep)) continue;
    const int x = input.clickX;
    const int y = input.clickY;

    // Hit test first: a bore or shaft cell marks its chooser as chosen.
    Button button = Button::size;
    int cell = 0;
    if ((cell = spinCellAt(spinX, sizeSpinY, x, y)) != 0) {
      button = Button::size;
    } else if ((cell = spinCellAt(spinX, boreSpinY, x, y)) != 0) {
      if (inputs.shaftChosen)
        cell = 0;
      else {
        inputs.boreChosen = true;
        button = Button::bore;
      }
    } else if ((cell = spinCellAt(spinX, shaftSpinY, x, y)) != 0) {
      if (inputs.boreChosen)
        cell = 0;
      else {
        inputs.shaftChosen = true;
        button = Button::shaft;
      }
    } else if ((cell = spinCellAt(spinX, wantedSpinY, x, y)) != 0) {
      button = Button::wanted;
    } else if ((cell = spinCellAt(spinX, toleranceSpinY, x, y)) != 0) {
      button = Button::tolerance;
    } else if ((cell = spinCellAt(gapSpinX, gapSpinY, x, y)) != 0) {
      button = Button::gradeGap;
    }

    if (!inputs.choosersGreyed && (inputs.boreChosen || inputs.shaftChosen)) {
      greyChooser(inputs.boreChosen);
      inputs.choosersGreyed = true;
    }

    if (cell != 0) {
      spinStep(button, cell > 0);
    } else if (x >= 42 && x <= 59 && y >= 212 && y <= 220) {
      chooseMode(SearchMode::mini, x);
    } else if (x >= 42 && x <= 59 && y >= 232 && y <= 240) {
      chooseMode(SearchMode::mean, x);
    } else if (x >= 42 && x <= 59 && y >= 252 && y <= 260) {
      chooseMode(SearchMode::maxi, x);
    } else if (x >= 153 && x <= 188 && y >= 337 && y <= 352) {
      nextTab = launchSearch();
    } else if (const int tab = tabAt(x, y, 24); tab == searchTab) {
      resetScreen();
    } else if (tab != 0) {
      nextTab = tab;
    } else if (onCloseButton(x, y)) {
      closeButtonAction();
      showPointer();
    }
  }

  hidePointer();
  fillArea(10, 30, 628, 376, lightGrey);
  showPointer();
  setColor(darkGrey);
  input.lastKey = noKey;
  shell.nextTab = static_cast<ScreenId>(nextTab);
}

}  // namespace fw
