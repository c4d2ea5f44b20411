// Typing into a screen's value fields: the typed entry itself (the look and
// keys of the table editor's text field, in any field of any screen), the
// reading of a typed decimal number, the focus frame that shows which field
// Tab and Enter act on, and a short message written near a field.
//
// How a screen uses them:
//
//   TypedField field{134, 66, 188, 81, 135, 68, white, 12, "0123456789.,"};
//   const TypedText typed = typeInField(field, firstKeys);
//   if (typed.end != EntryEnd::cancelled && !typed.text.empty()) {
//     if (const auto mm = parseTypedNumber(typed.text, 2, false)) ...  // use it
//     else showFieldMessage(35, 93, toCp437("Cote entre 0,01 et 500 mm"));
//   }
//
// - typeInField leaves the field as it found it (the old value), whatever the
//   end: the caller writes the new value when it accepts it, so Esc, an empty
//   Enter and a refused text all keep the old value without more work.
// - A digit or a letter typed while the screen waits for a click is passed as
//   firstKeys, so that the entry opens with it already typed.
// - EntryEnd::tab and backTab ask the caller to move its focus after using the
//   text; EntryEnd::click means a button was pressed elsewhere: the press is
//   still waiting for the screen's next poll, which acts on it as usual.
// - noteKeyUsed() when the screen acts on a key; showFocusFrame draws nothing
//   until then, so a user who only clicks sees the screen unchanged.
// - clearFieldMessage() at the start of each pass of the screen's loop, before
//   it draws anything, takes the last message away again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace fw {

// How the letters typed into a field are shown and handed back.
enum class LetterCase { asTyped, upper, lower };

// A value field that takes typing.
struct TypedField {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the inside the typed text uses, pixels, corners inclusive
  int textX = 0, textY = 0;            // top-left of the first typed character, pixels
  int background = white;              // the colour of that inside, 0..15
  int maxLength = 8;                   // characters kept, 1..40; further ones are not taken
  // The characters the field takes besides Enter, Esc, Backspace and Tab.
  // When it holds ".", a typed "," is the same decimal mark and is shown and
  // handed back as "." (whatever the keyboard layout, the character decides).
  std::string_view accepted;
  LetterCase letters = LetterCase::asTyped;  // letters shown and handed back in this case
};

// How an entry ended.
enum class EntryEnd {
  enter,      // Enter
  tab,        // Tab: use the text, then the next field
  backTab,    // Shift+Tab: use the text, then the previous field
  click,      // a button pressed elsewhere: use the text, the press is left to the screen
  cancelled,  // Esc: the old value stays
};

// What was typed, and how the entry ended.
struct TypedText {
  std::string text;  // code page 437, at most maxLength characters; "," read as "."
  EntryEnd end = EntryEnd::cancelled;
};

// Typed entry in a field: clears its inside to its background, writes the
// characters taken in blue with a blinking bar cursor after them (50 ms shown,
// 50 ms hidden), Backspace takes the last one back; a text wider than the
// inside shows its end. Keys of other kinds (arrows, function keys, characters
// not accepted) are ignored. firstKeys are taken as if typed first. Ends with
// Enter, Tab, Shift+Tab, Esc or a press of the left button; then puts the
// field's old pixels back. Shows the pointer meanwhile (hidden while it
// draws) and leaves it shown; leaves input.lastKey at noKey. Waits through
// keyPressed and delayMs only, so that a page waiting for keys shows its
// keyboard.
TypedText typeInField(const TypedField& field, std::string_view firstKeys = {});

// A screen's typed entry with the focus rules every screen shares: any key
// (firstKeys or one typed) marks the keyboard as used, the text is handed to
// take unless the entry was cancelled or left empty, then Tab and Shift+Tab
// move the focus by +1 / -1 (moveFocus) and any other end shows the frame
// where it is (showFocus). The caller has set its focus on the field first.
void enterField(const TypedField& field, std::string_view firstKeys,
                const std::function<void(const std::string& text)>& take,
                const std::function<void(int by)>& moveFocus,
                const std::function<void()>& showFocus);

// The number of a typed text: an optional "-" (when allowSign), digits and at
// most one decimal mark ("." or ",") with at most maxDecimals digits after
// it; at least one digit. Exact to the hundredth: "45.5" is 4550 / 100.
// Nothing for any other text.
std::optional<double> parseTypedNumber(std::string_view text, int maxDecimals, bool allowSign);
// A number as typed entry shows it: at most two decimals, no trailing zeros,
// "." as the decimal mark ("45", "45.5", "0.01", "-12.25").
std::string formatTypedNumber(double value);

// The focus frame and the field message; owned by this module.
struct TypedEntryState {
  bool keyUsed = false;     // a key was acted on in this run: focus frames are drawn from now on
  bool frameShown = false;  // a focus frame is on the screen
  int frameX1 = 0, frameY1 = 0;  // its outer corners, pixels
  int frameX2 = 0, frameY2 = 0;
  Image frameUnder[4];             // the pixels under its top, bottom, left, right sides
  bool messageShown = false;       // a field message is on the screen
  int messageX = 0, messageY = 0;  // its top-left, pixels
  Image messageUnder;              // the pixels under it
};
extern TypedEntryState typedEntry;

inline constexpr int focusFrameColour = blue;
inline constexpr int focusFrameGap = 0;        // pixels between a field and its frame
inline constexpr int focusFrameThickness = 2;  // pixels
inline constexpr int fieldMessageColour = lightRed;

// From now on focus frames are drawn.
void noteKeyUsed();
// Moves the focus frame to the field drawField(x, y, w, h) drew: a blue
// two-pixel frame right around it (a spin button three pixels to its right
// stays clear); nothing before noteKeyUsed. Removes the
// frame shown before first, putting back the pixels it covered. The caller
// hides the pointer.
void showFocusFrame(int x, int y, int w, int h);
// Removes the focus frame, if any. The caller hides the pointer.
void hideFocusFrame();
// Forgets a focus frame without touching the screen (the screen under it was
// redrawn or cleared).
void forgetFocusFrame();

// Writes a code page 437 message in light red with its top-left at (x, y) on
// the panel, keeping the pixels under it; a message shown before is removed
// first. The caller hides the pointer.
void showFieldMessage(int x, int y, std::string_view cp437Text);
// Removes the message, if any, putting back the pixels under it. Hides and
// shows the pointer itself.
void clearFieldMessage();

}  // namespace fw
