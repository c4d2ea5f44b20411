// The keyboard queue: keys pushed by the backends, read by keyPressed (which
// pumps the backend's input first) and readKey (which lets the backend wait);
// typed text split into its characters.
#include "platform/keyboard.h"

#include <cstdint>
#include <stdexcept>

#include "platform/backend.h"
#include "platform/text.h"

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
  if (code == foreignCharacterKey) {
    keyboard.lastForeignText.clear();
    if (!keyboard.foreignTexts.empty()) {
      keyboard.lastForeignText = keyboard.foreignTexts.front();
      keyboard.foreignTexts.pop_front();
    }
  }
  return code;
}

void pushKey(int cp437Code) {
  keyboard.queue.push_back(cp437Code & 0xFF);
}

void pushExtendedKey(int scanCode) {
  keyboard.queue.push_back(0);
  keyboard.queue.push_back(scanCode & 0xFF);
}

std::optional<std::vector<std::string>> utf8Characters(std::string_view utf8) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char lead = byte(i);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || i + length > utf8.size()) return std::nullopt;
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    const std::uint32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    characters.emplace_back(utf8.substr(i, length));
    i += length;
  }
  return characters;
}

bool pushTypedText(std::string_view utf8) {
  const std::optional<std::vector<std::string>> characters = utf8Characters(utf8);
  if (!characters) return false;
  for (const std::string& character : *characters) {
    if (const std::optional<std::string> cp437 = toCp437Strict(character)) {
      for (const char c : *cp437) pushKey(static_cast<unsigned char>(c));
    } else {
      keyboard.queue.push_back(foreignCharacterKey);
      keyboard.foreignTexts.push_back(character);
    }
  }
  return true;
}

}  // namespace fw
