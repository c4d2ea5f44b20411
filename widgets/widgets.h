// The drawing helpers and controls every screen shares.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace fw {

// ---- Stroke paths ----------------------------------------------------------

// Polyline text of LLL,AAA groups (length in pixels, angle in degrees
// counter-clockwise), drawn from the current position in the current colour.
// Each step is rounded to whole pixels (halves away from zero) and starts at the
// rounded end of the one before; a trailing part shorter than a group is ignored.
void drawStrokePath(std::string_view path);

// ---- Fields, frames and region fill -----------------------------------------

// A sunken white value field covering (x, y)-(x + w + 2, y + h + 2). The
// caller hides the pointer. Leaves the drawing colour at darkGrey.
void drawField(int x, int y, int w, int h);
// Erases the field drawField(x, y, w, h) drew, and two pixels around it, to the
// panel's lightGrey. The caller hides the pointer. Leaves the drawing colour at
// darkGrey.
void eraseField(int x, int y, int w, int h);
// A two-pixel groove on the border of (x, y)-(x + w + 2, y + h + 2), dark at top
// and left, white at bottom and right. Leaves the drawing colour at darkGrey.
void drawFrame(int x, int y, int w, int h);
// Mode 1: flood-fills with fillColour around (x, y) up to borderColour; other
// modes fill with white up to darkGrey. A start on a border pixel changes
// nothing. Hides and shows the pointer itself.
void paintRegion(int x, int y, int fillColour, int borderColour, int mode);

// A shaft pressed in a hub, in perspective, between x 548 and 631 around the
// row centreY, in the current colour: the outline, then the hub's far end,
// the shaft's axis mark and the coloured faces.
void drawPressFitOutline(int centreY);
void drawHubEnd(int centreY);

// ---- Number formatting ---------------------------------------------------

// Result-text settings of formatReal; owned by this module.
struct ResultFormat {
  bool useResultDecimals = false;  // when on, at most resultDecimals decimals
  int resultDecimals = 13;         // 0..13 (values outside are clamped)
  std::string resultText;          // text of the last formatReal
};
extern ResultFormat resultFormat;

// The short text of a real: no exponent, no trailing zeros, snapped within a
// thousandth of a whole number or a tenth. Also left in resultFormat.resultText.
// Computes in the 40-significant-bit precision of the data files' reals.
// A text that would read "-0" reads "0". Non-finite values give "nan", "inf" or
// "-inf".
std::string formatReal(double x);
// x as the saved and copied texts and the command line write it: at most
// `decimals` decimals (0..9), trailing zeros and a trailing "." dropped, "-0"
// as "0", every digit of a huge value kept.
std::string plainNumber(double x, int decimals);
// x rounded to the 40 significant bits of the data files' real format (39-bit
// fraction and hidden bit, nearest, halves away from zero); magnitudes below
// 2^-128 become 0, magnitudes beyond the format's range become infinite.
double roundToReal48(double x);

// ---- Clock -----------------------------------------------------------------

inline constexpr int clockX = 540;  // top-left of the clock text, pixels
inline constexpr int clockY = 10;

// The clock at the top right; owned by this module.
struct ClockFace {
  std::string hour, minute, second;  // two-digit texts last drawn, empty at start
};
extern ClockFace clockFace;
// Draws the time as 09h05mn07 in magenta at (540, 10) in the current text style,
// first erasing in white only the digits that changed since the last drawing.
// Does nothing while the pointer (input.x, input.y) is over the clock or at
// y >= 440. Leaves the drawing colour at darkGrey.
void drawClock();
void clearClock();  // 13 full blocks in white; leaves the drawing colour at darkGrey

// ---- Spin buttons ----------------------------------------------------------

inline constexpr int spinButtonWidth = 13;   // pixels
inline constexpr int spinButtonHeight = 19;  // pixels

// 13 x 19 images: two stacked raised cells (up and down triangles), and the same
// with the upper or the lower cell sunken. A button placed at (x, y) answers in
// x + 1..x + 12, upper cell y + 1..y + 9, lower cell y + 11..y + 19.
const Image& spinButtonImage();
const Image& spinUpPressedImage();
const Image& spinDownPressedImage();
// The cell of a spin button at (x, y) under the point (px, py): 1 upper, -1
// lower, 0 neither.
int spinCellAt(int x, int y, int px, int py);

// The press-and-hold state of a spin button; reset on each release.
struct SpinStepper {
  int stepCount = 0;  // counted steps since the last release
  int speedUpMs = 0;  // ms taken off each of a step's two 80 ms waits: 0 before the sixth step
};
inline constexpr int spinStepMs = 80;         // each wait of a step before the speed-up
inline constexpr int fastSpinSpeedUpMs = 70;  // the usual speed-up: 10 ms waits
// The auto-repeat of a held spin button, one step: hides the pointer, shows the
// pressed cell for 80 - speedUpMs ms and the normal image as long, then counts
// the step; from the sixth step on, speedUpMs is speedUp. A negative speedUp
// gives fixed 80 ms steps, not counted.
void animateSpinStep(SpinStepper& stepper, int x, int y, bool up, int speedUp = fastSpinSpeedUpMs);
// The same animation with an explicit delay in ms, without counting.
void animateSpinStepDelay(int x, int y, bool up, int delay);

// ---- Text entry field ----------------------------------------------------

// Text entry field results, shared with the caller; owned by this module.
struct TextEntry {
  std::string enteredText;      // last text entered, at most 6 chars (code page 437)
  bool entryCancelled = false;  // the field was left with Esc
  int cellColumn = 0;           // value mode: column 0..12 of the cell edited
};
extern TextEntry textEntry;

inline constexpr int keyTableFirst = 32;  // first key code of keyTable
inline constexpr int keyTableLast = 165;  // last key code of keyTable
// Text of each key code keyTableFirst..keyTableLast (index code - keyTableFirst):
// the character itself except "{" -> "[", "}" -> "]", 127 and 152 -> blank.
const std::array<std::string, keyTableLast - keyTableFirst + 1>& keyTable();
// keyTable's text of a code, empty outside 32..165.
std::string translateKey(int code);
// One-line field at (x, y) with a blinking bar; maxLength 4 is name mode (every
// printable code page 437 character, kept as typed; a typed character without
// a code page 437 form is refused with "caractère non permis : €" in light
// red), other lengths value mode (digits, "-", "."); clamped to 1..6.
// Ends with Enter (results in textEntry; value mode also draws the value in its
// table cell and moves input.clickX/clickY to the next cell, name mode moves the
// pointer to (x + 44, y + 40)) or Esc (entryCancelled). The caller hides the
// pointer. Leaves input.lastKey at noKey.
void editTextField(int x, int y, int fieldColour, int maxLength);

// ---- Scrolling banner ------------------------------------------------------

inline constexpr int bannerGlyphHeight = 10;  // pixels
inline constexpr int bannerPitch = 6;         // pixels per character
inline constexpr int bannerFrameMs = 10;      // delay between frames
inline constexpr int bannerMaxChars = 199;    // characters of the text used

// The banner's own glyph of a code page 437 code (the blank glyph for codes
// without one): 10 pixels high, dark ink on white.
const Image& bannerGlyph(unsigned char code);
// Scrolls the text right to left through a white field between x1 and x2 with
// glyph tops at y, until it has passed `passes` times, a key is pressed (read
// and discarded) or a mouse button is released. Restores the screen under it
// and leaves the pointer shown.
void runBanner(int x1, int x2, int y, int passes, int backgroundColour, std::string_view cp437Text);

}  // namespace fw
