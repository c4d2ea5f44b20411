// The SDL2 window backend (see sdl_backend.h): opening the window, the picture
// layout and sharp scaling, drawing into the window's framebuffer only where
// the surface changed, our own pointer, and SDL's keys and mouse turned into the
// keyboard queue and pointer driver.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"

namespace fw {

namespace {

constexpr int titleBarAllowance = 48;  // pixels left for a window's title bar and frame
constexpr Uint32 warpSettleMs = 100;   // longest wait for a warp's own motion event

// The largest 4:3 picture inside w x h, in whole 4 x 3 steps (so that a
// window of that size is laid out the same again).
PictureLayout fitted(int w, int h) {
  const int unit = std::max(1, std::min(w / 4, h / 3));
  return {4 * unit, 3 * unit, 0, 0};
}

// The video drivers that show nothing: used only when asked for.
bool unseenDriver(const char* name) {
  return name != nullptr &&
         (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0 ||
          SDL_strcasecmp(name, "evdev") == 0);
}

// Why no window can be shown: the display named by the environment that
// could not be opened, in French and English, or that none is named.
std::string noDisplayReason() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* name = SDL_getenv(variable);
    if (name != nullptr && *name != '\0') {
      return std::string("impossible d'ouvrir l'écran ") + name + " (cannot open the display " +
             name + " named by " + variable + "; check it, or run with --headless)";
    }
  }
  return "no display (set DISPLAY or WAYLAND_DISPLAY, or run with --headless)";
}

bool driverRequested(const char* name) {
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (wanted == nullptr) return false;
  // A list such as "x11,offscreen" names each driver it allows.
  const std::string list(wanted);
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    if (SDL_strcasecmp(list.substr(start, end - start).c_str(), name) == 0) return true;
    start = end + 1;
  }
  return false;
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

PictureLayout layoutPicture(int outputW, int outputH, const WindowOptions& options) {
  outputW = std::max(outputW, 1);
  outputH = std::max(outputH, 1);
  const int whole = std::min(outputW / screenWidth, outputH / screenHeight);
  PictureLayout picture{};
  if (options.scale > 0 && whole >= 1) {
    const int factor = std::min(options.scale, whole);
    picture = {screenWidth * factor, screenHeight * factor, 0, 0};
  } else if (!options.fit && !options.fullscreen && whole >= 1 &&
             screenHeight * whole * 10 >= outputH * 7) {
    picture = {screenWidth * whole, screenHeight * whole, 0, 0};
  } else {
    picture = fitted(outputW, outputH);
  }
  picture.x = std::max(0, (outputW - picture.width) / 2);
  picture.y = std::max(0, (outputH - picture.height) / 2);
  return picture;
}

PictureLayout windowSizeFor(int usableW, int usableH, const WindowOptions& options) {
  if (options.fullscreen) return {usableW, usableH, 0, 0};
  const int w = std::max(usableW, screenWidth);
  const int h = std::max(usableH - titleBarAllowance, screenHeight);
  if (options.scale > 0) return {screenWidth * options.scale, screenHeight * options.scale, 0, 0};
  const PictureLayout picture = layoutPicture(w, h, options);
  return {picture.width, picture.height, 0, 0};
}

