// PNG writing and reading.
#include "platform/png.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/graphics.h"
#include "platform/testing.h"
#include "tests/platform/platform_fixture.h"
#include "tests/support/images.h"

namespace fw::test {
namespace {

using PngTest = PlatformTest;

TEST_F(PngTest, SurfaceRoundTripsThroughAFile) {
  for (int i = 0; i < 16; ++i) {
    setFillStyle(1, i);
    bar(i * 40, 0, i * 40 + 39, 479);
  }
  setRGBPalette(cyan, 34, 34, 34);
  const std::string path = scratchPath("surface.png");
  const Result<> written = writeSurfacePng(path);
  ASSERT_TRUE(written) << written.error();
  const Result<RgbImage> read = readRgbPng(path);
  ASSERT_TRUE(read) << read.error();
  const RgbImage& image = *read;
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(rgbAt(image, i * 40 + 20, 240), paletteRgb(i)) << i;
  EXPECT_EQ((rgbAt(image, 3 * 40, 0)), (std::array<std::uint8_t, 3>{32, 32, 32}));
  EXPECT_TRUE(compareImages(image, surfaceToRgb()).same);
}

TEST_F(PngTest, ComparisonNamesTheFirstDifference) {
  // Taken before the two pixels are drawn, so the later surface differs from it in exactly those
  // two.
  RgbImage a = surfaceToRgb();
  putPixel(7, 3, white);
  putPixel(600, 400, white);
  const ImageDifference difference = compareImages(surfaceToRgb(), a);
  EXPECT_FALSE(difference.same);
  EXPECT_EQ(difference.x, 7);
  EXPECT_EQ(difference.y, 3);
  EXPECT_EQ(difference.differing, 2);
  EXPECT_NE(difference.message.find("(7, 3)"), std::string::npos);
  // The pixel data stays as it was, so a mismatch in size alone must count as a difference.
  a.width = 10;
  EXPECT_FALSE(compareImages(surfaceToRgb(), a).same);
}

TEST_F(PngTest, ReadingFailsCleanlyOnBadFiles) {
  const Result<RgbImage> missing = readRgbPng("/nonexistent.png");
  EXPECT_FALSE(missing);
  EXPECT_FALSE(missing.error().empty());
  const std::string notPng = scratchPath("not.png");
  std::ofstream(notPng) << "hello, this is not a picture";
  EXPECT_FALSE(readRgbPng(notPng));
  // A real PNG cut short.
  const std::string whole = scratchPath("whole.png");
  ASSERT_TRUE(writeSurfacePng(whole));
  std::ifstream in(whole, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string cut = scratchPath("cut.png");
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  EXPECT_FALSE(readRgbPng(cut));
  EXPECT_FALSE(writeSurfacePng("/nonexistent/dir/x.png"));
}

}  // namespace
}  // namespace fw::test
