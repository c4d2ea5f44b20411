// Drawing shorthands and the polling loop of the calculator screens.
#include "verification/screen_kit.h"

#include <string>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw::kit {

SpinStepper spinRepeat;

void fillBar(int x1, int y1, int x2, int y2, int colour) {
  setFillStyle(1, colour);
  bar(x1, y1, x2, y2);
}

void fillBar(const Area& area, int colour) {
  fillBar(area.x1, area.y1, area.x2, area.y2, colour);
}

void field(const Box& box) {
  drawField(box.x, box.y, box.w, box.h);
}

void frame(const Box& box) {
  drawFrame(box.x, box.y, box.w, box.h);
}

void text(int x, int y, int colour, std::string_view utf8) {
  setColor(colour);
  outTextXY(x, y, toCp437(utf8));
}

void writeLabels(std::span<const Label> labels) {
  for (const Label& label : labels) text(label.x, label.y, label.colour, label.utf8);
}

void stroke(int x, int y, std::string_view path) {
  moveTo(x, y);
  drawStrokePath(path);
}

// The shared decimals setting must be in place before formatReal runs. The width is measured
// without the sign, so withMinus pushes the digits right by the width of "-". Nothing is cleared
// here: the caller repaints the field first.
void resultText(double value, int decimals, int y, bool withMinus) {
  resultFormat.resultDecimals = decimals;
  const std::string shown = fitResultText(formatReal(value));
  const int x = resultTextX(textWidth(shown));
  setColor(darkGrey);
  outTextXY(x, y, withMinus ? "-" + shown : shown);
}

void clearInput(const InputPlace& place) {
  fillBar(place.x1, place.y1, place.x2, place.y2, white);
}

void writeInput(const InputPlace& place, const std::string& value) {
  text(place.textX, place.textY, darkGrey, value);
}

void rewriteInput(const InputPlace& place, const std::string& value) {
  clearInput(place);
  writeInput(place, value);
}

namespace {

// ---- Layout (pixels) ----------------------------------------------------

constexpr Area workspace{10, 30, 627, 374};  // painted over when a calculator ends
constexpr int tabMaxY = 24;                  // the row tabAt is asked about
constexpr int leftColumnX = 195;
constexpr int rightColumnX = 595;
constexpr int leftRows[] = {94, 154, 214, 274, 334};  // codes 1..10
constexpr int rightRows[] = {34, 94, 154};            // codes 19..24

}  // namespace

// A positive cell is the upper one. Left row 214 (i = 2) gives 5 or 6, right row 94 (i = 1) gives
// 21 or 22; 0 means no button was hit.
int spinCodeAt(int x, int y) {
  for (int i = 0; i < 5; ++i) {
    const int cell = spinCellAt(leftColumnX, leftRows[i], x, y);
    if (cell != 0) return 2 * i + (cell > 0 ? 1 : 2);
  }
  for (int i = 0; i < 3; ++i) {
    const int cell = spinCellAt(rightColumnX, rightRows[i], x, y);
    if (cell != 0) return 19 + 2 * i + (cell > 0 ? 0 : 1);
  }
  return 0;
}

int spinButtonX(int code) {
  return code >= 19 ? rightColumnX : leftColumnX;
}

// Integer division undoes spinCodeAt: 5 and 6 both give index 2, so y 214. The code must be in
// 1..10 or 19..24; 11..18 would index past leftRows.
int spinButtonY(int code) {
  return code >= 19 ? rightRows[(code - 19) / 2] : leftRows[(code - 1) / 2];
}

void animateStep(int code, SpinInput which) {
  animateSpinStep(spinRepeat, spinButtonX(code), spinButtonY(code), spinUp(code), speedUpOf(which));
}

bool leaveOnTabOrClose(int x, int y) {
  if (const int tab = tabAt(x, y, tabMaxY); tab != 0) {
    shell.nextTab = static_cast<ScreenId>(tab);
  } else if (onCloseButton(x, y)) {
    pressCloseButton();
    shell.nextTab = verificationTab;
  } else {
    return false;
  }
  input.lastKey = escKey;
  return true;
}

void runCalculatorLoop(const CalculatorHooks& hooks) {
  spinRepeat = {};
  // A step whose button release has not been seen yet. The release usually
  // falls within the step's animation; when it falls between two steps, the
  // wait sees the button up and recalculates then, so the results never stay
  // behind the inputs.
  int pendingCode = 0;
  auto settle = [&] {
    spinRepeat = {};
    const int code = pendingCode;
    pendingCode = 0;
    hooks.released(code);
  };

  do {
    readButtonReleases(leftButton);
    const bool click = waitForClick(false, [&] {
      if (pendingCode != 0 && input.lastKey == noKey && (input.buttons & 1) == 0) {
        hidePointer();
        settle();
        showPointer();
      }
    });
    const int x = input.clickX;
    const int y = input.clickY;
    if (input.lastKey == escKey) {
      clearClock();
      shell.nextTab = verificationTab;
    }
    if (!click) continue;

    if (const int code = spinCodeAt(x, y); code != 0) {
      if (pendingCode != 0 && pendingCode != code) settle();
      if (hooks.step(code)) {
        if (readButtonReleases(leftButton) > 0) {
          pendingCode = code;
          settle();
        } else {
          pendingCode = code;
        }
      }
      showPointer();
    } else {
      leaveOnTabOrClose(x, y);
    }
  } while (input.lastKey != escKey);

  hidePointer();
  fillBar(workspace, lightGrey);
  showPointer();
  setColor(darkGrey);
}

}  // namespace fw::kit