Result<std::unique_ptr<SdlBackend>> makeSdlBackend(const WindowOptions& options) {
  // SDL would turn SIGINT and SIGTERM into a window-close event, which opens
  // the quit dialog and leaves a session's shutdown waiting on it. Let the
  // signals end the program: every write of the database is already complete
  // and flushed on disk.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string error = SDL_GetError();
    return failure(noDisplayReason() + ": " + error);
  }
  // With no display SDL falls back to a driver that shows nothing; a window
  // nobody sees would wait for ever.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      unseenDriver(driver) && !driverRequested(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return failure(noDisplayReason());
  }
  // On X11 the window's framebuffer goes straight to the server (shared
  // memory), so that only the changed rectangles travel; elsewhere SDL picks.
  if (SDL_strcasecmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  std::unique_ptr<SdlBackend> sdl(new SdlBackend());
  sdl->options_ = options;

  SDL_Rect usable{0, 0, screenWidth, screenHeight + titleBarAllowance};
  SDL_Rect bounds{0, 0, screenWidth, screenHeight};
  if (SDL_GetDisplayBounds(0, &bounds) != 0) bounds = {0, 0, screenWidth, screenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = bounds;
  const PictureLayout size = options.fullscreen ? windowSizeFor(bounds.w, bounds.h, options)
                                                : windowSizeFor(usable.w, usable.h, options);
  // Full screen covers the display at its own size: with a window manager
  // through its full-screen state, without one by the window's own geometry.
  // A window can be resized and maximised; the picture follows the layout rule.
  Uint32 flags = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS
                                    : SDL_WINDOW_RESIZABLE;
  const int x = options.fullscreen ? bounds.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = options.fullscreen ? bounds.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  sdl->window_ = SDL_CreateWindow("fitwright", x, y, size.width, size.height, flags);
  if (sdl->window_ == nullptr) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return failure(std::move(error));
  }
  if (options.fullscreen) {
    SDL_SetWindowPosition(sdl->window_, bounds.x, bounds.y);
    SDL_SetWindowSize(sdl->window_, bounds.w, bounds.h);
    SDL_RaiseWindow(sdl->window_);
  }
  if (SDL_GetWindowSurface(sdl->window_) == nullptr) {
    return failure(SDL_GetError());  // the destructor closes the window
  }
  // Our own pointer is drawn into the surface; the system one stays hidden.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  sdl->updateLayout();
  if (sdl->canvas_ == nullptr) {
    return failure(SDL_GetError());
  }
  return sdl;
}

