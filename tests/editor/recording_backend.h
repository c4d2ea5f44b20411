// A backend for in-process editor tests: a virtual clock that records every
// text drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace fw {

class RecordingBackend : public Backend {
 public:
  void present() override {}
  void pumpInput() override { ++now; }
  std::int64_t nowMs() override { return now; }
  void sleepMs(int ms) override { now += ms; }
  void waitForInput() override { ++now; }
  void textDrawn(int x, int y, int colour, int, int, int, std::string_view cp437Text) override {
    texts.push_back({x, y, colour, std::string(cp437Text)});
  }
  struct Drawn {
    int x, y;          // top-left, pixels
    int colour;        // 0..15
    std::string text;  // code page 437
  };
  std::int64_t now = 9 * 3600 * 1000;
  std::vector<Drawn> texts;
};

}  // namespace fw
