// Keyboard entry of one position's table: the name, the 26 cells, then
// "Valider" (store, refused for an incomplete or implausible table),
// "Supprimer" (delete, after a confirming second click) or Esc. The only writer of the
// database; the writing icon and the not-stored message are drawn here,
// around the database's store and delete.
#include <array>
#include <string>

#include "editor/editor.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#include "tolerances/tables.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

enum class EntryKind { none, bore, shaft };

// ---- Layout (pixels) ----------------------------------------------------

// The entry grid: 3 rows from y 90 (headings, upper deviations, lower ones),
// its headings 60 rows below the listing's; cells 44 wide from x 10.
constexpr int gridTop = 90;
constexpr int gridRows = 3;
constexpr int headingsDy = 60;
constexpr int gridRight = 626;
constexpr int cellWidth = 44;
constexpr int firstValueX = 54;                      // left line of data column 1
constexpr int upperFieldY = 112;                     // the text field over an upper cell
constexpr int lowerFieldY = 134;                     // over a lower cell
constexpr int upperRowY1 = 112, upperRowY2 = 135;    // click rows: y1 < y <= y2 and
constexpr int lowerRowY1 = 135, lowerRowY2 = 156;    // y1 < y < y2
constexpr int upperValueY = 117, lowerValueY = 139;  // and the values' texts
constexpr int deviationLabelX = 27;                  // "ES"/"EI" or "es"/"ei"
// The name: its field in the first cell, the cell's outline.
constexpr int nameFieldX = 20, nameFieldY = 90;
constexpr int nameTextY = 95;
constexpr int nameCellX1 = 10, nameCellY1 = 90, nameCellX2 = 54, nameCellY2 = 112;
// The first column and the headings' row in light cyan.
constexpr int namesX1 = 11, namesY1 = 91, namesX2 = 54, namesY2 = 156;
constexpr int headingsX1 = 11, headingsY1 = 91, headingsX2 = 625, headingsY2 = 112;
// The instruction over the grid, its frame (a pixel row clear above the
// accents of the text) and the arrow from it down to the name's cell.
constexpr int instructionX = 42, instructionY = 50;
constexpr int instructionX1 = 32, instructionY1 = 48, instructionX2 = 452, instructionY2 = 62;
constexpr int arrowX = 32, arrowTipY = 90, arrowBarb = 5;
// The buttons: "Supprimer" above "Valider", with their labels on the left;
// clicks count strictly inside their zones.
constexpr int buttonX = 245, buttonWidth = 65, insideX1 = 248, insideX2 = 309;
constexpr int deleteY = 165, storeY = 195;
constexpr int deleteLabelX = 253, storeLabelX = 255;
constexpr int instructionsX = 20;  // the buttons' labels
constexpr int deleteTextY = 170, storeTextY = 200;
constexpr int zoneX1 = 248, zoneX2 = 309;
constexpr int deleteZoneY1 = 168, deleteZoneY2 = 185;
constexpr int storeZoneY1 = 198, storeZoneY2 = 215;
constexpr int deleteLabelX1 = 14, deleteLabelY1 = 167, deleteLabelX2 = 243, deleteLabelY2 = 183;
constexpr int helpX = 320;  // the three lines of help
constexpr int helpY = 160;
constexpr int lineStep = 10;
constexpr int messageX = 400, messageY = 200;  // refusals and "n'est pas mémorisée"
constexpr int nameErrorX = 20, nameErrorY = 170;
// The writing icon's place during a store or a delete.
constexpr int iconX = 560, iconY = 35, iconX2 = 592, iconY2 = 68;
constexpr int tabMaxY = 25;  // the row tabAt is asked about

// The screen's part of a store or a delete, called by the database code.
void showWritingIcon() {
  putImage(iconX, iconY, writingIcon());
}
void coverWritingIcon() {
  setFillStyle(1, lightGrey);
  bar(iconX, iconY, iconX2, iconY2);
  showPointer();
}
void showNotStored() {
  static const std::string notStored = "Cette position n'est pas mémorisée."_cp;
  hidePointer();
  setColor(lightRed);
  outTextXY(messageX, messageY, notStored);
  delayMs(1000);
  setColor(lightGrey);
  outTextXY(messageX, messageY, notStored);
  showPointer();
}

