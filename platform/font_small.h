// Glyph data of the small stroked font (font 2).
#pragma once

namespace fw::fonts {

// The strokes of one glyph on the 6 x 10 cell grid, or nullptr when the font has
// no glyph for the code. A glyph is polylines separated by single blanks; each
// polyline is a run of points written as two digits, column 0..5 then row 0..9.
// A polyline of one point sets that single grid point.
const char* smallGlyphStrokes(unsigned char code);

}  // namespace fw::fonts
