// The browser backend (fw::WebBackend): the surface handed to the page when
// the program yields and it changed, pointer, touch and key events of the
// page through emscripten's HTML5 API, the time of day, and the waits, each
// yielding to the browser through Asyncify; the calls into the page's side of
// the module (fitwright_pre.js) are declared at the top.
#include "web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "tolerances/database.h"

// The page side lives in fitwright_pre.js (Module.fwWeb); these are the calls
// into it.

// Draws the rectangle (x, y, w, h) of 640 x 480 colour indices through 16 RGB
// triples; border is RGB too.
EM_JS(void, fw_web_draw,
      (const std::uint8_t* pixels, const std::uint8_t* rgb, int borderRgb, int x, int y, int w,
       int h),
      { Module.fwWeb.draw(pixels, rgb, borderRgb, x, y, w, h); });

// The canvas's box in CSS pixels: left, top, width, height.
EM_JS(void, fw_web_canvas_box, (double* box), { Module.fwWeb.canvasBox(box); });

// Milliseconds since local midnight.
EM_JS(double, fw_web_time_of_day_ms, (), {
  var d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});

// The page's monotonic clock, ms.
EM_JS(double, fw_web_page_ms, (), { return performance.now(); });

// True when the data folder was written since the last persist.
EM_JS(int, fw_web_persist_pending, (), { return Module.fwWeb.dirty() ? 1 : 0; });

// Copies the data folder into IndexedDB and waits until it is stored.
EM_ASYNC_JS(void, fw_web_persist, (), { await Module.fwWeb.persist(); });

// True when the tables are to be replaced (stored by another tab, reset,
// import): the program closes them, waits for the new ones, opens them again.
EM_JS(int, fw_web_tables_pending, (), { return Module.fwWeb.tablesPending() ? 1 : 0; });
EM_ASYNC_JS(void, fw_web_replace_tables, (), { await Module.fwWeb.replaceTables(); });

// True while the page keeps a trace of the texts drawn (Module.fwWeb.trace).
EM_JS(int, fw_web_tracing, (), { return Module.fwWeb.trace ? 1 : 0; });
EM_JS(void, fw_web_trace, (int x, int y, int colour, const char* utf8), {
  Module.fwWeb.trace.push([ performance.now(), x, y, colour, UTF8ToString(utf8) ]);
});

// True when the page asks the program to reach its next wait soon (a menu
// action waits there for the tables to be replaced).
EM_JS(int, fw_web_interrupt_requested, (), { return Module.fwWeb.interruptRequested() ? 1 : 0; });

// True while the key event being handled is aimed at the page itself (its
// bar, menu or questions) rather than at the program.
EM_JS(int, fw_web_page_key, (), { return Module.fwWeb.pageKey ? 1 : 0; });

// Tells the page whether the program waits for keys.
EM_JS(void, fw_web_keys_wanted, (int wanted),
      { Module.fwWeb.setKeysWanted(wanted ? true : false); });

// One turn of the browser's event loop, without a timer.
EM_ASYNC_JS(void, fw_web_yield, (), { await Module.fwWeb.yieldNow(); });

// Until an event of the page arrives or timeoutMs passed.
EM_ASYNC_JS(void, fw_web_block, (double timeoutMs), { await Module.fwWeb.block(timeoutMs); });

// A timer of ms milliseconds (an event of the page does not end it).
EM_ASYNC_JS(void, fw_web_sleep, (double ms), { await Module.fwWeb.sleep(ms); });

