// The "CHERCHER" screen: the target of a fit search (size, wanted clearance or
// interference, the value it applies to, tolerance, grade gap, an optional
// fixed bore or shaft), or in mini-Maxi mode the bounds of the minimum and the
// maximum clearance, stepped with spin buttons or typed, and the launch of the
// search.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fits/fits.h"
#include "fits/fits_common.h"
#include "fits/typed_fields.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#include "widgets/typed_entry.h"
#include "widgets/widgets.h"

namespace fw {

SearchRequest searchRequest;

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

constexpr int spinX = 195;
constexpr int sizeSpinY = 43;
constexpr int boreSpinY = 94;
constexpr int shaftSpinY = 154;
constexpr int wantedSpinY = 214;
constexpr int toleranceSpinY = 274;
constexpr int gapSpinX = 570;
constexpr int gapSpinY = 43;

constexpr Box sizeFrame{17, 34, 195, 35};
constexpr Box boreFrame{17, 85, 195, 35};
constexpr Box shaftFrame{17, 145, 195, 35};
constexpr Box wantedFrame{17, 188, 195, 112};  // heading, radio boxes, wanted value, tolerance
constexpr Box launchFrame{17, 325, 195, 35};
constexpr Box panelFrame{240, 33, 145, 147};  // the fit values
constexpr Box gapFrame{420, 35, 170, 45};
constexpr Box sizeField{130, 42, 60, 20};
constexpr Box boreField{150, 93, 40, 20};
constexpr Box shaftField{150, 153, 40, 20};
constexpr Box wantedField{150, 213, 40, 20};
constexpr Box toleranceField{150, 273, 40, 20};
constexpr Box launchField{150, 333, 40, 20};
constexpr Box gapField{545, 42, 20, 20};
constexpr Box valueField[3] = {{315, 42, 60, 20}, {315, 93, 60, 20}, {315, 153, 60, 20}};
constexpr int valueLabelX = 250;
constexpr int valueLabelY[3] = {45, 95, 155};
constexpr int boreLabelY = 95;  // the choosers' two-line labels
constexpr int shaftLabelY = 155;
constexpr int labelX = 35;  // the left column's texts
constexpr int gapLabelX = 430;
constexpr int gapLabelY = 45;
constexpr int sizeLabelY = 45;
constexpr int toleranceLabelY = 275;
constexpr int launchLabelY = 335;
constexpr int lineStep = 10;   // between the lines of a two-line label
constexpr int headingY = 190;  // " Jeu ou serrage"
constexpr Point sizeText{150, 48};
constexpr Point boreText{160, 98};
constexpr Point shaftText{160, 158};
constexpr Point wantedText{165, 218};
constexpr Point gapText{553, 48};
// The value texts' white, cleared before a new value is written.
constexpr Area sizeValue{135, 45, 185, 58};
constexpr Area boreValue{153, 96, 189, 110};
constexpr Area shaftValue{153, 156, 189, 170};
constexpr Area wantedValue{153, 216, 189, 229};
constexpr Area gapValue{548, 45, 565, 62};
constexpr Area toleranceInside{152, 276, 189, 293};
constexpr Area toleranceCleared{153, 276, 187, 289};  // before a new wanted value's band
constexpr Area shaftValueReset{153, 156, 187, 170};   // the narrower clears of a restart
constexpr Area wantedValueReset{153, 216, 185, 229};
// The tolerance band: a sign and a value on the upper and lower row, or "±"
// and the value on the middle one.
constexpr int bandSignX = 160;
constexpr int bandValueX = 170;
constexpr int bandUpperY = 275;
constexpr int bandLowerY = 283;
constexpr int bandMeanY = 278;
constexpr Area launchInside{152, 336, 189, 353};  // light cyan, light red while searching
constexpr Area launchButton{153, 337, 188, 352};  // where a click launches the search
// The inside of the fit-value fields, the mean's in light cyan.
constexpr Area valueInside[3] = {{317, 45, 374, 62}, {317, 96, 374, 113}, {317, 156, 374, 173}};
// A chooser greyed out: its spin button and its field's inside.
constexpr Area boreSpinGrey{195, 94, 208, 115};
constexpr Area boreInsideGrey{153, 96, 189, 113};
constexpr Area shaftSpinGrey{195, 154, 208, 175};
constexpr Area shaftInsideGrey{153, 156, 189, 173};
constexpr Point arrowStart{130, 265};  // the arrow from the radio boxes to the wanted value
// What a restart clears: the diagram and result column, and the list's rows.
constexpr Area resultColumn{388, 31, 625, 230};
constexpr Area listArea{230, 210, 625, 370};
constexpr Area searchLine{195, 353, 600, 376};  // under the launch button, the search's progress
constexpr Area workspace{10, 30, 628, 376};
// The mini-Maxi mode's radio button, under the frame of the three others (the
// selection's instructions take its place while a search runs), and its
// values' labels: the wanted value's field holds the lowest minimum clearance,
// the tolerance's field the highest maximum clearance.
constexpr Box miniMaxiBox{40, 306, 20, 10};
constexpr Area miniMaxiRadioArea{20, 303, 210, 320};  // erased while a search runs
constexpr Point miniLimitLabel{140, 201};
constexpr Point maxLimitText{165, 278};
// An empty interval: the message where the results' heading stands.
constexpr Area emptyIntervalArea{230, 210, 625, 370};
constexpr Point emptyIntervalText{250, 215};
constexpr double valueMin = -998, valueMax = 999;  // the wanted value's and the limits' range, µm
// Typed entry: from a field's x to its first typed character and from its
// edges to the inside typing uses; where a refused text is answered, on the
// panel next to the field (the shaft's over the heading below its frame).
constexpr int typedTextX = 5;
constexpr int typedInside = 4;
constexpr Point sizeMessage{35, 74};
constexpr Point boreMessage{35, 130};
constexpr Point shaftMessage{35, 190};
constexpr Point valueMessage{35, 364};  // wanted value and tolerance, under the launch frame
constexpr Point gapMessage{430, 86};
constexpr int wantedRight = 189;  // a wanted value with decimals ends here at the latest

// The default bore and shaft: the 38th and 22nd of their lists; a restart takes
// the 5th and 10th.
constexpr int defaultBore = 38;
constexpr int defaultShaft = 22;
constexpr int restartBore = 5;
constexpr int restartShaft = 10;

// The screen's own inputs; every entry starts from the defaults.
struct SearchInputs {
  double sizeMm = 30;          // 0.01..500 (whole unless typed)
  int boreIndex = 0;           // 1..bore count (0 with an empty list)
  int shaftIndex = 0;          // 1..shaft count (0 with an empty list)
  double wantedValue = 50;     // µm, -998..999 (whole unless typed, then one decimal)
  int admittedTolerance = 25;  // µm, shown without sign
  double maxLimit = 100;    // µm, mini-Maxi: highest maximum clearance, -998..999 (as wantedValue)
  bool boreChosen = false;  // the bore spin button was used in this visit
  bool shaftChosen = false;     // the shaft spin button was used in this visit
  bool choosersGreyed = false;  // one chooser has been greyed out
  SpinStepper stepper;
  bool stepPending = false;   // a step of pendingButton is shown but not committed yet
  int pendingButton = 0;      // Button of that step
  int focus = 0;              // the field Tab and Enter act on (Typable)
  bool gapPanelShown = true;  // the grade-gap panel is on the screen (a search erases it)
};
// Kept at namespace scope because commitPendingStep and showAdmittedTolerance take no parameters
// and must reach the same values as the event loop.
SearchInputs inputs;

// Leaves darkGrey as the current colour, which later text calls may rely on.
void write(int x, int y, const std::string& cp437Text) {
  setColor(darkGrey);
  outTextXY(x, y, cp437Text);
}

int roundedHalf(double value) {
  return static_cast<int>(std::round(std::abs(value) / 2.0));  // halves away from zero
}

void storeTarget() {
  db.nominalSize = inputs.sizeMm;
  search.wantedValue = inputs.wantedValue;
  search.admittedTolerance = std::abs(inputs.admittedTolerance);
  search.minClearanceLimit = inputs.wantedValue;
  search.maxClearanceLimit = inputs.maxLimit;
}

bool miniMaxiMode() {
  return search.searchMode == SearchMode::miniMaxi;
}

// The wanted value at its place, moved left as far as a value with decimals
// needs to end inside the field.
void writeWanted() {
  const std::string text = formatTypedNumber(inputs.wantedValue);
  write(std::min(wantedText.x, wantedRight - textWidth(text)), wantedText.y, text);
}

// The grade-gap panel with its frame, its texts and its spin button.
void drawGradeGapPanel() {
  frame(gapFrame);
  setColor(darkGrey);
  outTextXY(gapLabelX, gapLabelY, "Ecart Maxi qualité"_cp);
  outTextXY(gapLabelX, gapLabelY + lineStep, " Alésage - arbre"_cp);
  outTextXY(gapLabelX + 10, gapLabelY + 2 * lineStep, std::string("( 0 < ") + '\x7f' + " < 4 )");
  field(gapField);
  write(gapText.x, gapText.y, std::to_string(search.maxGradeGap));
  putImage(gapSpinX, gapSpinY, spinButtonImage());
}

// " Jeu ou serrage" with the part that applies in blue, the other in cyan; the
// second part starts where the first one and a space end.
void writeHeading() {
  const bool interference = inputs.wantedValue < 0;
  const std::string first = interference ? " Jeu ou" : " Jeu";
  const std::string second = interference ? "serrage " : "ou serrage ";
  setColor(interference ? cyan : blue);
  outTextXY(labelX, headingY, first);
  setColor(interference ? blue : cyan);
  outTextXY(labelX + textWidth(first + " "), headingY, second);
  setColor(darkGrey);
}

// Top of the boxes' insides: mini, moyen, Maxi, mini-Maxi.
constexpr int radioCount = 4;
constexpr int radioY[radioCount] = {212, 232, 252, miniMaxiBox.y + 2};
constexpr int radioX1 = 42;  // the boxes' insides, 9 rows high
constexpr int radioX2 = 59;
constexpr int radioLabelX = 85;
const char* const radioLabels[radioCount] = {"mini", "moyen", "Maxi", "mini-Maxi"};
constexpr SearchMode radioModes[radioCount] = {SearchMode::mini, SearchMode::mean, SearchMode::maxi,
                                               SearchMode::miniMaxi};

bool inside(const Area& a, int x, int y) {
  return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
}

// On the inside of radio box i (0 mini, 1 moyen, 2 Maxi, 3 mini-Maxi) or on
// its label.
bool onRadio(int i, int x, int y) {
  const int labelRight = radioLabelX + textWidth(radioLabels[i]) - 1;
  return inside({radioX1, radioY[i], radioX2, radioY[i] + 8}, x, y) ||
         inside({radioLabelX, radioY[i] - 2, labelRight, radioY[i] + 8}, x, y);
}

int radioOf(SearchMode mode) {
  for (int i = 0; i < radioCount; ++i)
    if (radioModes[i] == mode) return i;
  return 1;
}

void drawRadioLabels() {
  const int chosen = radioOf(search.searchMode);
  for (int i = 0; i < radioCount; ++i) {
    setColor(i == chosen ? blue : cyan);
    outTextXY(radioLabelX, radioY[i] - 2, toCp437(radioLabels[i]));
  }
  setColor(darkGrey);
}

// The mini-Maxi radio button with its label; the search erases it.
void drawMiniMaxiRadio() {
  field(miniMaxiBox);
  fillArea(radioX1, radioY[3], radioX2, radioY[3] + 8, miniMaxiMode() ? lightCyan : white);
  setColor(miniMaxiMode() ? blue : cyan);
  outTextXY(radioLabelX, radioY[3] - 2, toCp437(radioLabels[3]));
  setColor(darkGrey);
}

// The labels of the two value fields: in mini-Maxi mode "Jeu mini ≥" over the
// wanted value's field and "Jeu Maxi ≤" for the tolerance's, else the
// tolerance's own label. With eraseOther, the texts of the other mode are
// written in the panel colour first.
void writeValueLabels(bool eraseOther) {
  const bool bounds = miniMaxiMode();
  setColor(lightGrey);
  if (!eraseOther) {
    // Nothing stands there yet.
  } else if (bounds) {
    outTextXY(labelX, toleranceLabelY, "Tolérance admise"_cp);
  } else {
    outTextXY(miniLimitLabel.x, miniLimitLabel.y, "Jeu mini ≥"_cp);
    outTextXY(labelX, toleranceLabelY, "Jeu Maxi ≤"_cp);
  }
  setColor(darkGrey);
  if (bounds) {
    outTextXY(miniLimitLabel.x, miniLimitLabel.y, "Jeu mini ≥"_cp);
    outTextXY(labelX, toleranceLabelY, "Jeu Maxi ≤"_cp);
  } else {
    outTextXY(labelX, toleranceLabelY, "Tolérance admise"_cp);
  }
  outTextXY(labelX, toleranceLabelY + lineStep, "      en µ"_cp);
}

void drawScreen() {
  frame(sizeFrame);
  frame(boreFrame);
  frame(shaftFrame);
  frame(wantedFrame);
  frame(launchFrame);
  setColor(darkGrey);
  outTextXY(labelX, sizeLabelY, "Cote nominale"_cp);
  outTextXY(labelX, sizeLabelY + lineStep, "    en mm"_cp);
  field(sizeField);
  fitsdetail::writeChooserLabel(true, boreLabelY);
  field(boreField);
  fitsdetail::writeChooserLabel(false, shaftLabelY);
  field(shaftField);
  writeHeading();
  for (int i = 0; i < 3; ++i) field({radioX1 - 2, radioY[i] - 2, 20, 10});
  drawMiniMaxiRadio();
  drawRadioLabels();
  fillArea(radioX1, radioY[1], radioX2, radioY[1] + 8, lightCyan);
  fillArea(radioX1, radioY[0], radioX2, radioY[0] + 8, white);
  fillArea(radioX1, radioY[2], radioX2, radioY[2] + 8, white);
  setColor(darkGrey);
  moveTo(arrowStart.x, arrowStart.y);
  drawStrokePath("003,045,033,090,003,045,003,135,033,090,003,135");
  field(wantedField);
  writeValueLabels(false);
  field(toleranceField);
  setColor(darkGrey);
  outTextXY(labelX, launchLabelY, "Lancer la recherche"_cp);
  field(launchField);
  fill(launchInside, lightCyan);
  for (int y : {sizeSpinY, boreSpinY, shaftSpinY, wantedSpinY, toleranceSpinY})
    putImage(spinX, y, spinButtonImage());
  constexpr const char* valueLabels[3] = {"Jeu maxi", "Jeu mini", "Jeu moyen"};
  for (int row = 0; row < 3; ++row) {
    setColor(darkGrey);
    outTextXY(valueLabelX, valueLabelY[row], toCp437(valueLabels[row]));
    field(valueField[row]);
  }
  fill(valueInside[2], lightCyan);
  drawGradeGapPanel();
  write(boreText.x, boreText.y, db.selectedBore);
  write(shaftText.x, shaftText.y, db.selectedShaft);
  write(sizeText.x, sizeText.y, formatReal(db.nominalSize));
  showAdmittedTolerance();
  writeWanted();
  frame(panelFrame);
}

// Greys out the chooser that can no longer be used.
void greyChooser(bool shaftChooser) {
  hidePointer();
  setColor(cyan);
  if (shaftChooser) {
    fitsdetail::writeChooserLabel(false, shaftLabelY);
    fill(shaftSpinGrey, lightGrey);
    fill(shaftInsideGrey, lightGrey);
  } else {
    fitsdetail::writeChooserLabel(true, boreLabelY);
    fill(boreSpinGrey, lightGrey);
    fill(boreInsideGrey, lightGrey);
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
      if (miniMaxiMode()) break;  // the other bound stays as it is
      fill(toleranceCleared, white);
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
      fill(sizeValue, white);
      inputs.sizeMm = stepSize(inputs.sizeMm, up);
      write(sizeText.x, sizeText.y, formatTypedNumber(inputs.sizeMm));
      break;
    case Button::bore:
      fill(boreValue, white);
      inputs.boreIndex = stepIndex(db.boreList, inputs.boreIndex, up);
      write(boreText.x, boreText.y, listEntry(db.boreList, inputs.boreIndex));
      break;
    case Button::shaft:
      fill(shaftValue, white);
      inputs.shaftIndex = stepIndex(db.shaftList, inputs.shaftIndex, up);
      write(shaftText.x, shaftText.y, listEntry(db.shaftList, inputs.shaftIndex));
      break;
    case Button::wanted: {
      // A typed value with a decimal steps to the whole µm next to it.
      double& w = inputs.wantedValue;
      if (up)
        w = std::floor(w) + 1 > valueMax ? 1 : std::floor(w) + 1;
      else
        w = std::ceil(w) - 1 < valueMin ? valueMax : std::ceil(w) - 1;
      fill(wantedValue, white);
      writeWanted();
      break;
    }
    case Button::tolerance: {
      if (miniMaxiMode()) {  // the highest maximum clearance, stepped as the wanted value
        double& m = inputs.maxLimit;
        if (up)
          m = std::floor(m) + 1 > valueMax ? valueMin : std::floor(m) + 1;
        else
          m = std::ceil(m) - 1 < valueMin ? valueMax : std::ceil(m) - 1;
        showAdmittedTolerance();
        break;
      }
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
      fill(gapValue, white);
      write(gapText.x, gapText.y, std::to_string(g));
      break;
    }
  }
  inputs.stepPending = true;
  inputs.pendingButton = static_cast<int>(button);
  if (readButtonReleases(leftButton) >= 1) commitStep(button);
  showPointer();
}

// Has the plain signature that waitForClickCommitting expects; the button comes from the shared
// inputs instead of an argument.
void commitPendingStep() {
  commitStep(static_cast<Button>(inputs.pendingButton));
}

// ---- Typing ---------------------------------------------------------------

int launchSearch();

// The fields that take typing, in Tab order, and the launch button, which
// Enter presses.
enum Typable {
  sizeEntry,
  boreEntry,
  shaftEntry,
  wantedEntry,
  toleranceEntry,
  gapEntry,
  launchStop,
  typableCount
};
constexpr Box typableBox[typableCount] = {sizeField,      boreField, shaftField, wantedField,
                                          toleranceField, gapField,  launchField};
constexpr Point typedMessage[typableCount] = {sizeMessage,  boreMessage, shaftMessage, valueMessage,
                                              valueMessage, gapMessage,  valueMessage};
constexpr int typedTextY[typableCount] = {
    sizeText.y, boreText.y, shaftText.y, wantedText.y, bandMeanY, gapText.y, 0};

constexpr const char* wantedRefusal = "Valeur entre -998 et 999 µ";
constexpr const char* wantedDecimalsRefusal = "Valeur : une décimale au plus";
constexpr const char* toleranceRefusal = "Tolérance entre 1 et 100 µ";
constexpr const char* gapRefusal = "Ecart entre 0 et 4";

TypedField entryOf(int field) {
  const Box& b = typableBox[field];
  TypedField entry;
  entry.x1 = b.x + typedInside;
  entry.y1 = b.y + typedInside;
  entry.x2 = b.x + b.w - 2;
  entry.y2 = b.y + b.h - 1;
  entry.textX = b.x + typedTextX;
  entry.textY = typedTextY[field];
  entry.background = white;
  switch (field) {
    case sizeEntry:
      entry.maxLength = 8;
      entry.accepted = fitsdetail::sizeCharacters;
      break;
    case boreEntry:
    case shaftEntry:
      entry.maxLength = 6;
      entry.accepted = fitsdetail::nameCharacters;
      entry.letters = field == boreEntry ? LetterCase::upper : LetterCase::lower;
      break;
    case wantedEntry:
      entry.maxLength = 7;
      entry.accepted = "-0123456789.";
      break;
    case toleranceEntry:
      // In mini-Maxi mode the field holds the Maxi bound, typed as the wanted value.
      entry.maxLength = miniMaxiMode() ? 7 : 3;
      entry.accepted = miniMaxiMode() ? "-0123456789." : "0123456789";
      break;
    default:  // the grade gap: a whole number
      entry.maxLength = field == gapEntry ? 1 : 3;
      entry.accepted = "0123456789";
      break;
  }
  return entry;
}

// Whether a field takes typing now: a greyed chooser does not, nor the grade
// gap while a search's results cover its panel.
bool typable(int field) {
  if (field == boreEntry) return !inputs.shaftChosen;
  if (field == shaftEntry) return !inputs.boreChosen;
  if (field == gapEntry) return inputs.gapPanelShown;
  return true;
}

bool onField(const Box& b, int x, int y) {
  return x >= b.x && x <= b.x + b.w + 2 && y >= b.y && y <= b.y + b.h + 2;
}

void showFocus() {
  hidePointer();
  if (!typable(inputs.focus)) inputs.focus = sizeEntry;
  const Box& b = typableBox[inputs.focus];
  showFocusFrame(b.x, b.y, b.w, b.h);
  showPointer();
}

void moveFocus(int step) {
  noteKeyUsed();
  int field = inputs.focus;
  do {
    field = (field + step + typableCount) % typableCount;
  } while (!typable(field));
  inputs.focus = field;
  showFocus();
}

void refuse(int field, const std::string& utf8) {
  hidePointer();
  showFieldMessage(typedMessage[field].x, typedMessage[field].y, toCp437(utf8));
  showPointer();
}

// A typed name chooses, and greys the other chooser out, as the first click
// on that chooser's spin button does; then it is committed.
void takeTypedName(bool bore, const std::string& text) {
  const int k = fitsdetail::typedPositionIndex(bore ? db.boreList : db.shaftList, text);
  if (k == 0) return refuse(bore ? boreEntry : shaftEntry, fitsdetail::unknownPosition + text);
  (bore ? inputs.boreChosen : inputs.shaftChosen) = true;
  if (!inputs.choosersGreyed) {
    greyChooser(bore);
    inputs.choosersGreyed = true;
  }
  hidePointer();
  if (bore) {
    inputs.boreIndex = k;
    fill(boreValue, white);
    write(boreText.x, boreText.y, listEntry(db.boreList, k));
  } else {
    inputs.shaftIndex = k;
    fill(shaftValue, white);
    write(shaftText.x, shaftText.y, listEntry(db.shaftList, k));
  }
  commitStep(bore ? Button::bore : Button::shaft);
  showPointer();
}

// A typed text accepted as the spin buttons' commit takes it, or refused with
// the range of the field.
void takeTypedText(int field, const std::string& text) {
  using namespace fitsdetail;
  if (field == boreEntry || field == shaftEntry) return takeTypedName(field == boreEntry, text);
  if (field == sizeEntry) {
    const TypedSize typed = typedSizeOf(text);
    if (!typed.sizeMm) return refuse(field, typed.refusal);
    hidePointer();
    inputs.sizeMm = *typed.sizeMm;
    fill(sizeValue, white);
    write(sizeText.x, sizeText.y, formatTypedNumber(inputs.sizeMm));
    commitStep(Button::size);
    showPointer();
    return;
  }
  if (field == wantedEntry || (field == toleranceEntry && miniMaxiMode())) {
    const std::optional<double> value = parseTypedNumber(text, 1, true);
    if (!value) {
      return refuse(field,
                    parseTypedNumber(text, 12, true) ? wantedDecimalsRefusal : wantedRefusal);
    }
    if (*value < -998 || *value > 999) return refuse(field, wantedRefusal);
    hidePointer();
    if (field == toleranceEntry) {
      inputs.maxLimit = *value;
      showAdmittedTolerance();
      commitStep(Button::tolerance);
    } else {
      inputs.wantedValue = *value;
      fill(wantedValue, white);
      writeWanted();
      commitStep(Button::wanted);
    }
    showPointer();
    return;
  }
  const std::optional<double> value = parseTypedNumber(text, 0, false);
  if (field == toleranceEntry) {
    if (!value || *value < 1 || *value > 100) return refuse(field, toleranceRefusal);
    hidePointer();
    inputs.admittedTolerance = static_cast<int>(*value);
    showAdmittedTolerance();
    commitStep(Button::tolerance);
    showPointer();
    return;
  }
  if (!value || *value > 4) return refuse(field, gapRefusal);
  hidePointer();
  search.maxGradeGap = static_cast<int>(*value);
  fill(gapValue, white);
  write(gapText.x, gapText.y, std::to_string(search.maxGradeGap));
  commitStep(Button::gradeGap);
  showPointer();
}

// Typed entry in a field, opened by a click on it, Enter, or the first key
// typed (firstKeys).
void typeInto(int field, const std::string& firstKeys) {
  inputs.focus = field;
  enterField(
      entryOf(field), firstKeys, [&](const std::string& text) { takeTypedText(field, text); },
      moveFocus, showFocus);
}

// The field under a click that takes typing now, or -1.
int typableAt(int x, int y) {
  for (int field = sizeEntry; field < launchStop; ++field)
    if (onField(typableBox[field], x, y) && typable(field)) return field;
  return -1;
}

// A key typed while the screen waits: Tab and Shift+Tab move the focus,
// Enter opens the field that has it (or launches the search from the launch
// button), a digit opens the focused field when it takes digits (else the
// size's), "-" the wanted value's, a letter the name field that has the
// focus, else the bore's for a capital and the shaft's for a small letter
// (the other when that one is greyed out). Returns the next tab as
// launchSearch does, -1 to stay.
int actOnKey(int key) {
  using fitsdetail::ScreenKey;
  const int focus = inputs.focus;
  switch (fitsdetail::screenKeyOf(key)) {
    case ScreenKey::tab:
      moveFocus(1);
      break;
    case ScreenKey::backTab:
      moveFocus(-1);
      break;
    case ScreenKey::enter:
      noteKeyUsed();
      if (focus == launchStop) {
        input.lastKey = noKey;
        return launchSearch();
      }
      typeInto(focus, {});
      break;
    case ScreenKey::digit: {
      const bool takesDigits = focus == sizeEntry || focus == wantedEntry ||
                               focus == toleranceEntry || focus == gapEntry;
      typeInto(takesDigits ? focus : sizeEntry, std::string(1, static_cast<char>(key)));
      break;
    }
    case ScreenKey::minus:
      // The Maxi bound of mini-Maxi mode takes a sign too.
      typeInto(focus == toleranceEntry && miniMaxiMode() ? toleranceEntry : wantedEntry, "-");
      break;
    case ScreenKey::letter: {
      int field = focus == boreEntry || focus == shaftEntry ? focus
                  : (key >= 'A' && key <= 'Z')              ? boreEntry
                                                            : shaftEntry;
      if (!typable(field)) field = field == boreEntry ? shaftEntry : boreEntry;
      typeInto(field, std::string(1, static_cast<char>(key)));
      break;
    }
    default:
      break;
  }
  return -1;
}

void chooseMode(SearchMode mode, int clickX) {
  hidePointer();
  // Into mini-Maxi, the band of the other modes becomes the bounds: the wanted
  // value stays the lowest minimum clearance, twice the tolerance above it the
  // highest maximum clearance.
  if (mode == SearchMode::miniMaxi && !miniMaxiMode())
    inputs.maxLimit =
        std::min(valueMax, inputs.wantedValue + 2.0 * std::abs(inputs.admittedTolerance));
  search.searchMode = mode;
  storeTarget();
  writeValueLabels(true);
  inputs.admittedTolerance = roundedHalf(inputs.wantedValue);
  showAdmittedTolerance();
  const int chosen = radioOf(mode);
  for (int i = 0; i < radioCount; ++i)
    fillArea(radioX1, radioY[i], radioX2, radioY[i] + 8, i == chosen ? lightCyan : white);
  setPointerPosition(clickX,
                     radioY[chosen] + 9);  // below the box: a held button does not click again
  drawRadioLabels();
  showPointer();
}

void resetScreen() {
  hidePointer();
  hideFocusFrame();
  setColor(darkGrey);
  fill(sizeValue, white);
  fill(boreValue, white);
  fill(shaftValueReset, white);
  fill(shaftInsideGrey, white);
  fill(boreInsideGrey, white);
  fill(wantedValueReset, white);
  fill(toleranceInside, white);
  db.nominalSize = 30.0;
  inputs.boreIndex = defaultIndex(db.boreList, restartBore);
  inputs.shaftIndex = defaultIndex(db.shaftList, restartShaft);
  inputs.sizeMm = 30;
  inputs.wantedValue = 50;
  inputs.admittedTolerance = 25;
  inputs.maxLimit = 100;
  inputs.stepper = SpinStepper{};
  inputs.stepPending = false;
  db.selectedBore.clear();
  db.selectedShaft.clear();
  inputs.boreChosen = inputs.shaftChosen = inputs.choosersGreyed = false;
  write(sizeText.x, sizeText.y, formatReal(db.nominalSize));
  showAdmittedTolerance();
  writeWanted();
  setColor(darkGrey);
  fitsdetail::writeChooserLabel(false, shaftLabelY);
  fitsdetail::writeChooserLabel(true, boreLabelY);
  putImage(spinX, boreSpinY, spinButtonImage());
  putImage(spinX, shaftSpinY, spinButtonImage());
  fill(resultColumn, lightGrey);
  fill(listArea, lightGrey);
  fill(fitsdetail::fitKindArea, lightGrey);
  drawGradeGapPanel();
  fill(valueInside[0], white);
  fill(valueInside[1], white);
  fill(valueInside[2], lightCyan);
  setColor(darkGrey);
  inputs.gapPanelShown = true;
  showPointer();
  showFocus();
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
  // The results cover the grade-gap panel: its frame must not come back over them.
  hideFocusFrame();
  inputs.gapPanelShown = false;
  setColor(darkGrey);
  storeTarget();
  if (miniMaxiMode() && search.minClearanceLimit > search.maxClearanceLimit) {
    // Nothing can lie in an empty interval: said before any search.
    // The pair of an earlier search goes, as a search would clear it.
    fill(emptyIntervalArea, lightGrey);
    fill(resultColumn, lightGrey);
    fill(fitsdetail::fitKindArea, lightGrey);
    fill(valueInside[0], lightCyan);
    fill(valueInside[1], lightCyan);
    fill(valueInside[2], white);
    setColor(lightRed);
    outTextXY(emptyIntervalText.x, emptyIntervalText.y,
              " Intervalle vide : jeu mini > jeu Maxi ."_cp);
    setColor(darkGrey);
    showPointer();
    return -1;
  }
  fill(miniMaxiRadioArea, lightGrey);  // the selection's instructions stand there
  fill(launchInside, lightRed);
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
  fill(launchInside, lightCyan);
  fill(searchLine, lightGrey);
  frame(launchFrame);
  drawMiniMaxiRadio();
  showPointer();
  if (search.restartRequested) return searchTab;
  if (!abandoned) showFocus();
  if (abandoned) return 0;
  return -1;
}

// The index of a name in a list, 0 when it is not there.
int indexOf(const PositionList& list, const std::string& name) {
  for (int k = 1; k <= list.count; ++k)
    if (list.names[static_cast<std::size_t>(k)] == name) return k;
  return 0;
}

// A mini-Maxi search asked for from outside replaces the defaults once; true
// when one was taken (the screen then runs it at once).
bool takeSearchRequest() {
  SearchRequest& request = searchRequest;
  if (!request.pending) return false;
  request.pending = false;
  if (request.sizeMm >= 0.01 && request.sizeMm <= 500) inputs.sizeMm = request.sizeMm;
  db.nominalSize = inputs.sizeMm;
  search.searchMode = SearchMode::miniMaxi;
  inputs.wantedValue = std::clamp<double>(request.minClearanceUm, valueMin, valueMax);
  inputs.maxLimit = std::clamp<double>(request.maxClearanceUm, valueMin, valueMax);
  inputs.admittedTolerance = roundedHalf(inputs.wantedValue);
  if (request.maxGradeGap >= 0 && request.maxGradeGap <= 4)
    search.maxGradeGap = request.maxGradeGap;
  request.unknownPosition = false;
  if (!request.bore.empty()) {
    const int k = indexOf(db.boreList, request.bore);
    request.unknownPosition = k == 0;
    if (k != 0) {
      inputs.boreIndex = k;
      inputs.boreChosen = true;
      db.selectedBore = request.bore;
    }
  } else if (!request.shaft.empty()) {
    const int k = indexOf(db.shaftList, request.shaft);
    request.unknownPosition = k == 0;
    if (k != 0) {
      inputs.shaftIndex = k;
      inputs.shaftChosen = true;
      db.selectedShaft = request.shaft;
    }
  }
  return true;
}

}  // namespace

