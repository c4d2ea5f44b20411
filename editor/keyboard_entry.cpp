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

// The screen's part of a store or a delete, called by the database code.
void showWritingIcon() {
  putImage(560, 35, writingIcon());
}
void coverWritingIcon() {
  setFillStyle(1, lightGrey);
  bar(560, 35, 592, 68);
  showPointer();
}
void showNotStored() {
  static const std::string notStored = "Cette position n'est pas mémorisée."_cp;
  hidePointer();
  setColor(lightRed);
  outTextXY(400, 200, notStored);
  delayMs(1000);
  setColor(lightGrey);
  outTextXY(400, 200, notStored);
  showPointer();
}

DeviationTable& tableOf(EntryKind kind) {
  return kind == EntryKind::bore ? db.boreTable : db.shaftTable;
}

void drawEntryGrid() {
  setFillStyle(1, lightCyan);
  bar(11, 91, 54, 156);
  bar(11, 91, 625, 112);
  drawGridLines(90, 3);
  drawRangeHeadings(60);
  outTextXY(42, 50, "Entrer au clavier la position de la tolérance et la qualité ( Ex: H7 )"_cp);
  setColor(lightRed);
  rectangle(10, 90, 54, 112);
  // The frame keeps a pixel row clear above the accents of the text at y 50.
  rectangle(32, 48, 452, 62);
  backend().boundaryDrawn({32, 48, 452, 62}, {34, 50, 450, 60});
  line(32, 62, 32, 90);
  line(32, 90, 37, 85);
  line(32, 90, 27, 85);
  setColor(blue);
}

void showMessage(int x, int y, const std::string& text, int ms) {
  flashMessage(x, y, {text}, ms, lightGrey);
}

// Erases a name as the text field drew it, one character after the other:
// the same pixels as the whole name drawn at once.
void eraseTypedName(const std::string& name) {
  setColor(lightCyan);
  outTextXY(20, 95, name);
  setColor(blue);
}

// Asks for the name until one is accepted; none when the field is left with Esc.
EntryKind enterName() {
  static const std::string inputError = "erreur d'entrée"_cp;
  for (;;) {
    editTextField(20, 90, lightCyan, 4);
    if (textEntry.entryCancelled) return EntryKind::none;
    const std::string name = textEntry.enteredText;
    if (isAcceptedPositionName(name)) {
      setColor(blue);
      if (name.front() >= 'A' && name.front() <= 'Z') {
        db.selectedBore = name;
        outTextXY(27, 117, "ES");
        outTextXY(27, 139, "EI");
        return EntryKind::bore;
      }
      db.selectedShaft = name;
      outTextXY(27, 117, "es");
      outTextXY(27, 139, "ei");
      return EntryKind::shaft;
    }
    hidePointer();
    showMessage(20, 170, inputError, 750);
    eraseTypedName(name);
  }
}

// Colour of the value shown in each cell, so that a cell can be drawn again as
// it was: 13 for a value read from the files, 1 for a typed one.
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
    outTextXY(deviationTextX(k, upper), 117, upper);
    const std::string lower = formatReal(table.lower[k]);
    outTextXY(deviationTextX(k, lower), 139, lower);
  }
  setColor(blue);
}

void drawControls() {
  setColor(blue);
  rectangle(10, 90, 54, 112);
  outTextXY(20, 200, "Cliquer pour enregistrer ces valeurs :");
  drawButton(245, 195, 65, 248, 309, 255, " Valider", lightRed);
  setColor(blue);
  outTextXY(20, 170, "Cliquer pour supprimer cette position :");
  drawButton(245, 165, 65, 248, 309, 253, "Supprimer", lightRed);
  setColor(blue);
  outTextXY(320, 160, "Cliquer pour sélectionner une case,"_cp);
  outTextXY(320, 170, "Entrer la valeur au clavier et valider.");
  outTextXY(320, 180, "Echap pour quitter la routine de saisie.");
}

// Draws the value a cell holds over whatever the field left there; an empty
// cell (undefinedDeviation) stays blank.
void redrawCell(int column, int fieldY, double value, int colour) {
  setFillStyle(1, lightGrey);
  bar(44 * column + 55, fieldY + 1, 44 * column + 97, fieldY + 21);
  if (!isUndefinedDeviation(value)) {
    const std::string text = formatReal(value);
    setColor(colour);
    outTextXY(deviationTextX(column + 1, text), fieldY + 5, text);
  }
  setColor(blue);
}

// Edits one cell of a row through the text field; false when it was left with Esc.
bool editCell(DeviationTable& table, CellColours& colours, bool upperRow) {
  const int column = (input.clickX - 54) / 44;
  const int fieldY = upperRow ? 112 : 134;
  textEntry.cellColumn = column;
  hidePointer();
  editTextField(44 * column + 56, fieldY, lightGrey, 5);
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
    if (input.clickY > 112 && input.clickY <= 135) goOn = editCell(table, colours, true);
    if (goOn && input.clickY > 135 && input.clickY < 156) goOn = editCell(table, colours, false);
    if (input.clickX >= 626) goOn = false;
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
  bar(14, 167, 243, 183);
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
  outTextXY(20, 170, prompt);
  setColor(blue);
  showPointer();
  // The button of the first click is let go first: held, it would confirm.
  waitForRelease();
  bool confirmed = false;
  for (;;) {
    const bool click = waitForClick(false);
    if (input.lastKey == escKey) break;
    if (input.lastKey != noKey) continue;  // other keys do nothing
    confirmed = click && input.clickY > 168 && input.clickY < 185 && input.clickX > 248 &&
                input.clickX < 309;
    break;
  }
  // Nor does the answering click act again once the entry's wait goes on.
  if (input.lastKey == noKey) waitForRelease();
  input.lastKey = noKey;
  if (!confirmed) {
    hidePointer();
    clearDeleteLabel();
    setColor(blue);
    outTextXY(20, 170, "Cliquer pour supprimer cette position :");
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
      hidePointer();
      putImage(604, 6, closeButtonPressedImage());
      delayMs(80);
      putImage(604, 6, closeButtonImage());
      input.lastKey = escKey;
      setPointerPosition(x, y);
      showPointer();
    } else if (const int tab = tabAt(x, y, 25); tab != 0) {
      shell.nextTab = static_cast<ScreenId>(tab);
      input.lastKey = escKey;
    } else if (y > 198 && y < 215 && x > 248 && x < 309) {
      if (tableIncomplete(kind)) {
        hidePointer();
        showMessage(400, 200, incomplete, 1000);
        showPointer();
      } else if (const std::string refusal = tableRefusal(kind); !refusal.empty()) {
        hidePointer();
        showMessage(400, 200, refusal, 1500);
        showPointer();
      } else {
        input.lastKey = escKey;
        // Another program may have taken the last record since the check
        // before the entry: nothing was written then, and this says why.
        if (storePosition() == WriteOutcome::full) {
          hidePointer();
          showMessage(400, 200, "La base est pleine."_cp, 2000);
          showPointer();
        }
      }
    } else if (y > 168 && y < 185 && x > 248 && x < 309) {
      if (!deleteConfirmed()) continue;
      input.lastKey = escKey;
      if (!db.selectedBore.empty()) {
        deletePosition(db.selectedBore);
      } else if (!db.selectedShaft.empty()) {
        deletePosition(db.selectedShaft);
      }
    } else if (y > 112 && y < 156 && x > 54 && x < 626) {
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
