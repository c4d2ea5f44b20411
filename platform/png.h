// PNG images of the surface (libpng): the surface as an RGB picture, and
// writing a picture as a PNG file for shots and golden images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace fw {

// An 8-bit RGB picture, row-major, 3 bytes per pixel.
struct RgbImage {
  int width = 0;                  // pixels
  int height = 0;                 // pixels
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes
};

// The surface as it stands (the pointer included, as drawn) in the current palette.
RgbImage surfaceToRgb();
// Writes an 8-bit RGB PNG; fails with the reason.
Result<> writeRgbPng(const std::string& path, const RgbImage& image);
// Writes the surface as a 640 x 480 8-bit RGB PNG; fails with the reason.
Result<> writeSurfacePng(const std::string& path);

}  // namespace fw
