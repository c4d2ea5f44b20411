// The one-line text entry field of the table editor: a position name (every
// character a stored name may hold, one without a code page 437 form refused
// by name) or a deviation value.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw {

TextEntry textEntry;

namespace {

constexpr int cellTextRight = 42;  // pixels from a cell's text base to the right end of its values
constexpr int nameModeLength = 4;  // the maximum length that selects name mode
constexpr int upperCellY = 112;    // field y of the upper deviation row
constexpr int lowerCellY = 134;    // field y of the lower deviation row
constexpr int blinkMs = 50;        // each half of the cursor's blink
constexpr int messageMs = 750;     // the length message stays this long
// The length message's line, left of the "Supprimer" button at x = 245.
constexpr int messageX1 = 14;
constexpr int messageY1 = 167;
constexpr int messageX2 = 243;
constexpr int messageY2 = 183;
constexpr int messageCountX = 20, messageTextX = 32, messageTextY = 170;  // "6 caractères maxi"
// The table editor's cells: columns cellPitch apart, column 0's text base at
// firstCellTextX; a click below lowerRowClickTop is on the lower row.
constexpr int cellPitch = 44;
constexpr int firstCellTextX = 53;
constexpr int lowerRowClickTop = 135;
constexpr int upperRowClickRise = 20;          // from a lower-row click to the upper row's
constexpr int nextRowDrop = 40;                // from a field's y to the click or pointer below it
constexpr int textDrop = 5;                    // from a field's y to its text and cursor
constexpr int glyphTop = 2, glyphBottom = 15;  // a character's rows below a field's y
const std::string undefinedText = "-0.01";

using KeyTable = std::array<std::string, keyTableLast - keyTableFirst + 1>;

KeyTable buildKeyTable() {
  KeyTable table;
  for (int code = keyTableFirst; code <= keyTableLast; ++code) {
    char c = static_cast<char>(code);
    if (code == '{') c = '[';
    if (code == '}') c = ']';
    if (code == 127 || code == 152) c = ' ';
    table[static_cast<std::size_t>(code - keyTableFirst)] = std::string(1, c);
  }
  return table;
}

bool isDigit(int key) {
  return key >= '0' && key <= '9';
}

// Name mode takes every character a stored name may hold: the printable
// code page 437 characters, accented letters and signs included.
bool accepted(int key, bool nameMode) {
  if (key == enterKey || key == backspaceKey) return true;
  if (nameMode) return key >= ' ' && key <= 255 && key != 127;
  return isDigit(key) || key == '-' || key == '.';
}

// The code point of one UTF-8 character.
std::uint32_t codePointOf(std::string_view utf8) {
  if (utf8.empty()) return 0;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  std::uint32_t code = utf8.size() == 1 ? lead : lead & (0x7F >> utf8.size());
  for (std::size_t i = 1; i < utf8.size(); ++i)
    code = (code << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  return code;
}

// Draws a character that code page 437 has no form for at (x, y): the euro
// sign as a "C" crossed by two bars, any other one as its number ("U+0152").
void drawForeignCharacter(int x, int y, std::string_view utf8) {
  if (utf8 == "€") {
    outTextXY(x, y, "C");
    line(x - 1, y + 3, x + 3, y + 3);
    line(x - 1, y + 5, x + 3, y + 5);
    return;
  }
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(codePointOf(utf8)));
  outTextXY(x, y, number);
}

void fill(int colour, int x1, int y1, int x2, int y2) {
  setFillStyle(1, colour);
  bar(x1, y1, x2, y2);
}

// The area a value field clears before its first character and at the end.
void clearValueArea(int x, int y) {
  fill(lightGrey, x - 1, y + 1, x + 41, y + 21);
}

// Shows a message in light red for messageMs on the line of the entry
// screen's "Cliquer pour supprimer cette position :" label; the pixels under
// it come back afterwards.
template <typename Draw>
void showOnMessageLine(Draw draw) {
  const Image under = getImage(messageX1, messageY1, messageX2, messageY2);
  fill(lightGrey, messageX1, messageY1, messageX2, messageY2);
  setColor(lightRed);
  draw();
  delayMs(messageMs);
  putImage(messageX1, messageY1, under);
  setColor(blue);
}

void drawCursor(int x, int y, int colour) {
  setColor(colour);
  outTextXY(x, y, "│"_cp);
}

// The cell's current value as the text an empty Enter brings back.
std::string currentCellText(int y) {
  if (db.selectedBore.empty() && db.selectedShaft.empty()) return {};
  if (y != upperCellY && y != lowerCellY) return undefinedText;
  // The column is outside input: keep the index inside the table.
  const std::size_t index = static_cast<std::size_t>(std::clamp(textEntry.cellColumn, 0, 12) + 1);
  double value = 0;
  if (!db.selectedBore.empty()) {
    value = y == upperCellY ? db.boreTable.upper[index] : db.boreTable.lower[index];
  }
  if (!db.selectedShaft.empty()) {
    value = y == upperCellY ? db.shaftTable.upper[index] : db.shaftTable.lower[index];
  }
  return formatReal(value);
}

}  // namespace

