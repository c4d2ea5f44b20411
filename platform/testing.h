// Platform routines that only the tests and the developer tools use: whether a
// font has a glyph, one code page 437 code as UTF-8, reading a PNG back, and
// resetting the pointer driver between tests.
// They live in fw_platform_testing, which the program does not link.
#pragma once

#include <string>

#include "platform/png.h"
#include "platform/result.h"

namespace fw {

namespace fonts {
// True when the font has its own glyph for the code (others draw as a blank).
bool hasGlyph(int font, unsigned char code);
}  // namespace fonts

// The UTF-8 form of one code page 437 code 0..255.
std::string cp437CharToUtf8(unsigned char code);

// Reads any PNG as 8-bit RGB (palette, grey and alpha are converted; alpha is
// dropped); fails with the reason.
Result<RgbImage> readRgbPng(const std::string& path);

// Resets the pointer driver to its power-on state: hidden, centred, full
// range, no buttons, counters 0, the default arrow. Without a driver
// (installed false) the reset answers 0 and the other calls do nothing.
// Defined beside the driver in pointer.cpp.
void resetPointerDriver(bool installed);

}  // namespace fw
