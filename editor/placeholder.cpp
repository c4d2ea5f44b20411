// Stand-ins until the editor screens are built.
#include "editor/editor.h"
#include "shell/shell.h"

namespace fw {

void editorScreen() { placeholderScreen(); }
void askAccessCode() { shell.promptAccepted = false; }
void keyboardEntry() { shell.nextTab = editorTab; }
void loadAccessCodeSetting() {}

}  // namespace fw
