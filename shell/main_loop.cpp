// Start-up (graphics, pointer test, screen frame), the main loop that serves
// one screen per tab, and the program's normal and failed ends.
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw {

// Shared between the loop and the screens: a screen asks for another tab through nextTab,
// dispatchPass copies that into currentScreen, and the tab branches put the pointer back at column
// x0, which outerWait took from the click.
ShellState shell;

namespace {

ScreenRoutines routines;  // the screens, from runProgram
// Set once loadDatabase has returned and cleared by exitProgram, so closeDatabase runs only for
// tables that were loaded.
bool databaseOpen = false;

// The shell's layout, pixels.
struct Box {
  int left, top, right, bottom;
};
struct Place {
  int x, y;
};
// The pointer's range: the whole screen but the right and bottom edges.
constexpr Box pointerRange{1, 1, 630, 460};
constexpr Box screenFace{1, 1, 639, 479};  // white inside the dark grey screen outline
constexpr std::string_view screenOutline = "639,000,479,270,639,180,479,090";  // from (0, 0)
constexpr Place pointerTest{130, 125};  // where the arrow's tip must cover the white
constexpr Place startupClick{50, 15};   // the first outer wait's click: the first tab
// The mouse message: a light magenta face with a raised rim (light grey at top and left, red
// at bottom and right, four pixels) in a dark grey outline.
constexpr Box messageFace{172, 220, 540, 266};
constexpr Box messageRimTop{168, 216, 544, 219};
constexpr Box messageRimLeft{168, 216, 171, 270};
constexpr Box messageRim{168, 216, 544, 270};  // the red rim's outer corners
constexpr Box messageOutline{167, 215, 545, 271};
constexpr Place messageLines[] = {{225, 230}, {225, 250}};
constexpr Place keyPrompt{475, 250};  // the blinking "Touche"
constexpr int keyPromptBlinkMs = 200;
// Cleared after each tab's screen: the panels' workspace, light grey or white.
constexpr Box calculationWorkspace{30, 30, 625, 220};
constexpr Box editorWorkspace{10, 30, 627, 374};
constexpr Box keyboardEntryWorkspace{10, 30, 626, 220};
constexpr Box verificationArea{5, 220, 635, 380};
constexpr int tabPointerY = 26;  // the pointer on opening a tab: under the tab clicked
constexpr int outerTabZoneBottom = 25;

void fillBar(const Box& box, int colour) {
  setFillStyle(1, colour);
  bar(box.left, box.top, box.right, box.bottom);
}

// Shown when no pointer is drawn; ends the program after a key.
[[noreturn]] void mouseMessage() {
  fillBar(messageFace, lightMagenta);
  fillBar(messageRimTop, lightGrey);
  fillBar(messageRimLeft, lightGrey);
  setColor(red);
  const Box& rim = messageRim;
  for (int i = 0; i < 4; ++i) {
    line(rim.left + i, rim.bottom - i, rim.right - i, rim.bottom - i);
    line(rim.right - i, rim.bottom - i, rim.right - i, rim.top + i);
  }
  setColor(darkGrey);
  const Box& o = messageOutline;
  line(o.left, o.top, o.right, o.top);
  line(o.right, o.top, o.right, o.bottom);
  line(o.right, o.bottom, o.left, o.bottom);
  line(o.left, o.bottom, o.left, o.top);
  outTextXY(messageLines[0].x, messageLines[0].y, "Le pilote souris n'est pas actif");
  setColor(yellow);
  outTextXY(messageLines[1].x, messageLines[1].y, "  Revoyez votre configuration");
  while (!keyPressed()) {
    setColor(red);
    outTextXY(keyPrompt.x, keyPrompt.y, "Touche");
    delayMs(keyPromptBlinkMs);
    setColor(white);
    outTextXY(keyPrompt.x, keyPrompt.y, "Touche");
    delayMs(keyPromptBlinkMs);
  }
  closeGraphics();
  endProgram(0);
}

}  // namespace

void startGraphics() {
  shell.currentScreen = noScreen;

  initGraphics();

  pointerLayer.mousePresent = resetMouse() != 0;

  shell.startupClickPending = true;
  shell.nextTab = noScreen;
  shell.x0 = startupClick.x;
  shell.y0 = 0;
  shell.accessGranted = false;
  shell.promptAccepted = false;
  if (routines.resetAssemblyPicture) routines.resetAssemblyPicture();
  idle.idleThreshold = idle.startThreshold;
  clearIdleTimer();

  if (pointerLayer.mousePresent) {
    setPointerShape(pointerShape());
    setPointerRange(pointerRange.left, pointerRange.top, pointerRange.right, pointerRange.bottom);
  }

  setBkColor(black);
  fillBar(screenFace, white);
  setBorderColour(lightGrey);
  setTextStyle(smallFont, horizontalDir, 4);

  // A working driver draws the arrow, whose black tip lies on the hot spot.
  setPointerPosition(pointerTest.x, pointerTest.y);
  showPointer();
  if (getPixel(pointerTest.x, pointerTest.y) == white) mouseMessage();
  hidePointer();

  setRGBPalette(lightGrey, 248, 248, 123);  // pale cream of the panels
  setRGBPalette(cyan, 34, 34, 34);          // near black of the shadows

  moveTo(0, 0);
  setColor(darkGrey);
  drawStrokePath(screenOutline);
  setTextStyle(smallFont, horizontalDir, 4);
}

namespace {

void startUp() {
  startGraphics();
  installBusyTablesNotice();
  loadDatabase();
  databaseOpen = true;
}

// The outer loop's wait; returns with the click point in (x0, y0).
void outerWait() {
  shell.currentScreen = calculationTab;
  // Continuing in the quit dialog opens the first tab, whatever was clicked there.
  const bool click = waitForClick(true, [] {
    if (!shell.startupClickPending) return;
    // The first tab opens by itself after start-up.
    input.buttons = 1;
    input.x = startupClick.x;
    input.y = startupClick.y;
    shell.startupClickPending = false;
  });
  shell.x0 = input.x;
  shell.y0 = input.y;
  if (!click) return;
  if (const ScreenId tab = tabAt(shell.x0, shell.y0, outerTabZoneBottom); tab != noScreen)
    shell.currentScreen = tab;
  if (onCloseButton(shell.x0, shell.y0)) {
    closeButtonAction();
    showPointer();
  }
}

// One dispatch pass: each test sees the value the branches before it left.
void dispatchPass() {
  // A screen starts from the tables as they are now, other programs' stores included.
  refreshDatabase();
  if (shell.currentScreen == calculationTab) {
    do {
      hidePointer();
      drawTabBar(calculationTab);
      hidePointer();
      putImage(closeButtonX, closeButtonY, closeButtonImage());
      setPointerPosition(shell.x0, tabPointerY);
      routines.calculationScreen();
    } while (shell.nextTab == calculationTab);
    if (shell.nextTab > calculationTab) {
      shell.currentScreen = shell.nextTab;
      routines.resetAssemblyPicture();
      hidePointer();
      fillBar(calculationWorkspace, lightGrey);
      showPointer();
    }
    shell.nextTab = noScreen;
  }

  if (shell.currentScreen == searchTab) {
    drawTabBar(searchTab);
    setPointerPosition(shell.x0, tabPointerY);
    routines.searchScreen();
    if (shell.nextTab != noScreen) shell.currentScreen = shell.nextTab;
  }

  if (shell.currentScreen == editorTab) {
    do {
      drawTabBar(editorTab);
      setPointerPosition(shell.x0, tabPointerY);
      do {
        routines.editorScreen();
        shell.promptAccepted = true;
        if (shell.currentScreen == keyboardEntryScreen && !shell.accessGranted)
          routines.askAccessCode();
      } while (!shell.promptAccepted);
      hidePointer();
      fillBar(editorWorkspace, lightGrey);
      input.lastKey = noKey;
    } while (shell.currentScreen == editorTab);
    if (shell.currentScreen != keyboardEntryScreen) showPointer();
  }

  if (shell.currentScreen == keyboardEntryScreen) {
    hidePointer();
    setColor(blue);
    routines.keyboardEntry();
    input.lastKey = noKey;
    hidePointer();
    fillBar(keyboardEntryWorkspace, lightGrey);
    setColor(darkGrey);
    if (shell.nextTab != noScreen) shell.currentScreen = shell.nextTab;
    showPointer();
  }

  if (shell.currentScreen == verificationTab) {
    hidePointer();
    drawTabBar(verificationTab);
    routines.verificationMenu();
    setColor(darkGrey);
    hidePointer();
    fillBar(verificationArea, white);
    if (shell.nextTab != noScreen) shell.currentScreen = shell.nextTab;
    showPointer();
  }

  if (shell.currentScreen == settingsTab) {
    hidePointer();
    drawTabBar(settingsTab);
    setPointerPosition(shell.x0, tabPointerY);
    setColor(darkGrey);
    settingsScreen();
    if (shell.nextTab != noScreen) shell.currentScreen = shell.nextTab;
    showPointer();
  }
}

}  // namespace

void exitProgram() {
  if (databaseOpen) {
    closeDatabase();
    databaseOpen = false;
  }
  setTextStyle(bitmapFont, horizontalDir, 1);
  closeGraphics();
  endProgram(0);
}

void failGraphicsStart(const char* name, const char* reason) {
  // No graphics, so no French window either: the terminal line alone.
  FatalError error;
  error.status = 1;
  error.stdoutLine = std::string(name) + " : " + reason;
  failProgram(error);
}

void runProgram(const ScreenRoutines& screens, const char* starArgument) {
  routines = screens;
  idle.starCount = starCountFromArgument(starArgument);

  startUp();
  for (;;) {
    outerWait();
    do {
      dispatchPass();
    } while (shell.nextTab != noScreen);
    shell.currentScreen = noScreen;
  }
}

}  // namespace fw
