// The keyboard queue: keys pushed by the backends, read by keyPressed (which
// pumps the backend's input first) and readKey (which lets the backend wait).
#include "platform/keyboard.h"

#include <stdexcept>

#include "platform/backend.h"

namespace fw {

KeyboardState keyboard;

bool keyPressed() {
  backend().pumpInput();
  return !keyboard.queue.empty();
}

int readKey() {
  while (keyboard.queue.empty()) {
    backend().waitForInput();
    // The null backend can never deliver a key: fail loudly instead of hanging.
    if (keyboard.queue.empty() && isNullBackend()) {
      throw std::logic_error("readKey: no backend can deliver a key");
    }
  }
  const int code = keyboard.queue.front();
  keyboard.queue.pop_front();
  return code;
}

void pushKey(int cp437Code) {
  keyboard.queue.push_back(cp437Code & 0xFF);
}

void pushExtendedKey(int scanCode) {
  keyboard.queue.push_back(0);
  keyboard.queue.push_back(scanCode & 0xFF);
}

}  // namespace fw
