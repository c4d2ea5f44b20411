// The page's keys and pointer positions as the program takes them; no
// browser calls, so that they are tested natively.
#pragma once

#include <optional>
#include <string_view>

namespace fw {

// What a key of the page gives the program.
struct WebKey {
  int code = 0;           // code page 437 code 1..255, or scan code when extended
  bool extended = false;  // delivered as 0 followed by the scan code
};

// The program's key for a DOM KeyboardEvent.key value ("a", "é", "Escape",
// "ArrowUp", "F5", ...): nothing for keys the program has no use for
// (modifiers, dead keys, characters outside code page 437). Tab with Shift
// held is Shift+Tab, the extended key scanBackTab.
std::optional<WebKey> webKeyOf(std::string_view domKey, bool shift = false);

// True for a typed character that code page 437 has no form for ("€", "✓"):
// the page hands it to the program as typed text, so that a name field can
// refuse it by name instead of the key vanishing.
bool isForeignCharacter(std::string_view domKey);

// True for the keys the browser keeps: F5, F11 and F12, its shortcuts with
// Ctrl or with Alt (but not both: Ctrl+Alt is AltGr, which types) or with the
// system key, and dead keys, which it composes with the next letter. (Tab
// leaving the canvas for the bar is the page's choice, in bar.js.)
bool browserKeeps(std::string_view domKey, bool ctrl, bool alt, bool meta);

// A point in page (CSS) pixels mapped to the surface, clamped to it; the
// canvas's box is at (left, top), width x height CSS pixels.
void pageToSurface(double pageX, double pageY, double left, double top, double width, double height,
                   int& x, int& y);

}  // namespace fw
