// The access-code setting and the prompt that unlocks keyboard entry. The
// code is a setting (default "KIWA"; the configuration files and the
// environment variable FITWRIGHT_ACCESS_CODE). It is never drawn, printed or
// stored, and typed texts are compared with it in time that does not depend on
// their contents. An invalid setting locks writing instead of opening it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/config.h"
#include "shell/shell.h"

namespace fw {

namespace {

// The access code in force; 4 capital letters.
std::string accessCode(defaultAccessCode);
// An invalid setting was found: no code opens writing in this run.
bool writingLocked = false;

// ---- Layout (pixels) ----------------------------------------------------

// The prompt stands in the editor's button row, over "Modifier ou Ajouter"
// (whose green inside it covers), with its help under the panel.
constexpr int entryInsideX1 = 417, entryInsideY1 = 348, entryInsideX2 = 534, entryInsideY2 = 365;
constexpr int promptX = 325, promptY = 350;
constexpr int refusedX = 430;  // "Code non valide", on the prompt's row
constexpr int helpX = 400, helpY = 380, noWritingY = 395;
// The locked message: two rows below the panel's bevel (y 379), clear of it
// with their accents.
constexpr int lockedX = 325, lockedY = 382;
constexpr int lockedMs = 2500;
constexpr int refusedMs = 1500;

// Instead of the prompt while writing is locked: two light-red lines for
// 2.5 s under the panel, then erased. The setting's value is not shown.
void showLockedMessage() {
  static const std::string line1 = "Code d'accès mal réglé : écriture impossible."_cp;
  static const std::string line2 = "L'administrateur doit corriger ce réglage."_cp;
  hidePointer();
  flashMessage(lockedX, lockedY, {line1, line2}, lockedMs, white);
  setColor(darkGrey);
  showPointer();
}

}  // namespace

void loadAccessCodeSetting() {
  const Configuration setting = readConfiguration({}, std::getenv(accessCodeVariable), {});
  for (const std::string& warning : setting.warnings)
    std::fprintf(stderr, "fitwright: %s\n", warning.c_str());
  setAccessCodeSetting(setting.accessCode, setting.accessCodeInvalid);
}

void setAccessCodeSetting(const std::optional<std::string>& code, bool locked) {
  accessCode = code.value_or(std::string(defaultAccessCode));
  writingLocked = locked;
}

bool accessCodeLocked() {
  return writingLocked;
}

bool accessCodeMatches(std::string_view typed) {
  // Every position up to the room of the typed text is compared, so the time
  // depends on neither the code nor the typed characters.
  volatile unsigned difference = typed.size() == accessCode.size() ? 0u : 1u;
  for (std::size_t i = 0; i < maxTypedCodeLength; ++i) {
    const unsigned char a = i < typed.size() ? static_cast<unsigned char>(typed[i]) : 0;
    const unsigned char b = i < accessCode.size() ? static_cast<unsigned char>(accessCode[i]) : 0;
    difference = difference | static_cast<unsigned>(a ^ b);
  }
  return difference == 0;
}

void askAccessCode() {
  static const std::string prompt = "Code d'accès : "_cp;
  static const std::string help = "Entrer votre code puis valider ou Echap"_cp;
  static const std::string noWriting = "Pas d'écriture en cours de saisie"_cp;
  static const std::string refused = "Code non valide"_cp;

  shell.promptAccepted = false;
  if (writingLocked) {
    showLockedMessage();
    return;
  }

  setColor(darkGrey);
  hidePointer();
  std::string typed;
  typed.reserve(maxTypedCodeLength);

  // Cover the "Modifier ou Ajouter" label with the button's colour.
  setFillStyle(1, lightGreen);
  bar(entryInsideX1, entryInsideY1, entryInsideX2, entryInsideY2);
  setColor(darkGrey);
  outTextXY(promptX, promptY, prompt);
  outTextXY(helpX, helpY, help);
  outTextXY(helpX, noWritingY, noWriting);

  // One attempt: every key but Enter is part of the code (Backspace and an
  // extended key's two codes included); Esc ends the attempt silently.
  int key = 0;
  do {
    key = readKey();
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    if (key != enterKey && typed.size() < maxTypedCodeLength) {
      typed.push_back(static_cast<char>(key));
    }
    if (key == enterKey && !accessCodeMatches(typed)) {
      setColor(lightRed);
      outTextXY(refusedX, promptY, refused);
      delayMs(refusedMs);
      setColor(lightGreen);
      outTextXY(refusedX, promptY, refused);
      setColor(darkGrey);
    }
    if (key == escKey) key = enterKey;
  } while (key != enterKey);

  if (accessCodeMatches(typed)) {
    shell.accessGranted = true;
    shell.promptAccepted = true;
  }

  setColor(lightGrey);
  outTextXY(promptX, promptY, prompt);
  setColor(white);
  outTextXY(helpX, helpY, help);
  outTextXY(helpX, noWritingY, noWriting);
  setColor(darkGrey);
  showPointer();
}

}  // namespace fw
