// The scrolling banner of the calculation screen.
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "widgets/widgets.h"

namespace fw {

void runBanner(int x1, int x2, int y, int passes, int backgroundColour,
               std::string_view cp437Text) {
  std::string text(cp437Text.substr(0, bannerMaxChars));
  text.push_back(' ');  // the last blank wipes the trail of the text

  hidePointer();
  const int saveX = x1 - 7;
  const int saveY = y - 11;
  const Image saved = getImage(saveX, saveY, x2 + 12, y + 19);
  setFillStyle(1, backgroundColour);
  bar(saveX, saveY, x2 + 12, y + 19);
  drawField(x1 - 2, y - 7, x2 - x1 + 8, 20);
  showPointer();

  std::vector<const Image*> glyphs;
  glyphs.reserve(text.size());
  for (char c : text) glyphs.push_back(&bannerGlyph(static_cast<unsigned char>(c)));
  const int length = static_cast<int>(glyphs.size());

  int i = 0;  // pixels scrolled in the current pass
  int passesDone = 0;
  bool stop = false;
  while (!stop) {
    int buttons = 0, px = 0, py = 0;
    readPointer(buttons, px, py);
    if (keyPressed()) {
      if (readKey() == 0) readKey();  // an extended key: its scan code too
      stop = true;
    }
    // The banner is drawn without hiding the pointer, which is kept off it.
    if (px > x1 - 15 && px < x2 + 13 && py > y - 20 && py < y + 19) {
      setPointerPosition(x1 - 10, y + 20);
    }
    const int releases = readButtonReleases(leftButton) + readButtonReleases(rightButton);
    if (releases >= 1) stop = true;
    drawClock();
    for (int l = 1; l <= length; ++l) {
      if (i < bannerPitch * (l - 1)) break;  // this character and the later ones are not in yet
      const int r = x2 + bannerPitch * (l - 1) - i;
      if (r > x1) putImage(r, y, *glyphs[static_cast<std::size_t>(l - 1)]);
      if (l == length && r <= x1) {
        i = 0;
        ++passesDone;
        if (passesDone == passes) stop = true;
      }
    }
    ++i;
    delayMs(bannerFrameMs);
  }

  hidePointer();
  putImage(saveX, saveY, saved);
  showPointer();
}

}  // namespace fw
