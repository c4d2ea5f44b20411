// The keyboard: a queue of code page 437 key codes.
//
// Ordinary keys give their character (Esc 27, Enter 13, Backspace 8, Tab 9).
// Extended keys give 0 followed by their PC scan code (see the constants).
#pragma once

#include <deque>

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

// Keys typed and not read yet; owned by this module.
struct KeyboardState {
  std::deque<int> queue;  // code page 437 codes 0..255, oldest first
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

}  // namespace fw
