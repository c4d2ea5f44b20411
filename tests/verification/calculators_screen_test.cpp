// Headless runs of the shrink-fit and adhesive-joint screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/verification/verification_runs.h"
#include "verification/calculations.h"
#include "widgets/widgets.h"

namespace fw::test {
namespace {

const std::string menuMarker = "   Vue d'ensemble";

struct ShownText {
  const char* text;
  int x, y;
};

// The text a calculator shows for a value with that many decimals.
std::string shown(double value, int decimals) {
  resultFormat.resultDecimals = decimals;
  return fitResultText(formatReal(value));
}

// ---- Shrink fit -----------------------------------------------------------------

TEST(ShrinkFitScreen, OpensWithTheDefaultInputsAndTheirResults) {
  const HeadlessRun run = runScript(openShrinkFit() + "shot shrink.png\n");
  for (const ShownText t :
       {ShownText{"30", 160, 99}, ShownText{"90", 160, 158}, ShownText{"45", 160, 218},
        ShownText{"0.4", 165, 278}, ShownText{"-10", 160, 338}, ShownText{"210000", 545, 39},
        ShownText{"0.10", 560, 99}, ShownText{"350", 560, 158},
        // Results centred in their fields.
        ShownText{"21.15", 343, 98}, ShownText{"8972.38", 337, 158}, ShownText{"134.585", 337, 218},
        ShownText{"-115", 347, 338}}) {
    const std::vector<TraceLine> lines = textsAt(run, t.text, t.x, t.y);
    ASSERT_FALSE(lines.empty()) << t.text << " at " << t.x << ", " << t.y;
    EXPECT_EQ(lines.back().colour, darkGrey) << t.text;
  }
  EXPECT_TRUE(matchesGolden(run.shots.at(0), goldenPath("shrink_fit_opening.png")));
}

TEST(ShrinkFitScreen, AHeldButtonStepsFasterAfterSixStepsAndRecalculatesOnRelease) {
  // E up held for 1.4 s: six 160 ms steps, then 10 ms steps.
  const HeadlessRun run =
      runScript(openShrinkFit() + "move 600 39\ndown\nwait 1400\nup\nwait 300\n");
  std::vector<TraceLine> steps;
  for (const TraceLine& line : linesAt(run, 545, 39))
    if (line.ms > subScreenOpenMs) steps.push_back(line);
  ASSERT_GT(steps.size(), 20u);
  int e = 210;  // E in thousands, stepped up with its wrap from 250 to 50
  for (std::size_t i = 0; i < steps.size(); ++i) {
    e = stepInput(SpinInput::modulus, e, true, {});
    EXPECT_EQ(steps[i].text, modulusText(e)) << "step " << i + 1;
  }
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const long long interval = steps[i].ms - steps[i - 1].ms;
    const long long animation = i < 6 ? 160 : 10;  // both waits of the step
    EXPECT_GE(interval, animation) << "step " << i + 1;
    EXPECT_LE(interval, animation + 3) << "step " << i + 1 << ": polling adds no more";
  }

