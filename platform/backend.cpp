// The active backend and the null backend that stands in until the program or
// a test sets one: no window, no input, a clock at 09:00:00 that moves only by
// delays and polls.
#include "platform/backend.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace fw {

namespace {

// No window, no input; a clock that moves only by delays and polls.
class NullBackend final : public Backend {
 public:
  void present() override {}
  void pumpInput() override { ++nowMs_; }
  std::int64_t nowMs() override { return nowMs_; }
  void sleepMs(int ms) override {
    if (ms > 0) nowMs_ += ms;
  }
  // Another program's lock takes real time to go (the tools, the tests).
  void waitForOtherProgram(int ms) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
    sleepMs(ms);
  }
  void waitForInput() override {}

 private:
  std::int64_t nowMs_ = 9LL * 3600 * 1000;  // 09:00:00
};

NullBackend nullBackend;
Backend* activeBackend = &nullBackend;

}  // namespace

Backend& backend() {
  return *activeBackend;
}

void setBackend(Backend* active) {
  activeBackend = active != nullptr ? active : &nullBackend;
}

bool isNullBackend() {
  return activeBackend == &nullBackend;
}

}  // namespace fw
