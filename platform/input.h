// The polled pointer and keyboard state that every screen's wait reads.
#pragma once

#include <cstdint>

namespace fw {

inline constexpr int noKey = '.';  // lastKey when no key was read
inline constexpr int escKey = 27;
inline constexpr int enterKey = 13;
inline constexpr int backspaceKey = 8;
inline constexpr int extendedKey = 0;  // an extended key's first code; its scan code follows

// One shared instance, written by pollInput and the screens' waits.
struct InputState {
  std::int16_t buttons;         // held at the last poll: bit 0 left, bit 1 right; 1 after a key
  std::int16_t x, y;            // pointer position at the last poll, pixels
  int lastKey;                  // code page 437 code of the last key read (or
                                // foreignCharacterKey); noKey for none
  std::int16_t clickX, clickY;  // click point: copy of x, y, moved by the text field
};
extern InputState input;

}  // namespace fw