const KeyTable& keyTable() {
  static const KeyTable table = buildKeyTable();
  return table;
}

std::string translateKey(int code) {
  if (code < keyTableFirst || code > keyTableLast) return {};
  return keyTable()[static_cast<std::size_t>(code - keyTableFirst)];
}

void editTextField(int x, int y, int fieldColour, int maxLength) {
  maxLength = std::clamp(maxLength, 1, 6);
  const bool nameMode = maxLength == nameModeLength;
  textEntry.entryCancelled = false;
  std::string text;
  input.lastKey = noKey;
  setColor(blue);
  // The cursor stands after the text typed so far, the characters drawn one by one.
  const auto cursorX = [&] { return x + textWidth(text); };
  // Takes the last character off the text and erases it.
  const auto dropLast = [&] {
    if (text.empty()) return;
    const int width = textWidth(text.substr(text.size() - 1));
    text.pop_back();
    fill(fieldColour, cursorX(), y + glyphTop, cursorX() + width, y + glyphBottom);
  };

  bool done = false;
  while (!done) {
    moveTo(cursorX(), y + textDrop);
    // Wait for a key the mode accepts, blinking the bar meanwhile.
    int key = 0;
    for (;;) {
      drawCursor(cursorX(), y + textDrop, blue);
      delayMs(blinkMs);
      drawCursor(cursorX(), y + textDrop, fieldColour);
      delayMs(blinkMs);
      setColor(blue);
      if (!keyPressed()) continue;
      key = readKey();
      // A decimal comma is the decimal point: the field shows what is stored.
      if (key == ',' && !nameMode) key = '.';
      if (key != escKey && key != enterKey && text.empty() && !nameMode) clearValueArea(x, y);
      if (key == extendedKey) {
        readKey();  // the extended key's scan code: ignored
        continue;
      }
      if (key == escKey || accepted(key, nameMode)) break;
      if (key == foreignCharacterKey && nameMode) break;
    }
    if (key == escKey) {
      textEntry.entryCancelled = true;
      break;
    }
    if (key == foreignCharacterKey) {
      // A character no name can hold is refused by name, never dropped unseen.
      showOnMessageLine([] {
        static const std::string refusal = "caractère non permis : "_cp;
        outTextXY(messageCountX, messageTextY, refusal);
        drawForeignCharacter(messageCountX + textWidth(refusal), messageTextY,
                             keyboard.lastForeignText);
      });
      continue;
    }
    if (key == backspaceKey) {
      dropLast();
      setColor(blue);
    } else if (nameMode && key != enterKey) {
      // A name holds the character typed, as it is stored and shown.
      const std::string typed(1, static_cast<char>(key));
      outText(typed);
      text += typed;
    } else {
      const std::string typed = translateKey(key);  // empty for Enter
      if (!typed.empty()) {
        outText(typed);
        text += typed;
      }
    }
    if (static_cast<int>(text.size()) > maxLength) {
      showOnMessageLine([&] {
        outTextXY(messageCountX, messageTextY, std::to_string(maxLength));
        outTextXY(messageTextX, messageTextY, "caractères maxi"_cp);
      });
      dropLast();
    }
    if (key == enterKey) {
      if (!nameMode && text.empty()) text = currentCellText(y);
      done = true;
    }
  }

  if (!textEntry.entryCancelled) {
    textEntry.enteredText = text.substr(0, 6);
    if (!nameMode) {
      clearValueArea(x, y);
      if (text != undefinedText) {
        setColor(blue);
        outTextXY(
            cellPitch * textEntry.cellColumn + firstCellTextX + cellTextRight - textWidth(text),
            y + textDrop, text);
      }
      // On to the next cell: from a lower cell to the upper cell of the next
      // column, from an upper cell to the lower cell below it.
      if (input.clickY > lowerRowClickTop) {
        input.clickX = static_cast<std::int16_t>(input.clickX + cellPitch);
        input.clickY = static_cast<std::int16_t>(input.clickY - upperRowClickRise);
      } else {
        input.clickY = static_cast<std::int16_t>(y + nextRowDrop);
      }
    } else {
      setPointerPosition(x + cellPitch, y + nextRowDrop);
    }
  }
  input.lastKey = noKey;
}

}  // namespace fw
