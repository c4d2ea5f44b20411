// Writing the surface, or any RGB picture, as an 8-bit RGB PNG file through
// libpng: fast compression (shots are taken often), libpng's errors caught and
// returned as the reason.
#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/graphics.h"
#include "platform/png_support.h"

namespace fw {

namespace {

using png_support::File;
using png_support::onPngError;
using png_support::onPngWarning;

}  // namespace

RgbImage surfaceToRgb() {
  RgbImage image;
  image.width = screenWidth;
  image.height = screenHeight;
  // 640 x 480 pixels take 921600 bytes, sized once so the loop can write through a raw pointer.
  image.rgb.resize(static_cast<std::size_t>(screenWidth) * screenHeight * 3);
  std::array<std::array<std::uint8_t, 3>, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = paletteRgb(i);
  std::uint8_t* out = image.rgb.data();
  for (const std::uint8_t index : graphics.pixels) {
    // The mask keeps the lookup inside the 16 entries: 0x1F reads colour 15.
    const auto& colour = colours[index & 0x0F];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
    out += 3;
  }
  return image;
}

Result<> writeRgbPng(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() < static_cast<std::size_t>(image.width) * image.height * 3) {
    return failure("empty or short image");
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    return failure(path + ": " + std::strerror(errno));
  }
  std::string message;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    return failure("out of memory");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return failure(path + ": " + message);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Fast compression: shots are taken often by tests and scripts.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int row = 0; row < image.height; ++row) {
    png_write_row(png, image.rgb.data() + static_cast<std::size_t>(row) * image.width * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    return failure(path + ": write failed");
  }
  return {};
}

Result<> writeSurfacePng(const std::string& path) {
  return writeRgbPng(path, surfaceToRgb());
}

}  // namespace fw
