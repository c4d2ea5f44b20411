// The platform's routines for the tests and the developer tools (see
// testing.h): glyph presence, single code page 437 codes, and a PNG reader
// through libpng that accepts any colour type.
#include "platform/testing.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font_bitmap.h"
#include "platform/font_small.h"
#include "platform/graphics.h"
#include "platform/png_support.h"
#include "platform/text.h"

namespace fw {

namespace {

using png_support::File;
using png_support::onPngError;
using png_support::onPngWarning;

}  // namespace

bool fonts::hasGlyph(int font, unsigned char code) {
  if (font == smallFont) return smallGlyphStrokes(code) != nullptr;
  return bitmapGlyphRows(code) != nullptr;
}

std::string cp437CharToUtf8(unsigned char code) {
  const char cp437 = static_cast<char>(code);
  return fromCp437(std::string_view(&cp437, 1));
}

Result<RgbImage> readRgbPng(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    return failure(path + ": " + std::strerror(errno));
  }
  unsigned char signature[8];
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    return failure(path + ": not a PNG file");
  }
  std::string message;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_read_struct(&png, &info, nullptr);
    return failure("out of memory");
  }
  // Every C++ object lives outside the setjmp scope, so an error's longjmp
  // skips no destructor.
  RgbImage result;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return failure(path + ": " + message);
  }
  png_init_io(png, file.get());
  png_set_sig_bytes(png, 8);
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  const png_byte colourType = png_get_color_type(png, info);
  const png_byte depth = png_get_bit_depth(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  if (rowBytes != static_cast<std::size_t>(result.width) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return failure(path + ": unsupported PNG layout");
  }
  result.rgb.resize(rowBytes * result.height);
  rows.resize(result.height);
  for (int row = 0; row < result.height; ++row) rows[row] = result.rgb.data() + row * rowBytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}

}  // namespace fw