SdlBackend::~SdlBackend() {
  if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
  if (window_ != nullptr) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

// Sharp scaling along one axis: the surface enlarged by the whole factor
// `up`, then reduced smoothly (linear) to `out` pixels. Each output pixel
// blends at most two neighbouring enlarged pixels, so edges stay crisp and no
// surface row or column is skipped.
void sharpTable(int in, int out, int up, std::vector<int>& a, std::vector<int>& b,
                std::vector<int>& weight) {
  a.assign(static_cast<std::size_t>(out), 0);
  b.assign(static_cast<std::size_t>(out), 0);
  weight.assign(static_cast<std::size_t>(out), 0);
  const long long enlarged = static_cast<long long>(in) * up;
  for (int o = 0; o < out; ++o) {
    // Centre of output pixel o in enlarged pixels, in 1/256ths.
    const long long centre = ((2LL * o + 1) * enlarged * 256) / (2LL * out) - 128;
    long long i = centre >= 0 ? centre / 256 : -1;
    long long fraction = centre >= 0 ? centre % 256 : 0;
    if (i < 0) i = 0, fraction = 0;
    if (i >= enlarged - 1) i = enlarged - 1, fraction = 0;
    const int first = static_cast<int>(i / up);
    const int second = static_cast<int>(std::min(i + 1, enlarged - 1) / up);
    a[static_cast<std::size_t>(o)] = first;
    b[static_cast<std::size_t>(o)] = second;
    weight[static_cast<std::size_t>(o)] = first == second ? 0 : static_cast<int>(fraction);
  }
}

std::uint32_t blend(std::uint32_t p, std::uint32_t q, int weight) {
  if (weight == 0 || p == q) return p;
  auto channel = [&](int shift) {
    const int x = static_cast<int>((p >> shift) & 0xFF);
    const int y = static_cast<int>((q >> shift) & 0xFF);
    return static_cast<std::uint32_t>((x * (256 - weight) + y * weight + 128) >> 8) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

std::uint32_t rgbWord(const std::array<std::uint8_t, 3>& rgb) {
  return (static_cast<std::uint32_t>(rgb[0]) << 16) | (static_cast<std::uint32_t>(rgb[1]) << 8) |
         rgb[2];
}

}  // namespace

// The picture's place and scaling for the window's current size; the next
// frame draws everything.
void SdlBackend::updateLayout() {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  const int w = target->w;
  const int h = target->h;
  layout_ = layoutPicture(w, h, options_);
  upscale_ = std::max(1, (layout_.width + screenWidth - 1) / screenWidth);
  sharpTable(screenWidth, layout_.width, upscale_, columnA_, columnB_, columnWeight_);
  sharpTable(screenHeight, layout_.height, upscale_, rowA_, rowB_, rowWeight_);
  if (canvas_ == nullptr || canvas_->w != w || canvas_->h != h) {
    if (canvas_ != nullptr) SDL_FreeSurface(canvas_);
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  }
  fullRedraw_ = true;
}

void SdlBackend::windowToSurface(int wx, int wy, int& x, int& y) const {
  // Mouse coordinates come in window points; with high DPI the framebuffer
  // has more pixels than the window has points.
  int windowW = 0, windowH = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &windowW, &windowH);
  const int outputW = canvas_ != nullptr ? canvas_->w : windowW;
  const int outputH = canvas_ != nullptr ? canvas_->h : windowH;
  const long long px = windowW > 0 ? static_cast<long long>(wx) * outputW / windowW : wx;
  const long long py = windowH > 0 ? static_cast<long long>(wy) * outputH / windowH : wy;
  const long long sx = (px - layout_.x) * screenWidth;
  const long long sy = (py - layout_.y) * screenHeight;
  x = std::clamp(static_cast<int>((sx >= 0 ? sx : sx - layout_.width + 1) / layout_.width), 0,
                 screenWidth - 1);
  y = std::clamp(static_cast<int>((sy >= 0 ? sy : sy - layout_.height + 1) / layout_.height), 0,
                 screenHeight - 1);
}

void SdlBackend::surfaceToWindow(int x, int y, int& wx, int& wy) const {
  const long long px =
      layout_.x + (static_cast<long long>(2 * x + 1) * layout_.width) / (2 * screenWidth);
  const long long py =
      layout_.y + (static_cast<long long>(2 * y + 1) * layout_.height) / (2 * screenHeight);
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  const int outputW = canvas_ != nullptr && canvas_->w > 0 ? canvas_->w : std::max(windowW, 1);
  const int outputH = canvas_ != nullptr && canvas_->h > 0 ? canvas_->h : std::max(windowH, 1);
  wx = static_cast<int>(px * windowW / outputW);
  wy = static_cast<int>(py * windowH / outputH);
}

void SdlBackend::handleEvent(const SDL_Event& event) {
  int x = 0;
  int y = 0;
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      // Motion queued before our own warp would take the pointer back where
      // it was: skipped until the warp's own motion (or a short while) is seen.
      if (warpPending_) {
        const bool ours = event.motion.x == warpX_ && event.motion.y == warpY_;
        if (!ours && SDL_GetTicks() - warpTicks_ < warpSettleMs) break;
        warpPending_ = false;
      }
      windowToSurface(event.motion.x, event.motion.y, x, y);
      int wx = 0, wy = 0;
      int windowW = 0, windowH = 0;
      SDL_GetWindowSize(window_, &windowW, &windowH);
      wx = event.motion.x;
      wy = event.motion.y;
      // Over the border or leaving the window the pointer is free: only over
      // the picture does the program's range hold the system pointer.
      int left = 0, top = 0, right = 0, bottom = 0;
      surfaceToWindow(0, 0, left, top);
      surfaceToWindow(screenWidth - 1, screenHeight - 1, right, bottom);
      motionInPicture_ = wx >= left && wx <= right && wy >= top && wy <= bottom;
      userMotion_ = true;
      userMovesPointer(x, y);
      userMotion_ = false;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      windowToSurface(event.button.x, event.button.y, x, y);
      userMotion_ = true;
      motionInPicture_ = false;
      userMovesPointer(x, y);
      userMotion_ = false;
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
      if (key == SDLK_TAB && (event.key.keysym.mod & KMOD_SHIFT) != 0) {
        pushExtendedKey(scanBackTab);  // Shift+Tab, as a PC keyboard gives it
      } else if (const int scan = scanCodeOf(key); scan != 0) {
        pushExtendedKey(scan);
      } else if (const int code = controlCodeOf(key); code >= 0) {
        pushKey(code);
      }
      break;
    }
    case SDL_TEXTINPUT: {
      // Printable characters, accented ones included, come as UTF-8 text on
      // every keyboard layout; one without a code page 437 form is queued as
      // foreignCharacterKey, so that a text field can refuse it by name.
      pushTypedText(event.text.text);
      break;
    }
    case SDL_QUIT:
      // Closing the window asks to quit, as Esc does on every screen.
      pushKey(27);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED) {
        updateLayout();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED ||
                 event.window.event == SDL_WINDOWEVENT_SHOWN) {
        fullRedraw_ = true;
      }
      break;
    default:
      break;
  }
}

