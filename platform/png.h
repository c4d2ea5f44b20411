// PNG images of the surface (libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// An 8-bit RGB picture, row-major, 3 bytes per pixel.
struct RgbImage {
  int width = 0;                  // pixels
  int height = 0;                 // pixels
  std::vector<std::uint8_t> rgb;  // width * height * 3 bytes
};

// The surface as it stands (the pointer included, as drawn) in the current palette.
RgbImage surfaceToRgb();
// Writes an 8-bit RGB PNG; false with a reason in error on failure.
bool writeRgbPng(const std::string& path, const RgbImage& image, std::string* error = nullptr);
// Writes the surface as a 640 x 480 8-bit RGB PNG.
bool writeSurfacePng(const std::string& path, std::string* error = nullptr);
// Reads any PNG as 8-bit RGB (palette, grey and alpha are converted; alpha is
// dropped); false with a reason in error on failure.
bool readRgbPng(const std::string& path, RgbImage& image, std::string* error = nullptr);

}  // namespace fw
