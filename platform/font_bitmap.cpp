/*
 * Hands out pointers to shared static rows, so codes 33..126 get the same pattern, while a code
 * without a glyph yields nullptr, which callers must test.
 */
#include "platform/font_bitmap.h"

namespace fw::fonts {

namespace {
constexpr std::uint8_t boxRows[8] = {0x00, 0x7e, 0x42, 0x42, 0x42, 0x42, 0x7e, 0x00};
constexpr std::uint8_t blankRows[8] = {};
constexpr std::uint8_t fullRows[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
}  // namespace

const std::uint8_t* bitmapGlyphRows(unsigned char code) {
  if (code == 32) return blankRows;
  if (code == 219) return fullRows;
  if (code > 32 && code <= 126) return boxRows;
  return nullptr;
}

}  // namespace fw::fonts
