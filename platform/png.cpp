// PNG writing and reading through libpng.
#include "platform/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/graphics.h"

namespace fw {

namespace {

// The unique_ptr calls this only for a non-null handle, so a failed fopen never reaches fclose,
// and every early return below closes the file.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void setError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// libpng reports errors through longjmp; the message is kept for the caller.
void onPngError(png_structp png, png_const_charp message) {
  // This is the address of the caller's local message string, given when the struct was created.
  // The text is copied before the jump because the jump discards the frames that may hold it.
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text != nullptr) *text = message;
  // libpng requires an error handler not to return; control resumes at the caller's setjmp, which
  // then yields 1.
  png_longjmp(png, 1);
}
// Without a handler libpng would print its warnings to stderr.
void onPngWarning(png_structp, png_const_charp) {}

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

bool writeRgbPng(const std::string& path, const RgbImage& image, std::string* error) {
  // Checked before fopen, whose "wb" mode would empty an existing file. A 2 x 2 image needs 12
  // bytes; extra bytes are ignored.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() < static_cast<std::size_t>(image.width) * image.height * 3) {
    setError(error, "empty or short image");
    return false;
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    setError(error, path + ": " + std::strerror(errno));
    return false;
  }
  std::string message;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    // Also correct when png is null: libpng then does nothing.
    png_destroy_write_struct(&png, &info);
    setError(error, "out of memory");
    return false;
  }
  // The direct call gives 0 and goes on; a libpng error in any call below comes back here with a
  // non-zero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    setError(error, path + ": " + message);
    return false;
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
  // Flushing here brings out a failure, such as a full disk, that would otherwise surface only in
  // fclose, whose result FileCloser drops.
  if (std::fflush(file.get()) != 0 || std::ferror(file.get())) {
    setError(error, path + ": write failed");
    return false;
  }
  return true;
}

bool writeSurfacePng(const std::string& path, std::string* error) {
  return writeRgbPng(path, surfaceToRgb(), error);
}

// Checks the signature, has libpng convert each layout to 3 bytes per pixel, then decodes into a
// local image.
bool readRgbPng(const std::string& path, RgbImage& image, std::string* error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    setError(error, path + ": " + std::strerror(errno));
    return false;
  }
  unsigned char signature[8];
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    setError(error, path + ": not a PNG file");
    return false;
  }
  std::string message;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, onPngError, onPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_read_struct(&png, &info, nullptr);
    setError(error, "out of memory");
    return false;
  }
  // Every C++ object lives outside the setjmp scope, so an error's longjmp
  // skips no destructor.
  RgbImage result;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    setError(error, path + ": " + message);
    return false;
  }
  png_init_io(png, file.get());
  // The signature check has consumed these 8 bytes; without this call libpng would look for them
  // again and reject the file.
  png_set_sig_bytes(png, 8);
  // A larger width or height makes png_read_info fail, which caps the pixel buffer at 16384 *
  // 16384 * 3 bytes.
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  const png_byte colourType = png_get_color_type(png, info);
  const png_byte depth = png_get_bit_depth(png, info);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  // Transparency becomes an alpha channel here, which the strip below removes with any other
  // alpha.
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  // Keeps the high byte of each sample: 0x12FF becomes 0x12.
  if (depth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  png_set_strip_alpha(png);
  png_set_interlace_handling(png);
  // Applies the requests above to info, so it must come after them and before the row size is
  // read.
  png_read_update_info(png, info);
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Rows of 100 pixels must be 300 bytes; any other size would not match the RgbImage layout.
  if (rowBytes != static_cast<std::size_t>(result.width) * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    setError(error, path + ": unsupported PNG layout");
    return false;
  }
  result.rgb.resize(rowBytes * result.height);
  rows.resize(result.height);
  // Taken after the resize, since a later one could move the buffer and leave these pointers
  // dangling.
  for (int row = 0; row < result.height; ++row) rows[row] = result.rgb.data() + row * rowBytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // Assigned only on success, so a failed read leaves the caller's image unchanged.
  image = std::move(result);
  return true;
}

}  // namespace fw
