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
  int labelX;          // label at (labelX, 350)
  const char* label;
  int zoneX1, zoneX2;  // click zone, exclusive bounds; y 345 < y < 365
};
constexpr PageButton borePageButton{198, 348, 259, 365, 215, "Suite", 195, 260};
constexpr PageButton shaftPageButton{118, 348, 179, 365, 123, "  Suite", 118, 179};

void restoreButtons() {
  setColor(darkGrey);
  setFillStyle(1, lightGreen);
  bar(118, 348, 179, 365);
  outTextXY(123, 350, "Alésage ?"_cp);
  bar(198, 348, 259, 365);
  outTextXY(205, 350, "Arbre ?");
}

void drawEditor() {
  hidePointer();
  // After a refused access prompt the screen is drawn again over the old one:
  // values of a listing left in the cells go first, or the next listing would
  // print over them. On a cleared workspace this changes nothing.
  setFillStyle(1, lightGrey);
  bar(55, 53, 625, 337);
  setFillStyle(1, lightCyan);
  bar(11, 31, 54, 337);
  bar(11, 31, 625, 52);
  drawGridLines(30, 14);
  drawRangeHeadings(0);

  drawButton(115, 345, 65, 118, 179, 123, "Alésage ?"_cp, darkGrey);
  drawButton(195, 345, 65, 198, 259, 205, "Arbre ?", darkGrey);
  outTextXY(30, 350, "Votre choix :");
  drawButton(415, 345, 120, 417, 534, 423, "Modifier ou Ajouter", darkGrey);
  drawReadOnlyNote();
  showPointer();
}

void drawRow(const ListedRow& row, int r, int nameColour, int valueColour) {
  const int y0 = 22 * (r - 1);
  setColor(nameColour);
  outTextXY(22, y0 + 55, row.name);
  setColor(valueColour);
  for (int k = 1; k <= sizeRangeCount; ++k) {
    // One pixel row of the cell's colour between the upper value and the line.
    outTextXY(deviationTextX(k, row.upper[k]), y0 + 53, row.upper[k]);
    outTextXY(deviationTextX(k, row.lower[k]), y0 + 62, row.lower[k]);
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
    outTextXY(button.labelX, 350, button.label);
    delayMs(50);
    setColor(lightRed);
    outTextXY(button.labelX, 350, button.label);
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
    if (y > 345 && y < 365 && x > button.zoneX1 && x < button.zoneX2) {
      goOn = true;
    } else if (onCloseButton(x, y)) {
      hidePointer();
      putImage(604, 6, closeButtonPressedImage());
      delayMs(80);
      putImage(604, 6, closeButtonImage());
      setPointerPosition(x, y);
      showPointer();
      stop = true;
    } else if (const int tab = tabAt(x, y, 25); tab != 0) {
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
  outTextXY(button.labelX, 350, button.label);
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
  outTextXY(button.labelX, 350, button.label);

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
      const bool buttonRow = y > 345 && y < 365;
      if (buttonRow && x > 115 && x < 180) {
        kind = boreListing;
      } else if (buttonRow && x > 195 && x < 260) {
        kind = shaftListing;
      } else if (buttonRow && x > 417 && x < 534) {
        if (!writingRefused()) {
          shell.currentScreen = keyboardEntryScreen;
          input.lastKey = escKey;
        }
      } else if (y >= 365) {
        kind = 0;
      } else if (const int tab = tabAt(x, y, 25); tab != 0) {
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