  // Nothing is recalculated while the button is held; once at the release,
  // after the last step, with the E the screen shows.
  std::vector<std::size_t> pressures;
  std::size_t lastStep = 0;
  for (std::size_t i = 0; i < run.trace.size(); ++i) {
    const TraceLine& line = run.trace[i];
    if (line.ms <= subScreenOpenMs) continue;
    if (line.y == 98 && line.x >= 320 && line.x <= 400) pressures.push_back(i);
    if (line.x == 545 && line.y == 39) lastStep = i;
  }
  ASSERT_EQ(pressures.size(), 1u);
  EXPECT_GT(pressures[0], lastStep);
  ShrinkFitInputs in;
  in.eThousands = e;
  EXPECT_EQ(run.trace[pressures[0]].text, shown(shrinkFitValues(in).pressure, 2));
}

TEST(ShrinkFitScreen, ANewShaftDiameterResetsHubAndLengthAtTheRelease) {
  const HeadlessRun run = runScript(openShrinkFit() + "click 200 99\nwait 300\n");
  EXPECT_FALSE(textsAt(run, "31", 160, 99).empty());
  EXPECT_FALSE(textsAt(run, "93", 160, 158).empty());
  EXPECT_FALSE(textsAt(run, "47", 160, 218).empty());  // Round(46.5)
  ShrinkFitInputs in;
  in.d = 31;
  in.bigD = 93;
  in.length = 47;
  const ShrinkFitValues v = shrinkFitValues(in);
  EXPECT_EQ(lastTextIn(run, 320, 400, 98, darkGrey), shown(v.pressure, 2));
  EXPECT_EQ(lastTextIn(run, 320, 400, 218, darkGrey), shown(v.torque, 3));
  EXPECT_EQ(lastTextIn(run, 320, 400, 338, darkGrey), "-" + shown(v.sMax, 0));
}

TEST(ShrinkFitScreen, ARoughnessAboveTheInterferenceRaisesItAtTheRelease) {
  // sMin down from 10 to 4, then Ra up from 0.4 to 0.8: 8 Ra = 6.4 > 4.
  std::string clicks;
  for (int i = 0; i < 6; ++i) clicks += "click 200 349\nwait 300\n";
  for (int i = 0; i < 4; ++i) clicks += "click 200 279\nwait 300\n";
  const HeadlessRun run = runScript(openShrinkFit() + clicks + "key a\nwait 300\n");
  EXPECT_EQ(lastTextIn(run, 160, 160, 338, darkGrey), "-7");
  EXPECT_EQ(lastTextIn(run, 165, 165, 278, darkGrey), "0.8");
  ShrinkFitInputs in;
  in.raTenths = 8;
  in.sMin = 7;
  const ShrinkFitValues v = shrinkFitValues(in);
  EXPECT_EQ(lastTextIn(run, 320, 400, 98, darkGrey), shown(v.pressure, 2));
  EXPECT_EQ(shown(v.pressure, 2), "1.86");
  // Another key than Esc leaves the screen as it is.
  EXPECT_EQ(countContaining(run, menuMarker, subScreenOpenMs), 0);
}

// ---- Adhesive joint -------------------------------------------------------------

TEST(AdhesiveScreen, OpensWithAClearanceAndTheFactorNote) {
  const HeadlessRun run = runScript(openAdhesive() + "shot adhesive.png\n");
  for (const ShownText t :
       {ShownText{"30", 160, 99}, ShownText{"1.2", 160, 158}, ShownText{"45", 160, 218},
        ShownText{"25", 165, 278}, ShownText{"45", 160, 338}, ShownText{"1", 560, 158},
        ShownText{"jeu diamétral", 25, 335}, ShownText{"1.007", 268, 338},
        ShownText{"1.02", 371, 338}, ShownText{"1.027", 468, 338}, ShownText{"108938.8", 334, 158},
        ShownText{"1634.082", 334, 218}, ShownText{"Cas d'un ajustement avec jeu", 240, 255},
        ShownText{"3 facteurs de correction sont pris en compte pour ces calculs :", 230, 65}}) {
    EXPECT_FALSE(textsAt(run, t.text, t.x, t.y).empty()) << t.text << " at " << t.x << ", " << t.y;
  }
  // No E and f inputs, no pressure and no limit while j >= 0.
  EXPECT_TRUE(linesAt(run, 545, 39).empty());
  EXPECT_EQ(countContaining(run, "maxi", verifierOpenMs), 0);
  EXPECT_EQ(countContaining(run, "Pression", verifierOpenMs), 0);
  EXPECT_TRUE(matchesGolden(run.shots.at(0), goldenPath("adhesive_opening.png")));
}

// The last diametral clearance written in its field.
int lastClearance(const HeadlessRun& run, long long beforeMs = 1LL << 60) {
  return std::stoi(lastTextIn(run, 160, 160, 338, darkGrey, beforeMs));
}

TEST(AdhesiveScreen, AnInterferenceBringsThePressureAndTheEAndFInputs) {
  // j down from 45, held past zero (but not down to the limit), then up again.
  const std::string down = "move 200 349\ndown\nwait 2500\nup\nwait 300\nshot interference.png\n";
  const std::string up = "move 200 339\ndown\nwait 2000\nup\nwait 300\nshot clearance.png\n";
  const HeadlessRun run = runScript(openAdhesive() + down + up);
  const long long downReleased = subScreenOpenMs + 2500;
  const long long upPressed = downReleased + 300;
  const long long upReleased = upPressed + 2000;

  const int j = lastClearance(run, upPressed);
  ASSERT_LT(j, 0);
  ASSERT_GT(j, -92);
  // During the step through -1: the label switches and the limit is written.
  const std::vector<TraceLine> serrage = textsAt(run, "Serrage diamétral", 25, 335);
  ASSERT_FALSE(serrage.empty());
  EXPECT_EQ(serrage.front().colour, darkGrey);
  EXPECT_LT(serrage.front().ms, downReleased);
  const std::vector<TraceLine> limit = textsAt(run, "-92 maxi", 140, 356);
  ASSERT_FALSE(limit.empty());
  EXPECT_EQ(limit.front().colour, lightRed);
  EXPECT_LT(limit.front().ms, downReleased);

  // After the release: the E and f inputs, the pressure and the interference sheet.
  const std::vector<TraceLine> modulus = textsAt(run, "210000", 545, 39);
  ASSERT_FALSE(modulus.empty());
  EXPECT_GT(modulus.front().ms, downReleased);
  EXPECT_FALSE(textsAt(run, "0.20", 560, 99).empty());
  EXPECT_FALSE(textsAt(run, " Pression de ", 220, 95).empty());
  EXPECT_FALSE(textsAt(run, "Cas d'un ajustement avec serrage", 240, 255).empty());
  AdhesiveInputs in;
  in.clearance = j;
  const AdhesiveValues v = adhesiveValues(in);
  const AdhesiveFactorValues factors = adhesiveFactorValues(j, in.raTenths, in.f1Tenths);
  EXPECT_EQ(lastTextIn(run, 320, 400, 98, darkGrey, upPressed), shown(v.pressure, 2));
  EXPECT_EQ(lastTextIn(run, 320, 400, 158, darkGrey, upPressed), shown(v.axialForce, 1));
  EXPECT_EQ(lastTextIn(run, 320, 400, 218, darkGrey, upPressed), shown(v.torque, 3));
  EXPECT_EQ(lastTextIn(run, 260, 300, 338, darkGrey, upPressed), shown(factors.f2, 3));
  EXPECT_EQ(lastTextIn(run, 460, 500, 338, darkGrey, upPressed), shown(factors.fc, 3));
  const RgbImage interference = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(interference, 380, 100), yellow) << "pressure field";
  EXPECT_EQ(colourAt(interference, 580, 38), white) << "E field";

