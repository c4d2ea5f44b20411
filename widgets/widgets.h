// The drawing helpers and controls every screen shares.
#pragma once

#include <string>
#include <string_view>

#include "platform/graphics.h"

namespace fw {

// Polyline text of LLL,AAA groups (length in pixels, angle in degrees
// counter-clockwise), drawn from the current position in the current colour.
void drawStrokePath(std::string_view path);

void drawField(int x, int y, int w, int h, int mode);  // mode 1 draws, other modes erase
void drawFrame(int x, int y, int w, int h);
void paintRegion(int x, int y, int fillColour, int borderColour, int mode);

// Result-text settings of formatReal; owned by this module.
struct ResultFormat {
  bool useResultDecimals = false;  // when on, at most resultDecimals decimals
  int resultDecimals = 13;         // 0..13
  std::string resultText;          // text of the last formatReal
};
extern ResultFormat resultFormat;

// The short text of a real: no exponent, no trailing zeros, snapped within a
// thousandth of a whole number or a tenth. Also left in resultFormat.resultText.
std::string formatReal(double x);
// x rounded to the 40 significant bits of the data files' real format.
double roundToReal48(double x);

// The clock at the top right (540, 10).
struct ClockFace {
  std::string hour, minute, second;  // two-digit texts last drawn, empty at start
};
extern ClockFace clockFace;
void drawClock();   // uses input.x, input.y to avoid the pointer
void clearClock();  // 13 full blocks in white

// Spin buttons: 13 x 19 images and the press-and-hold stepping.
const Image& spinButtonImage();
const Image& spinUpPressedImage();
const Image& spinDownPressedImage();
struct SpinStepper {
  int stepCount = 0;      // steps since the last release
  bool fastMode = false;  // after six steps: 10 ms delays instead of 80 ms
};
// Hides the pointer, shows the pressed cell for delay ms and the normal image
// for delay ms (delay 80, or 10 in fastMode), then counts the step.
void animateSpinStep(SpinStepper& stepper, int x, int y, bool up);
// The same with an explicit delay (variant with speed-up values).
void animateSpinStepDelay(int x, int y, bool up, int delay);

// Text entry field; results shared with the caller.
struct TextEntry {
  std::string enteredText;     // last text entered, at most 6 chars (code page 437)
  bool entryCancelled = false; // the field was left with Esc
  int cellColumn = 0;          // value mode: column 0..12 of the cell edited
};
extern TextEntry textEntry;
std::string translateKey(int code);
void editTextField(int x, int y, int fieldColour, int maxLength);

// Scrolling banner in its own 10-pixel font.
void runBanner(int x1, int x2, int y, int passes, int backgroundColour, std::string_view cp437Text);

}  // namespace fw
