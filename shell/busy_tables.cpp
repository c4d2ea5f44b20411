// The wait for tables another program holds (a copy stopped in the middle of
// a store, a laptop suspended): past two seconds the screen says "Tables
// occupées par un autre poste..." in a box over the current screen, keeps
// taking input meanwhile (Esc and the window's close button end the run at
// once, writing nothing, since the wait holds no lock), and puts the screen
// back as it was when the tables are free again.
#include <optional>

#include "platform/fatal.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "tolerances/storage.h"

namespace fw {

namespace {

constexpr int boxX1 = 150, boxY1 = 222, boxX2 = 489, boxY2 = 257;  // the notice, pixels
constexpr int escapeKey = 27;

// What the notice covers and the drawing style it changes, for the way back.
struct Covered {
  Image pixels;
  int colour, fillColour, font, direction, charSize, posX, posY;
};
std::optional<Covered> covered;  // set while the notice is shown

void showBusyNotice() {
  if (!graphics.open || covered) return;
  hidePointer();
  covered = Covered{getImage(boxX1, boxY1, boxX2, boxY2),
                    graphics.colour,
                    graphics.fillColour,
                    graphics.font,
                    graphics.direction,
                    graphics.charSize,
                    graphics.posX,
                    graphics.posY};
  setFillStyle(1, white);
  bar(boxX1, boxY1, boxX2, boxY2);
  setColor(black);
  rectangle(boxX1, boxY1, boxX2, boxY2);
  rectangle(boxX1 + 2, boxY1 + 2, boxX2 - 2, boxY2 - 2);
  setColor(red);
  setTextStyle(smallFont, horizontalDir, 4);
  const std::string text = toCp437("Tables occupées par un autre poste...");
  outTextXY((boxX1 + boxX2 + 1 - textWidth(text)) / 2, (boxY1 + boxY2 + 1 - textHeight(text)) / 2,
            text);
  showPointer();
}

void hideBusyNotice() {
  if (!covered) return;
  hidePointer();
  putImage(boxX1, boxY1, covered->pixels);
  setColor(covered->colour);
  setFillStyle(1, covered->fillColour);
  setTextStyle(covered->font, covered->direction, covered->charSize);
  moveTo(covered->posX, covered->posY);
  covered.reset();
  showPointer();
}

// Keys typed while the tables are busy do nothing, but Esc (the close
// button) ends the run; the window redraws in the wait between two tries.
void pollWhileBusy() {
  while (keyPressed()) {
    if (readKey() == escapeKey) {
      if (graphics.open) closeGraphics();
      endProgram(0);
    }
  }
}

}  // namespace

void installBusyTablesNotice() {
  storage::lockWait.busy = showBusyNotice;
  storage::lockWait.free = hideBusyNotice;
  storage::lockWait.poll = pollWhileBusy;
}

}  // namespace fw
