// The two built-in fonts: font 2, the small stroked font, scalable, and font 0,
// the 8 x 8 bitmap font. The glyph data is our own.
//
// Font 2 is proportional. At size 4 (and size 0, which means the same) each
// character has a cell 10 pixels high and as wide as its own advance: 6 pixels
// for most, and for every digit so that numbers align; 3 or 4 for the narrow
// ". , : ; ' ! i l j" and the space; 8 for "m w M W"; 5 for "█". The last
// column of a cell is the gap to the next one. Capitals and digits are 7 pixels
// high in rows 1..7 below the text's top, small letters' x-height rows 3..7,
// descenders to row 9, accents in rows 0..2. Size s scales the strokes and the
// advances by s / 4. Measure texts with textWidth, never by their length.
// Direction 1 turns the text 90 degrees counter-clockwise: it reads upwards from
// the given point and occupies the columns to its right.
//
// Below size 4 the grid no longer fits its cell and strokes are kept inside it.
// "─" (196) and "█" (219) fill the whole width of their advance, so runs of them
// join. Thirteen "█", the clock's eraser, cover the clock's nine characters and
// stop before the close button at x 604.
//
// Font 0 draws 8 x 8 glyphs, scaled by the size (1 = 8 x 8, 0 means 1); its
// glyphs leave column 7 blank, except "█". Any font number other than 2 draws
// with font 0. Sizes above 64 draw at 64.
#pragma once

#include <string_view>

namespace fw::fonts {

// Receives each pixel a glyph sets.
using PlotFn = void (*)(int x, int y, void* context);

// Draws cp437Text with its top-left at (x, y); returns the advance in pixels.
int drawText(int x, int y, std::string_view cp437Text, int font, int direction, int size,
             PlotFn plot, void* context);
// Width (advance) and height of a text in pixels, for direction 0.
int textWidth(std::string_view cp437Text, int font, int size);
int textHeight(int font, int size);

}  // namespace fw::fonts
