// The emulated mouse driver's register interface: the four words of one call
// and the call itself. Only the platform uses it (the pointer layer in
// platform/pointer.h wraps every function the program needs), with the
// pointer tests and the platform demo.
#pragma once

#include <cstdint>

namespace fw {

// The four 16-bit words passed to and returned by one driver call.
struct MouseRegisters {
  std::int16_t ax;  // function number in; status or buttons out
  std::int16_t bx;  // first parameter
  std::int16_t cx;  // second parameter
  std::int16_t dx;  // third parameter
};

// One driver call (functions 0 to 9); every word is updated from the reply.
// Function 3 (position and buttons) first pumps the backend's input; when
// it and the function 3 call before it found nothing to do, it lets the
// backend block until input or the next clock second (see pollIdle).
void mouseDriverCall(MouseRegisters& regs);

// The program layer's driver call: the same, even without a mouse.
void mouseCall(MouseRegisters& regs);

}  // namespace fw