bool onDeleteButton(int x, int y) {
  return y > deleteZoneY1 && y < deleteZoneY2 && x > zoneX1 && x < zoneX2;
}
bool onStoreButton(int x, int y) {
  return y > storeZoneY1 && y < storeZoneY2 && x > zoneX1 && x < zoneX2;
}

DeviationTable& tableOf(EntryKind kind) {
  return kind == EntryKind::bore ? db.boreTable : db.shaftTable;
}

void drawEntryGrid() {
  setFillStyle(1, lightCyan);
  bar(namesX1, namesY1, namesX2, namesY2);
  bar(headingsX1, headingsY1, headingsX2, headingsY2);
  drawGridLines(gridTop, gridRows);
  drawRangeHeadings(headingsDy);
  outTextXY(instructionX, instructionY,
            "Entrer au clavier la position de la tolérance et la qualité ( Ex: H7 )"_cp);
  setColor(lightRed);
  rectangle(nameCellX1, nameCellY1, nameCellX2, nameCellY2);
  rectangle(instructionX1, instructionY1, instructionX2, instructionY2);
  backend().boundaryDrawn(
      {instructionX1, instructionY1, instructionX2, instructionY2},
      {instructionX1 + 2, instructionY1 + 2, instructionX2 - 2, instructionY2 - 2});
  line(arrowX, instructionY2, arrowX, arrowTipY);
  line(arrowX, arrowTipY, arrowX + arrowBarb, arrowTipY - arrowBarb);
  line(arrowX, arrowTipY, arrowX - arrowBarb, arrowTipY - arrowBarb);
  setColor(blue);
}

void showMessage(int x, int y, const std::string& text, int ms) {
  flashMessage(x, y, {text}, ms, lightGrey);
}

// Erases a name as the text field drew it, one character after the other:
// the same pixels as the whole name drawn at once.
void eraseTypedName(const std::string& name) {
  setColor(lightCyan);
  outTextXY(nameFieldX, nameTextY, name);
  setColor(blue);
}

// Asks for the name until one is accepted; none when the field is left with Esc.
EntryKind enterName() {
  static const std::string inputError = "erreur d'entrée"_cp;
  for (;;) {
    editTextField(nameFieldX, nameFieldY, lightCyan, 4);
    if (textEntry.entryCancelled) return EntryKind::none;
    const std::string name = textEntry.enteredText;
    if (isAcceptedPositionName(name)) {
      setColor(blue);
      if (name.front() >= 'A' && name.front() <= 'Z') {
        db.selectedBore = name;
        outTextXY(deviationLabelX, upperValueY, "ES");
        outTextXY(deviationLabelX, lowerValueY, "EI");
        return EntryKind::bore;
      }
      db.selectedShaft = name;
      outTextXY(deviationLabelX, upperValueY, "es");
      outTextXY(deviationLabelX, lowerValueY, "ei");
      return EntryKind::shaft;
    }
    hidePointer();
    showMessage(nameErrorX, nameErrorY, inputError, 750);
    eraseTypedName(name);
  }
}

// Colour of the value shown in each cell, so that a cell can be drawn again as
// it was: light magenta for a value read from the files, blue for a typed one.
struct CellColours {
  std::array<int, sizeRangeCount + 1> upper{};  // index 1..13
  std::array<int, sizeRangeCount + 1> lower{};
};

// Loads the edited position's table, or marks every cell as empty for a new one.
void loadEditedTable(EntryKind kind, CellColours& colours) {
  const std::string& name = kind == EntryKind::bore ? db.selectedBore : db.selectedShaft;
  DeviationTable& table = tableOf(kind);
  colours.upper.fill(lightMagenta);
  colours.lower.fill(lightMagenta);
  if (findPosition(name) == -1) {
    for (int k = 1; k <= sizeRangeCount; ++k) {
      table.upper[k] = undefinedDeviation;
      table.lower[k] = undefinedDeviation;
    }
    return;
  }
  loadSelectedDeviations();
  setColor(lightMagenta);
  for (int k = 1; k <= sizeRangeCount; ++k) {
    const std::string upper = formatReal(table.upper[k]);
    outTextXY(deviationTextX(k, upper), upperValueY, upper);
    const std::string lower = formatReal(table.lower[k]);
    outTextXY(deviationTextX(k, lower), lowerValueY, lower);
  }
  setColor(blue);
}

