// The SDL2 window backend.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"

namespace fw {

namespace {

constexpr int sleepSliceMs = 5;  // longest single wait inside sleepMs

// The largest whole factor at which the surface fits into w x h (at least 1).
int fittingScale(int w, int h) {
  return std::max(1, std::min(w / screenWidth, h / screenHeight));
}

// Extended keys: SDL key code to PC scan code.
int scanCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP:
      return scanUp;
    case SDLK_DOWN:
      return scanDown;
    case SDLK_LEFT:
      return scanLeft;
    case SDLK_RIGHT:
      return scanRight;
    case SDLK_HOME:
      return scanHome;
    case SDLK_END:
      return scanEnd;
    case SDLK_PAGEUP:
      return scanPgUp;
    case SDLK_PAGEDOWN:
      return scanPgDn;
    case SDLK_INSERT:
      return scanIns;
    case SDLK_DELETE:
      return scanDel;
    case SDLK_F11:
      return scanF11;
    case SDLK_F12:
      return scanF12;
    default:
      if (key >= SDLK_F1 && key <= SDLK_F10) return scanF1 + static_cast<int>(key - SDLK_F1);
      return 0;
  }
}

// Ordinary keys that give no text input.
int controlCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
      return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    default:
      return -1;
  }
}

}  // namespace

SdlResult makeSdlBackend(const WindowOptions& options) {
  SdlResult result;
  // SDL would turn SIGINT and SIGTERM into a window-close event, which opens
  // the quit dialog and leaves a session's shutdown waiting on it. Let the
  // signals end the program: every write of the database is already complete
  // and flushed on disk.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    result.error = SDL_GetError();
    return result;
  }
  std::unique_ptr<SdlBackend> sdl(new SdlBackend());
  sdl->frame_ = std::make_unique<std::array<std::uint32_t, 640 * 480>>();

  int scale = options.scale;
  SDL_Rect usable{0, 0, screenWidth, screenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    usable = {0, 0, screenWidth, screenHeight};
  }
  if (scale <= 0) {
    // Leave room for the window's title bar and frame.
    scale = fittingScale(usable.w, std::max(usable.h - 48, screenHeight));
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  sdl->window_ = SDL_CreateWindow("fitwright", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  screenWidth * scale, screenHeight * scale, flags);
  if (sdl->window_ == nullptr) {
    result.error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
  }
  sdl->renderer_ = SDL_CreateRenderer(sdl->window_, -1, SDL_RENDERER_ACCELERATED);
  if (sdl->renderer_ == nullptr) {
    sdl->renderer_ = SDL_CreateRenderer(sdl->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (sdl->renderer_ == nullptr) {
    result.error = SDL_GetError();
    return result;  // the destructor closes the window
  }
  sdl->texture_ = SDL_CreateTexture(sdl->renderer_, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
  if (sdl->texture_ == nullptr) {
    result.error = SDL_GetError();
    return result;
  }
  sdl->scale_ = scale;
  // Our own pointer is drawn into the surface; the system one stays hidden.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  sdl->updateLayout();
  result.backend = std::move(sdl);
  return result;
}

SdlBackend::~SdlBackend() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The surface is centred in the renderer's output at the largest whole factor
// that fits (the chosen one in a window of its own size).
void SdlBackend::updateLayout() {
  int w = screenWidth * scale_;
  int h = screenHeight * scale_;
  if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &w, &h);
  scale_ = fittingScale(w, h);
  originX_ = std::max(0, (w - screenWidth * scale_) / 2);
  originY_ = std::max(0, (h - screenHeight * scale_) / 2);
}

void SdlBackend::windowToSurface(int wx, int wy, int& x, int& y) const {
  // Mouse coordinates come in window points; with high DPI the renderer has
  // more pixels than the window has points.
  int outputW = screenWidth * scale_;
  int outputH = screenHeight * scale_;
  int windowW = outputW;
  int windowH = outputH;
  if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  if (window_ != nullptr) SDL_GetWindowSize(window_, &windowW, &windowH);
  const long px = windowW > 0 ? static_cast<long>(wx) * outputW / windowW : wx;
  const long py = windowH > 0 ? static_cast<long>(wy) * outputH / windowH : wy;
  x = std::clamp(static_cast<int>((px - originX_) / scale_), 0, screenWidth - 1);
  y = std::clamp(static_cast<int>((py - originY_) / scale_), 0, screenHeight - 1);
}

void SdlBackend::handleEvent(const SDL_Event& event) {
  int x = 0;
  int y = 0;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      windowToSurface(event.motion.x, event.motion.y, x, y);
      userMovesPointer(x, y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      windowToSurface(event.button.x, event.button.y, x, y);
      userMovesPointer(x, y);
      const int button = event.button.button == SDL_BUTTON_LEFT    ? leftButton
                         : event.button.button == SDL_BUTTON_RIGHT ? rightButton
                                                                   : -1;
      if (button < 0) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        userPressesButton(button);
      } else {
        userReleasesButton(button);
      }
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keycode key = event.key.keysym.sym;
      if (const int scan = scanCodeOf(key); scan != 0) {
        pushExtendedKey(scan);
      } else if (const int code = controlCodeOf(key); code >= 0) {
        pushKey(code);
      }
      break;
    }
    case SDL_TEXTINPUT: {
      // Printable characters, accented ones included, come as UTF-8 text.
      // Characters without a code page 437 form are dropped.
      if (const auto cp437 = toCp437Strict(event.text.text)) {
        for (char c : *cp437) pushKey(static_cast<unsigned char>(c));
      }
      break;
    }
    case SDL_QUIT:
      // Closing the window asks to quit, as Esc does on every screen.
      pushKey(27);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        updateLayout();
        forcePresent_ = true;
      }
      break;
    default:
      break;
  }
}

