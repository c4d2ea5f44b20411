// The SDL2 window backend: the surface scaled by a whole factor, crisp pixels,
// the margin in the border colour, our own pointer instead of the system one,
// keys in code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace fw {

struct WindowOptions {
  int scale = 0;            // whole factor; 0 = chosen for the display
  bool fit = false;         // fit the display keeping 4:3 (sharp scaling) instead
  bool fullscreen = false;  // fill the display, the surface centred in the border colour
};

class SdlBackend;

// The window backend, or the SDL error text when no window can be opened.
struct SdlResult {
  std::unique_ptr<SdlBackend> backend;
  std::string error;
};
SdlResult makeSdlBackend(const WindowOptions& options);

class SdlBackend final : public Backend {
 public:
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Presents when the surface changed and at least minFrameMs passed since the
  // last frame.
  void present() override;
  // Handles pending events, waiting up to 1 ms for one.
  void pumpInput() override;
  // Local time of day.
  std::int64_t nowMs() override;
  // Sleeps in short slices, handling events and presenting meanwhile.
  void sleepMs(int ms) override;
  void waitForInput() override;

  int scale() const { return scale_; }                       // current whole factor
  std::uint64_t framesPresented() const { return frames_; }  // frames shown so far
  // Maps a window point to the surface, clamped to it.
  void windowToSurface(int wx, int wy, int& x, int& y) const;
  // Handles one SDL event as the user's action (also for tests).
  void handleEvent(const SDL_Event& event);
  // Resizes the window (tests; a user resizes through the window manager).
  void resizeWindow(int width, int height);
  // The colour of a pixel of the last frame, in renderer pixels; false when it
  // cannot be read back.
  bool readFramePixel(int wx, int wy, std::array<std::uint8_t, 3>& rgb);

  static constexpr int minFrameMs = 16;  // at most about 60 frames a second

 private:
  friend SdlResult makeSdlBackend(const WindowOptions& options);
  SdlBackend() = default;
  void presentIfDue(bool force);
  void renderFrame();
  void updateLayout();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int scale_ = 1;                              // whole factor of the surface on screen
  int originX_ = 0, originY_ = 0;              // window pixels of the surface's top-left
  std::uint64_t presentedGeneration_ = ~0ULL;  // graphics.generation last shown
  std::uint32_t lastPresentTicks_ = 0;         // SDL ticks of the last frame, ms
  bool forcePresent_ = true;                   // the window needs a redraw
  std::uint64_t frames_ = 0;
  std::unique_ptr<std::array<std::uint32_t, 640 * 480>> frame_;  // XRGB pixels
};

}  // namespace fw
