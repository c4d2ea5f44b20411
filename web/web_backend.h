// The browser backend: the surface drawn into a <canvas> through the palette,
// pointer and keys from the page's events (emscripten HTML5 API), the time of
// day from the browser, and every wait handed back to the browser's event loop
// (the program is built with Asyncify, so its blocking loops yield inside
// sleepMs, pumpInput and waitForInput).
//
// Frames are drawn by an animation-frame callback, only when the surface, its
// palette or the border colour changed, and at most about 60 times a second.
// Writes to the data folder are made persistent (IndexedDB) at the next wait
// after they happen.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/backend.h"
#include "web/web_input.h"

namespace fw {

class WebBackend final : public Backend {
 public:
  // Registers the page's event handlers and the frame callback. selector
  // names the canvas ("#canvas").
  explicit WebBackend(const char* selector = "#canvas");
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Nothing to do: the next animation frame draws the surface if it changed
  // (the program only yields to the browser in its waits).
  void present() override;
  // One poll: persists pending writes, then yields once to the browser, which
  // delivers the events that arrived meanwhile.
  void pumpInput() override;
  // Local time of day, from the browser's clock.
  std::int64_t nowMs() override;
  // Yields to the browser for ms milliseconds.
  void sleepMs(int ms) override;
  // Yields for a short while (waitSliceMs) for input to arrive.
  void waitForInput() override;

  static constexpr int minFrameMs = 15;   // frames at most every 15 ms (about 60 a second)
  static constexpr int waitSliceMs = 10;  // longest single wait of waitForInput

  // Draws the surface now if it changed since the last frame (or always with
  // force); called from the animation-frame callback.
  void drawFrame(double nowMs, bool force);
  // Handlers of the page's events; true when the browser's default action
  // must be suppressed.
  bool handleKeyDown(std::string_view domKey, bool ctrl, bool alt, bool meta);
  bool handleMouse(int type, double clientX, double clientY, int button);
  bool handleTouch(int type, double clientX, double clientY);

 private:
  void persistIfDirty();

  const char* selector_;                   // CSS selector of the canvas
  std::uint64_t drawnGeneration_ = ~0ULL;  // graphics.generation of the last frame
  double lastFrameMs_ = -1e9;              // page time of the last frame, ms
  bool touchHeld_ = false;                 // a touch presses the left button
};

}  // namespace fw
