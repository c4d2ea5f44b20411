// Whether the tables may be changed at all, told before anything is typed:
// read-only tables (files or folder this user may not write) and a full
// "norme.dat" each have their message on the editor screen.
#include <string>

#include "editor/editor.h"
#include "platform/graphics.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "tolerances/database.h"

namespace fw {

namespace {

// Under the panel, on the screen's white: the strip between the editor's
// buttons and the panel's bevel is 9 pixels high, too low for a line with
// accents and descenders to keep clear of both.
constexpr int messageX = 30;
constexpr int messageY = 382;
constexpr int messageMs = 2000;
constexpr int readOnlyNoteX = 276;  // between "Arbre ?" and "Modifier ou Ajouter"
constexpr int readOnlyNoteY = 350;  // on the buttons' label row

void showRefusal(const std::string& text) {
  hidePointer();
  flashMessage(messageX, messageY, {text}, messageMs, white);
  showPointer();
}

}  // namespace

bool writingRefused() {
  refreshDatabase();
  if (!databaseFiles.writable) {
    showRefusal("Les tables sont en lecture seule : aucune modification possible."_cp);
    return true;
  }
  if (databaseFull()) {
    showRefusal("La base est pleine : aucune position ne peut plus être ajoutée."_cp);
    return true;
  }
  return false;
}

void drawReadOnlyNote() {
  if (databaseFiles.writable) return;
  setColor(lightRed);
  outTextXY(readOnlyNoteX, readOnlyNoteY, "lecture seule");
}

}  // namespace fw
