// A demonstration scene of the platform: colours, lines, arcs, fills, both
// fonts, the pointer, clicks and keys. Runs in a window or headless:
//   platform_demo [--scale N] [--fullscreen]
//   platform_demo --headless SCRIPT [--trace FILE] [--start HH:MM:SS]
// A left click marks the point, a right click clears the marks, typed keys are
// echoed, Esc ends with status 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/testing.h"
#include "platform/text.h"
#ifdef FITWRIGHT_HAVE_SDL
#include "platform/sdl_backend.h"
#endif

namespace fw {
namespace {

// The marks area, the echo line and the clock of the scene.
constexpr int markTop = 330, markBottom = 385;
constexpr int echoX = 90, echoY = 420;

struct DemoState {
  std::string typed;      // code page 437 text typed so far
  int lastSecond = -1;    // second of the clock last drawn
  std::string clockText;  // clock text last drawn
};
DemoState demo;

void drawScene() {
  setFillStyle(1, white);
  bar(0, 0, 639, 479);
  setColor(darkGrey);
  rectangle(0, 0, 639, 479);
  setTextStyle(smallFont, horizontalDir, 4);
  outTextXY(20, 12, "fitwright : démonstration de la plate-forme"_cp);

  // The 16 colours with their numbers.
  for (int i = 0; i < 16; ++i) {
    setFillStyle(1, i);
    bar(20 + i * 37, 40, 50 + i * 37, 70);
    setColor(darkGrey);
    rectangle(20 + i * 37, 40, 50 + i * 37, 70);
    outTextXY(28 + i * 37, 74, std::to_string(i));
  }

  // A fan of lines and a moved pen.
  setColor(blue);
  for (int i = 0; i <= 8; ++i) line(30, 230, 30 + i * 15, 110);
  moveTo(170, 230);
  lineTo(200, 110);
  lineTo(230, 230);
  lineTo(170, 230);

  // Arcs: a whole ellipse, a quarter, an arc wrapping through 0 degrees.
  setColor(red);
  ellipse(320, 170, 0, 360, 60, 40);
  setColor(green);
  ellipse(320, 170, 0, 90, 70, 50);
  setColor(magenta);
  ellipse(320, 170, 270, 45, 80, 60);

  // A ring filled up to its blue border.
  setColor(blue);
  rectangle(440, 110, 610, 230);
  ellipse(525, 170, 0, 360, 40, 30);
  setFillStyle(1, yellow);
  floodFill(445, 115, blue);

  // Both fonts.
  setColor(darkGrey);
  outTextXY(20, 250, "Jeu maxi : 25 µm   ± π τ ² ⌂ ─ █   éèàâçêëîïôùû É"_cp);
  setTextStyle(bitmapFont, horizontalDir, 1);
  outTextXY(20, 275, "Police 8 x 8 \xDB");
  setTextStyle(bitmapFont, horizontalDir, 2);
  outTextXY(20, 290, "Taille 2");
  setTextStyle(smallFont, verticalDir, 4);
  setColor(brown);
  outTextXY(615, 300, "VERTICAL");
  setTextStyle(smallFont, horizontalDir, 4);

  // A cream panel, as the program uses colour 7.
  setRGBPalette(lightGrey, 248, 248, 123);
  setFillStyle(1, lightGrey);
  bar(20, markTop, 600, markBottom);
  setColor(darkGrey);
  rectangle(20, markTop, 600, markBottom);
  outTextXY(20, 395, "Clic gauche : marque ; clic droit : efface ; Échap : fin"_cp);
  outTextXY(20, echoY, "Clavier :");
}

void drawClock() {
  const TimeOfDay now = getTime();
  if (now.second == demo.lastSecond) return;
  demo.lastSecond = now.second;
  char text[16];
  std::snprintf(text, sizeof text, "%02dh%02dmn%02d", now.hour, now.minute, now.second);
  setColor(white);
  outTextXY(540, 10, demo.clockText);
  setColor(magenta);
  outTextXY(540, 10, text);
  demo.clockText = text;
}

void onKey(int code) {
  if (code == 0) {  // extended key: show its scan code
    const int scan = readKey();
    demo.typed += "[" + std::to_string(scan) + "]";
  } else if (code == 8) {
    if (!demo.typed.empty()) demo.typed.pop_back();
  } else {
    demo.typed += static_cast<char>(code);
  }
  hidePointer();
  setFillStyle(1, white);
  bar(echoX, echoY, 630, echoY + 12);
  setColor(blue);
  outTextXY(echoX, echoY, demo.typed);
  showPointer();
}

int runDemo() {
  initGraphics();
  resetPointerDriver(true);
  pointerLayer = {};
  pointerLayer.mousePresent = resetMouse() != 0;
  setPointerShape(defaultPointerShape());
  setPointerRange(1, 1, 630, 460);
  drawScene();
  setPointerPosition(320, 240);
  showPointer();
  readButtonPresses(leftButton);
  readButtonPresses(rightButton);
  for (;;) {
    int buttons = 0, x = 0, y = 0;
    readPointer(buttons, x, y);
    (void)buttons, (void)x, (void)y;
    hidePointer();
    drawClock();
    showPointer();
    if (keyPressed()) {
      const int code = readKey();
      if (code == escKey) return 0;
      onKey(code);
    }
    // The press count comes with where the last press happened.
    const ButtonPresses presses = readButtonPressesAt(leftButton);
    if (presses.count > 0 && presses.y > markTop && presses.y < markBottom) {
      hidePointer();
      setFillStyle(1, red);
      bar(presses.x - 2, presses.y - 2, presses.x + 2, presses.y + 2);
      showPointer();
    }
    if (readButtonPresses(rightButton) > 0) {
      hidePointer();
      setFillStyle(1, lightGrey);
      bar(21, markTop + 1, 599, markBottom - 1);
      showPointer();
    }
  }
}

int usage() {
  std::fprintf(stderr, "usage: platform_demo [--scale N] [--fullscreen]\n       platform_demo %.*s",
               static_cast<int>(headlessUsage().size()), headlessUsage().data());
  return 2;
}

}  // namespace
}  // namespace fw

