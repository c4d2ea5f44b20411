// Entry points of the widgets library that only the tests use: what the
// program never asks but a test checks the built-in data against.
#pragma once

namespace fw {

// True when the banner font has a glyph of its own for the code page 437 code
// (bannerGlyph gives the blank glyph for the others).
bool hasBannerGlyph(unsigned char code);

}  // namespace fw
