// The program's screens, wired into the shell's table of screen routines.
// Shared by the native program and the web page, so that both run the same
// screens.
#pragma once

#include "editor/editor.h"
#include "fits/fits.h"
#include "shell/shell.h"
#include "verification/verification.h"

namespace fw {

inline ScreenRoutines programScreens() {
  ScreenRoutines screens;
  screens.calculationScreen = calculationScreen;
  screens.searchScreen = searchScreen;
  screens.editorScreen = editorScreen;
  screens.askAccessCode = askAccessCode;
  screens.keyboardEntry = keyboardEntry;
  screens.verificationMenu = verificationMenu;
  screens.resetAssemblyPicture = resetAssemblyPicture;
  return screens;
}

}  // namespace fw
