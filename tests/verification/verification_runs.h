// Shared pieces of the headless runs through the "VERIFIER" tab.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"

namespace fw::test {

// Opens the "VERIFIER" tab. The first click may only stop the banner of the
// first tab; a second click on the same tab reopens the menu in any case.
// Virtual times, ms from the start: the menu is open by verifierOpenMs and a
// sub-screen opened from it by subScreenOpenMs.
inline constexpr long long verifierOpenMs = 1060;
inline constexpr long long subScreenOpenMs = 1440;
inline std::string openVerifier() {
  return "wait 300\nclick 370 15\nwait 300\nclick 370 15\nwait 300\n";
}
inline std::string openChart() {
  return openVerifier() + "click 80 72\nwait 300\n";
}
inline std::string openShrinkFit() {
  return openVerifier() + "click 80 123\nwait 300\n";
}
inline std::string openAdhesive() {
  return openVerifier() + "click 80 183\nwait 300\n";
}

inline HeadlessRun runScript(const std::string& script) {
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = FITWRIGHT_SHIPPED_DATA_DIR;
  options.script = script;
  HeadlessRun run = runHeadless(options);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  return run;
}

// Trace lines of exactly that text at (x, y), in order.
inline std::vector<TraceLine> textsAt(const HeadlessRun& run, const std::string& text, int x,
                                      int y) {
  std::vector<TraceLine> found;
  for (const TraceLine& line : run.trace)
    if (line.text == text && line.x == x && line.y == y) found.push_back(line);
  return found;
}

// Trace lines drawn at (x, y) whatever their text, in order.
inline std::vector<TraceLine> linesAt(const HeadlessRun& run, int x, int y) {
  std::vector<TraceLine> found;
  for (const TraceLine& line : run.trace)
    if (line.x == x && line.y == y) found.push_back(line);
  return found;
}

// Trace lines containing the text, drawn at afterMs or later.
inline long countContaining(const HeadlessRun& run, const std::string& text,
                            long long afterMs = -1) {
  return std::count_if(run.trace.begin(), run.trace.end(), [&](const TraceLine& line) {
    return line.ms >= afterMs && line.text.find(text) != std::string::npos;
  });
}

// The last text drawn at y with colour within x1..x2, or "" when none.
inline std::string lastTextIn(const HeadlessRun& run, int x1, int x2, int y, int colour,
                              long long beforeMs = 1LL << 60) {
  std::string text;
  for (const TraceLine& line : run.trace)
    if (line.y == y && line.x >= x1 && line.x <= x2 && line.colour == colour && line.ms < beforeMs)
      text = line.text;
  return text;
}

// The RGB of a colour index as the program shows it (7 and 3 re-programmed).
inline std::array<std::uint8_t, 3> shownRgb(int index) {
  if (index == lightGrey) return {expand6to8(248 >> 2), expand6to8(248 >> 2), expand6to8(123 >> 2)};
  if (index == cyan) return {expand6to8(34 >> 2), expand6to8(34 >> 2), expand6to8(34 >> 2)};
  const PaletteEntry entry = defaultPaletteEntry(index);
  return {expand6to8(entry.red6), expand6to8(entry.green6), expand6to8(entry.blue6)};
}

// The colour index at (x, y) of a shot, found by its RGB; -1 when none matches.
inline int colourAt(const RgbImage& image, int x, int y) {
  const auto rgb = rgbAt(image, x, y);
  for (int i = 0; i < 16; ++i)
    if (shownRgb(i) == rgb) return i;
  return -1;
}

inline std::string goldenPath(const std::string& name) {
  return std::string(VERIFICATION_GOLDEN_DIR) + "/" + name;
}

}  // namespace fw::test
