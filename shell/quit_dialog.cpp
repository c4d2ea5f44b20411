// The quit dialog: a modal box that ends the program or puts the screen back.
#include <cctype>
#include <new>
#include <optional>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

constexpr int boxLeft = 195, boxTop = 195, boxRight = 430, boxBottom = 255;

void fill(int x1, int y1, int x2, int y2, int colour) {
  setFillStyle(1, colour);
  bar(x1, y1, x2, y2);
}

void drawDialog() {
  fill(boxLeft, boxTop, boxRight, boxBottom, cyan);
  fill(200, 200, 425, 250, lightMagenta);
  setColor(white);
  moveTo(202, 202);
  drawStrokePath("221,000,046,270,221,180,046,090");
  moveTo(204, 204);
  drawStrokePath("217,000,042,270,217,180,042,090");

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
    outTextXY(piece.x, 222, piece.text);
  }

  // The green "continue" square with its light red rim.
  fill(202, 202, 212, 212, lightRed);
  fill(202, 202, 210, 210, lightGreen);
}

// The choice under a click, or '.' where a click does nothing.
char choiceAt(int x, int y) {
  if (y >= 219 && y <= 232) {
    if (x >= 215 && x <= 227) return 'Q';
    if (x >= 319 && x <= 331) return 'C';
  }
  if (x >= 203 && x <= 209 && y >= 203 && y <= 210) return 'C';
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
    delayMs(200);
  }
  setPointerShape(pointerShape());
  setPointerRange(boxLeft, boxTop, boxRight, boxBottom);
  setPointerPosition(260, 240);
  showPointer();

  // The dialog polls the pointer and the keys alone: no clock, no screen saver.
  char choice = '.';
  const auto readChoiceKey = [&] {
    if (!keyPressed()) return;
    const int code = readKey();
    // An extended key is 0 and its scan code; neither half is a choice
    // (PgDn's code is that of "Q", F9's that of "C").
    if (code == 0) {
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
  putImage(604, 6, closeButtonImage());
  delayMs(300);
  saved.reset();
  setPointerRange(1, 1, 630, 448);
  setPointerPosition(entryX, entryY);
  showPointer();
}

}  // namespace fw
