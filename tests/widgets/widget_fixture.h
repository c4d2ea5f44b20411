// A fresh surface, pointer, keyboard and a recording backend for in-process
// widget tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"

namespace fw::test {

// One text drawn, as the surface reported it.
struct DrawnText {
  std::int64_t ms;   // virtual ms since the start of the test
  int x, y;          // top-left, pixels
  int colour;        // 0..15
  std::string text;  // code page 437
};

// A virtual clock that moves by delays and by 1 ms per poll, with events run
// when the clock reaches them, a record of every text and every delay, and a
// hook called at each delay (before time moves on).
class RecordingBackend final : public Backend {
 public:
  explicit RecordingBackend(std::int64_t startMs) : startMs_(startMs) {}
  void present() override {}
  void pumpInput() override { advance(1); }
  std::int64_t nowMs() override { return startMs_ + elapsedMs_; }
  void sleepMs(int ms) override;
  void waitForInput() override;
  void textDrawn(int x, int y, int colour, int font, int direction, int size,
                 std::string_view cp437Text) override;

  // Runs action when the clock reaches atMs (ms since the start of the test).
  void at(std::int64_t atMs, std::function<void()> action);

  std::int64_t elapsedMs() const { return elapsedMs_; }
  std::vector<DrawnText> texts;                 // every text drawn, in order
  std::vector<int> delays;                      // every delayMs argument, in order
  std::function<void(int delayIndex)> onDelay;  // called at each delay

 private:
  struct Event {
    std::int64_t atMs;
    std::function<void()> action;
  };
  void advance(std::int64_t ms);

  std::int64_t startMs_;
  std::int64_t elapsedMs_ = 0;
  std::vector<Event> events_;  // sorted by time
};

// Resets the platform state: black surface, small font size 4, a mouse driver
// with the pointer hidden at (320, 240), an empty keyboard, fresh widget state
// and a recording backend starting at 09:05:07.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The whole surface's colour indices.
  std::vector<std::uint8_t> surface() const;
  // Fills the surface with a colour, as a background that shows what changed.
  void fillScreen(int colour);
  // Texts drawn equal to text (code page 437).
  std::vector<DrawnText> textsEqual(const std::string& cp437Text) const;

  RecordingBackend recorder{9LL * 3600 * 1000 + 5 * 60 * 1000 + 7 * 1000};
};

}  // namespace fw::test
