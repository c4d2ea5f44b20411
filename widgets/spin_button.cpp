// Spin buttons: the three built-in images, the cell under a click, and the
// animation of one step with the auto-repeat of a held button.
#include <string_view>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/pointer.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

// Rows of colour digits (hex): 'f' white (highlight), '3' cyan (the near-black
// shadow), '7' lightGrey (panel face), '0' black (the triangles).
constexpr std::string_view normalRows[spinButtonHeight] = {
    "fffffffffffff",  // upper cell
    "f777777777773",  //
    "f777777777773",  //
    "f777770777773",  //
    "f777700077773",  //
    "f777000007773",  //
    "f770000000773",  //
    "f777777777773",  //
    "f777777777773",  //
    "3333333333333",  //
    "fffffffffffff",  // lower cell
    "f777777777773",  //
    "f770000000773",  //
    "f777000007773",  //
    "f777700077773",  //
    "f777770777773",  //
    "f777777777773",  //
    "f777777777773",  //
    "3333333333333",  //
};

// A sunken cell: shadow at top and left, highlight at bottom and right, the
// triangle one pixel lower and further right.
constexpr std::string_view upPressedRows[10] = {
    "3333333333333",  //
    "377777777777f",  //
    "377777777777f",  //
    "377777777777f",  //
    "377777707777f",  //
    "377777000777f",  //
    "377770000077f",  //
    "377700000007f",  //
    "377777777777f",  //
    "fffffffffffff",  //
};
// Nine rows against ten for the upper cell: together they make up the 19 rows of the button, so
// this cell starts at row 10 of the image.
constexpr std::string_view downPressedRows[9] = {
    "3333333333333",  //
    "377777777777f",  //
    "377777777777f",  //
    "377700000007f",  //
    "377770000077f",  //
    "377777000777f",  //
    "377777707777f",  //
    "377777777777f",  //
    "fffffffffffff",  //
};

// Letters must be lower case: 'f' gives 102 - 97 + 10 = 15. Other characters are not checked.
int hexDigit(char c) {
  return (c >= '0' && c <= '9') ? c - '0' : c - 'a' + 10;
}

// Pixels are stored row by row, one byte each: with firstRow 10, r 0 and c 6 the index is 10 * 13
// + 6 = 136. Nothing checks bounds, so firstRow + count must stay within spinButtonHeight.
void paintRows(Image& image, int firstRow, const std::string_view* rows, int count) {
  for (int r = 0; r < count; ++r) {
    for (int c = 0; c < spinButtonWidth; ++c) {
      image.pixels[static_cast<std::size_t>((firstRow + r) * spinButtonWidth + c)] =
          static_cast<std::uint8_t>(hexDigit(rows[r][static_cast<std::size_t>(c)]));
    }
  }
}

// The sign of pressedCell follows spinCellAt: positive is the upper cell, negative the lower, 0
// none.
Image buildImage(int pressedCell) {
  Image image;
  image.width = spinButtonWidth;
  image.height = spinButtonHeight;
  image.pixels.resize(static_cast<std::size_t>(spinButtonWidth * spinButtonHeight));
  // The whole normal picture goes first; a pressed cell then overwrites only its own rows, leaving
  // the other cell raised.
  paintRows(image, 0, normalRows, spinButtonHeight);
  if (pressedCell > 0) paintRows(image, 0, upPressedRows, 10);
  if (pressedCell < 0) paintRows(image, 10, downPressedRows, 9);
  return image;
}

}  // namespace

const Image& spinButtonImage() {
  // Built on the first call and kept, so the returned reference stays valid between calls.
  static const Image image = buildImage(0);
  return image;
}

const Image& spinUpPressedImage() {
  static const Image image = buildImage(1);
  return image;
}

const Image& spinDownPressedImage() {
  static const Image image = buildImage(-1);
  return image;
}

int spinCellAt(int x, int y, int px, int py) {
  if (px < x + 1 || px > x + 12) return 0;
  if (py >= y + 1 && py <= y + 9) return 1;
  // Row y + 10 belongs to neither cell: for y = 100, 101..109 is up, 110 nothing and 111..119
  // down.
  if (py >= y + 11 && py <= y + 19) return -1;
  return 0;
}

// Blocks for twice the delay and leaves the pointer hidden, so showing it again is up to the
// caller.
void animateSpinStepDelay(int x, int y, bool up, int delay) {
  hidePointer();
  putImage(x, y, up ? spinUpPressedImage() : spinDownPressedImage());
  delayMs(delay);
  putImage(x, y, spinButtonImage());
  delayMs(delay);
}

void animateSpinStep(SpinStepper& stepper, int x, int y, bool up, int speedUp) {
  animateSpinStepDelay(x, y, up, spinStepMs - (speedUp >= 0 ? stepper.speedUpMs : 0));
  if (speedUp < 0) return;
  stepper.stepCount += 1;
  stepper.speedUpMs = stepper.stepCount >= 6 ? speedUp : 0;
}

}  // namespace fw
