// The pointer (mouse driver) layer.
//
// It emulates the mouse driver functions 0 to 9 in portable code and draws the
// pointer into the graphics surface itself, with a save-under: while shown, the
// pointer's pixels are in the surface (getPixel sees them), and drawing under it
// leaves the traces that a real driver leaves when the pointer moves away.
// The program calls the named functions at the end (hide, show, position,
// range, shape, presses, releases, one poll); the driver's registers are in
// platform/mouse_driver.h.
#pragma once

#include <array>
#include <cstdint>

namespace fw {

// A graphics pointer: 16 x 16 screen (AND) and pointer (XOR) masks, bit 15 of a
// row's word is its leftmost pixel. Hot spot in pixels from the top-left.
struct PointerShape {
  std::array<std::uint16_t, 16> screenMask;
  std::array<std::uint16_t, 16> pointerMask;
  int hotX;  // 0..15
  int hotY;  // 0..15
};

// Driver state; owned by this module, one instance.
struct PointerDriverState {
  bool installed;               // a driver answers (always true here unless disabled by a test)
  int showCount;                // the driver's internal cursor flag: shown when 0, hidden below
  int x, y;                     // pointer position, pixels, within the range
  int minX, maxX;               // horizontal range, pixels
  int minY, maxY;               // vertical range, pixels
  int buttons;                  // held buttons: bit 0 left, bit 1 right
  std::array<int, 2> presses;   // presses since last read, per button (0 left, 1 right)
  std::array<int, 2> releases;  // releases since last read, per button
  std::array<int, 2> lastPressX, lastPressY;      // position at the last press
  std::array<int, 2> lastReleaseX, lastReleaseY;  // position at the last release
  // Latched clicks: a press stays held until one function 3 call has reported
  // it, even when its release came first.
  int unreported;                                       // buttons pressed, not yet reported held
  int releaseLatched;                                   // of those, buttons already released
  std::array<int, 2> latchedReleaseX, latchedReleaseY;  // where that release happened
  // Function 3 calls so far: a backend tells a screen waiting for a click
  // from one waiting for keys (which only checks the key queue) by them.
  std::uint64_t polls;
  PointerShape shape;  // current graphics pointer
  // Masks handed to function 9: 16-bit words cannot carry a pointer, so
  // setPointerShape stores the shape here before the call (hot spot in bx, cx).
  PointerShape shapeArgument;
  bool drawn;                                   // the pointer is in the surface now
  int drawnX, drawnY;                           // top-left of the saved area, pixels
  std::array<std::uint8_t, 16 * 16> saveUnder;  // surface pixels under the drawn pointer
};
extern PointerDriverState pointerDriver;

// The waiting rule of function 3: a poll is quiet when no press waits to be
// reported, no key is queued, and since the previous function 3 call nothing
// was drawn, no delay was made and the pointer did not move (a button may be
// held: a loop waiting for its release has nothing to do either). The second quiet poll in a
// row lets the backend block (Backend::idle) until input arrives or the next
// second of the clock begins, the only thing a waiting screen acts on by
// itself (the clock display, the screen saver's idle count).
void pollIdle();

// Called by the backends when the user acts. Positions are clamped to the range.
// A press is latched: function 3 reports the button held at least once, and a
// release that arrives before that report takes effect right after it, so a
// press shorter than a poll acts as one click.
void userMovesPointer(int x, int y);
void userPressesButton(int button);   // 0 left, 1 right
void userReleasesButton(int button);  // 0 left, 1 right

// The driver's default arrow (function 0 restores it).
PointerShape defaultPointerShape();
// The surface was re-initialised: forget the drawn pointer without restoring
// its save-under, and draw it again if it is shown.
void pointerSurfaceReset();

// ---- The program's thin layer over the driver ------------------------------
// Every drawing routine uses these to hide and show the pointer. Calls are
// idempotent (no nesting count). All but resetMouse and pollPointer do nothing
// while mousePresent is false. The driver's register calls behind them are in
// platform/mouse_driver.h, for the platform alone.

// Pointer layer state; owned by this module.
struct PointerLayerState {
  bool mousePresent;                // a driver was found at start-up
  bool pointerVisible;              // the layer has shown the pointer (false at start)
  std::array<int, 2> pressCount;    // last press counts read, per button
  std::array<int, 2> releaseCount;  // last release counts read, per button
};
extern PointerLayerState pointerLayer;

inline constexpr int leftButton = 0;
inline constexpr int rightButton = 1;

// Resets the driver (function 0) and returns its status (non-zero: present);
// input's buttons and position take the reply's other words.
int resetMouse();
// One poll of the position and the buttons (function 3) into input.buttons,
// input.x and input.y, even without a mouse (no driver leaves them as they are).
void pollPointer();
void showPointer();
void hidePointer();
void setPointerPosition(int x, int y);
void setPointerRange(int xMin, int yMin, int xMax, int yMax);  // function 8, then 7
void setPointerShape(const PointerShape& shape);               // function 9
// Presses or releases of a button since the previous call for that button.
int readButtonPresses(int button);
int readButtonReleases(int button);
// The presses of a button since the previous call, with where the last one was.
struct ButtonPresses {
  int count;  // presses since the previous read
  int x, y;   // position of the last press, pixels
};
ButtonPresses readButtonPressesAt(int button);
// Function 3 into three variables.
void readPointer(int& buttons, int& x, int& y);

}  // namespace fw
