// Drawing shorthands and the polling loop the two calculator screens share.
// Internal to the verification module.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "verification/calculations.h"
#include "widgets/widgets.h"

namespace fw::kit {

// The entries of the screens' layout tables, in pixels.
struct Box {  // a field or frame: drawField's and drawFrame's x, y, width, height
  int x, y, w, h;
};
struct Area {  // a rectangle by its inclusive corners
  int x1, y1, x2, y2;
};

// A fixed text of a screen: its place, its colour and its UTF-8 source.
struct Label {
  int x, y, colour;
  const char* utf8;
};

// Solid bar in one colour.
void fillBar(int x1, int y1, int x2, int y2, int colour);
void fillBar(const Area& area, int colour);
// A value field, drawn; a frame.
void field(const Box& box);
void frame(const Box& box);
// Text (UTF-8 source, drawn as code page 437) in one colour at (x, y).
void text(int x, int y, int colour, std::string_view utf8);
// The labels in their order, each in its colour.
void writeLabels(std::span<const Label> labels);
// A stroke path from (x, y) in the current colour.
void stroke(int x, int y, std::string_view path);
// Writes a result through formatReal and fitResultText with the given decimals,
// centred in an 80-pixel result field, dark grey; withMinus puts "-" in front.
void resultText(double value, int decimals, int y, bool withMinus = false);

// Where a calculator input is written, and the interior of its field.
struct InputPlace {
  int textX, textY;    // text position
  int x1, y1, x2, y2;  // interior painted white before writing
};
// Paints the interior white.
void clearInput(const InputPlace& place);
// Writes the input's text in dark grey.
void writeInput(const InputPlace& place, const std::string& value);
// Both, in this order.
void rewriteInput(const InputPlace& place, const std::string& value);

// The two calculators' common grid: five inputs down the left column (their
// fields at x 150, spin buttons a row lower at x 195, labels at x 35 or 25)
// and three in the right column.
namespace grid {
inline constexpr InputPlace leftInput[5] = {{160, 99, 153, 96, 188, 113},
                                            {160, 158, 153, 156, 189, 170},
                                            {160, 218, 153, 216, 189, 229},
                                            {165, 278, 153, 276, 189, 293},
                                            {160, 338, 153, 336, 189, 353}};
inline constexpr InputPlace rightInput[3] = {
    {545, 39, 532, 36, 589, 53}, {560, 99, 553, 96, 588, 113}, {560, 158, 553, 156, 589, 170}};
inline constexpr int labelX = 35;
inline constexpr int wideLabelX = 25;
inline constexpr int inputFieldX = 150;
inline constexpr int inputFieldWidth = 40;
inline constexpr int fieldHeight = 20;
inline constexpr int inputRowY[5] = {93, 153, 213, 273, 333};
inline constexpr int leftSpinX = 195;
inline constexpr int leftSpinY[5] = {94, 154, 214, 274, 334};
}  // namespace grid

// The chart's size selector: its heading, the six boxes and the filled arrow
// (the frame around them is drawn once by the chart).
void drawSizeSelector();

// The spin buttons of the calculators, by zone code: 1..10 in the left column
// (x 195, rows 94, 154, 214, 274, 334), 19..24 in the right one (x 595, rows 34,
// 94, 154); odd codes are the upper cell (up), even codes the lower one.
int spinCodeAt(int x, int y);
int spinButtonX(int code);
int spinButtonY(int code);
inline bool spinUp(int code) {
  return code % 2 == 1;
}

// The press-and-hold state of the calculators' spin buttons; reset on each release.
extern SpinStepper spinRepeat;
// One step's animation of the button of code (animateSpinStep with the
// input's speed-up from speedUpOf: inputs without one neither count nor speed
// up). The pointer stays hidden.
void animateStep(int code, SpinInput which);

// The screen-specific part of a calculator loop.
struct CalculatorHooks {
  // Runs the step of a spin code; false when that code does nothing now.
  bool (*step)(int code);
  // The recalculation after the button has been released over a step of code.
  void (*released)(int code);
};
// The calculators' polling loop: spin steps, recalculation at the release, the
// tab bar, the close button and Esc (both back to the menu, next tab 4). Ends
// with input.lastKey at Esc and the workspace painted light grey.
void runCalculatorLoop(const CalculatorHooks& hooks);
// A click on a tab or on the close button of a calculator's screen: sets
// shell.nextTab (the tab, or VERIFIER's menu for the close button, after its
// press) and input.lastKey to Esc, which ends the screen's loop; true then.
bool leaveOnTabOrClose(int x, int y);

}  // namespace fw::kit