void drawControls() {
  setColor(blue);
  rectangle(nameCellX1, nameCellY1, nameCellX2, nameCellY2);
  outTextXY(instructionsX, storeTextY, "Cliquer pour enregistrer ces valeurs :");
  drawButton(buttonX, storeY, buttonWidth, insideX1, insideX2, storeLabelX, " Valider", lightRed);
  setColor(blue);
  outTextXY(instructionsX, deleteTextY, "Cliquer pour supprimer cette position :");
  drawButton(buttonX, deleteY, buttonWidth, insideX1, insideX2, deleteLabelX, "Supprimer",
             lightRed);
  setColor(blue);
  outTextXY(helpX, helpY, "Cliquer pour sélectionner une case,"_cp);
  outTextXY(helpX, helpY + lineStep, "Entrer la valeur au clavier et valider.");
  outTextXY(helpX, helpY + 2 * lineStep, "Echap pour quitter la routine de saisie.");
}

// Draws the value a cell holds over whatever the field left there; an empty
// cell (undefinedDeviation) stays blank.
void redrawCell(int column, int fieldY, double value, int colour) {
  setFillStyle(1, lightGrey);
  bar(cellWidth * column + firstValueX + 1, fieldY + 1, cellWidth * column + firstValueX + 43,
      fieldY + 21);
  if (!isUndefinedDeviation(value)) {
    const std::string text = formatReal(value);
    setColor(colour);
    outTextXY(deviationTextX(column + 1, text), fieldY + 5, text);
  }
  setColor(blue);
}

// Edits one cell of a row through the text field; false when it was left with Esc.
bool editCell(DeviationTable& table, CellColours& colours, bool upperRow) {
  const int column = (input.clickX - firstValueX) / cellWidth;
  const int fieldY = upperRow ? upperFieldY : lowerFieldY;
  textEntry.cellColumn = column;
  hidePointer();
  editTextField(cellWidth * column + firstValueX + 2, fieldY, lightGrey, 5);
  double& value = (upperRow ? table.upper : table.lower)[column + 1];
  int& colour = (upperRow ? colours.upper : colours.lower)[column + 1];
  if (textEntry.entryCancelled) {
    // The keys typed before Esc are not kept: the cell shows its value again.
    redrawCell(column, fieldY, value, colour);
    return false;
  }
  value = parseDeviationText(textEntry.enteredText);
  colour = blue;
  // A text such as "-" or "1-2" counts as 0: the cell shows what is kept.
  if (!isDeviationNumber(textEntry.enteredText)) redrawCell(column, fieldY, value, colour);
  return true;
}

// From the clicked cell on, each Enter moves to the next cell (upper, lower,
// next upper, ...); the run ends at the first Esc or past column 13.
void cellRun(DeviationTable& table, CellColours& colours) {
  bool goOn = true;
  while (goOn) {
    if (input.clickY > upperRowY1 && input.clickY <= upperRowY2)
      goOn = editCell(table, colours, true);
    if (goOn && input.clickY > lowerRowY1 && input.clickY < lowerRowY2)
      goOn = editCell(table, colours, false);
    if (input.clickX >= gridRight) goOn = false;
  }
  showPointer();
}

// The message that refuses a complete table, empty when it can be stored: a
// range whose upper deviation is below its lower one, or a value beyond
// ±maxPlausibleUm (a table the database tool would not build again).
std::string tableRefusal(EntryKind kind) {
  const DeviationTable& table = tableOf(kind);
  const bool bore = kind == EntryKind::bore;
  const auto rangeName = [](int range) {
    return std::to_string(static_cast<int>(rangeBoundsMm[static_cast<std::size_t>(range - 1)])) +
           " à " + std::to_string(static_cast<int>(rangeBoundsMm[static_cast<std::size_t>(range)]));
  };
  if (const int range = firstInvertedRange(table); range != 0)
    return toCp437(std::string(bore ? "ES inférieur à EI" : "es inférieur à ei") + " pour " +
                   rangeName(range) + ".");
  if (const int range = firstImplausibleRange(table); range != 0)
    return toCp437("Ecart au-delà de 10000 µm pour " + rangeName(range) + ".");
  return {};
}

// Clears the line of the "Cliquer pour supprimer cette position :" label.
void clearDeleteLabel() {
  setFillStyle(1, lightGrey);
  bar(deleteLabelX1, deleteLabelY1, deleteLabelX2, deleteLabelY2);
}

