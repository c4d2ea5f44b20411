#include "tests/widgets/widget_fixture.h"

#include <algorithm>
#include <stdexcept>

#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/testing.h"
#include "widgets/typed_entry.h"
#include "widgets/widgets.h"

namespace fw::test {

void RecordingBackend::advance(std::int64_t ms) {
  const std::int64_t target = elapsedMs_ + ms;
  while (!events_.empty() && events_.front().atMs <= target) {
    // The event leaves the list before its action runs, since the action may call at and change
    // the list. It sees its own due time: advancing 50 from 100 runs an event set for 120 at 120,
    // then ends at 150.
    Event event = std::move(events_.front());
    events_.erase(events_.begin());
    elapsedMs_ = std::max(elapsedMs_, event.atMs);
    event.action();
  }
  elapsedMs_ = target;
}

void RecordingBackend::sleepMs(int ms) {
  delays.push_back(ms);
  if (onDelay) onDelay(static_cast<int>(delays.size()) - 1);
  if (ms > 0) advance(ms);
}

void RecordingBackend::waitForInput() {
  // With no event left nothing could ever supply a key, so the test fails here instead of hanging.
  if (events_.empty()) throw std::logic_error("a key is awaited but none will come");
  advance(events_.front().atMs - elapsedMs_);
}

void RecordingBackend::textDrawn(int x, int y, int colour, int, int, int,
                                 std::string_view cp437Text) {
  texts.push_back({elapsedMs_, x, y, colour, std::string(cp437Text)});
}

void RecordingBackend::at(std::int64_t atMs, std::function<void()> action) {
  // upper_bound places an event after those with the same time, so they run in the order they were
  // added.
  const auto place =
      std::upper_bound(events_.begin(), events_.end(), atMs,
                       [](std::int64_t t, const Event& event) { return t < event.atMs; });
  events_.insert(place, Event{atMs, std::move(action)});
}

void WidgetTest::SetUp() {
  setBackend(&recorder);
  initGraphics();
  setTextStyle(smallFont, horizontalDir, 4);
  resetPointerDriver(true);
  pointerLayer = PointerLayerState{};
  pointerLayer.mousePresent = resetMouse() != 0;
  keyboard.queue.clear();
  input = InputState{0, 0, 0, noKey, 0, 0};
  textEntry = TextEntry{};
  clockFace = ClockFace{};
  resultFormat = ResultFormat{};
  typedEntry = TypedEntryState{};
}

void WidgetTest::TearDown() {
  keyboard.queue.clear();
  setBackend(nullptr);
}

std::vector<std::uint8_t> WidgetTest::surface() const {
  return {graphics.pixels.begin(), graphics.pixels.end()};
}

void WidgetTest::fillScreen(int colour) {
  setFillStyle(1, colour);
  bar(0, 0, screenWidth - 1, screenHeight - 1);
}

std::vector<DrawnText> WidgetTest::textsEqual(const std::string& cp437Text) const {
  std::vector<DrawnText> found;
  for (const DrawnText& t : recorder.texts) {
    if (t.text == cp437Text) found.push_back(t);
  }
  return found;
}

}  // namespace fw::test
