// The scrolling banner of the calculation screen.
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

// The banner's layout, pixels from its ends x1, x2 and its glyph tops y.
constexpr int saveLeft = 7, saveAbove = 11, saveRight = 12, saveBelow = 19;  // saved, cleared
constexpr int fieldLeft = 2, fieldAbove = 7, fieldExtraWidth = 8, fieldHeight = 20;
// The pointer is kept off (x1 - keepOffLeft, x2 + keepOffRight) x (y - keepOffAbove,
// y + keepOffBelow), bounds excluded, by moving it to (x1 - parkLeft, y + parkBelow).
constexpr int keepOffLeft = 15, keepOffRight = 13, keepOffAbove = 20, keepOffBelow = 19;
constexpr int parkLeft = 10, parkBelow = 20;

}  // namespace

void runBanner(int x1, int x2, int y, int passes, int backgroundColour,
               std::string_view cp437Text) {
  std::string text(cp437Text.substr(0, bannerMaxChars));
  text.push_back(' ');  // the last blank wipes the trail of the text

  hidePointer();
  const int saveX = x1 - saveLeft;
  const int saveY = y - saveAbove;
  const Image saved = getImage(saveX, saveY, x2 + saveRight, y + saveBelow);
  setFillStyle(1, backgroundColour);
  bar(saveX, saveY, x2 + saveRight, y + saveBelow);
  drawField(x1 - fieldLeft, y - fieldAbove, x2 - x1 + fieldExtraWidth, fieldHeight);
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
      if (readKey() == extendedKey) readKey();  // its scan code too
      stop = true;
    }
    // The banner is drawn without hiding the pointer, which is kept off it.
    if (px > x1 - keepOffLeft && px < x2 + keepOffRight && py > y - keepOffAbove &&
        py < y + keepOffBelow) {
      setPointerPosition(x1 - parkLeft, y + parkBelow);
    }
    const int releases = readButtonReleases(leftButton) + readButtonReleases(rightButton);
    if (releases >= 1 || backend().interruptRequested()) stop = true;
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
