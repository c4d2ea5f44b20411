// Glyph data of the 8 x 8 bitmap font (font 0): the rows of each glyph, for
// fonts.cpp to draw.
#pragma once

#include <cstdint>

namespace fw::fonts {

// The 8 rows of one glyph, top row first, bit 7 the leftmost pixel, or nullptr
// when the font has no glyph for the code.
const std::uint8_t* bitmapGlyphRows(unsigned char code);

}  // namespace fw::fonts