void SdlBackend::pointerMoved(int x, int y) {
  if (window_ == nullptr || SDL_GetMouseFocus() != window_) return;
  if (userMotion_ && !motionInPicture_) return;
  int wx = 0, wy = 0;
  surfaceToWindow(x, y, wx, wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
  warpPending_ = true;
  warpX_ = wx;
  warpY_ = wy;
  warpTicks_ = SDL_GetTicks();
}

void SdlBackend::resizeWindow(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  updateLayout();
}

bool SdlBackend::readFramePixel(int wx, int wy, std::array<std::uint8_t, 3>& rgb) {
  presentIfDue(true);
  if (canvas_ == nullptr || wx < 0 || wy < 0 || wx >= canvas_->w || wy >= canvas_->h) return false;
  const auto* row = static_cast<const std::uint8_t*>(canvas_->pixels) + wy * canvas_->pitch;
  const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[wx];
  rgb = {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
         static_cast<std::uint8_t>(pixel)};
  return true;
}

// Draws the output pixels of the picture rectangle (inclusive, output
// pixels relative to the picture) from the surface through the palette.
void SdlBackend::drawRect(int x1, int y1, int x2, int y2) {
  std::array<std::uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) colours[i] = rgbWord(paletteRgb(i));
  const std::uint8_t* pixels = graphics.pixels.data();
  auto* base = static_cast<std::uint8_t*>(canvas_->pixels);
  for (int oy = y1; oy <= y2; ++oy) {
    auto* out =
        reinterpret_cast<std::uint32_t*>(base + (layout_.y + oy) * canvas_->pitch) + layout_.x;
    const std::uint8_t* rowA = pixels + rowA_[oy] * screenWidth;
    const std::uint8_t* rowB = pixels + rowB_[oy] * screenWidth;
    const int wy = rowWeight_[oy];
    for (int ox = x1; ox <= x2; ++ox) {
      const int a = columnA_[ox];
      const int b = columnB_[ox];
      const int wx = columnWeight_[ox];
      std::uint32_t top = blend(colours[rowA[a] & 0x0F], colours[rowA[b] & 0x0F], wx);
      if (wy != 0)
        top = blend(top, blend(colours[rowB[a] & 0x0F], colours[rowB[b] & 0x0F], wx), wy);
      out[ox] = top;
    }
  }
}

