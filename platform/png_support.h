// What the PNG writer and the test-only PNG reader share: a FILE closed with
// its owner, and libpng's error and warning handlers (an error keeps its
// message for the caller and jumps back to the caller's setjmp).
#pragma once

#include <png.h>

#include <cstdio>
#include <memory>
#include <string>

namespace fw::png_support {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

inline void onPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text != nullptr) *text = message;
  png_longjmp(png, 1);
}
inline void onPngWarning(png_structp, png_const_charp) {}

}  // namespace fw::png_support
