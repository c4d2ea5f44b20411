// The "CALCULER" screen: a nominal size, a bore and a shaft chosen with spin
// buttons or typed (a whole fit on one line in the size's field), and the fit
// values with the zone diagram of the committed choice.
#include <string>

#include "fits/fit_report.h"
#include "fits/fits.h"
#include "fits/fits_common.h"
#include "fits/typed_fields.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "shell/take_away.h"
#include "tolerances/database.h"
#include "widgets/typed_entry.h"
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
// Typed entry: the fields' insides the typed text uses, and where a refused
// text is answered (on the panel under each chooser's frame).
constexpr int typedTextX = 5;   // from a field's x to its first typed character
constexpr int typedInside = 4;  // from a field's edges to the inside typing uses
constexpr Point sizeMessage{35, 93};
constexpr Point boreMessage{35, 150};
constexpr Point shaftMessage{35, 207};
constexpr int longestFitLine = 20;  // characters of "500.25 ZC11/za11" and more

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
  double sizeMm = 30;  // size shown, 0.01..500 (whole unless typed)
  int boreIndex = 0;   // 1..bore count (0 with an empty list)
  int shaftIndex = 0;  // 1..shaft count (0 with an empty list)
  SpinStepper stepper;
  bool stepPending = false;   // a step is shown but not committed yet
  int focus = 0;              // the field Tab and Enter act on: 0 size, 1 bore, 2 shaft
  bool detailsShown = false;  // the details panel stands under the fit panel (after the banner)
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
  if (request.sizeMm >= fitsdetail::smallestTypedSizeMm &&
      request.sizeMm <= fitsdetail::largestTypedSizeMm)
    calc.sizeMm = request.sizeMm;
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
  outTextXY(sizeText.x, sizeText.y, formatTypedNumber(calc.sizeMm));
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
  if (calc.detailsShown) fitsdetail::drawFitDetails();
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

// ---- Typing ---------------------------------------------------------------

// The fields that take typing, in Tab order.
enum Typable { sizeEntry, boreEntry, shaftEntry, typableCount };
constexpr Box typableBox[typableCount] = {sizeField, boreField, shaftField};
constexpr Point typedMessage[typableCount] = {sizeMessage, boreMessage, shaftMessage};

// Every field takes a whole fit, so that "H7/g6 45" typed while the screen
// waits works as in the size's field; the name fields show their letters in
// the case of their list.
TypedField entryOf(int field) {
  const Box& b = typableBox[field];
  TypedField entry;
  entry.x1 = b.x + typedInside;
  entry.y1 = b.y + typedInside;
  entry.x2 = b.x + b.w - 2;
  entry.y2 = b.y + b.h - 1;
  entry.textX = b.x + typedTextX;
  entry.textY = field == sizeEntry ? sizeText.y : field == boreEntry ? boreText.y : shaftText.y;
  entry.background = white;
  entry.maxLength = longestFitLine;
  entry.accepted = fitsdetail::fitLineCharacters;
  entry.letters = field == boreEntry    ? LetterCase::upper
                  : field == shaftEntry ? LetterCase::lower
                                        : LetterCase::asTyped;
  return entry;
}

bool onField(const Box& b, int x, int y) {
  return x >= b.x && x <= b.x + b.w + 2 && y >= b.y && y <= b.y + b.h + 2;
}

void showFocus() {
  hidePointer();
  const Box& b = typableBox[calc.focus];
  showFocusFrame(b.x, b.y, b.w, b.h);
  showPointer();
}

void moveFocus(int step) {
  noteKeyUsed();
  calc.focus = (calc.focus + step + typableCount) % typableCount;
  showFocus();
}

void refuse(int field, const std::string& utf8) {
  hidePointer();
  showFieldMessage(typedMessage[field].x, typedMessage[field].y, toCp437(utf8));
  showPointer();
}

std::string shownName(const std::string& typed) {
  return typed.substr(0, fitsdetail::longestShownName);
}

