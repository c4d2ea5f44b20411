// A fresh platform for each test: black surface, default palette, power-on
// pointer driver with the layer marked present, empty key queue, null backend.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/testing.h"

namespace fw::test {

// A scratch file name of this test process: other runs of the suite (other
// builds, other developers) may share the temporary folder at the same time.
inline std::string scratchPath(const std::string& name) {
  return ::testing::TempDir() + "/fw_platform_" + std::to_string(getpid()) + "_" + name;
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setBackend(nullptr);
    initGraphics();
    resetPointerDriver(true);
    pointerLayer = {};
    pointerLayer.mousePresent = true;
    keyboard.queue.clear();
    input = {0, 0, 0, noKey, 0, 0};
  }
  void TearDown() override { setBackend(nullptr); }

  // Pixels of the given colour inside the inclusive rectangle.
  static int countColour(int colour, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += getPixel(x, y) == colour;
    }
    return count;
  }
};

}  // namespace fw::test
