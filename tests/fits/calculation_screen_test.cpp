// The "CALCULER" tab driven headless: the default pair, press-and-hold
// stepping with its cadence, wrap-around, the sign-dependent labels, the zone
// diagram, the banner, and position lists shorter than the defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/text.h"
#include "tests/fits/fits_runs.h"

namespace fw::test {
namespace {

// Click points of the spin cells.
constexpr int spinCellX = 200;
constexpr int sizeUpY = 68, sizeDownY = 78;
constexpr int boreUpY = 119, boreDownY = 129;
constexpr int shaftUpY = 179, shaftDownY = 189;

std::vector<std::string> textsOf(const std::vector<TraceLine>& lines) {
  std::vector<std::string> texts;
  for (const TraceLine& line : lines) texts.push_back(line.text);
  return texts;
}

// The three values of the panel drawn after a virtual time (first of each).
struct PanelValues {
  std::string max, min, mean;
};
PanelValues valuesAfter(const HeadlessRun& run, long long ms) {
  PanelValues values;
  for (const TraceLine& line : after(run.trace, ms)) {
    if (line.x != 325) continue;
    if ((line.y == 67 || line.y == 68) && values.max.empty()) values.max = line.text;
    if ((line.y == 117 || line.y == 118) && values.min.empty()) values.min = line.text;
    if (line.y == 179 && values.mean.empty()) values.mean = line.text;
  }
  return values;
}

TEST(CalculationScreen, DefaultPairAtThirtyMillimetres) {
  HeadlessRun run = runScript(std::string(calculationReady) + "shot default.png\n");
  // H7 (+21 / 0) with e8 (-40 / -73): 94, 40 and a mean of 67 µm.
  EXPECT_EQ(textsAt(run, "94 µ", 325, 67).size(), 1u);
  EXPECT_EQ(textsAt(run, "40 µ", 325, 117).size(), 1u);
  const std::vector<TraceLine> mean = textsAt(run, "67 µ", 325, 179);
  ASSERT_EQ(mean.size(), 1u);
  EXPECT_EQ(mean[0].colour, lightRed);
  EXPECT_EQ(lastTextAt(run, 250, 65, darkGrey), "Jeu maxi");
  EXPECT_EQ(lastTextAt(run, 250, 115, darkGrey), "Jeu mini");
  EXPECT_EQ(lastTextAt(run, 250, 175, darkGrey), "Jeu moyen");
  EXPECT_EQ(lastTextAt(run, 150, 68, darkGrey), "30");
  EXPECT_EQ(lastTextAt(run, 160, 118, darkGrey), "H7");
  EXPECT_EQ(lastTextAt(run, 160, 178, darkGrey), "e8");

  // Diagram labels: the shaft's -73 is 30 pixels below the zero line, ES = 21
  // is 9 pixels above it, a thin zone, so its text is raised by 10.
  EXPECT_EQ(lastTextAt(run, 440, 101, blue), "H7");
  EXPECT_EQ(lastTextAt(run, 395, 120, blue), "0");
  EXPECT_EQ(lastTextAt(run, 395, 101, blue), "21");
  EXPECT_EQ(lastTextAt(run, 490, 170, blue), "e8");
  EXPECT_EQ(lastTextAt(run, 525, 150, blue), "-73");
  EXPECT_EQ(lastTextAt(run, 525, 136, blue), "-40");

  const RgbImage shot = decodePng(run.shots.at(0));
  const struct {
    int x, y, colour;
    const char* what;
  } probes[] = {
      {320, 190, lightCyan, "mean field"},
      {370, 80, white, "maximum field"},
      {415, 125, darkGrey, "zero line"},
      {430, 60, darkGrey, "vertical axis"},
      {495, 155, blue, "shaft bottom edge, 30 pixels below zero"},
      {495, 156, lightGrey, "below the shaft zone"},
      {495, 148, lightGreen, "shaft zone"},
      {495, 141, blue, "shaft top edge at -16"},
      {495, 140, lightGrey, "above the shaft zone"},
      {450, 116, blue, "bore top edge at +9"},
      {450, 120, lightMagenta, "bore zone"},
      {450, 125, blue, "bore bottom edge on the zero line"},
  };
  for (const auto& p : probes) EXPECT_EQ(colourAt(shot, p.x, p.y), p.colour) << p.what;
  EXPECT_TRUE(matchesGolden(run.shots.at(0), std::string(FITS_GOLDEN_DIR) + "/calculation.png"));
}

TEST(CalculationScreen, HeldSizeCellStepsWithItsCadenceAndCommitsOnce) {
  const std::string script =
      std::string(calculationReady) + "move 200 68\nwait 20\ndown\n" + "wait 1500\nup\nwait 500\n";
  HeadlessRun run = runScript(script);
  std::vector<TraceLine> sizes;
  for (const TraceLine& line : linesAt(run, 150, 68))
    if (line.colour == darkGrey) sizes.push_back(line);
  ASSERT_GE(sizes.size(), 20u);
  ASSERT_EQ(sizes[0].text, "30");
  const std::vector<TraceLine> steps(sizes.begin() + 1, sizes.end());
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(steps[i].text, std::to_string(31 + i)) << "step " << i + 1;
  // Six steps of 160 ms, then 20 ms steps (a poll or two of 1 ms between).
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const long long gap = steps[i].ms - steps[i - 1].ms;
    if (i < 6)
      EXPECT_TRUE(gap >= 160 && gap <= 165) << "gap before step " << i + 1 << ": " << gap;
    else
      EXPECT_TRUE(gap >= 20 && gap <= 25) << "gap before step " << i + 1 << ": " << gap;
  }
  // Nothing is recomputed while the button is held; once on release.
  const std::vector<TraceLine> updates = linesAt(run, 325, 68);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_GE(updates[0].ms, steps.back().ms);
  const int finalSize = std::stoi(steps.back().text);
  ASSERT_TRUE(finalSize > 50 && finalSize <= 80) << finalSize;
  // H7 (+30 / 0) with e8 (-60 / -106) over 50 to 80 mm.
  EXPECT_EQ(updates[0].text, "136 µ");
  EXPECT_EQ(valuesAfter(run, steps.back().ms).mean, "98 µ");
}

TEST(CalculationScreen, SizeWrapsBothWays) {
  const std::string script = std::string(calculationReady) + clicks(spinCellX, sizeDownY, 30) +
                             clicks(spinCellX, sizeUpY, 1);
  HeadlessRun run = runScript(script);
  std::vector<std::string> sizes = textsOf(linesAt(run, 150, 68));
  std::vector<std::string> expected{"30"};
  for (int s = 29; s >= 1; --s) expected.push_back(std::to_string(s));
  expected.push_back("500");
  expected.push_back("1");
  EXPECT_EQ(sizes, expected);

  const std::vector<TraceLine> at500 = textsAt(run, "500", 150, 68);
  ASSERT_EQ(at500.size(), 1u);
  const PanelValues big = valuesAfter(run, at500[0].ms);
  // Over 400 mm: H7 +63 / 0, e8 -135 / -232.
  EXPECT_EQ(big.max, "295 µ");
  EXPECT_EQ(big.min, "135 µ");
  EXPECT_EQ(big.mean, "215 µ");
  const std::vector<TraceLine> at1 = textsAt(run, "1", 150, 68);
  ASSERT_EQ(at1.size(), 2u);
  const PanelValues small = valuesAfter(run, at1[1].ms);
  // Up to 3 mm: H7 +10 / 0, e8 -14 / -28.
  EXPECT_EQ(small.max, "38 µ");
  EXPECT_EQ(small.min, "14 µ");
  EXPECT_EQ(small.mean, "26 µ");
}

TEST(CalculationScreen, ChoosersWrapAround) {
  const std::string script = std::string(calculationReady) + "move 200 119\nwait 20\ndown\n" +
                             "wait 3200\nup\nwait 300\nmove 200 189\nwait 20\ndown\n" +
                             "wait 1800\nup\nwait 300\n";
  HeadlessRun run = runScript(script);
  const struct {
    int y;
    const char* start;
    const char* firstStep;
    const char* from;
    const char* to;
  } choosers[] = {
      {118, "H7", "H8", "ZC11", "A9"},  // up from entry 38: last entry to the first
      {178, "e8", "e7", "a9", "zc11"},  // down from entry 22: first entry to the last
  };
  for (const auto& c : choosers) {
    const std::vector<std::string> names = textsOf(linesAt(run, 160, c.y));
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], c.start);
    EXPECT_EQ(names[1], c.firstStep);
    bool wrapped = false;
    for (std::size_t i = 1; i < names.size(); ++i)
      if (names[i - 1] == c.from && names[i] == c.to) wrapped = true;
    EXPECT_TRUE(wrapped) << c.from << " then " << c.to;
  }
  // One recomputation per press.
  EXPECT_EQ(linesAt(run, 325, 68).size(), 2u);
}