int main(int argc, char** argv) {
  using namespace fw;
  HeadlessOptions headless;
  bool useHeadless = false;
#ifdef FITWRIGHT_HAVE_SDL
  WindowOptions window;
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--headless" && hasValue) {
      useHeadless = true;
      headless.scriptPath = argv[++i];
    } else if (arg == "--trace" && hasValue) {
      headless.tracePath = argv[++i];
    } else if (arg == "--start" && hasValue) {
      const auto start = parseStartTime(argv[++i]);
      if (!start) return usage();
      headless.startMs = *start;
#ifdef FITWRIGHT_HAVE_SDL
    } else if (arg == "--scale" && hasValue) {
      window.scale = std::atoi(argv[++i]);
      if (window.scale < 1) return usage();
    } else if (arg == "--fullscreen") {
      window.fullscreen = true;
#endif
    } else {
      return usage();
    }
  }
  std::unique_ptr<Backend> active;
  if (useHeadless) {
    auto made = makeHeadlessBackend(headless);
    if (!made) {
      std::fprintf(stderr, "platform_demo: %s\n", made.error().c_str());
      return 2;
    }
    active = std::move(*made);
  } else {
#ifdef FITWRIGHT_HAVE_SDL
    auto made = makeSdlBackend(window);
    if (!made) {
      std::printf("EGA/VGA/CGA : %s\n", made.error().c_str());
      return 1;
    }
    active = std::move(*made);
#else
    std::fprintf(stderr, "platform_demo: built without a window backend; use --headless\n");
    return 1;
#endif
  }
  setBackend(active.get());
  const int status = runDemo();
  setBackend(nullptr);
  return status;
}
