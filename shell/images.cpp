// Built-in images of the shell: the pointer arrow and the close button.
#include <array>
#include <cstddef>
#include <string_view>

#include "shell/shell.h"

namespace fw {

namespace {

// The arrow: 'X' black outline, 'o' white inside, '.' transparent.
constexpr std::array<std::string_view, 16> arrowRows = {
    "X...............",  //
    "XX..............",  //
    "XoX.............",  //
    "XooX............",  //
    "XoooX...........",  //
    "XooooX..........",  //
    "XoooooX.........",  //
    "XooooooX........",  //
    "XoooooooX.......",  //
    "XooooXXXXX......",  //
    "XooXooX.........",  //
    "XoX.XooX........",  //
    "XX..XooX........",  //
    "X....XooX.......",  //
    ".....XooX.......",  //
    "......XX........",  //
};

PointerShape makeArrow() {
  PointerShape shape{};
  for (int row = 0; row < 16; ++row) {
    std::uint16_t screen = 0, pointer = 0;
    for (int col = 0; col < 16; ++col) {
      const std::uint16_t bit = static_cast<std::uint16_t>(0x8000u >> col);
      const char c = arrowRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      if (c == '.') screen |= bit;   // keep the pixel underneath
      if (c == 'o') pointer |= bit;  // 0 XOR 15 = white; 'X' stays 0 = black
    }
    shape.screenMask[static_cast<std::size_t>(row)] = screen;
    shape.pointerMask[static_cast<std::size_t>(row)] = pointer;
  }
  shape.hotX = 0;
  shape.hotY = 0;
  return shape;
}

// The key cap's label "Ech" in black, 14 x 7 pixels.
constexpr std::array<std::string_view, 7> labelRows = {
    "XXXX.......X..",  //
    "X..........X..",  //
    "X.....XXX..XXX",  //
    "XXX..X.....X.X",  //
    "X....X.....X.X",  //
    "X....X.....X.X",  //
    "XXXX..XXX..X.X",  //
};

constexpr int capWidth = 28;
constexpr int capHeight = 20;

// A key cap: a dark grey outline (it lies on the tab outline it covers), a two-pixel bevel (white
// light at the top and left when raised, the near-black shadow cyan there when pressed), a
// cream face and the label; pressing shifts the face and label one pixel right and down.
Image makeKeyCap(bool pressed) {
  Image image;
  image.width = capWidth;
  image.height = capHeight;
  image.pixels.assign(static_cast<std::size_t>(capWidth * capHeight), lightGrey);
  auto set = [&](int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= capWidth || y >= capHeight) return;
    image.pixels[static_cast<std::size_t>(y * capWidth + x)] = static_cast<std::uint8_t>(colour);
  };
  const int light = pressed ? cyan : white;
  const int shadow = pressed ? white : cyan;
  const int shift = pressed ? 1 : 0;
  for (int y = 0; y < capHeight; ++y) {
    for (int x = 0; x < capWidth; ++x) {
      const bool edge = x == 0 || y == 0 || x == capWidth - 1 || y == capHeight - 1;
      if (edge) {
        set(x, y, darkGrey);
        continue;
      }
      const int fromLeft = x - 1, fromTop = y - 1;
      const int fromRight = capWidth - 2 - x, fromBottom = capHeight - 2 - y;
      if (fromRight < 2 || fromBottom < 2) {
        // The shadow wins the corner where it meets the light (bottom-left, top-right).
        if (!((fromLeft < 2 && fromLeft <= fromBottom) || (fromTop < 2 && fromTop <= fromRight)))
          set(x, y, shadow);
        else
          set(x, y, light);
      } else if (fromLeft < 2 || fromTop < 2) {
        set(x, y, light);
      }
    }
  }
  // The cap sits in the top-right corner of the sixth tab (x 604 to 631, y 6
  // to 25): its corners take the pixels the tab bar draws there, the tab's
  // rounded corner at the top and the bevel's end at the bottom, so that the
  // bar and the button can be drawn over each other in either order.
  set(26, 0, white);
  set(27, 0, white);
  set(27, 1, white);
  set(26, 1, darkGrey);
  set(26, 19, cyan);
  set(27, 18, cyan);
  const int labelX = 7 + shift, labelY = 6 + shift;
  for (int row = 0; row < 7; ++row)
    for (int col = 0; col < 14; ++col)
      if (labelRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == 'X')
        set(labelX + col, labelY + row, black);
  return image;
}

}  // namespace

const PointerShape& pointerShape() {
  static const PointerShape shape = makeArrow();
  return shape;
}

const Image& closeButtonImage() {
  static const Image image = makeKeyCap(false);
  return image;
}

const Image& closeButtonPressedImage() {
  static const Image image = makeKeyCap(true);
  return image;
}

}  // namespace fw