// A typed text: a name alone in a name field, otherwise a size, a fit or
// both. Nothing changes unless the whole text is understood; then the
// choice is committed at once.
void takeTypedText(int field, const std::string& text) {
  using namespace fitsdetail;
  const FitLine line = readFitLine(text);
  int bore = calc.boreIndex;
  int shaft = calc.shaftIndex;
  double sizeMm = calc.sizeMm;
  if (field != sizeEntry && line.sizeText.empty() && line.names.size() == 1) {
    const PositionList& list = field == boreEntry ? db.boreList : db.shaftList;
    const int k = typedPositionIndex(list, line.names[0]);
    if (k == 0) return refuse(field, unknownPosition + shownName(line.names[0]));
    (field == boreEntry ? bore : shaft) = k;
  } else {
    if (!line.wellFormed) return refuse(field, fitLineExample);
    if (!line.sizeText.empty()) {
      const TypedSize typed = typedSizeOf(line.sizeText);
      if (!typed.sizeMm) return refuse(field, typed.refusal);
      sizeMm = *typed.sizeMm;
    }
    if (!line.names.empty()) {
      bore = typedPositionIndex(db.boreList, line.names[0]);
      if (bore == 0) return refuse(field, unknownPosition + shownName(line.names[0]));
      shaft = typedPositionIndex(db.shaftList, line.names[1]);
      if (shaft == 0) return refuse(field, unknownPosition + shownName(line.names[1]));
    }
  }
  calc.sizeMm = sizeMm;
  calc.boreIndex = bore;
  calc.shaftIndex = shaft;
  hidePointer();
  fill(sizeValue, white);
  writeSize();
  fill(boreValue, white);
  writeBore();
  fill(shaftValue, white);
  writeShaft();
  commitStep();
  showPointer();
}

// Typed entry in a field, opened by a click on it, Enter, or the first key
// typed (firstKeys).
void typeInto(int field, const std::string& firstKeys) {
  calc.focus = field;
  enterField(
      entryOf(field), firstKeys, [&](const std::string& text) { takeTypedText(field, text); },
      moveFocus, showFocus);
}

// A key typed while the screen waits: Tab and Shift+Tab move the focus, Enter
// opens the field that has it, a digit opens the size's field and a letter
// the name field that has the focus, else the bore's for a capital and the
// shaft's for a small letter.
void actOnKey(int key) {
  using fitsdetail::ScreenKey;
  switch (fitsdetail::screenKeyOf(key)) {
    case ScreenKey::tab:
      moveFocus(1);
      break;
    case ScreenKey::backTab:
      moveFocus(-1);
      break;
    case ScreenKey::enter:
      noteKeyUsed();
      typeInto(calc.focus, {});
      break;
    case ScreenKey::digit:
      typeInto(sizeEntry, std::string(1, static_cast<char>(key)));
      break;
    case ScreenKey::letter: {
      const int field = calc.focus != sizeEntry      ? calc.focus
                        : (key >= 'A' && key <= 'Z') ? boreEntry
                                                     : shaftEntry;
      typeInto(field, std::string(1, static_cast<char>(key)));
      break;
    }
    default:
      break;
  }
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
  forgetFocusFrame();
  showFocus();
  showPointer();
  // The fit panel shows the pair from here on, the banner's run included.
  const ReportScope report(fitReportOfSelection);
  runBannerOnce();
  hidePointer();
  fitsdetail::drawFitDetails();
  calc.detailsShown = true;
  showPointer();

  int nextTab = 0;
  while (nextTab == 0) {
    clearIdleTimer();
    const bool clicked = fitsdetail::waitForClickCommitting(calc.stepPending, commitStep);
    clearFieldMessage();
    if (!clicked) {
      if (input.lastKey != noKey) actOnKey(input.lastKey);
      continue;
    }
    const int x = input.clickX;
    const int y = input.clickY;
    if (const int cell = spinCellAt(spinX, sizeSpinY, x, y); cell != 0) {
      spinStep(Chooser::size, cell > 0);
    } else if (const int boreCell = spinCellAt(spinX, boreSpinY, x, y); boreCell != 0) {
      spinStep(Chooser::bore, boreCell > 0);
    } else if (const int shaftCell = spinCellAt(spinX, shaftSpinY, x, y); shaftCell != 0) {
      spinStep(Chooser::shaft, shaftCell > 0);
    } else if (onField(sizeField, x, y)) {
      typeInto(sizeEntry, {});
    } else if (onField(boreField, x, y)) {
      typeInto(boreEntry, {});
    } else if (onField(shaftField, x, y)) {
      typeInto(shaftEntry, {});
    } else if (const int tab = tabAt(x, y, tabBarBottom); tab != 0) {
      nextTab = tab;
    } else if (onCloseButton(x, y)) {
      closeButtonAction();
      showPointer();
    }
  }

  hidePointer();
  hideFocusFrame();
  fill(sizeValue, white);
  fill(boreValue, white);
  fill(shaftValue, white);
  // The details panel goes with the screen: the other tabs find the white the banner left.
  if (calc.detailsShown) fill(bannerArea, white);
  showPointer();
  shell.nextTab = static_cast<ScreenId>(nextTab);
  input.lastKey = noKey;
}

}  // namespace fw
