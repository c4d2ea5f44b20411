// Start-up, the main loop that serves one screen per tab, and the exit sequence.
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw {

ShellState shell;

namespace {

ScreenRoutines routines;  // the screens, from runProgram
bool databaseOpen = false;

void fillBar(int x1, int y1, int x2, int y2, int colour) {
  setFillStyle(1, colour);
  bar(x1, y1, x2, y2);
}

// Shown when no pointer is drawn; ends the program after a key.
[[noreturn]] void mouseMessage() {
  fillBar(172, 220, 540, 266, lightMagenta);
  fillBar(168, 216, 544, 219, lightGrey);
  fillBar(168, 216, 171, 270, lightGrey);
  setColor(red);
  for (int i = 0; i < 4; ++i) {
    line(168 + i, 270 - i, 544 - i, 270 - i);
    line(544 - i, 270 - i, 544 - i, 216 + i);
  }
  setColor(darkGrey);
  line(167, 215, 545, 215);
  line(545, 215, 545, 271);
  line(545, 271, 167, 271);
  line(167, 271, 167, 215);
  outTextXY(225, 230, "Le pilote souris n'est pas actif");
  setColor(yellow);
  outTextXY(225, 250, "  Revoyez votre configuration");
  while (!keyPressed()) {
    setColor(red);
    outTextXY(475, 250, "Touche");
    delayMs(200);
    setColor(white);
    outTextXY(475, 250, "Touche");
    delayMs(200);
  }
  closeGraphics();
  std::fflush(stdout);
  std::exit(0);
}

}  // namespace

void startGraphics() {
  shell.currentScreen = noScreen;

  initGraphics();

  pointerLayer.mousePresent = resetMouse() != 0;

  shell.startupClickPending = true;
  shell.nextTab = noScreen;
  shell.x0 = 50;
  shell.y0 = 0;
  shell.accessGranted = false;
  shell.promptAccepted = false;
  if (routines.resetAssemblyPicture) routines.resetAssemblyPicture();
  idle.idleThreshold = idle.startThreshold;
  clearIdleTimer();

  if (pointerLayer.mousePresent) {
    setPointerShape(pointerShape());
    setPointerRange(1, 1, 630, 460);
  }

  setBkColor(black);
  fillBar(1, 1, 639, 479, white);
  setBorderColour(lightGrey);
  setTextStyle(smallFont, horizontalDir, 4);

  // A working driver draws the arrow, whose black tip lies on the hot spot.
  setPointerPosition(130, 125);
  showPointer();
  if (getPixel(130, 125) == white) mouseMessage();
  hidePointer();

  setRGBPalette(lightGrey, 248, 248, 123);  // pale cream of the panels
  setRGBPalette(cyan, 34, 34, 34);          // near black of the shadows

  moveTo(0, 0);
  setColor(darkGrey);
  drawStrokePath("639,000,479,270,639,180,479,090");
  setTextStyle(smallFont, horizontalDir, 4);
}

namespace {

void startUp() {
  startGraphics();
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
    input.x = 50;
    input.y = 15;
    shell.startupClickPending = false;
  });
  shell.x0 = input.x;
  shell.y0 = input.y;
  if (!click) return;
  if (const ScreenId tab = tabAt(shell.x0, shell.y0, 25); tab != noScreen)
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
      putImage(604, 6, closeButtonImage());
      setPointerPosition(shell.x0, 26);
      routines.calculationScreen();
    } while (shell.nextTab == calculationTab);
    if (shell.nextTab > calculationTab) {
      shell.currentScreen = shell.nextTab;
      routines.resetAssemblyPicture();
      hidePointer();
      fillBar(30, 30, 625, 220, lightGrey);
      showPointer();
    }
    shell.nextTab = noScreen;
  }

  if (shell.currentScreen == searchTab) {
    drawTabBar(searchTab);
    setPointerPosition(shell.x0, 26);
    routines.searchScreen();
    if (shell.nextTab != noScreen) shell.currentScreen = shell.nextTab;
  }

  if (shell.currentScreen == editorTab) {
    do {
      drawTabBar(editorTab);
      setPointerPosition(shell.x0, 26);
      do {
        routines.editorScreen();
        shell.promptAccepted = true;
        if (shell.currentScreen == keyboardEntryScreen && !shell.accessGranted)
          routines.askAccessCode();
      } while (!shell.promptAccepted);
      hidePointer();
      fillBar(10, 30, 627, 374, lightGrey);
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
    fillBar(10, 30, 626, 220, lightGrey);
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
    fillBar(5, 220, 635, 380, white);
    if (shell.nextTab != noScreen) shell.currentScreen = shell.nextTab;
    showPointer();
  }

  if (shell.currentScreen == settingsTab) {
    hidePointer();
    drawTabBar(settingsTab);
    setPointerPosition(shell.x0, 26);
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
  std::fflush(stdout);
  std::exit(0);
}

void failGraphicsStart(const char* name, const char* reason) {
  std::printf("%s : %s\n", name, reason);
  std::fflush(stdout);
  std::exit(1);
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
