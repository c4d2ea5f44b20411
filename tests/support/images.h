// Image helpers for tests: decode PNGs, compare pictures, golden images.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/png.h"

namespace fw::test {

// Decodes a PNG into RGB; fails the current test (and returns an empty image)
// when the file cannot be read.
RgbImage decodePng(const std::string& path);
// The RGB colour at (x, y); {0, 0, 0} outside the image.
std::array<std::uint8_t, 3> rgbAt(const RgbImage& image, int x, int y);
// The RGB colour of a palette index in the current palette.
std::array<std::uint8_t, 3> rgbOf(int colourIndex);

// Pixel-by-pixel comparison; the message names the first difference.
struct ImageDifference {
  bool same = true;
  int x = -1, y = -1;  // first differing pixel, row by row
  long differing = 0;  // count of differing pixels
  std::string message;
};
ImageDifference compareImages(const RgbImage& actual, const RgbImage& expected);

// Compares a PNG with a golden PNG. With FITWRIGHT_UPDATE_GOLDEN=1 in the
// environment, writes the golden instead (creating its folder) and passes.
::testing::AssertionResult matchesGolden(const std::string& actualPng,
                                         const std::string& goldenPng);
// The same for a decoded image.
::testing::AssertionResult matchesGolden(const RgbImage& actual, const std::string& goldenPng);

}  // namespace fw::test
