// The keyboard: a queue of code page 437 key codes (and of typed characters
// that have none).
//
// Ordinary keys give their character (Esc 27, Enter 13, Backspace 8, Tab 9).
// Extended keys give 0 followed by their PC scan code (see the constants).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Ordinary keys without a printable glyph of their own (Esc, Enter and
// Backspace are named in input.h).
inline constexpr int tabKey = 9;
inline constexpr int spaceKey = ' ';

// Scan codes of extended keys, delivered after a 0.
inline constexpr int scanBackTab = 15;  // Shift+Tab
inline constexpr int scanF1 = 59;       // F1..F10 are 59..68
inline constexpr int scanF11 = 133;
inline constexpr int scanF12 = 134;
inline constexpr int scanHome = 71;
inline constexpr int scanUp = 72;
inline constexpr int scanPgUp = 73;
inline constexpr int scanLeft = 75;
inline constexpr int scanRight = 77;
inline constexpr int scanEnd = 79;
inline constexpr int scanDown = 80;
inline constexpr int scanPgDn = 81;
inline constexpr int scanIns = 82;
inline constexpr int scanDel = 83;

// The code the queue holds for a typed character that code page 437 has no
// form for (such as "€"): screens that take text refuse it by name, the
// others ignore it. Its UTF-8 text is queued in `foreignTexts`.
inline constexpr int foreignCharacterKey = 256;

// Keys typed and not read yet; owned by this module.
struct KeyboardState {
  std::deque<int> queue;  // code page 437 codes 0..255 or foreignCharacterKey, oldest first
  std::deque<std::string> foreignTexts;  // UTF-8 of each foreignCharacterKey queued, oldest first
  std::string lastForeignText;           // UTF-8 of the last foreignCharacterKey readKey gave
};
extern KeyboardState keyboard;

// True when a key is waiting. Pumps the backend's input first.
bool keyPressed();
// The next key code; waits (letting time run on) while none is queued.
// Precondition: a backend that can deliver keys is set. The null backend
// cannot, so readKey then throws std::logic_error: a programming error (a
// test or tool waiting for a key it never scripted), never a way the program
// ends, which goes through platform/fatal.h.
int readKey();

// Called by the backends: one ordinary key, or an extended key as 0 + scan code.
void pushKey(int cp437Code);
void pushExtendedKey(int scanCode);
// Called by the backends with typed text (UTF-8): each character's code page
// 437 code, or foreignCharacterKey for one without a form; false, and nothing
// queued, when the text is not well-formed UTF-8.
bool pushTypedText(std::string_view utf8);
// The characters of UTF-8 text, one string each; nothing when it is malformed.
std::optional<std::vector<std::string>> utf8Characters(std::string_view utf8);

}  // namespace fw
