// The browser backend.
#include "web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"

// The page side lives in fitwright_pre.js (Module.fwWeb); these are the calls
// into it.

// Draws 640 x 480 colour indices through 16 RGB triples; border is RGB too.
EM_JS(void, fw_web_draw, (const std::uint8_t* pixels, const std::uint8_t* rgb, int borderRgb),
      { Module.fwWeb.draw(pixels, rgb, borderRgb); });

// The canvas's box in CSS pixels: left, top, width, height.
EM_JS(void, fw_web_canvas_box, (double* box), { Module.fwWeb.canvasBox(box); });

// Milliseconds since local midnight.
EM_JS(double, fw_web_time_of_day_ms, (), {
  var d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});

// True when the data folder was written since the last persist.
EM_JS(int, fw_web_persist_pending, (), { return Module.fwWeb.dirty() ? 1 : 0; });

// Copies the data folder into IndexedDB and waits until it is stored.
EM_ASYNC_JS(void, fw_web_persist, (), { await Module.fwWeb.persist(); });

// True once the program has ended (the frame loop stops then).
EM_JS(int, fw_web_ended, (), { return Module.fwWeb.ended ? 1 : 0; });

namespace fw {

namespace {

struct NamedKey {
  std::string_view name;  // KeyboardEvent.key
  int code;
  bool extended;
};

constexpr std::array<NamedKey, 23> namedKeys{{
    {"Escape", 27, false},
    {"Esc", 27, false},
    {"Enter", 13, false},
    {"Backspace", 8, false},
    {"Tab", 9, false},
    {"ArrowUp", scanUp, true},
    {"ArrowDown", scanDown, true},
    {"ArrowLeft", scanLeft, true},
    {"ArrowRight", scanRight, true},
    {"Up", scanUp, true},
    {"Down", scanDown, true},
    {"Left", scanLeft, true},
    {"Right", scanRight, true},
    {"Home", scanHome, true},
    {"End", scanEnd, true},
    {"PageUp", scanPgUp, true},
    {"PageDown", scanPgDn, true},
    {"Insert", scanIns, true},
    {"Delete", scanDel, true},
    {"Del", scanDel, true},
    {"F11", scanF11, true},
    {"F12", scanF12, true},
    {"Spacebar", ' ', false},
}};

// Number of code points in a UTF-8 text (malformed bytes count one each).
int codePointCount(std::string_view utf8) {
  int count = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* user) {
  auto* web = static_cast<WebBackend*>(user);
  return web->handleKeyDown(event->key, event->ctrlKey, event->altKey, event->metaKey);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user) {
  auto* web = static_cast<WebBackend*>(user);
  return web->handleMouse(type, static_cast<double>(event->clientX),
                          static_cast<double>(event->clientY), event->button);
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent*, void*) {
  return EM_TRUE;  // the page never scrolls
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* user) {
  auto* web = static_cast<WebBackend*>(user);
  // The first changed touch drives the pointer; the others are ignored.
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    if (!touch.isChanged) continue;
    return web->handleTouch(type, static_cast<double>(touch.clientX),
                            static_cast<double>(touch.clientY));
  }
  return EM_TRUE;
}

EM_BOOL onFrame(double nowMs, void* user) {
  if (fw_web_ended() != 0) return EM_FALSE;
  static_cast<WebBackend*>(user)->drawFrame(nowMs, false);
  return EM_TRUE;
}

const char* const windowTarget = EMSCRIPTEN_EVENT_TARGET_WINDOW;

}  // namespace

std::optional<WebKey> webKeyOf(std::string_view domKey) {
  if (domKey.empty()) return std::nullopt;
  for (const NamedKey& named : namedKeys)
    if (named.name == domKey) return WebKey{named.code, named.extended};
  if (domKey.size() >= 2 && domKey.size() <= 3 && domKey[0] == 'F') {
    int n = 0;
    for (char c : domKey.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 10) return WebKey{scanF1 + n - 1, true};
    return std::nullopt;
  }
  // A printable character is one code point; longer names ("Shift", "Dead",
  // "AltGraph", ...) are keys of no use to the program.
  if (codePointCount(domKey) != 1) return std::nullopt;
  const std::optional<std::string> cp437 = toCp437Strict(domKey);
  if (!cp437 || cp437->size() != 1) return std::nullopt;
  const int code = static_cast<unsigned char>((*cp437)[0]);
  if (code < 32 || code == 127) return std::nullopt;
  return WebKey{code, false};
}

