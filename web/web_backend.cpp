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
}

bool WebBackend::handleKeyDown(std::string_view domKey, bool ctrl, bool alt, bool meta) {
  if (browserKeeps(domKey, ctrl, alt, meta)) return false;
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

void WebBackend::present() {}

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
