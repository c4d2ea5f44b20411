// Time of day, delays and chance, all through the active backend: a headless
// run's virtual clock makes them as deterministic as the script.
#pragma once

#include <cstdint>

namespace fw {

struct TimeOfDay {
  int hour;        // 0..23
  int minute;      // 0..59
  int second;      // 0..59
  int hundredths;  // 0..99
};

TimeOfDay getTime();
// Waits ms milliseconds through the backend (sleeps, never spins).
void delayMs(int ms);
// Waits ms milliseconds for another program (the tables' lock it holds):
// like delayMs, but real time passes in a headless run too (its clock moves
// on by the same amount).
void waitForOtherProgramMs(int ms);
// Number of delayMs calls so far (a poll tells a paced loop by it).
std::uint64_t delaysMade();
// Milliseconds since midnight on the backend's clock.
std::int64_t clockMs();

// 0 <= r < n (0 when n <= 0).
int randomInt(int n);
// Seeds the generator from the backend's clock.
void randomize();
void seedRandom(std::uint32_t seed);

}  // namespace fw