void showAdmittedTolerance() {
  fill(toleranceInside, white);
  setColor(darkGrey);
  const std::string t = std::to_string(std::abs(inputs.admittedTolerance));
  const bool interference = inputs.wantedValue < 0;
  // The upper and lower limit of the accepted band around the wanted value.
  const auto plusBand = [&] {
    outTextXY(bandSignX, bandUpperY, "+");
    outTextXY(bandValueX, bandUpperY, t);
    outTextXY(bandValueX, bandLowerY, "0");
  };
  const auto minusBand = [&] {
    outTextXY(bandValueX, bandUpperY, "0");
    outTextXY(bandSignX, bandLowerY, "-");
    outTextXY(bandValueX, bandLowerY, t);
  };
  switch (search.searchMode) {
    case SearchMode::miniMaxi: {
      // Moved left as far as a value with decimals needs to end inside the field.
      const std::string text = formatTypedNumber(inputs.maxLimit);
      outTextXY(std::min(maxLimitText.x, wantedRight - textWidth(text)), maxLimitText.y, text);
    } break;
    case SearchMode::mean:
      outTextXY(bandSignX, bandMeanY, "±"_cp);
      outTextXY(bandValueX, bandMeanY, t);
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
  inputs.boreIndex = defaultIndex(db.boreList, defaultBore);
  inputs.shaftIndex = defaultIndex(db.shaftList, defaultShaft);
  search.searchMode = SearchMode::mean;
  search.maxGradeGap = 1;
  search.restartRequested = false;
  db.nominalSize = 30.0;
  db.selectedBore.clear();
  db.selectedShaft.clear();
  const bool requested = takeSearchRequest();
  storeTarget();
  drawScreen();
  if (requested) {
    if (!db.selectedBore.empty() || !db.selectedShaft.empty()) {
      greyChooser(!db.selectedBore.empty());
      inputs.choosersGreyed = true;
    }
  }
  showPointer();

  forgetFocusFrame();
  showFocus();

  int nextTab = -1;
  if (requested) nextTab = launchSearch();
  while (nextTab < 0) {
    const bool clicked = fitsdetail::waitForClickCommitting(inputs.stepPending, commitPendingStep);
    clearFieldMessage();
    if (!clicked) {
      if (input.lastKey != noKey) nextTab = actOnKey(input.lastKey);
      continue;
    }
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

    int radio = -1;
    for (int i = 0; i < radioCount && radio < 0; ++i)
      if (onRadio(i, x, y)) radio = i;
    if (cell != 0) {
      spinStep(button, cell > 0);
    } else if (radio >= 0) {
      chooseMode(radioModes[radio], x);
    } else if (inside(launchButton, x, y)) {
      nextTab = launchSearch();
    } else if (const int field = typableAt(x, y); field >= 0) {
      typeInto(field, {});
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
  hideFocusFrame();
  fill(workspace, lightGrey);
  showPointer();
  setColor(darkGrey);
  input.lastKey = noKey;
  shell.nextTab = static_cast<ScreenId>(nextTab);
}

}  // namespace fw
