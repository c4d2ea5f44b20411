// Shared pieces of the headless runs through the "CALCULER" and "CHERCHER" tabs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"
#include "tolerances/tables.h"

namespace fw::test {

// Stops the banner of the first entry with a key; the CALCULER screen is
// then waiting for input.
inline const char* const calculationReady = "wait 300\nkey a\nwait 300\n";
// Then opens the CHERCHER tab.
inline const char* const searchReady = "wait 300\nkey a\nwait 300\nclick 160 15\nwait 300\n";

// Runs the program on the shipped database (or on the folder given) and
// expects it to end normally.
HeadlessRun runScript(const std::string& script, const std::string& databaseDir = {});

// Trace lines of exactly that text at (x, y), in order.
std::vector<TraceLine> textsAt(const HeadlessRun& run, const std::string& text, int x, int y);
// Trace lines drawn at (x, y) whatever their text, in order.
std::vector<TraceLine> linesAt(const HeadlessRun& run, int x, int y);
// The last text drawn at (x, y) in that colour (empty when none).
std::string lastTextAt(const HeadlessRun& run, int x, int y, int colour);
// Trace lines drawn at or after a virtual time.
std::vector<TraceLine> after(const std::vector<TraceLine>& lines, long long ms);

// The colour index of a shot's pixel in the program's palette (colours 7 and 3
// re-programmed at start-up); -1 for a colour outside the palette.
int colourAt(const RgbImage& image, int x, int y);

// `count` clicks on one point, each followed by a pause long enough for the
// step and its commit.
std::string clicks(int x, int y, int count);

// A scratch folder holding a database of these tables (removed with the object).
class SmallDatabase {
 public:
  explicit SmallDatabase(const std::vector<PositionTable>& tables);
  ~SmallDatabase();
  SmallDatabase(const SmallDatabase&) = delete;
  SmallDatabase& operator=(const SmallDatabase&) = delete;
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};
// A table whose every range holds the same deviations, µm.
PositionTable flatPosition(const std::string& name, double upperUm, double lowerUm);

}  // namespace fw::test
