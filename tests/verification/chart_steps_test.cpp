// The clearance chart steps where the standard's size steps do: with a shaft
// of the letter s, whose deviations change at 65 mm inside the 50 to 80 mm
// range, the staircases jump there and the jump gets its value label.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/limits_csv.h"
#include "tests/verification/verification_runs.h"

namespace fw::test {
namespace {

// The maximum clearance of a pair at a size, from the file.
double maxClearanceAt(const std::string& bore, const std::string& shaft, int sizeMm) {
  return csvLimitsAt(bore, sizeMm).upper - csvLimitsAt(shaft, sizeMm).lower;
}

bool isNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("-0123456789.") == std::string::npos;
}

TEST(ChartSteps, StaircasesJumpAtTheStandardsFinerSteps) {
  // Letter s of the shaft row (80 mm chart, sizes 1 to 80, 6 pixels a mm).
  const HeadlessRun run = runScript(openChart() + "click 458 409\nwait 300\nshot chart.png\n");
  const std::vector<TraceLine> letters = textsAt(run, "s", 114 + 18 * 19, 404);
  ASSERT_FALSE(letters.empty()) << "letter s highlighted";
  const long long plottedMs = letters.back().ms;
  const std::string pair = lastTextIn(run, 80, 160, 45, darkGrey);
  const std::size_t blank = pair.find(' ');
  ASSERT_NE(blank, std::string::npos) << pair;
  const std::string bore = pair.substr(0, blank), shaft = pair.substr(blank + 1);
  ASSERT_EQ(shaft.front(), 's') << pair;

  // The sizes p (from 18 mm, where the 80 mm chart starts labelling) at which
  // the maximum clearance of the standard changes from p - 1 to p.
  std::set<int> jumps;
  for (int p = 18; p <= 80; ++p)
    if (maxClearanceAt(bore, shaft, p) != maxClearanceAt(bore, shaft, p - 1)) jumps.insert(p);
  ASSERT_EQ(jumps.count(66), 1u) << "the standard's step at 65 mm";

  // Numbers written at a jump stand at x = 6 p + 65; the maximum clearance
  // is labelled at every jump.
  std::set<int> labelled;
  for (const TraceLine& line : run.trace) {
    if (line.ms < plottedMs || line.colour != darkGrey || !isNumber(line.text)) continue;
    if (line.x < 6 * 18 + 65 || line.x > 6 * 80 + 65 || (line.x - 65) % 6 != 0) continue;
    labelled.insert((line.x - 65) / 6);
  }
  for (const int p : jumps) EXPECT_EQ(labelled.count(p), 1u) << "no label at the jump to " << p;
  for (const int p : labelled) EXPECT_EQ(jumps.count(p), 1u) << "a label without a jump at " << p;

  std::ostringstream at66;
  at66 << maxClearanceAt(bore, shaft, 66);
  bool found = false;
  for (const TraceLine& line : run.trace)
    if (line.ms >= plottedMs && line.x == 6 * 66 + 65 && line.text == at66.str()) found = true;
  EXPECT_TRUE(found) << "the maximum clearance " << at66.str() << " labelled at 66 mm";

  // The vertical part of the staircases at x = 65 mm.
  const RgbImage shot = decodePng(run.shots.at(0));
  int dark = 0;
  for (int y = 40; y < 300; ++y)
    if (colourAt(shot, 6 * 65 + 60, y) == darkGrey && colourAt(shot, 6 * 65 + 59, y) != darkGrey)
      ++dark;
  EXPECT_GT(dark, 0) << "a vertical step at 65 mm";
}

}  // namespace
}  // namespace fw::test
