// In-process shell tests: a fresh platform, the start-up screen (white, framed,
// palette set) and, when a test needs input, a scripted headless backend whose
// end throws instead of ending the test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/testing.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw::test {

struct ScriptEnded {
  int status;
};

// Passes everything to the scripted backend and calls onTick at every poll and
// before every delay, so that a test can look at the screen while a routine
// under test runs its own loop.
class ProbeBackend final : public Backend {
 public:
  explicit ProbeBackend(HeadlessBackend& inner) : inner_(inner) {}
  std::function<void()> onTick;
  void present() override {}
  void pumpInput() override {
    inner_.pumpInput();
    if (onTick) onTick();
  }
  std::int64_t nowMs() override { return inner_.nowMs(); }
  void sleepMs(int ms) override {
    if (onTick) onTick();
    inner_.sleepMs(ms);
  }
  void waitForInput() override { inner_.waitForInput(); }

 private:
  HeadlessBackend& inner_;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A routine that ends the program (the quit dialog's "Q") must not pass
    // for a test that returned: it fails the run instead.
    static const bool guarded = [] {
      std::atexit([] {
        if (insideTest()) {
          std::fputs("the program ended inside a test\n", stderr);
          std::_Exit(1);
        }
      });
      return true;
    }();
    (void)guarded;
    insideTest() = true;
    setBackend(nullptr);
    resetPointerDriver(true);
    pointerLayer = {};
    keyboard.queue.clear();
    input = {0, 0, 0, noKey, 0, 0};
    clockFace = {};
    idle = {};
    startGraphics();
  }
  void TearDown() override {
    insideTest() = false;
    setBackend(nullptr);
    probe.reset();
    headless.reset();
  }

  // Input from now on comes from the script; time starts at startMs.
  void useScript(const std::string& script, std::int64_t startMs = 9LL * 3600 * 1000) {
    HeadlessOptions options;
    options.scriptText = script;
    options.startMs = startMs;
    auto made = makeHeadlessBackend(options);
    ASSERT_TRUE(made) << made.error();
    headless = std::move(*made);
    headless->setEndAction([](int status) { throw ScriptEnded{status}; });
    probe = std::make_unique<ProbeBackend>(*headless);
    setBackend(probe.get());
  }
  // Polls as a waiting screen does until the script is exhausted.
  static void pollUntilScriptEnds() {
    try {
      for (;;) pollInput();
    } catch (const ScriptEnded&) {
    }
  }
  // Virtual milliseconds since the script started.
  std::int64_t elapsedMs() const { return headless->elapsedMs(); }

  static std::vector<std::uint8_t> screen() {
    return {graphics.pixels.begin(), graphics.pixels.end()};
  }

  // The first differing pixel of two screens, as "(x, y): a != b", or "".
  static std::string firstDifference(const std::vector<std::uint8_t>& a,
                                     const std::vector<std::uint8_t>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      if (a[i] != b[i]) {
        const int x = static_cast<int>(i % screenWidth), y = static_cast<int>(i / screenWidth);
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a[i]) +
               " != " + std::to_string(b[i]);
      }
    }
    return "";
  }

  static int countColour(int colour, int x1, int y1, int x2, int y2) {
    int count = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) count += getPixel(x, y) == colour;
    return count;
  }

  static bool& insideTest() {
    static bool inside = false;
    return inside;
  }

  std::unique_ptr<HeadlessBackend> headless;
  std::unique_ptr<ProbeBackend> probe;
};

}  // namespace fw::test
