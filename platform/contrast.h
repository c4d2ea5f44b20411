// The projector palette: the contrast of two palette colours, and the text
// colour that reads at 4.5:1 or more on a background, which outTextXY draws
// while the palette is on.
#pragma once

#include <string_view>

namespace fw {

// Whether texts are drawn in legible colours; owned by this module, off
// unless the program turns it on (the "high-contrast" setting).
struct TextContrastState {
  bool strong = false;  // on: a text under 4.5:1 on its background takes a legible colour
};
extern TextContrastState textContrast;

inline constexpr double legibleContrast = 4.5;  // WCAG's ratio for small text

// WCAG contrast ratio (1 to 21) of two colour indices in the current palette.
double contrastRatio(int colourA, int colourB);
// The colour a text of colour is drawn in on background: colour itself when
// it reads at 4.5:1 or more there, or when it is the background (a text
// written to erase one); else the first of its darker (on a light background)
// or lighter twin of the same hue, blue, black (or white on a dark
// background) that reaches 4.5:1, or the best of them.
int legibleTextColour(int colour, int background);
// The most frequent colour of the surface under a text about to be drawn at
// (x, y) in the current text style.
int backgroundUnderText(int x, int y, std::string_view cp437Text);

}  // namespace fw