  // Back to a clearance: the note returns, the label and the limit go.
  const int back = lastClearance(run);
  ASSERT_GE(back, 0);
  const std::vector<TraceLine> jeu = textsAt(run, "jeu diamétral", 25, 335);
  ASSERT_FALSE(jeu.empty());
  EXPECT_EQ(jeu.back().colour, darkGrey);
  EXPECT_GT(jeu.back().ms, upPressed);
  EXPECT_EQ(countContaining(run, "3 facteurs de correction", upReleased), 1);
  const RgbImage clearance = decodePng(run.shots.at(1));
  EXPECT_EQ(colourAt(clearance, 580, 38), lightGrey) << "E field gone";
  EXPECT_EQ(colourAt(clearance, 380, 100), lightGrey) << "pressure field gone";
  for (int x = 140; x <= 200; ++x)
    ASSERT_EQ(colourAt(clearance, x, 360), lightGrey) << "limit text gone at x " << x;
}

TEST(AdhesiveScreen, GoldenWithAnInterference) {
  // j held down past zero; the pointer is then moved off the drawings.
  const HeadlessRun run = runScript(openAdhesive() +
                                    "move 200 349\ndown\nwait 2500\nup\nwait 300\n"
                                    "move 400 250\nwait 100\nshot interference.png\n");
  EXPECT_TRUE(matchesGolden(run.shots.at(0), goldenPath("adhesive_interference.png")));
}