void SdlBackend::resizeWindow(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  updateLayout();
  forcePresent_ = true;
}

bool SdlBackend::readFramePixel(int wx, int wy, std::array<std::uint8_t, 3>& rgb) {
  // Drawn again and read before presenting: after a present the back buffer's
  // content is undefined.
  renderFrame();
  const SDL_Rect one{wx, wy, 1, 1};
  std::uint32_t pixel = 0;
  const bool read = SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGB888, &pixel, 4) == 0;
  SDL_RenderPresent(renderer_);
  if (!read) return false;
  rgb = {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
         static_cast<std::uint8_t>(pixel)};
  return true;
}

// The surface through the palette into the texture, the window cleared in the
// border colour and the texture copied at the whole factor, centred.
void SdlBackend::renderFrame() {
  std::array<std::uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) {
    const auto rgb = paletteRgb(i);
    colours[i] = (static_cast<std::uint32_t>(rgb[0]) << 16) |
                 (static_cast<std::uint32_t>(rgb[1]) << 8) | rgb[2];
  }
  for (std::size_t i = 0; i < graphics.pixels.size(); ++i) {
    (*frame_)[i] = colours[graphics.pixels[i] & 0x0F];
  }
  SDL_UpdateTexture(texture_, nullptr, frame_->data(), screenWidth * 4);
  const auto border = paletteRgb(graphics.borderColour);
  SDL_SetRenderDrawColor(renderer_, border[0], border[1], border[2], 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect target{originX_, originY_, screenWidth * scale_, screenHeight * scale_};
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void SdlBackend::presentIfDue(bool force) {
  const Uint32 now = SDL_GetTicks();
  const bool changed = graphics.generation != presentedGeneration_;
  if (!force && !forcePresent_ && !changed) return;
  if (!force && frames_ > 0 && now - lastPresentTicks_ < static_cast<Uint32>(minFrameMs)) return;
  renderFrame();
  SDL_RenderPresent(renderer_);
  presentedGeneration_ = graphics.generation;
  lastPresentTicks_ = now;
  forcePresent_ = false;
  ++frames_;
}

void SdlBackend::present() {
  presentIfDue(false);
}

void SdlBackend::pumpInput() {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, 1) != 0) {
    handleEvent(event);
    while (SDL_PollEvent(&event) != 0) handleEvent(event);
  }
  presentIfDue(false);
}

std::int64_t SdlBackend::nowMs() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) *
             1000 +
         ms;
}

void SdlBackend::sleepMs(int ms) {
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    presentIfDue(false);
    const Uint32 elapsed = SDL_GetTicks() - start;
    if (ms <= 0 || elapsed >= static_cast<Uint32>(ms)) break;
    const int slice = std::min<int>(sleepSliceMs, ms - static_cast<int>(elapsed));
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, slice) != 0) {
      handleEvent(event);
      while (SDL_PollEvent(&event) != 0) handleEvent(event);
    }
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handleEvent(event);
}

void SdlBackend::waitForInput() {
  presentIfDue(false);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, minFrameMs) != 0) {
    handleEvent(event);
    while (SDL_PollEvent(&event) != 0) handleEvent(event);
  }
  presentIfDue(false);
}

}  // namespace fw
