// The SDL2 window backend: the surface scaled crisply (a whole factor, or
// sharp scaling to fit), the margin in the border colour, our own pointer
// instead of the system one, keys in code page 437. Frames are drawn in
// software into the window's framebuffer, only where the surface changed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/result.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace fw {

struct WindowOptions {
  int scale = 0;            // whole factor; 0 = chosen for the display
  bool fit = false;         // fit the display keeping 4:3 (sharp scaling) instead
  bool fullscreen = false;  // fill the display, the surface centred in the border colour
};

// Where the picture goes in an output of w x h pixels.
struct PictureLayout {
  int width, height;  // picture size, pixels (4:3)
  int x, y;           // its top-left in the output, pixels
};

// The picture size for a window: a whole factor by default; fitting (4:3
// kept) where the largest whole factor leaves 30 % of the height or more
// unused, with --scale fit, and in full screen; a forced whole factor as long
// as it fits the output (else the largest that fits).
PictureLayout layoutPicture(int outputW, int outputH, const WindowOptions& options);

// The size of the window to open on a display whose usable area is w x h
// (full screen: its whole size).
PictureLayout windowSizeFor(int usableW, int usableH, const WindowOptions& options);

class SdlBackend;

// The window backend, or the error text when no window can be opened (also
// when only SDL's offscreen or dummy video driver would run and the user did
// not ask for it with SDL_VIDEODRIVER: there is no display).
Result<std::unique_ptr<SdlBackend>> makeSdlBackend(const WindowOptions& options);

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Presents when the surface changed and at least minFrameMs passed since the
  // last frame.
  void present() override;
  // Handles the events already queued; never waits.
  void pumpInput() override;
  // Local time of day.
  std::int64_t nowMs() override;
  // Blocks on events until the delay's end, presenting frames when due.
  void sleepMs(int ms) override;
  // Blocks until an event arrives (a key is awaited).
  void waitForInput() override;
  // Blocks until an event arrives or maxMs pass.
  void idle(int maxMs) override;
  // Warps the system pointer to the surface point while it is over the window.
  void pointerMoved(int x, int y) override;

  int scale() const { return upscale_; }  // whole factor of the crisp enlargement
  const PictureLayout& layout() const { return layout_; }
  std::uint64_t framesPresented() const { return frames_; }  // frames shown so far
  // Rows of the surface drawn into the window so far (a full frame is 480).
  std::uint64_t rowsUploaded() const { return rowsUploaded_; }
  // Maps a window point to the surface, clamped to it.
  void windowToSurface(int wx, int wy, int& x, int& y) const;
  // The window point at the centre of a surface pixel.
  void surfaceToWindow(int x, int y, int& wx, int& wy) const;
  // Handles one SDL event as the user's action (also for tests).
  void handleEvent(const SDL_Event& event);
  // Resizes the window (tests; a user resizes through the window manager).
  void resizeWindow(int width, int height);
  // The colour of a pixel of the current frame, in window pixels (pending
  // changes are drawn first); false outside the window.
  bool readFramePixel(int wx, int wy, std::array<std::uint8_t, 3>& rgb);

  static constexpr int minFrameMs = 16;  // at most about 60 frames a second

 private:
  friend Result<std::unique_ptr<SdlBackend>> makeSdlBackend(const WindowOptions& options);
  SdlBackend() = default;
  void presentIfDue(bool force);
  bool drawChanges();  // true when something was drawn into the framebuffer
  void drawRect(int x1, int y1, int x2, int y2);
  void updateLayout();
  void handlePending();
  // Milliseconds until the next frame is due when one is pending; -1: none.
  int msToFrame() const;
  // Blocks up to ms for an event and handles it with the rest queued; false on timeout.
  bool waitEvent(int ms);

  SDL_Window* window_ = nullptr;
  SDL_Surface* canvas_ = nullptr;  // XRGB frame of the window's size
  WindowOptions options_;
  PictureLayout layout_{screenWidth, screenHeight, 0, 0};
  int upscale_ = 1;  // whole factor of the enlargement before a smooth reduction
  // Per output column (row): the two surface columns (rows) it blends and
  // the weight of the second, 0..256.
  std::vector<int> columnA_, columnB_, columnWeight_, rowA_, rowB_, rowWeight_;
  std::array<std::uint8_t, 640 * 480> shown_{};  // surface indices last drawn
  std::array<std::uint32_t, 16> shownPalette_{};
  std::uint32_t shownBorder_ = 0;
  bool fullRedraw_ = true;                     // the whole window must be drawn again
  std::uint64_t presentedGeneration_ = ~0ULL;  // graphics.generation last shown
  std::uint32_t lastPresentTicks_ = 0;         // SDL ticks of the last frame, ms
  bool frameSkipped_ = false;                  // a change waits for its frame time
  std::uint64_t frames_ = 0;
  std::uint64_t rowsUploaded_ = 0;
  bool userMotion_ = false;      // handling a motion event of the user
  bool motionInPicture_ = true;  // that motion lies over the picture
  bool warpPending_ = false;     // our last warp's motion event has not come yet
  int warpX_ = 0, warpY_ = 0;    // where it warped to, window points
  std::uint32_t warpTicks_ = 0;  // SDL ticks of that warp, ms
};

}  // namespace fw
