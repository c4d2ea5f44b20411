// The quit dialog: a modal box that ends the program or puts the screen back.
#include <cctype>
#include <new>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

// The dialog's layout, pixels.
constexpr int boxLeft = 195, boxTop = 195, boxRight = 430, boxBottom = 255;  // shadow, saved
struct Box {
  int left, top, right, bottom;
};
constexpr Box face{200, 200, 425, 250};          // the light magenta face
constexpr int outerRimX = 202, innerRimX = 204;  // white double rim, drawn from (x, x)
constexpr std::string_view outerRim = "221,000,046,270,221,180,046,090";
constexpr std::string_view innerRim = "217,000,042,270,217,180,042,090";
constexpr int textY = 222;                         // the line "<Q>uitter ou <C>ontinuer ?"
constexpr Box continueRim{202, 202, 212, 212};     // the green square's light red rim
constexpr Box continueSquare{202, 202, 210, 210};  // the green "continue" square
// Click zones (edges included): the Q and C letters, and the green square.
constexpr int letterTop = 219, letterBottom = 232;
constexpr int quitLeft = 215, quitRight = 227;
constexpr int continueLeft = 319, continueRight = 331;
constexpr Box continueZone{203, 203, 209, 210};
constexpr int entryPointerX = 260, entryPointerY = 240;  // the pointer when the box opens
constexpr int keyDebounceMs = 200;                       // after discarding a key already typed
constexpr int closeDelayMs = 300;                        // after the box is removed
// The pointer's range after the dialog: the screens' usual range.
constexpr Box screensRange{1, 1, 630, 448};

void fill(const Box& box, int colour) {
  setFillStyle(1, colour);
  bar(box.left, box.top, box.right, box.bottom);
}

void drawDialog() {
  fill({boxLeft, boxTop, boxRight, boxBottom}, cyan);
  fill(face, lightMagenta);
  setColor(white);
  moveTo(outerRimX, outerRimX);
  drawStrokePath(outerRim);
  moveTo(innerRimX, innerRimX);
  drawStrokePath(innerRim);

  setTextStyle(bitmapFont, horizontalDir, 1);
  struct Piece {
    int x;
    int colour;
    const char* text;
  };
  static constexpr Piece pieces[] = {
      {210, lightGreen, "<"}, {218, yellow, "Q"},
      {226, lightGreen, ">"}, {234, darkGrey, "uitter ou "},
      {314, lightGreen, "<"}, {322, yellow, "C"},
      {330, lightGreen, ">"}, {338, darkGrey, "ontinuer ?"},
  };
  for (const Piece& piece : pieces) {
    setColor(piece.colour);
    outTextXY(piece.x, textY, piece.text);
  }

  fill(continueRim, lightRed);
  fill(continueSquare, lightGreen);
}

// The choice under a click, or '.' where a click does nothing.
char choiceAt(int x, int y) {
  if (y >= letterTop && y <= letterBottom) {
    if (x >= quitLeft && x <= quitRight) return 'Q';
    if (x >= continueLeft && x <= continueRight) return 'C';
  }
  if (x >= continueZone.left && x <= continueZone.right && y >= continueZone.top &&
      y <= continueZone.bottom)
    return 'C';
  return '.';
}

}  // namespace

void quitDialog() {
  int buttons = 0, entryX = 0, entryY = 0;
  readPointer(buttons, entryX, entryY);
  hidePointer();

  // The save is ordinary memory; without it the box is drawn all the same.
  std::optional<Image> saved;
  try {
    saved = getImage(boxLeft, boxTop, boxRight, boxBottom);
  } catch (const std::bad_alloc&) {
    saved.reset();
  }
  drawDialog();

  if (keyPressed()) {
    (void)readKey();
    delayMs(keyDebounceMs);
  }
  setPointerShape(pointerShape());
  setPointerRange(boxLeft, boxTop, boxRight, boxBottom);
  setPointerPosition(entryPointerX, entryPointerY);
  showPointer();

  // The dialog polls the pointer and the keys alone: no clock, no screen saver.
  char choice = '.';
  const auto readChoiceKey = [&] {
    if (!keyPressed()) return;
    const int code = readKey();
    // An extended key is 0 and its scan code; neither half is a choice
    // (PgDn's code is that of "Q", F9's that of "C").
    if (code == extendedKey) {
      (void)readKey();
      return;
    }
    choice = static_cast<char>(std::toupper(code & 0xFF));
    input.buttons = 1;
  };
  for (;;) {
    choice = '.';
    pollUntilButton(pollPointer, readChoiceKey);
    if (choice != '.') input.buttons = 0;
    if (choice == escKey) choice = 'Q';
    if (choice == 'Q' || choice == 'C') break;
    if (input.buttons == 1) {
      choice = choiceAt(input.x, input.y);
      if (choice != '.') break;
    }
  }

  if (choice == 'Q') exitProgram();

  hidePointer();
  setTextStyle(smallFont, horizontalDir, 4);
  if (saved) putImage(boxLeft, boxTop, *saved);
  // The callers' clearClock reaches into the close button (13 blocks of 5
  // pixels from x 540 end at 604, its outline); the button is part of every
  // screen.
  putImage(closeButtonX, closeButtonY, closeButtonImage());
  delayMs(closeDelayMs);
  saved.reset();
  setPointerRange(screensRange.left, screensRange.top, screensRange.right, screensRange.bottom);
  setPointerPosition(entryX, entryY);
  showPointer();
}

}  // namespace fw
