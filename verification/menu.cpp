// The "VERIFIER" tab's menu: three buttons opening the clearance chart and the
// two calculators; every sub-screen comes back through here.
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "verification/screen_kit.h"
#include "verification/verification.h"
#include "widgets/widgets.h"

namespace fw {

using kit::fillBar;
using kit::text;

namespace {

struct MenuButton {
  int fieldY;          // drawField y; the field is (30, fieldY, 130, 20)
  int labelX, labelY;  // label position
  const char* label;   // UTF-8
};
constexpr MenuButton buttons[] = {
    {62, 37, 67, "   Vue d'ensemble"},
    {113, 40, 117, "Calcul d'un frettage"},
    {173, 40, 178, " Calcul d'un collage"},
};

void drawButtons() {
  setColor(darkGrey);
  for (const MenuButton& b : buttons) {
    drawField(30, b.fieldY, 130, 20, 1);
    fillBar(33, b.fieldY + 3, 159, b.fieldY + 20, lightCyan);
    text(b.labelX, b.labelY, darkGrey, b.label);
  }
}

// The button whose light cyan interior holds the click strictly: 1..3 or 0.
int buttonAt(int x, int y) {
  if (x <= 33 || x >= 159) return 0;
  for (int i = 0; i < 3; ++i) {
    const int top = buttons[i].fieldY + 3;
    if (y > top && y < top + 17) return i + 1;
  }
  return 0;
}

void openChart() {
  hidePointer();
  drawTabBar(32);
  overviewChart();
  fillBar(5, 380, 632, 472, white);
  showPointer();
  if (chart.chartLeftByEsc) {
    chart.chartLeftByEsc = false;
    shell.nextTab = verificationTab;
  }
  input.lastKey = escKey;  // the menu ends after its sub-screen
}

void openCalculator(void (*screen)()) {
  hidePointer();
  drawTabBar(31);
  screen();
  showPointer();
  input.lastKey = escKey;
}

}  // namespace

void verificationMenu() {
  hidePointer();
  drawButtons();
  showPointer();
  do {
    readButtonReleases(leftButton);
    // Esc opens the quit dialog; staying in the program keeps the menu.
    if (!waitForClick(true)) continue;
    const int x = input.clickX, y = input.clickY;
    switch (buttonAt(x, y)) {
      case 1:
        openChart();
        continue;
      case 2:
        openCalculator(shrinkFitScreen);
        continue;
      case 3:
        openCalculator(adhesiveScreen);
        continue;
      default:
        break;
    }
    if (const int tab = tabAt(x, y, 24); tab != 0) {
      shell.nextTab = static_cast<ScreenId>(tab);
      input.lastKey = escKey;
    } else if (onCloseButton(x, y)) {
      closeButtonAction();
      showPointer();
    }
  } while (input.lastKey != escKey);

  input.lastKey = noKey;
  hidePointer();
  fillBar(29, 60, 165, 200, lightGrey);
}

}  // namespace fw
