// The fifth tab: the screen-saver delay with its spin button, the projector
// palette ("Contraste renforcé") and the about box.
#include <string>

#include "platform/contrast.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

// The screen's layout, pixels.
struct Box {
  int left, top, right, bottom;
};
struct Frame {  // drawFrame's and drawField's x, y, w, h
  int x, y, w, h;
};
struct Place {
  int x, y;
};
constexpr Frame delayFrame{17, 54, 195, 35};  // "Economiseur" with its field and spin button
constexpr Frame delayField{130, 62, 60, 20};
constexpr Box delayValueArea{135, 65, 185, 78};  // white under the seconds, cleared per step
constexpr Place delayValueText{150, 68};
constexpr Place delayLabels[] = {{35, 65}, {30, 75}};  // "Economiseur", "(0 < t < 300 s)"
constexpr int spinX = 195, spinY = 63;
constexpr Frame aboutFrame{17, 114, 195, 35};  // "à propos de " opens the credits
constexpr Place aboutText{80, 125};
constexpr Box aboutZone{18, 115, 211, 148};  // click zone, edges included
constexpr Frame creditsFrame{300, 113, 240, 95};
constexpr Box creditsFace{303, 116, 539, 207};
constexpr Place creditsText{320, 125};
constexpr int creditsPitch = 15;  // rows of the credits
constexpr Frame noticeFrame{17, 160, 195, 50};
constexpr Box noticeFace{20, 163, 209, 207};
constexpr Place noticeText{30, 167};
constexpr int noticePitch = 12;  // rows of the notice
// "Contraste renforcé", beside the delay and above the credits: a click in
// the frame turns the projector palette on or off.
constexpr Frame contrastFrame{300, 54, 240, 35};
constexpr Frame contrastField{470, 62, 60, 20};
constexpr Place contrastValueText{490, 68};
constexpr Place contrastLabel{318, 68};
constexpr Box contrastZone{301, 55, 539, 88};  // click zone, edges included
constexpr int tabZoneBottom = 24;

constexpr int minDelay = 2, maxDelay = 299;  // seconds

void drawFrame(const Frame& f) {
  fw::drawFrame(f.x, f.y, f.w, f.h);
}

void fillBar(const Box& box, int colour) {
  setFillStyle(1, colour);
  bar(box.left, box.top, box.right, box.bottom);
}

void drawContrastSetting() {
  drawFrame(contrastFrame);
  drawField(contrastField.x, contrastField.y, contrastField.w, contrastField.h);
  setColor(darkGrey);
  outTextXY(contrastLabel.x, contrastLabel.y, "Contraste renforcé"_cp);
  outTextXY(contrastValueText.x, contrastValueText.y, textContrast.strong ? "oui" : "non");
}

bool inside(const Box& box, int x, int y) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

void writeDelay(int seconds) {
  setColor(darkGrey);
  outTextXY(delayValueText.x, delayValueText.y, std::to_string(seconds));
}

// Under the "à propos de " box, with the credits, when the tables in use were
// changed and a newer shipped set exists.
void drawTablesNotice() {
  static const std::string lines[] = {
      "Tables livrées plus récentes"_cp,
      "disponibles ; les vôtres sont"_cp,
      "gardées (--reset-tables)."_cp,
  };
  drawFrame(noticeFrame);
  fillBar(noticeFace, lightCyan);
  setColor(lightRed);
  int y = noticeText.y;
  for (const std::string& text : lines) {
    outTextXY(noticeText.x, y, text);
    y += noticePitch;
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
  drawFrame(creditsFrame);
  fillBar(creditsFace, lightCyan);
  setColor(darkGrey);
  int y = creditsText.y;
  for (const std::string& text : lines) {
    outTextXY(creditsText.x, y, text);
    y += creditsPitch;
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
  drawFrame(delayFrame);
  drawField(delayField.x, delayField.y, delayField.w, delayField.h);
  writeDelay(shown);
  setColor(darkGrey);
  outTextXY(delayLabels[0].x, delayLabels[0].y, "Economiseur");
  outTextXY(delayLabels[1].x, delayLabels[1].y, "(0 < t < 300 s)");
  drawFrame(aboutFrame);
  setColor(darkGrey);
  outTextXY(aboutText.x, aboutText.y, "à propos de "_cp);
  putImage(spinX, spinY, spinButtonImage());
  drawContrastSetting();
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
      fillBar(delayValueArea, white);
      shown += upCell ? 1 : -1;
      if (shown > maxDelay) shown = minDelay;
      if (shown < minDelay) shown = maxDelay;
      writeDelay(shown);
      stepPending = true;
      commitOnRelease();
      showPointer();
      continue;
    }
    if (inside(contrastZone, x, y)) {
      // The other palette, kept for the next run; the tab is drawn again in it.
      textContrast.strong = !textContrast.strong;
      saveHighContrast(textContrast.strong);
      while (readButtonReleases(leftButton) == 0) pollInput();
      shell.nextTab = settingsTab;
      break;
    }
    if (inside(aboutZone, x, y)) {
      if (!creditsShown) drawCredits();
      creditsShown = true;
      continue;
    }
    if (const ScreenId tab = tabAt(x, y, tabZoneBottom); tab != noScreen) {
      shell.nextTab = tab;
      break;
    }
    if (onCloseButton(x, y)) closeButtonAction();
  }

  hidePointer();
  fillBar(delayValueArea, white);
  input.lastKey = noKey;
}

}  // namespace fw