// Polls until no button is down.
void waitForRelease() {
  do {
    pollInput();
  } while (input.buttons != 0);
}

// Asks for a second click on "Supprimer" in place of its label: true when it
// came; Esc or a click anywhere else cancels and brings the label back.
bool deleteConfirmed() {
  static const std::string prompt = "Cliquer encore pour confirmer :";
  hidePointer();
  clearDeleteLabel();
  setColor(lightRed);
  outTextXY(instructionsX, deleteTextY, prompt);
  setColor(blue);
  showPointer();
  // The button of the first click is let go first: held, it would confirm.
  waitForRelease();
  bool confirmed = false;
  for (;;) {
    const bool click = waitForClick(false);
    if (input.lastKey == escKey) break;
    if (input.lastKey != noKey) continue;  // other keys do nothing
    confirmed = click && onDeleteButton(input.clickX, input.clickY);
    break;
  }
  // Nor does the answering click act again once the entry's wait goes on.
  if (input.lastKey == noKey) waitForRelease();
  input.lastKey = noKey;
  if (!confirmed) {
    hidePointer();
    clearDeleteLabel();
    setColor(blue);
    outTextXY(instructionsX, deleteTextY, "Cliquer pour supprimer cette position :");
    showPointer();
  }
  return confirmed;
}

bool tableIncomplete(EntryKind kind) {
  if (db.selectedBore.empty() && db.selectedShaft.empty()) return true;
  const DeviationTable& table = tableOf(kind);
  for (int k = 1; k <= sizeRangeCount; ++k) {
    if (isUndefinedDeviation(table.upper[k]) || isUndefinedDeviation(table.lower[k])) return true;
  }
  return false;
}

void entryLoop(EntryKind kind, CellColours& colours) {
  static const std::string incomplete = "Le tableau doit être complet."_cp;
  do {
    if (!waitForClick(false)) continue;
    const int x = input.clickX;
    const int y = input.clickY;
    if (onCloseButton(x, y)) {
      pressCloseButton();
      input.lastKey = escKey;
      setPointerPosition(x, y);
      showPointer();
    } else if (const int tab = tabAt(x, y, tabMaxY); tab != 0) {
      shell.nextTab = static_cast<ScreenId>(tab);
      input.lastKey = escKey;
    } else if (onStoreButton(x, y)) {
      if (tableIncomplete(kind)) {
        hidePointer();
        showMessage(messageX, messageY, incomplete, 1000);
        showPointer();
      } else if (const std::string refusal = tableRefusal(kind); !refusal.empty()) {
        hidePointer();
        showMessage(messageX, messageY, refusal, 1500);
        showPointer();
      } else {
        input.lastKey = escKey;
        // Another program may have taken the last record since the check
        // before the entry: nothing was written then, and this says why.
        if (storePosition() == WriteOutcome::full) {
          hidePointer();
          showMessage(messageX, messageY, "La base est pleine."_cp, 2000);
          showPointer();
        }
      }
    } else if (onDeleteButton(x, y)) {
      if (!deleteConfirmed()) continue;
      input.lastKey = escKey;
      if (!db.selectedBore.empty()) {
        deletePosition(db.selectedBore);
      } else if (!db.selectedShaft.empty()) {
        deletePosition(db.selectedShaft);
      }
    } else if (y > upperRowY1 && y < lowerRowY2 && x > firstValueX && x < gridRight) {
      cellRun(tableOf(kind), colours);
    }
  } while (input.lastKey != escKey);
}

}  // namespace

void installDatabaseHooks() {
  databaseHooks.hidePointer = hidePointer;
  databaseHooks.beforeWrite = showWritingIcon;
  databaseHooks.afterWrite = coverWritingIcon;
  databaseHooks.positionNotStored = showNotStored;
}

void keyboardEntry() {
  installDatabaseHooks();
  shell.nextTab = noScreen;
  db.selectedBore.clear();
  db.selectedShaft.clear();
  hidePointer();
  drawEntryGrid();

  const EntryKind kind = enterName();
  if (kind != EntryKind::none) {
    CellColours colours;
    loadEditedTable(kind, colours);
    drawControls();
    showPointer();
    entryLoop(kind, colours);
  }

  showPointer();
  if (shell.nextTab == 0) shell.nextTab = editorTab;
}

}  // namespace fw
