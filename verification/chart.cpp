// "Vue d'ensemble": pick a bore and a shaft by letter and grade and a largest
// nominal size, and see how the clearances of the pair vary with the size.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#include "verification/screen_kit.h"
#include "verification/verification.h"
#include "widgets/typed_entry.h"
#include "widgets/widgets.h"

namespace fw {

ChartState chart;

using kit::Box;
using kit::fillBar;
using kit::frame;
using kit::stroke;
using kit::text;

namespace {

// ---- Layout (pixels) ----------------------------------------------------

// The letter boxes of a picker row: 26 boxes 18 wide and 20 high from x 125,
// the letter 7 pixels into its box; clicks count strictly inside the row.
constexpr int letterX = 125;
constexpr int letterStep = 18;
constexpr int letterCount = 26;
constexpr int letterTextDx = 7;
constexpr int boxHeight = 20;
constexpr int lettersRight = 593;  // the right end of the letters' click zone
constexpr int gradesLeft = 125;    // the left end of the grades' click zone
constexpr int labelX = 35;         // the rows' headings
constexpr int messageX = 150;      // "Aucune valeur définie dans le fichier"
constexpr int rowClearX1 = 124;    // the grade row's cleared band
constexpr int rowClearX2 = 598;
constexpr Box boreFrame{20, 304, 580, 70};
constexpr Box shaftFrame{20, 388, 580, 70};
constexpr int boreKindY = 325, boreChoiceY = 346;  // "l'Alésage" and "Choix de la qualité"
constexpr int shaftKindY = 409, shaftChoiceY = 430;
constexpr int choiceLineStep = 10;
constexpr int twoLineTopDy = 1, twoLineBottomDy = 10;  // a name on two lines in its grade box
// The size selector: six boxes 22 x 20 from (597, 60), the arrow beside them,
// the heading above, all in one frame.
constexpr Box sizeFrame{592, 55, 31, 129};
constexpr int sizeX = 597;
constexpr int sizeY = 60;
constexpr int sizeStep = 20;
constexpr int sizeRight = 620;  // the boxes' click zone, exclusive bounds
constexpr int sizeBottom = 180;
constexpr int sizeHeadingX = 567, sizeHeadingY = 30, headingLineStep = 10;
constexpr int arrowX = 587, arrowY = 60;
constexpr int arrowFillX = 585, arrowFillY = 65;  // inside the arrow
constexpr int tabMaxY = 24;                       // the row tabAt is asked about
// The defaults: H and f, the chart to 80 mm.
constexpr int defaultBoreLetter = 8;
constexpr int defaultShaftLetter = 6;
constexpr int defaultChartMax = 80;
// A name typed while the chart waits: typed entry in the strip above the plot
// after "Position : ", and the refusal of an unknown name at the same place.
constexpr kit::Area typedStrip{170, 28, 540, 38};
constexpr int typedX = 172, typedY = 29;
constexpr int typedMaxLength = 12;  // characters, enough for "ZC11 / zc11"
constexpr std::string_view typedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/ ";

// Geometry of one picker row (bore or shaft).
struct RowPlace {
  int letterTop;              // top of the letter boxes
  int letterTextY;            // y of the letters
  int resetProbeY;            // y of the pixel that tells a highlighted letter
  int gradeTop;               // top of the grade boxes
  int gradeTextY;             // y of the grade texts and of the message
  int clearTop, clearBottom;  // rows cleared with the grade row
  char firstLetter;           // 'A' or 'a'
};
constexpr RowPlace borePlace{315, 320, 320, 346, 350, 345, 367, 'A'};
constexpr RowPlace shaftPlace{399, 404, 410, 430, 435, 430, 452, 'a'};

// The choices of one row while the chart is open.
struct PickerRow {
  const RowPlace* place = nullptr;
  const PositionList* list = nullptr;
  int letter = 0;                   // 1..26, the letter last clicked
  int count = 0;                    // positions of that letter (0: none)
  std::vector<std::string> grades;  // the grade list in force (of the last letter with positions)
  int chosen = 0;                   // 1..grades shown, 0 when no list is in force
};

PickerRow boreRow, shaftRow;

GradeRow gradeLayout(const PickerRow& row) {
  return gradeRowFor(row.grades);
}

// The inside of grade box k, between its lines, filled with a colour.
void fillGradeBox(const GradeRow& layout, int k, int top, int colour) {
  const int left = gradeBoxLeft(layout, k);
  fillBar(left + 1, top + 1, left + gradeBoxWidth(layout, k) - 1, top + 19, colour);
}

// The whole name in box k: on one line at y, or on two lines inside the box
// where the box is too narrow for it.
void drawGradeText(const GradeRow& layout, int k, const RowPlace& p, const std::string& name) {
  const GradeLabel label = gradeLabelOf(name);
  if (label.text.empty()) return;
  const GradeLines lines = gradeLinesOf(layout, k, label.text);
  if (lines.top.empty()) {
    outTextXY(gradeLabelX(layout, k, label.text), p.gradeTextY, label.text);
    return;
  }
  outTextXY(gradeLabelX(layout, k, lines.top), p.gradeTop + twoLineTopDy, lines.top);
  outTextXY(gradeLabelX(layout, k, lines.bottom), p.gradeTop + twoLineBottomDy, lines.bottom);
}

void drawGradeTexts(const PickerRow& row) {
  setColor(darkGrey);
  const GradeRow layout = gradeLayout(row);
  for (int k = 1; k <= layout.shown; ++k)
    drawGradeText(layout, k, *row.place, row.grades[static_cast<std::size_t>(k - 1)]);
}

void highlightGrade(const PickerRow& row) {
  fillGradeBox(gradeLayout(row), row.chosen, row.place->gradeTop, lightCyan);
  drawGradeTexts(row);
}

// Highlights letter L, lists its positions in grade boxes and chooses the
// middle one; a letter without positions keeps the list in force.
void chooseLetter(PickerRow& row, int letter, bool clicked) {
  const RowPlace& p = *row.place;
  row.letter = letter;
  const int left = letterX + letterStep * (letter - 1);
  fillBar(left + 1, p.letterTop + 1, left + letterStep - 1, p.letterTop + boxHeight - 1, lightCyan);
  setColor(darkGrey);
  const char letterChar = static_cast<char>(p.firstLetter + letter - 1);
  outTextXY(left + letterTextDx, p.letterTextY, std::string(1, letterChar));

  std::vector<std::string> found;
  for (int i = 1; i <= row.list->count; ++i) {
    const std::string& name = row.list->names[static_cast<std::size_t>(i)];
    if (!name.empty() && name.front() == letterChar) found.push_back(name);
  }
  row.count = static_cast<int>(found.size());
  const GradeRow layout = gradeRowFor(found);
  setColor(darkGrey);
  for (int k = 1; k <= layout.shown; ++k) {
    const std::string w = std::to_string(1000 + gradeBoxWidth(layout, k)).substr(1);  // 3 digits
    stroke(gradeBoxLeft(layout, k), p.gradeTop, w + ",000,020,270," + w + ",180,020,090");
    drawGradeText(layout, k, p, found[static_cast<std::size_t>(k - 1)]);
  }
  if (row.count > 0) {
    row.grades = std::move(found);
    row.chosen = layout.middle;
    highlightGrade(row);
  } else if (clicked) {
    text(messageX, p.gradeTextY, lightRed, "Aucune valeur définie dans le fichier");
    setColor(darkGrey);
  }
}

const std::string& chosenName(const PickerRow& row) {
  return row.grades[static_cast<std::size_t>(row.chosen - 1)];
}

// Chooses the letter and the grade box of a name in its row, as the two
// clicks would (the name has a box: hasBox).
void chooseName(PickerRow& row, const std::string& name) {
  const int letter = std::toupper(static_cast<unsigned char>(name.front())) - 'A' + 1;
  if (letter < 1 || letter > letterCount) return;
  resetLetterRow(row.place == &borePlace);
  chooseLetter(row, letter, true);
  const GradeRow layout = gradeLayout(row);
  for (int k = 1; k <= layout.shown; ++k) {
    if (row.grades[static_cast<std::size_t>(k - 1)] != name) continue;
    fillGradeBox(layout, row.chosen, row.place->gradeTop, lightGrey);
    row.chosen = k;
    highlightGrade(row);
    return;
  }
}

// Sets the selected names from the lists in force; false when a row has none.
bool selectNames() {
  if (boreRow.chosen == 0 || shaftRow.chosen == 0) return false;
  db.selectedBore = chosenName(boreRow);
  db.selectedShaft = chosenName(shaftRow);
  return true;
}

void replot() {
  if (selectNames()) plotFitValues();
}

void waitForRelease() {
  while (readButtonReleases(leftButton) + readButtonReleases(rightButton) == 0) pollInput();
}

std::vector<std::string> namesOf(const PositionList& list) {
  std::vector<std::string> names;
  for (int i = 1; i <= list.count; ++i) names.push_back(list.names[static_cast<std::size_t>(i)]);
  return names;
}

// The typed line, from firstKey on, in the strip after "Position : " (the
// look and keys of every typed entry); empty when Esc dropped it.
std::string typeNames(int firstKey) {
  const std::string label = "Position : ";
  hidePointer();
  text(typedX, typedY, blue, label);
  setColor(darkGrey);
  TypedField field;
  field.x1 = typedX + textWidth(label);
  field.y1 = typedStrip.y1;
  field.x2 = typedStrip.x2;
  field.y2 = typedStrip.y2;
  field.textX = field.x1;
  field.textY = typedY;
  field.background = lightGrey;
  field.maxLength = typedMaxLength;
  field.accepted = typedCharacters;
  const TypedText typed = typeInField(field, std::string(1, static_cast<char>(firstKey)));
  hidePointer();
  fillBar(typedStrip, lightGrey);
  setColor(darkGrey);
  showPointer();
  return typed.end == EntryEnd::cancelled ? std::string() : typed.text;
}

// True when the name of list has a grade box (one of the first of its letter).
bool hasBox(const PositionList& list, const std::string& name) {
  if (name.empty() || std::isalpha(static_cast<unsigned char>(name.front())) == 0) return false;
  int k = 0;
  for (int i = 1; i <= list.count; ++i) {
    const std::string& other = list.names[static_cast<std::size_t>(i)];
    if (other.empty() || other.front() != name.front()) continue;
    ++k;
    if (other == name) return k <= maxGradeBoxes;
  }
  return false;
}

// A typed name or pair: its letters and grades chosen and the pair plotted,
// or the refusal shown and nothing changed.
void selectTyped(const std::string& typed) {
  ChartNames names = chartNamesOf(typed, namesOf(db.boreList), namesOf(db.shaftList));
  if (names.unknown.empty() && !names.bore.empty() && !hasBox(db.boreList, names.bore))
    names.unknown = names.bore;
  if (names.unknown.empty() && !names.shaft.empty() && !hasBox(db.shaftList, names.shaft))
    names.unknown = names.shaft;
  hidePointer();
  if (!names.unknown.empty()) {
    showFieldMessage(typedX, typedY, "Position inconnue : " + names.unknown);
  } else {
    if (!names.bore.empty()) chooseName(boreRow, names.bore);
    if (!names.shaft.empty()) chooseName(shaftRow, names.shaft);
    replot();
  }
  showPointer();
}

void drawLetterRow(const RowPlace& p, const char* heading, const char* kind, const char* choice1,
                   const char* choice2, int kindY, int choiceY) {
  text(labelX, p.letterTop, blue, heading);
  text(labelX, kindY, lightMagenta, kind);
  setColor(darkGrey);
  for (int i = 0; i < letterCount; ++i) {
    stroke(letterX + letterStep * i, p.letterTop, "018,000,020,270,018,180,020,090");
    outTextXY(letterX + letterStep * i + letterTextDx, p.letterTextY,
              std::string(1, static_cast<char>(p.firstLetter + i)));
  }
  text(labelX, choiceY, blue, choice1);
  text(labelX, choiceY + choiceLineStep, blue, choice2);
}

void clickLetter(PickerRow& row, int x) {
  hidePointer();
  resetLetterRow(row.place == &borePlace);
  chooseLetter(row, (x - letterX) / letterStep + 1, true);
  waitForRelease();
  if (row.count > 0) replot();
  showPointer();
}

void clickGrade(PickerRow& row, int x) {
  hidePointer();
  const GradeRow layout = gradeLayout(row);
  const RowPlace& p = *row.place;
  for (int k = 1; k <= layout.shown; ++k) {
    if (getPixel(gradeBoxLeft(layout, k) + 2, p.gradeTextY) != lightGrey)
      fillGradeBox(layout, k, p.gradeTop, lightGrey);
  }
  row.chosen = gradeBoxAt(layout, x);
  highlightGrade(row);
  waitForRelease();
  replot();
  showPointer();
}

// A click on the grade row counts only while the last letter chosen has
// positions, and only on the boxes drawn.
bool onGrades(const PickerRow& row, int x, int y) {
  if (row.count <= 0) return false;
  const int top = row.place->gradeTop;
  return y > top && y < top + boxHeight && x > gradesLeft && x < gradeLayout(row).zoneRight;
}

bool onLetters(const PickerRow& row, int x, int y) {
  const int top = row.place->letterTop;
  return y > top && y < top + boxHeight && x > letterX && x < lettersRight;
}

// The size selector's buttons: 0..5 for 30..500 mm, -1 elsewhere.
int sizeButtonAt(int x, int y) {
  if (x <= sizeX || x >= sizeRight || y <= sizeY || y >= sizeBottom) return -1;
  return (y - sizeY) / sizeStep;
}

constexpr int chartSizes[] = {30, 50, 80, 120, 250, 500};

}  // namespace

namespace kit {

void drawSizeSelector() {
  text(sizeHeadingX, sizeHeadingY, blue, "Palier de");
  text(sizeHeadingX, sizeHeadingY + headingLineStep, blue, "zéro à ..");
  setColor(darkGrey);
  for (int i = 0; i < 6; ++i)
    stroke(sizeX, sizeY + sizeStep * i, "022,000,020,270,022,180,020,090");
  stroke(arrowX, arrowY, "020,270,003,000,007,225,007,135,003,000,020,090,003,000");
  paintRegion(arrowFillX, arrowFillY, lightMagenta, darkGrey, 1);
  setColor(darkGrey);
}

}  // namespace kit

void drawStepButtons() {
  setColor(darkGrey);
  // The inside of size box i, between its lines.
  const auto fillSizeBox = [](int i, int colour) {
    const int top = sizeY + sizeStep * i;
    fillBar(sizeX + 1, top + 1, sizeX + 21, top + boxHeight - 1, colour);
  };
  for (int i = 0; i < 6; ++i) {
    if (getPixel(sizeX + 2, sizeY + sizeStep * i + 10) == lightCyan) fillSizeBox(i, lightGrey);
  }
  for (int i = 0; i < 6; ++i) {
    if (chartSizes[i] == chart.chartMax) fillSizeBox(i, lightCyan);
  }
  setColor(darkGrey);
  for (int i = 0; i < 6; ++i)
    outTextXY(sizeX + 3, sizeY + sizeStep * i + 5, std::to_string(chartSizes[i]));
}

void resetLetterRow(bool bore) {
  const RowPlace& p = bore ? borePlace : shaftPlace;
  for (int i = 0; i < letterCount; ++i) {
    const int left = letterX + letterStep * i;
    if (getPixel(left + 2, p.resetProbeY) != lightGrey) {
      fillBar(left + 1, p.letterTop + 1, left + letterStep - 1, p.letterTop + boxHeight - 1,
              lightGrey);
      setColor(darkGrey);
      outTextXY(left + letterTextDx, p.letterTextY,
                std::string(1, static_cast<char>(p.firstLetter + i)));
    }
  }
  fillBar(rowClearX1, p.clearTop, rowClearX2, p.clearBottom, lightGrey);
  setColor(darkGrey);
}

void overviewChart() {
  hidePointer();
  setColor(darkGrey);
  chart.chartMax = defaultChartMax;
  chart.chartLeftByEsc = false;

  frame(sizeFrame);
  kit::drawSizeSelector();

  frame(boreFrame);
  drawLetterRow(borePlace, "Position pour ", " l'Alésage", "  Choix de la ", "qualité Alésage",
                boreKindY, boreChoiceY);
  frame(shaftFrame);
  drawLetterRow(shaftPlace, "Position pour ", "  l'arbre", " Choix de la ", "qualité arbre",
                shaftKindY, shaftChoiceY);

  boreRow = PickerRow{&borePlace, &db.boreList};
  shaftRow = PickerRow{&shaftPlace, &db.shaftList};
  chooseLetter(boreRow, defaultBoreLetter, false);
  chooseLetter(shaftRow, defaultShaftLetter, false);

  selectNames();
  drawStepButtons();
  if (boreRow.chosen != 0 && shaftRow.chosen != 0) plotFitValues();
  showPointer();

  do {
    const bool clicked = waitForClick(false);
    clearFieldMessage();
    if (!clicked) {
      if (input.lastKey == escKey) {
        clearClock();
        chart.chartLeftByEsc = true;
      } else if (input.lastKey != noKey && std::isalpha(input.lastKey) != 0) {
        // A name typed: its letter and grade boxes, as the two clicks.
        noteKeyUsed();
        const std::string typed = typeNames(input.lastKey);
        if (!typed.empty()) selectTyped(typed);
      } else if (input.lastKey == extendedKey && keyPressed()) {
        (void)readKey();
      }
      continue;
    }
    const int x = input.clickX, y = input.clickY;
    readButtonReleases(leftButton);
    readButtonReleases(rightButton);

    if (const int size = sizeButtonAt(x, y); size >= 0) {
      chart.chartMax = chartSizes[size];
      hidePointer();
      drawStepButtons();
      replot();
      waitForRelease();
      showPointer();
    } else if (onLetters(boreRow, x, y)) {
      clickLetter(boreRow, x);
    } else if (onGrades(boreRow, x, y)) {
      clickGrade(boreRow, x);
    } else if (onLetters(shaftRow, x, y)) {
      clickLetter(shaftRow, x);
    } else if (onGrades(shaftRow, x, y)) {
      clickGrade(shaftRow, x);
    } else if (const int tab = tabAt(x, y, tabMaxY); tab != 0) {
      shell.nextTab = static_cast<ScreenId>(tab);
      input.lastKey = escKey;
    } else if (onCloseButton(x, y)) {
      closeButtonAction();
      showPointer();
    }
  } while (input.lastKey != escKey);

  input.lastKey = noKey;
}

}  // namespace fw
