// The browser backend: the surface drawn into a <canvas> through the palette,
// pointer and keys from the page's events (emscripten HTML5 API), the time of
// day from the browser, and every wait handed back to the browser's event loop
// (the program is built with Asyncify, so its blocking loops yield inside
// pumpInput, idle, sleepMs and waitForInput).
//
// Idle costs nothing: when a screen's wait has nothing to do (the platform's
// waiting rule calls idle), the program blocks until an event of the page
// arrives or the clock's next second begins. Polls and key checks hand
// control to the browser only once yieldEveryMs of real time have passed
// since the last time, through a message to the page itself (not the
// browser's clamped timers), so a computation checking for Esc between its
// steps runs at full speed. The surface is drawn just before the program
// yields, when it changed (at most every minFrameMs while busy or animating),
// and only the rectangle around the changed pixels is converted and painted;
// no animation frame or timer runs otherwise.
//
// Writes to the data folder are made persistent (IndexedDB) at the next wait
// after they happen; a change stored by another tab of the page is loaded at
// the program's next idle wait.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "web/web_input.h"

namespace fw {

class WebBackend final : public Backend {
 public:
  // Registers the page's event handlers. selector names the canvas
  // ("#canvas").
  explicit WebBackend(const char* selector = "#canvas");
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Draws the surface if it changed and the last frame is minFrameMs old.
  void present() override;
  // One poll: persists pending writes; yields to the browser only when
  // yieldEveryMs passed since the program last did.
  void pumpInput() override;
  // A wait with nothing to do: loads tables stored by another tab, then
  // blocks until an event of the page or maxMs (and a little more, so that
  // the clock then reads its next second).
  void idle(int maxMs) override;
  // True when a menu action of the page waits for the program's next wait
  // (tables to import or take again): the banner stops for it.
  bool interruptRequested() override;
  // Local time of day, from the browser's clock.
  std::int64_t nowMs() override;
  // Yields to the browser for ms milliseconds; delays shorter than
  // sleepBatchMs add up and are slept together.
  void sleepMs(int ms) override;
  // Blocks until an event of the page arrives (a key is awaited).
  void waitForInput() override;
  // Each text drawn goes to Module.fwWeb.trace when the page keeps one (an
  // array: [page ms, x, y, colour, UTF-8 text]), for tests.
  void textDrawn(int x, int y, int colour, int font, int direction, int size,
                 std::string_view cp437Text) override;

  static constexpr int minFrameMs = 15;      // frames at most every 15 ms (about 60 a second)
  static constexpr int yieldEveryMs = 8;     // longest run of the program without yielding, ms
  static constexpr int keyWaitMaxMs = 1000;  // longest block of waitForInput, ms
  static constexpr int secondMarginMs = 2;   // added to an idle block, ms
  // Delays shorter than this add up until they reach it, then sleep at once
  // (an animation's steps: about 30 wake-ups and frames a second), ms.
  static constexpr int sleepBatchMs = 30;
  // Delays without a pointer poll for this long: the program waits for keys
  // (a text field blinking its caret), and the page offers its input element.
  static constexpr int keysWantedAfterMs = 300;

  // Called before every frame and at the start of every idle wait when set
  // (the page's own checks of what the screens did).
  static inline void (*onWait)() = nullptr;

  // Handlers of the page's events; true when the browser's default action
  // must be suppressed.
  bool handleKeyDown(std::string_view domKey, bool ctrl, bool alt, bool meta, bool shift);
  bool handleMouse(int type, double clientX, double clientY, int button);
  bool handleTouch(int type, double clientX, double clientY);

 private:
  // Draws the surface now if it changed since the last frame.
  void drawIfChanged();
  // Yields once to the browser (a message to the page, no timer).
  void yieldNow();
  // Blocks until an event of the page or timeoutMs.
  void block(int timeoutMs);
  void persistIfDirty();
  // Tells the page when the program starts or stops waiting for keys.
  void noteKeyWait(bool waiting);
  // Loads the tables another tab stored, when it told this one.
  void reloadIfStoredElsewhere();

  const char* selector_;                   // CSS selector of the canvas
  std::uint64_t drawnGeneration_ = ~0ULL;  // graphics.generation of the last frame
  std::vector<std::uint8_t> shown_;        // the surface's colour indices as last drawn (or empty)
  std::array<std::uint8_t, 16 * 3> shownRgb_{};  // the palette last drawn, RGB triples
  int shownBorderRgb_ = -1;                      // the border last drawn, 0xRRGGBB
  double lastFrameMs_ = -1e9;                    // page time of the last frame, ms
  int owedSleepMs_ = 0;                          // short delays not slept yet, ms
  double lastYieldMs_ = 0;                       // page time the program last yielded, ms
  std::uint64_t seenPolls_ = 0;                  // pointerDriver.polls when last looked at
  double lastPointerPollMs_ = 0;                 // page time a pointer poll was last seen, ms
  bool keysWanted_ = false;                      // the page was told the program waits for keys
  bool touchHeld_ = false;                       // a touch presses the left button
};

}  // namespace fw