TEST(CalculationScreen, TransitionFitLabelsAndCleanRelabelling) {
  // e8 is shaft entry 22, k6 entry 57, h7 entry 39.
  const std::string toK6 =
      std::string(calculationReady) + clicks(spinCellX, shaftUpY, 35) + "shot k6.png\n";
  HeadlessRun run = runScript(toK6 + clicks(spinCellX, shaftDownY, 18) + "shot h7.png\n");
  const std::vector<TraceLine> k6 = textsAt(run, "k6", 160, 178);
  ASSERT_EQ(k6.size(), 1u);
  // H7 (+21 / 0) with k6 (+15 / +2): 19 clearance, 15 interference, mean 2.
  const PanelValues values = valuesAfter(run, k6[0].ms);
  EXPECT_EQ(values.max, "19 µ");
  EXPECT_EQ(values.min, "-15 µ");
  EXPECT_EQ(values.mean, "2 µ");
  std::vector<std::string> labels;
  for (const TraceLine& line : after(run.trace, k6[0].ms)) {
    if (line.x == 250 && line.colour == darkGrey) labels.push_back(line.text);
    if (labels.size() == 4) break;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Jeu maxi", "Serrage", "  maxi  ", "Jeu moyen"}));

  // Back to h7, a clearance fit: no trace of "Serrage" or of its second word.
  EXPECT_EQ(lastTextAt(run, 160, 178, darkGrey), "h7");
  EXPECT_EQ(lastTextAt(run, 250, 115, darkGrey), "Jeu mini");
  const RgbImage before = decodePng(run.shots.at(0));
  const RgbImage shot = decodePng(run.shots.at(1));
  int inkBefore = 0, inkAfter = 0;
  for (int y = 114; y <= 134; ++y)
    for (int x = 250; x <= 300; ++x) {
      inkBefore += colourAt(before, x, y) == darkGrey;
      inkAfter += colourAt(shot, x, y) == darkGrey;
    }
  const RgbImage reference =
      decodePng(runScript(std::string(calculationReady) + "shot a.png\n").shots.at(0));
  int inkReference = 0;
  for (int y = 114; y <= 134; ++y)
    for (int x = 250; x <= 300; ++x) inkReference += colourAt(reference, x, y) == darkGrey;
  EXPECT_GT(inkBefore, inkReference);  // two lines of text
  EXPECT_EQ(inkAfter, inkReference);   // "Jeu mini" alone, as on entry
}

// A shaft deviation reaching into the assembly sketch keeps a column of the
// panel's colour between its last glyph and the sketch: ZC11 a9 at 500 mm
// ("-1650" and "-1805"; H7 is bore 38, e8 shaft 22, both lists wrap).
TEST(CalculationScreen, ShaftDeviationsKeepClearOfTheSketch) {
  HeadlessRun run = runScript(std::string(calculationReady) + clicks(spinCellX, boreDownY, 38) +
                              clicks(spinCellX, shaftDownY, 21) + clicks(spinCellX, sizeDownY, 30) +
                              "shot s.png\n");
  const RgbImage shot = decodePng(run.shots.at(0));
  for (const char* text : {"-1650", "-1805"}) {
    std::vector<TraceLine> drawn;
    for (const TraceLine& line : run.trace)
      if (line.x == 525 && line.text == text && line.colour == blue) drawn.push_back(line);
    ASSERT_FALSE(drawn.empty()) << text;
    const TraceLine& label = drawn.back();
    const int gapX = label.x + fonts::textWidth(toCp437(label.text), 2, 4) - 1;
    for (int y = label.y + 1; y <= label.y + 7; ++y)
      EXPECT_EQ(colourAt(shot, gapX, y), lightGrey) << text << " at row " << y;
  }
}

// Inputs that must leave the screen as it is: afterwards a click on the size's
// upper cell still steps from 30 and commits once (the quit dialog pauses
// 300 ms after its choice, hence the longer wait).
TEST(CalculationScreen, IgnoredInputsChangeNothing) {
  const struct {
    const char* what;
    const char* input;
  } cases[] = {
      {"right button on the size cell", "move 200 68\nwait 20\ndown right\nwait 200\nup right\n"},
      {"left and right together",
       "move 200 68\nwait 20\ndown right\ndown\nwait 200\nup\nup right\n"},
      {"key other than Esc", "move 200 68\nwait 20\nkey x\n"},
      {"click outside every zone", "click 100 300\n"},
      {"row between the two cells", "click 200 73\n"},
      {"Esc over the size cell, then continue", "move 200 68\nwait 20\nkey Esc\nwait 300\nkey c\n"},
      {"Esc over the size cell, then the continue square",
       "move 200 68\nwait 20\nkey Esc\nwait 300\nclick 206 206\n"},
      {"close button, then continue", "click 618 16\nwait 300\nkey c\n"},
  };
  for (const auto& c : cases) {
    HeadlessRun run = runScript(std::string(calculationReady) + c.input + "wait 600\n" +
                                clicks(spinCellX, sizeUpY, 1));
    EXPECT_EQ(textsOf(linesAt(run, 150, 68)), (std::vector<std::string>{"30", "31"})) << c.what;
    EXPECT_EQ(textsOf(linesAt(run, 160, 118)), (std::vector<std::string>{"H7"})) << c.what;
    EXPECT_EQ(textsOf(linesAt(run, 160, 178)), (std::vector<std::string>{"e8"})) << c.what;
    // 31 mm: H7 (+25 / 0) with e8 (-50 / -89), recomputed once.
    EXPECT_EQ(textsOf(linesAt(run, 325, 68)), (std::vector<std::string>{"114 µ"})) << c.what;
  }
}

TEST(CalculationScreen, BannerOnlyOnFirstEntryAndStoppedByKey) {
  const std::string script =
      "wait 300\nshot banner.png\nkey a\nwait 100\nshot stopped.png\n"
      "click 160 15\nwait 300\nclick 50 15\nwait 600\nshot second.png\n";
  HeadlessRun run = runScript(script);
  ASSERT_EQ(run.shots.size(), 3u);
  const RgbImage banner = decodePng(run.shots[0]);
  const RgbImage stopped = decodePng(run.shots[1]);
  const RgbImage second = decodePng(run.shots[2]);
  // The banner's light magenta surround and its white field at y 450.
  EXPECT_EQ(colourAt(banner, 45, 441), lightMagenta);
  EXPECT_EQ(colourAt(banner, 300, 446), white);
  EXPECT_EQ(colourAt(stopped, 45, 441), white);
  EXPECT_EQ(colourAt(second, 45, 441), white);
  // The key only stopped the banner: the screen still shows its pair.
  EXPECT_EQ(colourAt(stopped, 320, 190), lightCyan);
  // The second entry drew the screen again, without the banner.
  EXPECT_EQ(textsAt(run, "Cote nominale", 35, 65).size(), 2u);
  // No banner surround along its row (the details panel stands there now).
  for (int x = 44; x < 510; x += 7) EXPECT_NE(colourAt(second, x, 441), lightMagenta) << x;
  EXPECT_EQ(colourAt(second, 45, 300), white);
}

TEST(CalculationScreen, TabClickRestartsFromTheDefaults) {
  const std::string script = std::string(calculationReady) + clicks(spinCellX, sizeUpY, 2) +
                             clicks(spinCellX, boreUpY, 1) + "click 50 15\nwait 400\n";
  HeadlessRun run = runScript(script);
  const std::vector<std::string> sizes = textsOf(linesAt(run, 150, 68));
  EXPECT_EQ(sizes, (std::vector<std::string>{"30", "31", "32", "30"}));
  EXPECT_EQ(lastTextAt(run, 160, 118, darkGrey), "H7");
  EXPECT_EQ(textsAt(run, "94 µ", 325, 67).size(), 2u);
}

// Position lists shorter than the default indices 38 and 22 use their last
// entry; an empty list shows no name and computes nothing.
TEST(CalculationScreen, ShortListsUseTheirLastEntries) {
  SmallDatabase database({flatPosition("F7", 41, 20), flatPosition("H7", 21, 0),
                          flatPosition("e8", -40, -73), flatPosition("g6", -7, -20)});
  HeadlessRun run =
      runScript(std::string(calculationReady) + clicks(spinCellX, boreUpY, 1), database.dir());
  EXPECT_EQ(textsOf(linesAt(run, 160, 118)), (std::vector<std::string>{"H7", "F7"}));
  EXPECT_EQ(textsOf(linesAt(run, 160, 178)), (std::vector<std::string>{"g6"}));
  // H7 / g6: 41, 7, 24; F7 / g6: 61, 27, 44.
  EXPECT_EQ(textsAt(run, "41 µ", 325, 67).size(), 1u);
  EXPECT_EQ(textsAt(run, "24 µ", 325, 179).size(), 1u);
  EXPECT_EQ(textsAt(run, "61 µ", 325, 68).size(), 1u);
  EXPECT_EQ(textsAt(run, "44 µ", 325, 179).size(), 1u);
}

TEST(CalculationScreen, EmptyShaftListComputesNothing) {
  SmallDatabase database({flatPosition("H7", 21, 0)});
  HeadlessRun run = runScript(std::string(calculationReady) + clicks(spinCellX, shaftUpY, 2) +
                                  clicks(spinCellX, sizeUpY, 1) + "shot empty.png\n",
                              database.dir());
  EXPECT_EQ(lastTextAt(run, 160, 118, darkGrey), "H7");
  EXPECT_EQ(lastTextAt(run, 160, 178, darkGrey), "");
  EXPECT_TRUE(linesAt(run, 325, 67).empty());
  EXPECT_TRUE(linesAt(run, 325, 68).empty());
  EXPECT_EQ(lastTextAt(run, 150, 68, darkGrey), "31");
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 415, 125), darkGrey);   // the axes stand
  EXPECT_EQ(colourAt(shot, 450, 120), lightGrey);  // no zone
}

