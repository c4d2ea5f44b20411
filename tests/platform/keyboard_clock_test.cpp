// The key queue, the clock and the random generator.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "tests/platform/platform_fixture.h"

namespace fw::test {
namespace {

using KeyboardTest = PlatformTest;

// Four keys give five codes, because an extended key is read as 0 followed by its scan code.
TEST_F(KeyboardTest, KeysComeOutInOrderWithExtendedKeysAsTwoCodes) {
  pushKey('a');
  pushKey(130);  // é
  pushExtendedKey(scanUp);
  pushKey(27);
  const std::int64_t before = clockMs();
  EXPECT_TRUE(keyPressed());
  EXPECT_EQ(clockMs(), before + 1);  // keyPressed is one poll
  const int expected[] = {'a', 130, 0, 72, 27};
  for (int code : expected) EXPECT_EQ(readKey(), code);
  EXPECT_FALSE(keyPressed());
}

TEST_F(KeyboardTest, ScanCodesOfTheExtendedKeys) {
  const std::pair<int, int> cases[] = {
      {scanF1, 59},   {scanF1 + 9, 68}, {scanF11, 133}, {scanF12, 134},  {scanHome, 71},
      {scanUp, 72},   {scanPgUp, 73},   {scanLeft, 75}, {scanRight, 77}, {scanEnd, 79},
      {scanDown, 80}, {scanPgDn, 81},   {scanIns, 82},  {scanDel, 83},   {scanBackTab, 15},
  };
  for (auto [constant, code] : cases) EXPECT_EQ(constant, code);
}

TEST_F(KeyboardTest, ReadKeyWithoutAnyInputSourceFailsInsteadOfHanging) {
  // The null backend can deliver no key and the queue is empty, so waiting would last forever.
  EXPECT_THROW(readKey(), std::logic_error);
}

TEST_F(KeyboardTest, ClockTellsTheTimeOfTheBackend) {
  // The null backend starts at 09:00:00.00 and moves only by delays and polls.
  const std::int64_t start = clockMs();
  TimeOfDay t = getTime();
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 0);
  // 61,234 ms is 1 minute, 1 second and 234 ms. The hundredths are cut off, not rounded, to 23.
  delayMs(61'234);
  t = getTime();
  EXPECT_EQ(t.minute, 1);
  EXPECT_EQ(t.second, 1);
  EXPECT_EQ(t.hundredths, 23);
  // A negative delay must not turn the clock back.
  delayMs(-5);
  EXPECT_EQ(clockMs(), start + 61'234);
}

TEST(Random, StaysInRangeAndRepeatsForASeed) {
  seedRandom(12345);
  std::vector<int> first;
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int r = randomInt(7);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
    first.push_back(r);
    seen.insert(r);
  }
  // With 1000 draws each of the seven values should turn up, so a generator stuck in part of the
  // range fails.
  EXPECT_EQ(seen.size(), 7u);
  // Nothing else may draw between this and the loop below, or the sequences would shift.
  seedRandom(12345);
  for (int expected : first) EXPECT_EQ(randomInt(7), expected);
  EXPECT_EQ(randomInt(0), 0);
  EXPECT_EQ(randomInt(-3), 0);
  EXPECT_EQ(randomInt(1), 0);
}

TEST(Random, RandomizeSeedsFromTheClock) {
  // There is no fixture here, so the test installs the null backend itself.
  setBackend(nullptr);
  randomize();
  // The wide range makes two equal draws from different seeds unlikely.
  const int a = randomInt(1 << 30);
  delayMs(1);
  randomize();
  const int b = randomInt(1 << 30);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace fw::test
