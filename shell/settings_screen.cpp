// The fifth tab: the screen-saver delay with its spin button, and the about box.
#include <string>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

constexpr int spinX = 195, spinY = 63;
constexpr int minDelay = 2, maxDelay = 299;

void fillBar(int x1, int y1, int x2, int y2, int colour) {
  setFillStyle(1, colour);
  bar(x1, y1, x2, y2);
}

void writeDelay(int seconds) {
  setColor(darkGrey);
  outTextXY(150, 68, std::to_string(seconds));
}

// Under the "à propos de " box, with the credits, when the tables in use were
// changed and a newer shipped set exists.
void drawTablesNotice() {
  static const std::string lines[] = {
      "Tables livrées plus récentes"_cp,
      "disponibles ; les vôtres sont"_cp,
      "gardées (--reset-tables)."_cp,
  };
  drawFrame(17, 160, 195, 50);
  fillBar(20, 163, 209, 207, lightCyan);
  setColor(lightRed);
  int y = 167;
  for (const std::string& text : lines) {
    outTextXY(30, y, text);
    y += 12;
  }
  setColor(darkGrey);
}

void drawCredits() {
  static const std::string lines[] = {
      toCp437("fitwright " FITWRIGHT_VERSION ", aide à la conception"),  //
      "Calcul des ajustements ISO 286"_cp,                               //
      "Ecarts : tables ISO 286-2"_cp,                                    //
      "Paliers ISO fins sauf plage modifiée"_cp,  // a typed value: its whole range
      "Logiciel libre, licence MIT"_cp,           //
  };
  hidePointer();
  drawFrame(300, 113, 240, 95);
  fillBar(303, 116, 539, 207, lightCyan);
  setColor(darkGrey);
  int y = 125;
  for (const std::string& text : lines) {
    outTextXY(320, y, text);
    y += 15;
  }
  if (tablesNotice.newerShipped) drawTablesNotice();
  showPointer();
}

}  // namespace

void settingsScreen() {
  int shown = idle.idleThreshold;
  clearIdleTimer();
  SpinStepper stepper;
  bool creditsShown = false;

  hidePointer();
  setTextStyle(smallFont, horizontalDir, 4);
  drawFrame(17, 54, 195, 35);
  drawField(130, 62, 60, 20, 1);
  writeDelay(shown);
  setColor(darkGrey);
  outTextXY(35, 65, "Economiseur");
  outTextXY(30, 75, "(0 < t < 300 s)");
  drawFrame(17, 114, 195, 35);
  setColor(darkGrey);
  outTextXY(80, 125, "à propos de "_cp);
  putImage(spinX, spinY, spinButtonImage());
  showPointer();

  // A step shows its value at once and puts it in effect when the button is
  // let go: during the step itself, or while the next wait polls.
  bool stepPending = false;
  const auto commitOnRelease = [&] {
    if (!stepPending || readButtonReleases(leftButton) == 0) return;
    if (idle.idleThreshold != shown) saveScreensaverDelay(shown);
    idle.idleThreshold = static_cast<std::int16_t>(shown);
    stepper = SpinStepper{};
    stepPending = false;
  };

  for (;;) {
    commitOnRelease();
    (void)readButtonReleases(leftButton);
    if (!waitForClick(true, [&] {
          if (input.buttons == 0) commitOnRelease();
        }))
      continue;
    const int x = input.clickX, y = input.clickY;

    if (const int cell = spinCellAt(spinX, spinY, x, y); cell != 0) {
      const bool upCell = cell > 0;
      animateSpinStep(stepper, spinX, spinY, upCell);
      fillBar(135, 65, 185, 78, white);
      shown += upCell ? 1 : -1;
      if (shown > maxDelay) shown = minDelay;
      if (shown < minDelay) shown = maxDelay;
      writeDelay(shown);
      stepPending = true;
      commitOnRelease();
      showPointer();
      continue;
    }
    if (x >= 18 && x <= 211 && y >= 115 && y <= 148) {
      if (!creditsShown) drawCredits();
      creditsShown = true;
      continue;
    }
    if (const ScreenId tab = tabAt(x, y, 24); tab != noScreen) {
      shell.nextTab = tab;
      break;
    }
    if (onCloseButton(x, y)) closeButtonAction();
  }

  hidePointer();
  fillBar(135, 65, 185, 78, white);
  input.lastKey = noKey;
}

}  // namespace fw