TEST(CalculationScreen, AllDeviationsZeroDrawZonesOnTheZeroLine) {
  SmallDatabase database({flatPosition("H7", 0, 0), flatPosition("h7", 0, 0)});
  HeadlessRun run =
      runScript(std::string(calculationReady) + clicks(spinCellX, sizeUpY, 1) + "shot zero.png\n",
                database.dir());
  EXPECT_EQ(textsAt(run, "0 µ", 325, 68).size(), 1u);
  EXPECT_EQ(textsAt(run, "0 µ", 325, 179).size(), 2u);  // entry and update
  // A value of exactly 0 is a clearance.
  EXPECT_EQ(lastTextAt(run, 250, 115, darkGrey), "Jeu mini");
  EXPECT_EQ(lastTextAt(run, 440, 110, blue), "H7");
  EXPECT_EQ(lastTextAt(run, 490, 140, blue), "h7");
  EXPECT_EQ(lastTextAt(run, 395, 110, blue), "0");
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 450, 125), blue);
  EXPECT_EQ(colourAt(shot, 495, 125), blue);
  EXPECT_EQ(colourAt(shot, 450, 124), lightGrey);
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// A release that comes just after a step's own check, before the next wait
// sees the button up, still commits the step. Holding for every duration over
// one fast step's period lands the release at every point of the cycle.
TEST(CalculationScreen, EveryReleaseCommitsTheSizeShown) {
  for (int holdMs = 975; holdMs <= 1000; ++holdMs) {
    HeadlessRun run = runScript(std::string(calculationReady) + "move 200 68\nwait 20\ndown\n" +
                                "wait " + std::to_string(holdMs) + "\nup\nwait 300\n");
    const std::vector<TraceLine> sizes = linesAt(run, 150, 68);
    ASSERT_GE(sizes.size(), 2u);
    const std::vector<TraceLine> commits = linesAt(run, 325, 68);
    ASSERT_EQ(commits.size(), 1u) << "hold " << holdMs << " ms, size " << sizes.back().text;
    EXPECT_GE(commits[0].ms, sizes.back().ms) << "hold " << holdMs;
    // 36 to 38 mm lie in one size range: H7 (+25 / 0) with e8 (-50 / -89).
    EXPECT_EQ(commits[0].text, "114 µ") << "hold " << holdMs << " ms, size " << sizes.back().text;
  }
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// The assembly sketch follows the sign of the mean clearance: the clearance
// sketch fills the gap between shaft and bore in colour 3; a change of kind
// clears the sketch area first, so no trace of the other sketch stays.
TEST(CalculationScreen, AssemblySketchFollowsTheKindOfFit) {
  // Shafts e8 (clearance with H7) and p6 (interference); p6 is the last entry
  // and so the default.
  SmallDatabase database(
      {flatPosition("H7", 21, 0), flatPosition("e8", -40, -73), flatPosition("p6", 35, 22)});
  HeadlessRun run =
      runScript(std::string(calculationReady) + "shot p6.png\n" + clicks(spinCellX, shaftUpY, 1) +
                    "shot e8.png\n" + clicks(spinCellX, shaftUpY, 1) + "shot p6again.png\n",
                database.dir());
  ASSERT_EQ(run.shots.size(), 3u);
  const RgbImage interference = decodePng(run.shots[0]);
  const RgbImage clearance = decodePng(run.shots[1]);
  const RgbImage again = decodePng(run.shots[2]);
  EXPECT_EQ(colourAt(clearance, 580, 123), cyan);
  EXPECT_NE(colourAt(interference, 580, 123), cyan);
  for (int y = 50; y <= 220; ++y)
    for (int x = 560; x <= 625; ++x)
      ASSERT_EQ(colourAt(again, x, y), colourAt(interference, x, y)) << x << "," << y;
}

}  // namespace
}  // namespace fw::test