// Brings the window's framebuffer up to date with the surface: everything
// after a change of layout, palette or border, else only the rectangles
// around the changed rows. False when nothing had to be drawn.
bool SdlBackend::drawChanges() {
  if (canvas_ == nullptr) return false;
  std::array<std::uint32_t, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = rgbWord(paletteRgb(i));
  const std::uint32_t border = rgbWord(paletteRgb(graphics.borderColour & 0x0F));
  std::vector<SDL_Rect> rects;
  if (fullRedraw_ || palette != shownPalette_ || border != shownBorder_) {
    SDL_FillRect(canvas_, nullptr, border);
    drawRect(0, 0, layout_.width - 1, layout_.height - 1);
    rects.push_back({0, 0, canvas_->w, canvas_->h});
    rowsUploaded_ += screenHeight;
  } else {
    // Runs of changed surface rows, each with the columns that changed in it.
    int row = 0;
    while (row < screenHeight) {
      int left = screenWidth, right = -1;
      const int first = row;
      for (; row < screenHeight; ++row) {
        const std::uint8_t* now = graphics.pixels.data() + row * screenWidth;
        const std::uint8_t* before = shown_.data() + row * screenWidth;
        if (std::equal(now, now + screenWidth, before)) break;
        int l = 0;
        while (now[l] == before[l]) ++l;
        int r = screenWidth - 1;
        while (now[r] == before[r]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
      }
      if (right < 0) {
        ++row;
        continue;
      }
      const int last = row - 1;
      rowsUploaded_ += static_cast<std::uint64_t>(last - first + 1);
      // The output pixels that blend any of those surface pixels.
      auto span = [](int lo, int hi, int in, int out) {
        const long long a = static_cast<long long>(lo) * out / in - 1;
        const long long b = (static_cast<long long>(hi) + 1) * out / in + 1;
        return std::pair<int, int>{static_cast<int>(std::max(0LL, a)),
                                   static_cast<int>(std::min<long long>(out - 1, b))};
      };
      const auto [x1, x2] = span(left, right, screenWidth, layout_.width);
      const auto [y1, y2] = span(first, last, screenHeight, layout_.height);
      drawRect(x1, y1, x2, y2);
      rects.push_back({layout_.x + x1, layout_.y + y1, x2 - x1 + 1, y2 - y1 + 1});
    }
  }
  shown_ = graphics.pixels;
  shownPalette_ = palette;
  shownBorder_ = border;
  fullRedraw_ = false;
  if (rects.empty()) return false;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return false;
  if (target->w != canvas_->w || target->h != canvas_->h) {
    updateLayout();  // the window changed size under us: draw it all next time
    return false;
  }
  for (SDL_Rect& rect : rects) {
    SDL_Rect to = rect;
    SDL_BlitSurface(canvas_, &rect, target, &to);
  }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  return true;
}

int SdlBackend::msToFrame() const {
  if (!frameSkipped_ && graphics.generation == presentedGeneration_ && !fullRedraw_) return -1;
  const Uint32 since = SDL_GetTicks() - lastPresentTicks_;
  return since >= static_cast<Uint32>(minFrameMs) ? 0 : minFrameMs - static_cast<int>(since);
}

void SdlBackend::presentIfDue(bool force) {
  const bool changed = graphics.generation != presentedGeneration_ || fullRedraw_;
  if (!force && !changed) return;
  const Uint32 now = SDL_GetTicks();
  if (!force && frames_ > 0 && now - lastPresentTicks_ < static_cast<Uint32>(minFrameMs)) {
    frameSkipped_ = true;
    return;
  }
  presentedGeneration_ = graphics.generation;
  frameSkipped_ = false;
  if (!drawChanges()) return;
  lastPresentTicks_ = now;
  ++frames_;
}

void SdlBackend::present() {
  presentIfDue(false);
}

void SdlBackend::handlePending() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handleEvent(event);
}

bool SdlBackend::waitEvent(int ms) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, std::max(ms, 0)) == 0) return false;
  handleEvent(event);
  handlePending();
  return true;
}

void SdlBackend::pumpInput() {
  handlePending();
  // The first frame waits for the program's first wait, so that it shows a
  // whole screen rather than the blank surface of the start-up.
  if (frames_ > 0) presentIfDue(false);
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
    int wait = ms - static_cast<int>(elapsed);
    if (const int frame = msToFrame(); frame >= 0) wait = std::min(wait, std::max(frame, 1));
    waitEvent(wait);
  }
  handlePending();
}

void SdlBackend::waitForInput() {
  presentIfDue(true);
  for (;;) {
    const int frame = msToFrame();
    if (waitEvent(frame >= 0 ? std::max(frame, 1) : 1000)) break;
    presentIfDue(false);
    if (frame < 0) break;  // readKey asks again
  }
  presentIfDue(false);
}

void SdlBackend::idle(int maxMs) {
  // The program has settled: what it drew is shown now, without waiting for
  // the frame time (the rule's quiet polls keep this from repeating).
  presentIfDue(true);
  const Uint32 start = SDL_GetTicks();
  for (;;) {
    presentIfDue(false);
    const Uint32 elapsed = SDL_GetTicks() - start;
    if (elapsed >= static_cast<Uint32>(std::max(maxMs, 0))) return;
    int wait = maxMs - static_cast<int>(elapsed);
    if (const int frame = msToFrame(); frame >= 0) wait = std::min(wait, std::max(frame, 1));
    if (waitEvent(wait)) {
      presentIfDue(false);
      return;
    }
  }
}

}  // namespace fw
