// The "EDITER" screen: a 14 x 14 grid listing the deviation tables of all bore
// or all shaft positions, 13 to a page, and the button that asks for keyboard
// entry of one table.
#include <array>
#include <string>
#include <vector>

#include "editor/editor.h"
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

constexpr int pageRows = 13;
constexpr int boreListing = 1;
constexpr int shaftListing = 2;

// ---- Layout (pixels) ----------------------------------------------------

constexpr int gridTop = 30;  // 14 rows: the headings, then a page of 13 positions
constexpr int gridRows = 14;
constexpr int rowHeight = 22;
constexpr int nameX = 22;        // a listed row's name, in the first column
constexpr int nameY = 55;        // in the first listed row
constexpr int upperValueY = 53;  // the first listed row's upper deviations
constexpr int lowerValueY = 62;  // and its lower ones
// What a new drawing clears: the cells of the values (panel colour), the
// first column and the headings' row (light cyan).
constexpr int valuesX1 = 55, valuesY1 = 53, valuesX2 = 625, valuesY2 = 337;
constexpr int namesX1 = 11, namesY1 = 31, namesX2 = 54, namesY2 = 337;
constexpr int headingsX1 = 11, headingsY1 = 31, headingsX2 = 625, headingsY2 = 52;

// The buttons under the grid: fields 20 high at y 345, their green insides
// from y 348 to 365, their labels at y 350; clicks count strictly inside
// y 345..365.
constexpr int buttonY = 345;
constexpr int buttonLabelY = 350;
constexpr int buttonRowY1 = 345;  // exclusive bounds of the buttons' row
constexpr int buttonRowY2 = 365;
constexpr int insideY1 = 348;
constexpr int insideY2 = 365;
constexpr int choiceLabelX = 30;  // "Votre choix :"
struct ListButton {
  int x, width;        // the field
  int x1, x2;          // the green inside
  int labelX;          // the label
  int zoneX1, zoneX2;  // click zone, exclusive bounds
};
constexpr ListButton boreButton{115, 65, 118, 179, 123, 115, 180};
constexpr ListButton shaftButton{195, 65, 198, 259, 205, 195, 260};
constexpr ListButton entryButton{415, 120, 417, 534, 423, 417, 534};  // "Modifier ou Ajouter"
constexpr int tabMaxY = 25;  // the row tabAt is asked about

// The texts of one listed row, kept so that the row can be drawn again in the
// background colours to erase it.
struct ListedRow {
  std::string name;                                   // code page 437
  std::array<std::string, sizeRangeCount + 1> upper;  // formatted values, 1..13
  std::array<std::string, sizeRangeCount + 1> lower;
};

// State of one editorScreen call.
struct ListingState {
  std::vector<ListedRow> shownPage;  // rows of the page on screen, row 1 first
  int shownKind = 0;                 // kind of the shown page: 0, boreListing, shaftListing
};

// The button that pages a listing: the other button for bores, the own one
// for shafts.
struct PageButton {
  int x1, y1, x2, y2;  // white area, pixels
  int labelX;          // label at (labelX, buttonLabelY)
  const char* label;
  int zoneX1, zoneX2;  // click zone, exclusive bounds, in the buttons' row
};
constexpr PageButton borePageButton{
    shaftButton.x1, insideY1,           shaftButton.x2,    insideY2, 215,
    "Suite",        shaftButton.zoneX1, shaftButton.zoneX2};
constexpr PageButton shaftPageButton{boreButton.x1,     insideY1,  boreButton.x2, insideY2,
                                     boreButton.labelX, "  Suite", 118,           179};

void restoreButtons() {
  setColor(darkGrey);
  setFillStyle(1, lightGreen);
  bar(boreButton.x1, insideY1, boreButton.x2, insideY2);
  outTextXY(boreButton.labelX, buttonLabelY, "Alésage ?"_cp);
  bar(shaftButton.x1, insideY1, shaftButton.x2, insideY2);
  outTextXY(shaftButton.labelX, buttonLabelY, "Arbre ?");
}

void drawEditor() {
  hidePointer();
  // After a refused access prompt the screen is drawn again over the old one:
  // values of a listing left in the cells go first, or the next listing would
  // print over them. On a cleared workspace this changes nothing.
  setFillStyle(1, lightGrey);
  bar(valuesX1, valuesY1, valuesX2, valuesY2);
  setFillStyle(1, lightCyan);
  bar(namesX1, namesY1, namesX2, namesY2);
  bar(headingsX1, headingsY1, headingsX2, headingsY2);
  drawGridLines(gridTop, gridRows);
  drawRangeHeadings(0);

  drawButton(boreButton.x, buttonY, boreButton.width, boreButton.x1, boreButton.x2,
             boreButton.labelX, "Alésage ?"_cp, darkGrey);
  drawButton(shaftButton.x, buttonY, shaftButton.width, shaftButton.x1, shaftButton.x2,
             shaftButton.labelX, "Arbre ?", darkGrey);
  outTextXY(choiceLabelX, buttonLabelY, "Votre choix :");
  drawButton(entryButton.x, buttonY, entryButton.width, entryButton.x1, entryButton.x2,
             entryButton.labelX, "Modifier ou Ajouter", darkGrey);
  drawReadOnlyNote();
  showPointer();
}

void drawRow(const ListedRow& row, int r, int nameColour, int valueColour) {
  const int y0 = rowHeight * (r - 1);
  setColor(nameColour);
  outTextXY(nameX, y0 + nameY, row.name);
  setColor(valueColour);
  for (int k = 1; k <= sizeRangeCount; ++k) {
    // One pixel row of the cell's colour between the upper value and the line.
    outTextXY(deviationTextX(k, row.upper[k]), y0 + upperValueY, row.upper[k]);
    outTextXY(deviationTextX(k, row.lower[k]), y0 + lowerValueY, row.lower[k]);
  }
}

