// Glyph data of the small stroked font (font 2): the strokes and advance of
// each glyph on its cell grid, for fonts.cpp to draw and measure.
#pragma once

namespace fw::fonts {

// The strokes of one glyph on its cell grid (smallGlyphAdvance columns by 10
// rows), or nullptr when the font has no glyph for the code. A glyph is
// polylines separated by single blanks; each polyline is a run of points written
// as two digits, column then row 0..9. A polyline of one point sets that single
// grid point.
const char* smallGlyphStrokes(unsigned char code);
// The glyph's advance in grid columns (pixels at size 4), its gap column
// included; 6 for codes without a glyph.
int smallGlyphAdvance(unsigned char code);

}  // namespace fw::fonts
