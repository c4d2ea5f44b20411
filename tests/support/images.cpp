// PNG decoding, picture comparison and golden images for tests.
#include "tests/support/images.h"

#include <cstdlib>
#include <filesystem>

#include "platform/graphics.h"
#include "platform/testing.h"

namespace fw::test {

RgbImage decodePng(const std::string& path) {
  Result<RgbImage> image = readRgbPng(path);
  if (!image) {
    ADD_FAILURE() << "cannot decode " << path << ": " << image.error();
    return {};
  }
  return std::move(*image);
}

std::array<std::uint8_t, 3> rgbAt(const RgbImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {0, 0, 0};
  // Three bytes per pixel, rows one after another without padding: in an image 10 wide, (2, 1)
  // starts at byte (1 * 10 + 2) * 3 = 36. Casting y first makes the whole product std::size_t
  // instead of int.
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
  return {image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]};
}

std::array<std::uint8_t, 3> rgbOf(int colourIndex) {
  return paletteRgb(colourIndex);
}

ImageDifference compareImages(const RgbImage& actual, const RgbImage& expected) {
  ImageDifference result;
  // Images of different sizes are not compared pixel by pixel: x and y stay -1 and differing stays
  // 0, so only the message tells what is wrong.
  if (actual.width != expected.width || actual.height != expected.height) {
    result.same = false;
    result.message = "size " + std::to_string(actual.width) + " x " +
                     std::to_string(actual.height) + ", expected " +
                     std::to_string(expected.width) + " x " + std::to_string(expected.height);
    return result;
  }
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const auto a = rgbAt(actual, x, y);
      const auto e = rgbAt(expected, x, y);
      if (a == e) continue;
      // The first mismatch sets the position and the text; later ones only raise the count, which
      // is why the scan runs on to the last pixel.
      if (result.same) {
        result.same = false;
        result.x = x;
        result.y = y;
        result.message = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) +
                         "): rgb(" + std::to_string(a[0]) + ", " + std::to_string(a[1]) + ", " +
                         std::to_string(a[2]) + "), expected rgb(" + std::to_string(e[0]) + ", " +
                         std::to_string(e[1]) + ", " + std::to_string(e[2]) + ")";
      }
      ++result.differing;
    }
  }
  if (!result.same) result.message += "; " + std::to_string(result.differing) + " pixels differ";
  return result;
}

namespace {

bool updatingGoldens() {
  const char* update = std::getenv("FITWRIGHT_UPDATE_GOLDEN");
  // Exactly "1" turns updating on; unset, empty, "0" or "true" all leave the goldens to be
  // compared.
  return update != nullptr && std::string(update) == "1";
}

}  // namespace

::testing::AssertionResult matchesGolden(const RgbImage& actual, const std::string& goldenPng) {
  if (updatingGoldens()) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(goldenPng).parent_path(), ignored);
    const Result<> written = writeRgbPng(goldenPng, actual);
    if (!written) {
      return ::testing::AssertionFailure()
             << "cannot write golden " << goldenPng << ": " << written.error();
    }
    return ::testing::AssertionSuccess() << "golden written: " << goldenPng;
  }
  const Result<RgbImage> expected = readRgbPng(goldenPng);
  if (!expected) {
    return ::testing::AssertionFailure() << "no golden " << goldenPng << " (" << expected.error()
                                         << "); run with FITWRIGHT_UPDATE_GOLDEN=1 to write it";
  }
  const ImageDifference difference = compareImages(actual, *expected);
  if (difference.same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << goldenPng << ": " << difference.message;
}

::testing::AssertionResult matchesGolden(const std::string& actualPng,
                                         const std::string& goldenPng) {
  const Result<RgbImage> actual = readRgbPng(actualPng);
  if (!actual) {
    return ::testing::AssertionFailure() << "cannot decode " << actualPng << ": " << actual.error();
  }
  return matchesGolden(*actual, goldenPng);
}

}  // namespace fw::test