namespace fw {

namespace {

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* user) {
  if (fw_web_page_key() != 0) return EM_FALSE;  // the bar's, the menu's: not the program's
  auto* web = static_cast<WebBackend*>(user);
  return web->handleKeyDown(event->key, event->ctrlKey, event->altKey, event->metaKey,
                            event->shiftKey);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* user) {
  auto* web = static_cast<WebBackend*>(user);
  return web->handleMouse(type, static_cast<double>(event->clientX),
                          static_cast<double>(event->clientY), event->button);
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent*, void*) {
  return EM_TRUE;  // the canvas never scrolls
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
  lastYieldMs_ = fw_web_page_ms();
}

WebBackend::~WebBackend() {
  emscripten_html5_remove_all_event_listeners();
}

void WebBackend::drawIfChanged() {
  if (graphics.generation == drawnGeneration_) return;
  drawnGeneration_ = graphics.generation;
  if (onWait != nullptr) onWait();
  std::array<std::uint8_t, 16 * 3> rgb{};
  for (int i = 0; i < 16; ++i) {
    const auto colour = paletteRgb(i);
    std::copy(colour.begin(), colour.end(), rgb.begin() + i * 3);
  }
  const auto border = paletteRgb(graphics.borderColour & 0x0F);
  const int borderRgb = (border[0] << 16) | (border[1] << 8) | border[2];
  // Only the rectangle around the changed pixels is converted and painted:
  // an animation (the banner, the clock) changes a few rows of the surface.
  int top = 0, bottom = screenHeight - 1, left = 0, right = screenWidth - 1;
  const bool whole = shown_.empty() || rgb != shownRgb_ || borderRgb != shownBorderRgb_;
  if (whole) {
    shown_.assign(graphics.pixels.begin(), graphics.pixels.end());
  } else {
    const auto row = [&](int y) { return graphics.pixels.data() + y * screenWidth; };
    const auto shownRow = [&](int y) { return shown_.data() + y * screenWidth; };
    const auto rowChanged = [&](int y) {
      return std::memcmp(row(y), shownRow(y), screenWidth) != 0;
    };
    while (top < screenHeight && !rowChanged(top)) ++top;
    if (top == screenHeight) return;  // drawn and undrawn again: nothing to show
    while (!rowChanged(bottom)) --bottom;
    left = screenWidth;
    right = -1;
    for (int y = top; y <= bottom; ++y) {
      const std::uint8_t* now = row(y);
      const std::uint8_t* before = shownRow(y);
      int x = 0;
      while (x < left && now[x] == before[x]) ++x;
      left = std::min(left, x);
      x = screenWidth - 1;
      while (x > right && now[x] == before[x]) --x;
      right = std::max(right, x);
      std::memcpy(shownRow(y), now, screenWidth);
    }
  }
  shownRgb_ = rgb;
  shownBorderRgb_ = borderRgb;
  fw_web_draw(graphics.pixels.data(), rgb.data(), borderRgb, left, top, right - left + 1,
              bottom - top + 1);
  lastFrameMs_ = fw_web_page_ms();
}

bool WebBackend::handleKeyDown(std::string_view domKey, bool ctrl, bool alt, bool meta,
                               bool shift) {
  if (browserKeeps(domKey, ctrl, alt, meta)) return false;
  if (const std::optional<WebKey> key = webKeyOf(domKey, shift)) {
    if (key->extended) {
      pushExtendedKey(key->code);
    } else {
      pushKey(key->code);
    }
    return true;
  }
  if (isForeignCharacter(domKey)) return pushTypedText(domKey);
  // Keys of no use to the program (modifiers, composition) keep their
  // browser meaning.
  return false;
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
  return true;  // no scrolling, zooming or emulated mouse events over the canvas
}

void WebBackend::persistIfDirty() {
  if (fw_web_persist_pending() != 0) fw_web_persist();
}

void WebBackend::reloadIfStoredElsewhere() {
  if (fw_web_tables_pending() == 0) return;
  // Closed first: closing writes this tab's free list header, which the new
  // files then replace.
  closeDatabase();
  fw_web_replace_tables();
  loadDatabase();
}

void WebBackend::yieldNow() {
  present();
  fw_web_yield();
  lastYieldMs_ = fw_web_page_ms();
}

void WebBackend::block(int timeoutMs) {
  owedSleepMs_ = 0;  // a wait takes the place of the delays not slept
  drawIfChanged();
  fw_web_block(timeoutMs);
  lastYieldMs_ = fw_web_page_ms();
}

void WebBackend::noteKeyWait(bool waiting) {
  const double now = fw_web_page_ms();
  if (pointerDriver.polls != seenPolls_) {
    seenPolls_ = pointerDriver.polls;
    lastPointerPollMs_ = now;
  }
  const bool wanted = waiting && now - lastPointerPollMs_ >= keysWantedAfterMs;
  if (wanted == keysWanted_) return;
  keysWanted_ = wanted;
  fw_web_keys_wanted(wanted ? 1 : 0);
}

void WebBackend::present() {
  if (fw_web_page_ms() - lastFrameMs_ >= minFrameMs) drawIfChanged();
}

void WebBackend::pumpInput() {
  persistIfDirty();
  if (fw_web_page_ms() - lastYieldMs_ >= yieldEveryMs) yieldNow();
}

void WebBackend::idle(int maxMs) {
  if (onWait != nullptr) onWait();
  noteKeyWait(false);
  persistIfDirty();
  reloadIfStoredElsewhere();
  block(std::max(maxMs, 0) + secondMarginMs);
}

bool WebBackend::interruptRequested() {
  return fw_web_interrupt_requested() != 0;
}

void WebBackend::textDrawn(int x, int y, int colour, int, int, int, std::string_view cp437Text) {
  if (fw_web_tracing() == 0) return;
  fw_web_trace(x, y, colour, fromCp437(cp437Text).c_str());
}

std::int64_t WebBackend::nowMs() {
  return static_cast<std::int64_t>(fw_web_time_of_day_ms());
}

void WebBackend::sleepMs(int ms) {
  noteKeyWait(true);
  persistIfDirty();
  // The short steps of an animation (the banner's 10 ms) run together and
  // then sleep their sum: the same pace with fewer wake-ups and frames.
  owedSleepMs_ += std::max(ms, 0);
  if (owedSleepMs_ < sleepBatchMs) return;
  drawIfChanged();
  fw_web_sleep(owedSleepMs_);
  owedSleepMs_ = 0;
  lastYieldMs_ = fw_web_page_ms();
}

void WebBackend::waitForInput() {
  noteKeyWait(true);
  if (!keysWanted_) {
    keysWanted_ = true;  // a key is awaited, whatever polled before
    fw_web_keys_wanted(1);
  }
  persistIfDirty();
  block(keyWaitMaxMs);
}

}  // namespace fw
