// Time of day from the backend's clock, delays through the backend (counted,
// so that a poll can tell a paced loop), and the random number generator, a
// linear congruential one seeded from the clock.
#include "platform/clock.h"

#include "platform/backend.h"

namespace fw {

namespace {

constexpr std::int64_t msPerDay = 24LL * 3600 * 1000;

// A linear congruential generator: seed := seed * 134775813 + 1; a number
// below n is the high 32 bits of seed * n.
std::uint32_t randomSeed = 0;

std::uint64_t delayCount = 0;

}  // namespace

std::int64_t clockMs() {
  return backend().nowMs();
}

TimeOfDay getTime() {
  std::int64_t ms = clockMs() % msPerDay;
  if (ms < 0) ms += msPerDay;
  TimeOfDay time{};
  time.hour = static_cast<int>(ms / 3'600'000);
  time.minute = static_cast<int>(ms / 60'000 % 60);
  time.second = static_cast<int>(ms / 1000 % 60);
  time.hundredths = static_cast<int>(ms / 10 % 100);
  return time;
}

void delayMs(int ms) {
  ++delayCount;
  backend().sleepMs(ms < 0 ? 0 : ms);
}

void waitForOtherProgramMs(int ms) {
  backend().waitForOtherProgram(ms < 0 ? 0 : ms);
}

std::uint64_t delaysMade() {
  return delayCount;
}

int randomInt(int n) {
  if (n <= 0) return 0;
  randomSeed = randomSeed * 134775813u + 1u;
  return static_cast<int>(
      (static_cast<std::uint64_t>(randomSeed) * static_cast<std::uint32_t>(n)) >> 32);
}

void randomize() {
  std::int64_t ms = clockMs() % msPerDay;
  if (ms < 0) ms += msPerDay;
  seedRandom(static_cast<std::uint32_t>(ms));
}

void seedRandom(std::uint32_t seed) {
  randomSeed = seed;
}

}  // namespace fw