TEST(AdhesiveScreen, EAndFButtonsDoNothingWithAClearance) {
  const HeadlessRun run =
      runScript(openAdhesive() + "click 600 39\nwait 300\nclick 600 99\nwait 300\n");
  EXPECT_TRUE(linesAt(run, 545, 39).empty());
  EXPECT_TRUE(linesAt(run, 560, 99).empty());
}

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// A release may fall in the wait between two steps instead of in a step's
// animation; the results must follow the inputs either way.
class ReleaseBetweenSteps : public ::testing::TestWithParam<int> {};

TEST_P(ReleaseBetweenSteps, RecalculatesOnceWithTheShownInput) {
  const int heldMs = GetParam();
  const HeadlessRun run = runScript(openShrinkFit() + "move 600 39\ndown\nwait " +
                                    std::to_string(heldMs) + "\nup\nwait 300\n");
  const std::string modulus = lastTextIn(run, 545, 545, 39, darkGrey);
  ASSERT_FALSE(modulus.empty());
  std::vector<TraceLine> pressures;
  for (const TraceLine& line : run.trace)
    if (line.y == 98 && line.x >= 320 && line.x <= 400 && line.ms > subScreenOpenMs)
      pressures.push_back(line);
  ASSERT_EQ(pressures.size(), 1u) << "held " << heldMs << " ms";
  ShrinkFitInputs in;
  in.eThousands = std::stoi(modulus) / 1000;
  EXPECT_EQ(pressures[0].text, shown(shrinkFitValues(in).pressure, 2));
}

INSTANTIATE_TEST_SUITE_P(HeldFor, ReleaseBetweenSteps, ::testing::Values(161, 162, 163, 164, 165),
                         [](const auto& caseInfo) {
                           return std::to_string(caseInfo.param) + "ms";
                         });

}  // namespace
}  // namespace fw::test

namespace fw::test {
namespace {

// j held down past the interference limit wraps to 150, a clearance: the
// limit text under the field goes with the interference.
TEST(AdhesiveScreen, TheDownWrapToAClearanceRemovesTheLimitText) {
  const std::string press = "move 200 349\ndown\nwait ";
  // Find when the wrap is written, then release right after it.
  const HeadlessRun probe = runScript(openAdhesive() + press + "4200\nup\nwait 100\n");
  const std::vector<TraceLine> wrapped = textsAt(probe, "150", 160, 338);
  ASSERT_FALSE(wrapped.empty());
  const long long heldMs = wrapped.front().ms - subScreenOpenMs + 1;
  const HeadlessRun run = runScript(openAdhesive() + press + std::to_string(heldMs) +
                                    "\nup\nwait 300\nmove 300 460\nwait 50\nshot wrapped.png\n");
  ASSERT_EQ(lastClearance(run), 150);
  EXPECT_FALSE(textsAt(run, "-92 maxi", 140, 356).empty()) << "written on the way down";
  const std::vector<TraceLine> jeu = textsAt(run, "jeu diamétral", 25, 335);
  ASSERT_FALSE(jeu.empty());
  EXPECT_EQ(jeu.back().colour, darkGrey);
  const RgbImage shot = decodePng(run.shots.at(0));
  for (int y = 356; y <= 364; ++y)
    for (int x = 140; x <= 200; ++x)
      ASSERT_EQ(colourAt(shot, x, y), lightGrey) << "limit text left at " << x << ", " << y;
  EXPECT_EQ(colourAt(shot, 580, 38), lightGrey) << "no E field with a clearance";
}

}  // namespace
}  // namespace fw::test
