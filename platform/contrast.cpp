// The projector palette: WCAG contrast of palette colours and the choice of a
// legible text colour on the background a text is drawn on.
#include "platform/contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/fonts.h"
#include "platform/graphics.h"

namespace fw {

TextContrastState textContrast;

namespace {

// WCAG relative luminance of a palette colour, 0 (black) to 1 (white).
double luminanceOf(int colour) {
  const std::array<std::uint8_t, 3> rgb = paletteRgb(colour);
  constexpr double weights[3] = {0.2126, 0.7152, 0.0722};
  double l = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const double c = rgb[i] / 255.0;
    l += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return l;
}

constexpr double lightBackground = 0.18;  // luminance above which dark texts read best

}  // namespace

double contrastRatio(int colourA, int colourB) {
  const double a = luminanceOf(colourA), b = luminanceOf(colourB);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

int legibleTextColour(int colour, int background) {
  colour &= 0x0F;
  background &= 0x0F;
  if (colour == background || contrastRatio(colour, background) >= legibleContrast) return colour;
  // The same hue at the other intensity first: light red becomes red, light
  // magenta magenta, yellow brown; then the plainest colours.
  const bool light = luminanceOf(background) > lightBackground;
  const std::array<int, 3> candidates = {colour ^ 8, light ? blue : white, light ? black : white};
  int best = colour;
  for (const int c : candidates) {
    if (c == background) continue;
    if (contrastRatio(c, background) >= legibleContrast) return c;
    if (contrastRatio(c, background) > contrastRatio(best, background)) best = c;
  }
  return best;
}

int backgroundUnderText(int x, int y, std::string_view cp437Text) {
  const int along = fonts::textWidth(cp437Text, graphics.font, graphics.charSize);
  const int across = fonts::textHeight(graphics.font, graphics.charSize);
  // Horizontal text spans (x, y) to the right and down; vertical text reads
  // upwards from (x, y) and occupies the columns to its right.
  const bool vertical = graphics.direction == verticalDir;
  const int x1 = std::max(x, 0), y1 = std::max(vertical ? y - along + 1 : y, 0);
  const int x2 = std::min(x + (vertical ? across : along) - 1, screenWidth - 1);
  const int y2 = std::min(vertical ? y : y + across - 1, screenHeight - 1);
  std::array<int, 16> counts{};
  for (int py = y1; py <= y2; ++py)
    for (int px = x1; px <= x2; ++px)
      ++counts[graphics.pixels[static_cast<std::size_t>(py) * screenWidth + px] & 0x0F];
  return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

}  // namespace fw