void eraseShownPage(ListingState& state) {
  for (std::size_t i = 0; i < state.shownPage.size(); ++i) {
    drawRow(state.shownPage[i], static_cast<int>(i) + 1, lightCyan, lightGrey);
  }
  state.shownPage.clear();
}

// Loads one listed position into its table. The other kind's name is kept
// but not loaded, so its table stays as the other screens left it.
const DeviationTable& loadListed(int kind, const std::string& name) {
  std::string& own = kind == boreListing ? db.selectedBore : db.selectedShaft;
  std::string& other = kind == boreListing ? db.selectedShaft : db.selectedBore;
  const std::string keptOther = other;
  other.clear();
  own = name;
  loadSelectedDeviations();
  other = keptOther;
  return kind == boreListing ? db.boreTable : db.shaftTable;
}

// The wait after a full page. True to go on with the next page; false when
// the listing stops (lastKey is then Esc).
bool pageWait(const PageButton& button, ListingState& state) {
  for (int i = 0; i < 4; ++i) {
    setColor(white);
    outTextXY(button.labelX, buttonLabelY, button.label);
    delayMs(50);
    setColor(lightRed);
    outTextXY(button.labelX, buttonLabelY, button.label);
    delayMs(50);
  }
  showPointer();

  bool goOn = false;
  bool stop = false;
  while (!goOn && !stop) {
    const bool click = waitForClick(false);
    if (input.lastKey == escKey) {
      stop = true;
      break;
    }
    if (!click) continue;
    const int x = input.clickX;
    const int y = input.clickY;
    if (y > buttonRowY1 && y < buttonRowY2 && x > button.zoneX1 && x < button.zoneX2) {
      goOn = true;
    } else if (onCloseButton(x, y)) {
      pressCloseButton();
      setPointerPosition(x, y);
      showPointer();
      stop = true;
    } else if (const int tab = tabAt(x, y, tabMaxY); tab != 0) {
      shell.currentScreen = static_cast<ScreenId>(tab);
      stop = true;
    }
  }

  if (stop) {
    input.lastKey = escKey;
    return false;
  }
  hidePointer();
  setColor(blue);
  outTextXY(button.labelX, buttonLabelY, button.label);
  eraseShownPage(state);
  return true;
}

void waitForLeftRelease() {
  int buttons = 0, x = 0, y = 0;
  readPointer(buttons, x, y);
  while ((buttons & 1) != 0) {
    pollInput();
    readPointer(buttons, x, y);
  }
}

void runListing(int kind, ListingState& state) {
  refreshDatabase();  // the lists as they are now, other programs' stores included
  hidePointer();
  if (!state.shownPage.empty()) {
    const bool otherKind = state.shownKind != kind;
    eraseShownPage(state);
    if (otherKind) restoreButtons();
  }

  const PageButton& button = kind == boreListing ? borePageButton : shaftPageButton;
  setFillStyle(1, white);
  bar(button.x1, button.y1, button.x2, button.y2);
  setColor(blue);
  outTextXY(button.labelX, buttonLabelY, button.label);

  const PositionList& list = kind == boreListing ? db.boreList : db.shaftList;
  const int count = list.count;
  for (int n = 1; n <= count; ++n) {
    const int r = (n - 1) % pageRows + 1;
    ListedRow row;
    row.name = list.names[n];
    const DeviationTable& table = loadListed(kind, row.name);
    for (int k = 1; k <= sizeRangeCount; ++k) {
      row.upper[k] = formatReal(table.upper[k]);
      row.lower[k] = formatReal(table.lower[k]);
    }
    drawRow(row, r, blue, blue);
    state.shownPage.push_back(std::move(row));
    state.shownKind = kind;
    if (n % pageRows == 0 && !pageWait(button, state)) break;
  }

  restoreButtons();
  showPointer();
}

}  // namespace

void editorScreen() {
  // The screen answers for the tab it serves: a listing stopped by Esc or the
  // close button comes back to the editor, even when an access prompt was
  // refused just before (which left keyboard entry in currentScreen).
  shell.currentScreen = editorTab;
  drawEditor();
  ListingState state;
  do {
    int kind = 0;
    if (waitForClick(true)) {
      const int x = input.clickX;
      const int y = input.clickY;
      const bool buttonRow = y > buttonRowY1 && y < buttonRowY2;
      const auto on = [&](const ListButton& b) { return x > b.zoneX1 && x < b.zoneX2; };
      if (buttonRow && on(boreButton)) {
        kind = boreListing;
      } else if (buttonRow && on(shaftButton)) {
        kind = shaftListing;
      } else if (buttonRow && on(entryButton)) {
        if (!writingRefused()) {
          shell.currentScreen = keyboardEntryScreen;
          input.lastKey = escKey;
        }
      } else if (y >= buttonRowY2) {
        kind = 0;
      } else if (const int tab = tabAt(x, y, tabMaxY); tab != 0) {
        shell.currentScreen = static_cast<ScreenId>(tab);
        input.lastKey = escKey;
      } else if (onCloseButton(x, y)) {
        hidePointer();
        closeButtonAction();
        showPointer();
      }
    }
    if (kind != 0) {
      runListing(kind, state);
      // A listing that ran to its end leaves the button under the pointer: the
      // last "Suite" of the bores is the "Arbre ?" button. Without waiting for
      // the release, the next pass would take the same press as a new click.
      if (input.lastKey != escKey) waitForLeftRelease();
    }
  } while (input.lastKey != escKey);
}

}  // namespace fw