void pageToSurface(double pageX, double pageY, double left, double top, double width, double height,
                   int& x, int& y) {
  const double w = width > 0 ? width : screenWidth;
  const double h = height > 0 ? height : screenHeight;
  const double sx = std::floor((pageX - left) * screenWidth / w);
  const double sy = std::floor((pageY - top) * screenHeight / h);
  x = static_cast<int>(std::clamp(sx, 0.0, static_cast<double>(screenWidth - 1)));
  y = static_cast<int>(std::clamp(sy, 0.0, static_cast<double>(screenHeight - 1)));
}

WebBackend::WebBackend(const char* selector) : selector_(selector) {
  emscripten_set_keydown_callback(windowTarget, this, EM_TRUE, onKeyDown);
  // Presses count on the canvas only; moves and releases anywhere, so that a
  // drag ending outside the canvas still releases the button.
  emscripten_set_mousedown_callback(selector_, this, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(windowTarget, this, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(windowTarget, this, EM_TRUE, onMouse);
  emscripten_set_wheel_callback(selector_, this, EM_TRUE, onWheel);
  emscripten_set_touchstart_callback(selector_, this, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(selector_, this, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(selector_, this, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(selector_, this, EM_TRUE, onTouch);
  emscripten_request_animation_frame_loop(onFrame, this);
}

WebBackend::~WebBackend() {
  emscripten_html5_remove_all_event_listeners();
}

void WebBackend::drawFrame(double nowMs, bool force) {
  if (!force && graphics.generation == drawnGeneration_) return;
  if (!force && nowMs - lastFrameMs_ < minFrameMs) return;
  std::array<std::uint8_t, 16 * 3> rgb{};
  for (int i = 0; i < 16; ++i) {
    const auto colour = paletteRgb(i);
    std::copy(colour.begin(), colour.end(), rgb.begin() + i * 3);
  }
  const auto border = paletteRgb(graphics.borderColour & 0x0F);
  fw_web_draw(graphics.pixels.data(), rgb.data(), (border[0] << 16) | (border[1] << 8) | border[2]);
  drawnGeneration_ = graphics.generation;
  lastFrameMs_ = nowMs;
  ++frames_;
}

bool WebBackend::handleKeyDown(std::string_view domKey, bool ctrl, bool alt, bool meta) {
  // Ctrl (without Alt, which with Ctrl is AltGr) and the system key keep the
  // browser's own shortcuts.
  if ((ctrl && !alt) || meta) return false;
  // Dead keys are left to the browser so that it composes the next letter.
  if (domKey == "Dead") return false;
  if (const std::optional<WebKey> key = webKeyOf(domKey)) {
    if (key->extended) {
      pushExtendedKey(key->code);
    } else {
      pushKey(key->code);
    }
  }
  // Every other key stays with the program: no scrolling, no focus moves,
  // no function-key actions of the browser.
  return true;
}

bool WebBackend::handleMouse(int type, double clientX, double clientY, int button) {
  std::array<double, 4> box{};
  fw_web_canvas_box(box.data());
  int x = 0, y = 0;
  pageToSurface(clientX, clientY, box[0], box[1], box[2], box[3], x, y);
  userMovesPointer(x, y);
  const int which = button == 0 ? leftButton : button == 2 ? rightButton : -1;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    if (which >= 0) userPressesButton(which);
    return true;  // no text selection or drag of the canvas
  }
  if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
    if (which >= 0 && (pointerDriver.buttons & (1 << which)) != 0) userReleasesButton(which);
  }
  return false;
}

bool WebBackend::handleTouch(int type, double clientX, double clientY) {
  std::array<double, 4> box{};
  fw_web_canvas_box(box.data());
  int x = 0, y = 0;
  pageToSurface(clientX, clientY, box[0], box[1], box[2], box[3], x, y);
  userMovesPointer(x, y);
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART && !touchHeld_) {
    userPressesButton(leftButton);
    touchHeld_ = true;
  } else if ((type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) &&
             touchHeld_) {
    userReleasesButton(leftButton);
    touchHeld_ = false;
  }
  return true;  // no scrolling, zooming or emulated mouse events
}

void WebBackend::persistIfDirty() {
  if (fw_web_persist_pending() != 0) fw_web_persist();
}

void WebBackend::present() {
  // The frame callback draws; nothing is drawn between two yields anyway.
}

void WebBackend::pumpInput() {
  persistIfDirty();
  emscripten_sleep(0);
}

std::int64_t WebBackend::nowMs() {
  return static_cast<std::int64_t>(fw_web_time_of_day_ms());
}

void WebBackend::sleepMs(int ms) {
  persistIfDirty();
  emscripten_sleep(static_cast<unsigned>(std::max(ms, 0)));
}

void WebBackend::waitForInput() {
  persistIfDirty();
  emscripten_sleep(waitSliceMs);
}

}  // namespace fw
