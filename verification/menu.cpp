// The "VERIFIER" tab's menu: three buttons opening the clearance chart and the
// two calculators, and a fourth beside them opening the complete shrink-fit
// check; every sub-screen comes back through here.
#include <cstddef>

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

// ---- Layout (pixels) ----------------------------------------------------

// The buttons: fields 130 x 20 at x 30, their light cyan insides from x 33 to
// 159 and from 3 rows below the field's top, 17 rows high.
constexpr int buttonX = 30;
constexpr int buttonWidth = 130;
constexpr int buttonHeight = 20;
constexpr int insideX1 = 33;
constexpr int insideX2 = 159;
constexpr int insideTop = 3;                           // below the field's y
constexpr int insideHeight = 17;                       // a click counts strictly inside
constexpr kit::Area menuArea{29, 60, 165, 200};        // painted over when the menu ends
constexpr kit::Area belowWorkspace{5, 380, 632, 472};  // the chart's pickers reach down here
// drawTabBar's kind for the calculators: the workspace as tall as the
// keyboard entry's (to y 379).
constexpr int calculatorWorkspace = keyboardEntryScreen;
constexpr int tabMaxY = 24;  // the row tabAt is asked about

struct MenuButton {
  int fieldY;          // drawField y; the field is (buttonX, fieldY, buttonWidth, buttonHeight)
  int labelX, labelY;  // label position
  const char* label;   // UTF-8
};
constexpr MenuButton buttons[] = {
    {62, 37, 67, "   Vue d'ensemble"},
    {113, 40, 117, "Calcul d'un frettage"},
    {173, 40, 178, " Calcul d'un collage"},
};
// The complete shrink-fit check's button, on the simplified one's row to its
// right: a field of its own width, its inside and the area cleared with it.
constexpr int completeX = 175;
constexpr int completeWidth = 200;
constexpr int completeInsideX1 = completeX + 3;
constexpr int completeInsideX2 = completeX + completeWidth - 1;
constexpr int completeLabelX = 185;
constexpr std::size_t completeRow = 1;  // the row of buttons[1]
constexpr const char* completeLabel = "Frettage : vérification complète";

void drawButtons() {
  setColor(darkGrey);
  for (const MenuButton& b : buttons) {
    kit::field({buttonX, b.fieldY, buttonWidth, buttonHeight});
    fillBar(insideX1, b.fieldY + insideTop, insideX2, b.fieldY + buttonHeight, lightCyan);
    text(b.labelX, b.labelY, darkGrey, b.label);
  }
  const MenuButton& beside = buttons[completeRow];
  kit::field({completeX, beside.fieldY, completeWidth, buttonHeight});
  fillBar(completeInsideX1, beside.fieldY + insideTop, completeInsideX2,
          beside.fieldY + buttonHeight, lightCyan);
  text(completeLabelX, beside.labelY, darkGrey, completeLabel);
}

// Whether the complete check's light cyan inside holds the click strictly.
bool onCompleteButton(int x, int y) {
  const int top = buttons[completeRow].fieldY + insideTop;
  return x > completeInsideX1 && x < completeInsideX2 && y > top && y < top + insideHeight;
}

// The button whose light cyan interior holds the click strictly: 1..3 or 0.
int buttonAt(int x, int y) {
  if (x <= insideX1 || x >= insideX2) return 0;
  for (int i = 0; i < 3; ++i) {
    const int top = buttons[i].fieldY + insideTop;
    if (y > top && y < top + insideHeight) return i + 1;
  }
  return 0;
}

void openChart() {
  hidePointer();
  drawTabBar(chartPanel);
  overviewChart();
  fillBar(belowWorkspace, white);
  showPointer();
  if (chart.chartLeftByEsc) {
    chart.chartLeftByEsc = false;
    shell.nextTab = verificationTab;
  }
  input.lastKey = escKey;  // the menu ends after its sub-screen
}

// The complete check in the taller panel, cleared below as after the chart.
void openCompleteShrinkFit() {
  hidePointer();
  drawTabBar(chartPanel);
  completeShrinkFitScreen();
  fillBar(belowWorkspace, white);
  showPointer();
  input.lastKey = escKey;
}

void openCalculator(void (*screen)()) {
  hidePointer();
  drawTabBar(calculatorWorkspace);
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
    if (onCompleteButton(x, y)) {
      openCompleteShrinkFit();
      continue;
    }
    if (const int tab = tabAt(x, y, tabMaxY); tab != 0) {
      shell.nextTab = static_cast<ScreenId>(tab);
      input.lastKey = escKey;
    } else if (onCloseButton(x, y)) {
      closeButtonAction();
      showPointer();
    }
  } while (input.lastKey != escKey);

  input.lastKey = noKey;
  hidePointer();
  fillBar(menuArea, lightGrey);
  // The field's edges reach two pixels around it.
  const int fieldY = buttons[completeRow].fieldY;
  fillBar(completeX - 2, fieldY - 2, completeX + completeWidth + 2, fieldY + buttonHeight + 2,
          lightGrey);
}

}  // namespace fw
