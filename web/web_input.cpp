// The page's keys and pointer positions as the program takes them: the
// browser's key names to code page 437 characters and extended keys, page
// points to surface pixels, and the keys the browser keeps for itself.
#include "web/web_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/text.h"

namespace fw {

namespace {

constexpr int tabKey = 9;  // the other control character a key gives

struct NamedKey {
  std::string_view name;  // KeyboardEvent.key
  int code;               // code page 437 character, or scan code when extended
  bool extended;          // an extended key (arrows, Home, F1...)
};

// The browser's names of the keys the program takes, one a line.
// clang-format off
constexpr std::array<NamedKey, 23> namedKeys{{
    {"Escape", escKey, false},
    {"Esc", escKey, false},
    {"Enter", enterKey, false},
    {"Backspace", backspaceKey, false},
    {"Tab", tabKey, false},
    {"ArrowUp", scanUp, true},
    {"ArrowDown", scanDown, true},
    {"ArrowLeft", scanLeft, true},
    {"ArrowRight", scanRight, true},
    {"Up", scanUp, true},
    {"Down", scanDown, true},
    {"Left", scanLeft, true},
    {"Right", scanRight, true},
    {"Home", scanHome, true},
    {"End", scanEnd, true},
    {"PageUp", scanPgUp, true},
    {"PageDown", scanPgDn, true},
    {"Insert", scanIns, true},
    {"Delete", scanDel, true},
    {"Del", scanDel, true},
    {"F11", scanF11, true},
    {"F12", scanF12, true},
    {"Spacebar", ' ', false},
}};
// clang-format on

// Number of code points in a UTF-8 text (malformed bytes count one each).
int codePointCount(std::string_view utf8) {
  int count = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

std::optional<WebKey> webKeyOf(std::string_view domKey, bool shift) {
  if (domKey.empty()) return std::nullopt;
  if (shift && domKey == "Tab") return WebKey{scanBackTab, true};
  for (const NamedKey& named : namedKeys)
    if (named.name == domKey) return WebKey{named.code, named.extended};
  if (domKey.size() >= 2 && domKey.size() <= 3 && domKey[0] == 'F') {
    int n = 0;
    for (char c : domKey.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10) return WebKey{scanF1 + n - 1, true};
    return std::nullopt;
  }
  // A printable character is one code point; longer names ("Shift", "Dead",
  // "AltGraph", ...) are keys of no use to the program.
  if (codePointCount(domKey) != 1) return std::nullopt;
  const std::optional<std::string> cp437 = toCp437Strict(domKey);
  if (!cp437 || cp437->size() != 1) return std::nullopt;
  const int code = static_cast<unsigned char>((*cp437)[0]);
  if (code < 32 || code == 127) return std::nullopt;
  return WebKey{code, false};
}

bool isForeignCharacter(std::string_view domKey) {
  const std::optional<std::vector<std::string>> characters = utf8Characters(domKey);
  if (!characters || characters->size() != 1 || static_cast<unsigned char>(domKey[0]) < 0x80)
    return false;
  return !toCp437Strict(domKey).has_value();
}

void pageToSurface(double pageX, double pageY, double left, double top, double width, double height,
                   int& x, int& y) {
  const double w = width > 0 ? width : screenWidth;
  const double h = height > 0 ? height : screenHeight;
  const double sx = std::floor((pageX - left) * screenWidth / w);
  const double sy = std::floor((pageY - top) * screenHeight / h);
  x = static_cast<int>(std::clamp(sx, 0.0, static_cast<double>(screenWidth - 1)));
  y = static_cast<int>(std::clamp(sy, 0.0, static_cast<double>(screenHeight - 1)));
}

bool browserKeeps(std::string_view domKey, bool ctrl, bool alt, bool meta) {
  // Reload, full screen and the developer tools; the program has no use for
  // these function keys.
  if (domKey == "F5" || domKey == "F11" || domKey == "F12") return true;
  return (ctrl != alt) || meta || domKey == "Dead";
}

}  // namespace fw
