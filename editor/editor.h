// The "EDITER" tab: table listing, access code and keyboard entry.
#pragma once

namespace fw {

void editorScreen();    // sets shell.currentScreen to the tab clicked, or 31
void askAccessCode();   // sets shell.accessGranted and shell.promptAccepted
void keyboardEntry();   // hands back the next tab in shell.nextTab
// Reads the access-code setting at start-up (called once by the program).
void loadAccessCodeSetting();

}  // namespace fw
