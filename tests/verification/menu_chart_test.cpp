// Headless runs of the verification menu and the clearance chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "tests/support/test_names.h"
#include "tests/verification/verification_runs.h"

namespace fw::test {
namespace {

const std::string chartMarker = "Palier de";
const std::string shrinkMarker = "Relation entre le serrage minimum et le couple C";
const std::string adhesiveMarker = "Couple transmissible d'une liaison par collage";
const std::string menuMarker = "   Vue d'ensemble";

// ---- Menu ---------------------------------------------------------------------

struct MenuClick {
  int x, y;
  const char* opens;  // marker of the screen opened, "" for none
};

void PrintTo(const MenuClick& c, std::ostream* out) {
  *out << "click at (" << c.x << ", " << c.y << ") opens "
       << (*c.opens ? quoted(c.opens) : std::string("nothing"));
}

class MenuButtonBounds : public ::testing::TestWithParam<MenuClick> {};

TEST_P(MenuButtonBounds, OnlyTheInteriorOfAButtonOpensItsScreen) {
  const MenuClick c = GetParam();
  const HeadlessRun run = runScript(openVerifier() + "click " + std::to_string(c.x) + " " +
                                    std::to_string(c.y) + "\nwait 300\n");
  ASSERT_GE(countContaining(run, menuMarker), 1);
  const std::string opened = c.opens;
  for (const std::string& marker : {chartMarker, shrinkMarker, adhesiveMarker}) {
    EXPECT_EQ(countContaining(run, marker) > 0, marker == opened)
        << "click at " << c.x << ", " << c.y << ": " << marker;
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, MenuButtonBounds,
                         ::testing::Values(MenuClick{34, 66, chartMarker.c_str()},
                                           MenuClick{158, 81, chartMarker.c_str()},
                                           MenuClick{33, 70, ""}, MenuClick{159, 70, ""},
                                           MenuClick{100, 65, ""}, MenuClick{100, 82, ""},
                                           MenuClick{100, 117, shrinkMarker.c_str()},
                                           MenuClick{100, 132, shrinkMarker.c_str()},
                                           MenuClick{100, 116, ""}, MenuClick{100, 133, ""},
                                           MenuClick{100, 177, adhesiveMarker.c_str()},
                                           MenuClick{100, 192, adhesiveMarker.c_str()},
                                           MenuClick{100, 176, ""}, MenuClick{100, 193, ""}),
                         [](const auto& caseInfo) {
                           return testName("x " + std::to_string(caseInfo.param.x) + " y " +
                                           std::to_string(caseInfo.param.y));
                         });

struct Leaving {
  const char* name;
  std::string open;
  const char* action;
};

void PrintTo(const Leaving& c, std::ostream* out) {
  *out << c.name << ": " << c.action;
}

class LeavingASubScreen : public ::testing::TestWithParam<Leaving> {};

TEST_P(LeavingASubScreen, ComesBackToTheMenu) {
  const Leaving& c = GetParam();
  const HeadlessRun run = runScript(c.open + c.action + "\nwait 300\nshot back.png\n");
  // Drawn again (while a tab click is held, the menu reopens at each poll).
  EXPECT_GE(countContaining(run, menuMarker, subScreenOpenMs), 1) << "the menu is drawn again";
  // The menu's buttons are back, the sub-screen's workspace is cleared.
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 35, 67), lightCyan);
  EXPECT_EQ(colourAt(shot, 35, 118), lightCyan);
  EXPECT_EQ(colourAt(shot, 35, 178), lightCyan);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingASubScreen,
    ::testing::Values(Leaving{"chartEsc", openChart(), "key Esc"},
                      Leaving{"shrinkFitEsc", openShrinkFit(), "key Esc"},
                      Leaving{"shrinkFitClose", openShrinkFit(), "click 620 15"},
                      Leaving{"adhesiveEsc", openAdhesive(), "key Esc"},
                      Leaving{"adhesiveClose", openAdhesive(), "click 620 15"},
                      Leaving{"shrinkFitVerifierTab", openShrinkFit(), "click 370 15"}),
    NameField());

// ---- Chart ----------------------------------------------------------------------

// The grade names drawn in a grade row (text y 350 for the bore, 435 for the
// shaft), by box, from the trace.
std::vector<std::string> gradeRow(const HeadlessRun& run, int y, long long fromMs = 0) {
  // The texts of the boxes by their x, each the last one drawn there.
  std::map<int, std::string> byX;
  for (const TraceLine& line : run.trace) {
    if (line.ms < fromMs || line.y != y || line.colour != darkGrey || line.x < 125) continue;
    byX[line.x] = line.text;
  }
  std::vector<std::string> names;
  for (const auto& [x, name] : byX) names.push_back(name);
  return names;
}

TEST(Chart, OpensWithHAndFTheirMiddleGradesAnd80Millimetres) {
  const HeadlessRun run = runScript(openChart() + "shot chart.png\n");
  const std::vector<std::string> bores = gradeRow(run, 350);
  const std::vector<std::string> shafts = gradeRow(run, 435);
  ASSERT_FALSE(bores.empty());
  ASSERT_FALSE(shafts.empty());
  for (const std::string& name : bores) EXPECT_EQ(name.front(), 'H') << name;
  for (const std::string& name : shafts) EXPECT_EQ(name.front(), 'f') << name;
  const int g = (static_cast<int>(bores.size()) + 1) / 2;
  const int k = (static_cast<int>(shafts.size()) + 1) / 2;

  // The plotted pair, centred in the yellow box.
  const std::string pair = bores[g - 1] + " " + shafts[k - 1];
  const std::vector<TraceLine> box = linesAt(
      run, 80 + static_cast<int>(std::lround((80 - fonts::textWidth(pair, 2, 4)) / 2.0)), 45);
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.back().text, pair);

  const RgbImage shot = decodePng(run.shots.at(0));
  struct Probe {
    int x, y, colour;
    const char* what;
  };
  for (const Probe p :
       {Probe{253, 317, lightCyan, "letter H"}, Probe{235, 317, lightGrey, "letter G"},
        Probe{217, 401, lightCyan, "letter f"}, Probe{199, 401, lightGrey, "letter e"},
        Probe{23 * g + 104, 348, lightCyan, "middle bore grade"},
        Probe{23 * k + 104, 432, lightCyan, "middle shaft grade"},
        Probe{599, 110, lightCyan, "80 mm"}, Probe{599, 70, lightGrey, "30 mm"},
        Probe{599, 170, lightGrey, "500 mm"}, Probe{90, 50, yellow, "pair box"}})
    EXPECT_EQ(colourAt(shot, p.x, p.y), p.colour) << p.what;
  if (g != 1) {
    EXPECT_EQ(colourAt(shot, 23 + 104, 348), lightGrey);
  }

  // All clearances: zero line at 280, sizes numbered every 10 mm up to 80.
  EXPECT_EQ(countContaining(run, "jeu mini", verifierOpenMs), 1);
  EXPECT_EQ(textsAt(run, "10", 110, 285).size(), 1u);
  EXPECT_EQ(textsAt(run, "80", 530, 285).size(), 1u);
  EXPECT_TRUE(matchesGolden(run.shots.at(0), goldenPath("chart_default.png")));
}

TEST(Chart, ReplotsUpTo250Millimetres) {
  const HeadlessRun run = runScript(openChart() + "click 608 150\nwait 300\nshot chart250.png\n");
  // Once at 80 mm, once at 250 mm: numbered every 50 mm then.
  EXPECT_EQ(countContaining(run, "jeu mini", verifierOpenMs), 2);
  EXPECT_EQ(textsAt(run, "250", 550, 285).size(), 1u);
  EXPECT_EQ(textsAt(run, "50", 150, 285).size(), 1u);
  EXPECT_TRUE(textsAt(run, "10", 70, 285).empty());
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 599, 150), lightCyan);
  EXPECT_EQ(colourAt(shot, 599, 110), lightGrey);
}

TEST(Chart, ALetterWithoutPositionsKeepsThePlot) {
  // "I" begins no position; then a click on the (cleared) grade row.
  const HeadlessRun run =
      runScript(openChart() +
                "move 300 460\nwait 50\nshot before.png\nclick 278 325\nwait 300\n"
                "click 153 356\nwait 300\nmove 300 460\nwait 50\nshot after.png\n");
  const std::vector<TraceLine> message =
      textsAt(run, "Aucune valeur définie dans le fichier", 150, 350);
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(message[0].colour, lightRed);
  EXPECT_EQ(countContaining(run, "jeu mini", verifierOpenMs), 1) << "no second plot";

  const RgbImage before = decodePng(run.shots.at(0));
  const RgbImage after = decodePng(run.shots.at(1));
  long differing = 0;
  for (int y = 30; y <= 300; ++y)
    for (int x = 10; x <= 589; ++x) differing += rgbAt(before, x, y) != rgbAt(after, x, y);
  EXPECT_EQ(differing, 0) << "the plot area changed";
  EXPECT_EQ(colourAt(after, 271, 317), lightCyan) << "letter I highlighted";
  EXPECT_EQ(colourAt(after, 253, 317), lightGrey) << "letter H no longer highlighted";
}

TEST(Chart, ATabClickOpensThatTab) {
  const HeadlessRun run = runScript(openChart() + "click 160 15\nwait 300\nshot tab2.png\n");
  const RgbImage shot = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(shot, 160, 26), lightGrey) << "CHERCHER joined to the workspace";
  EXPECT_NE(colourAt(shot, 370, 26), lightGrey) << "VERIFIER no longer selected";
  EXPECT_NE(colourAt(shot, 253, 317), lightCyan) << "the chart is gone";
  EXPECT_EQ(countContaining(run, menuMarker, subScreenOpenMs), 0);
}

// The pairs plotted since the chart opened, from the title box's texts.
std::vector<std::string> plottedPairsOf(const HeadlessRun& run) {
  std::vector<std::string> pairs;
  for (const TraceLine& line : run.trace)
    if (line.y == 45 && line.x >= 80 && line.x < 160 && line.ms >= verifierOpenMs)
      pairs.push_back(line.text);
  return pairs;
}

// A database of its own, built from limit rows "name,upper,lower" that hold
// over the whole size span; the run opens the chart on it.
HeadlessRun runChartOn(const WorkDir& data, const std::vector<std::string>& rows,
                       const std::string& actions) {
  {
    std::ofstream csv(data.path() + "/limits.csv");
    csv << "position,over_mm,up_to_mm,upper_um,lower_um\n";
    const int limits[] = {0, 3, 6, 10, 18, 30, 50, 80, 120, 180, 250, 315, 400, 500};
    for (const std::string& row : rows) {
      const std::size_t comma = row.find(',');
      for (int r = 0; r < 13; ++r)
        csv << row.substr(0, comma) << "," << limits[r] << "," << limits[r + 1] << row.substr(comma)
            << "\n";
    }
  }
  const std::string build = std::string(FITWRIGHT_DB_EXE) + " build --all " + data.path() +
                            "/limits.csv " + data.path() + " > /dev/null";
  EXPECT_EQ(std::system(build.c_str()), 0);
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = data.path();
  options.script = openChart() + actions;
  HeadlessRun run = runHeadless(options);
  EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
  return run;
}

// A pair whose clearances are all zero: the plot has no scale of its own.
TEST(Chart, AllZeroClearancesGiveAFlatZeroLine) {
  WorkDir data;
  const HeadlessRun run =
      runChartOn(data, {"H7,0,0", "f7,0,0"}, "move 300 460\nwait 50\nshot flat.png\n");
  ASSERT_FALSE(run.shots.empty());
  ASSERT_FALSE(linesAt(run, 107, 45).empty()) << "the pair centred in its box";
  EXPECT_EQ(linesAt(run, 107, 45).back().text, "H7 f7");
  // The minimum's name only: the others would sit on it.
  EXPECT_EQ(countContaining(run, "jeu mini", verifierOpenMs), 1);
  EXPECT_EQ(countContaining(run, "jeu moyen", verifierOpenMs), 0);
  EXPECT_EQ(countContaining(run, "jeu Maxi", verifierOpenMs), 0);
  const RgbImage shot = decodePng(run.shots.at(0));
  int zeroLine = 0, bands = 0;
  for (int x = 61; x <= 540; ++x) {
    zeroLine += colourAt(shot, x, 280) == darkGrey;
    for (int y = 40; y <= 299; ++y) {
      const int c = colourAt(shot, x, y);
      bands += c == lightCyan || c == lightGreen;
    }
  }
  EXPECT_EQ(zeroLine, 540 - 61 + 1) << "the zero line runs the whole plot";
  EXPECT_EQ(bands, 0) << "no band between curves that coincide";
}

// More positions of one letter than 20: the boxes narrow to 20 pixels, room
// for 23 of them inside the frame; the middle of all 25 (the 13th) is chosen,
// and clicks count only on the boxes drawn.
TEST(Chart, ALetterWithMoreThanTwentyPositions) {
  WorkDir data;
  std::vector<std::string> rows;
  for (int grade = 1; grade <= 25; ++grade) rows.push_back("H" + std::to_string(grade) + ",20,0");
  rows.push_back("f7,-10,-20");
  // The 23rd box spans 565 to 585. A click past it, then one on it.
  const HeadlessRun run = runChartOn(data, rows,
                                     "click 590 356\nwait 300\nmove 300 460\nwait 50\n"
                                     "shot past.png\nclick 575 356\nwait 300\n");
  ASSERT_EQ(run.shots.size(), 1u);
  const std::vector<std::string> bores = gradeRow(run, 350);
  ASSERT_EQ(bores.size(), 23u) << "boxes drawn";
  std::vector<std::string> pairs;
  for (const TraceLine& line : run.trace)
    if (line.y == 45 && line.x >= 80 && line.x < 160 && line.text.find(" f7") != std::string::npos)
      pairs.push_back(line.text);
  ASSERT_EQ(pairs.size(), 2u) << "the opening plot and one replot, for the 23rd box";
  EXPECT_EQ(pairs.front(), bores[12] + " f7");
  EXPECT_EQ(pairs.back(), bores[22] + " f7");
  const RgbImage past = decodePng(run.shots.at(0));
  EXPECT_EQ(colourAt(past, 125 + 20 * 12 + 2, 348), lightCyan) << "13th box highlighted";
  EXPECT_EQ(colourAt(past, 125 + 20 * 9 + 2, 348), lightGrey);
  for (int x = 586; x <= 607; ++x)
    ASSERT_NE(colourAt(past, x, 348), lightCyan) << "highlight past the boxes at x " << x;
}

// More long names than the row can widen for: every box keeps 20 pixels and
// writes its name on two lines, letters over digits, none cut; a click on a
// box plots the position it names.
TEST(Chart, LongNamesThatCannotWidenGoOnTwoLines) {
  WorkDir data;
  std::vector<std::string> rows;
  for (int grade = 10; grade <= 32; ++grade) rows.push_back("HA" + std::to_string(grade) + ",20,0");
  rows.push_back("f7,-10,-20");
  // Box 19 (HA28) spans 485 to 505.
  const HeadlessRun run =
      runChartOn(data, rows, "click 495 356\nwait 300\nmove 300 460\nwait 50\nshot two.png\n");
  ASSERT_EQ(run.shots.size(), 1u);
  const RgbImage shot = decodePng(run.shots.at(0));
  for (int k = 1; k <= 23; ++k) {
    const int left = 125 + 20 * (k - 1);
    const std::string digits = std::to_string(k + 9);
    std::vector<TraceLine> top, bottom;
    for (const TraceLine& line : run.trace) {
      if (line.x <= left || line.x >= left + 20) continue;
      if (line.y == 347 && line.text == "HA") top.push_back(line);
      if (line.y == 356 && line.text == digits) bottom.push_back(line);
    }
    ASSERT_FALSE(top.empty()) << "box " << k;
    ASSERT_FALSE(bottom.empty()) << "box " << k;
    for (const TraceLine& line : {top.back(), bottom.back()}) {
      EXPECT_GE(line.x, left + 2) << line.text << " in box " << k;
      EXPECT_LE(line.x + fonts::textWidth(line.text, 2, 4) - 2, left + 18) << line.text;
    }
    EXPECT_EQ(colourAt(shot, left, 356), darkGrey) << "the box's line";
  }
  ASSERT_FALSE(plottedPairsOf(run).empty());
  EXPECT_EQ(plottedPairsOf(run).back(), "HA28 f7");
  EXPECT_EQ(colourAt(shot, 125 + 20 * 18 + 2, 348), lightCyan) << "HA28 highlighted";
}

// The shipped set's Z and z have 22 grades each: every one can be plotted,
// the last ones (ZC11 and zc11) too.
TEST(Chart, EveryGradeOfZAndzCanBePlotted) {
  // Boxes 21 pixels wide: the 22nd spans 566 to 587.
  const HeadlessRun run =
      runScript(openChart() + "click 584 325\nwait 500\nclick 584 410\nwait 500\n" +
                "click 576 356\nwait 500\nclick 576 440\nwait 500\n");
  const std::vector<std::string> bores = gradeRow(run, 350, subScreenOpenMs);
  const std::vector<std::string> shafts = gradeRow(run, 435, subScreenOpenMs);
  ASSERT_EQ(bores.size(), 22u);
  ASSERT_EQ(shafts.size(), 22u);
  std::vector<std::string> pairs;
  for (const TraceLine& line : run.trace)
    if (line.y == 45 && line.x >= 80 && line.x < 160) pairs.push_back(line.text);
  ASSERT_FALSE(pairs.empty());
  EXPECT_EQ(pairs.back(), "ZC11 zc11");
}

// Z and z at 500 mm: every grade box shows its whole name (ZA10 .. ZC11, not
// "A10" .. "C11"), on screen as in the trace, and a click on each box plots the
// position it names, with that box highlighted.
TEST(Chart, ZAndzShowWholeNamesAndEachBoxPlotsItsName) {
  const std::string open = openChart() + "click 608 170\nwait 300\nclick 584 325\nwait 500\n" +
                           "click 584 410\nwait 500\nmove 639 479\nwait 50\nshot z.png\n";
  const HeadlessRun opened = runScript(open);
  ASSERT_EQ(opened.shots.size(), 1u);
  const RgbImage shot = decodePng(opened.shots.at(0));
  struct Row {
    int textY, boxTop;
    std::vector<std::string> wanted;
  };
  const Row rows[] = {{350, 346, {"ZA10", "ZB10", "ZC10", "ZA11", "ZB11", "ZC11"}},
                      {435, 430, {"za10", "zb10", "zc10", "za11", "zb11", "zc11"}}};
  std::string clicks;
  std::vector<std::string> expectedTitles;
  for (const Row& row : rows) {
    std::vector<TraceLine> boxes;
    for (const TraceLine& line : opened.trace)
      if (line.ms >= subScreenOpenMs + 300 && line.y == row.textY && line.x >= 125 &&
          line.colour == darkGrey)
        boxes.push_back(line);
    std::map<int, TraceLine> byX;
    for (const TraceLine& line : boxes) byX[line.x] = line;
    ASSERT_EQ(byX.size(), 22u);
    std::vector<std::string> names;
    for (const auto& [x, line] : byX) {
      names.push_back(line.text);
      // Every pixel of the name is on screen, between the box's lines.
      const int right = x + fonts::textWidth(line.text, 2, 4) - 2;
      int inked = 0;
      for (int px = x; px <= right; ++px)
        for (int py = row.textY; py < row.textY + 10; ++py)
          inked += colourAt(shot, px, py) == darkGrey;
      EXPECT_GT(inked, 10 * static_cast<int>(line.text.size())) << line.text;
      EXPECT_NE(colourAt(shot, x - 1, row.boxTop + 10), darkGrey) << line.text << ": free column";
      EXPECT_NE(colourAt(shot, right + 1, row.boxTop + 10), darkGrey) << line.text;
      clicks += "click " + std::to_string((x + right) / 2) + " " + std::to_string(row.boxTop + 10) +
                "\nwait 400\n";
    }
    for (const std::string& name : row.wanted)
      EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    // The bores are clicked first, with the opening shaft z9 (the middle of
    // z's grades); then the shafts, with ZC11, the bore clicked last.
    for (const std::string& name : names)
      expectedTitles.push_back(row.textY == 350 ? name + " z9" : "ZC11 " + name);
  }
  const HeadlessRun run = runScript(open + clicks + "move 639 479\nwait 50\nshot end.png\n");
  std::vector<std::string> titles;
  for (const TraceLine& line : run.trace)
    if (line.y == 45 && line.x >= 80 && line.x < 160 && line.ms > opened.trace.back().ms)
      titles.push_back(line.text);
  EXPECT_EQ(titles, expectedTitles);
  // The last click, on zc11: its box is the highlighted one.
  const RgbImage end = decodePng(run.shots.back());
  int cyanBoxes = 0;
  for (int x = 126; x < 594; ++x)
    cyanBoxes += colourAt(end, x, 432) == lightCyan && colourAt(end, x - 1, 432) != lightCyan;
  EXPECT_EQ(cyanBoxes, 1);
  EXPECT_EQ(colourAt(end, 590, 432), lightCyan) << "zc11, the last box";
}

// ---- Names typed on the chart ------------------------------------------------------

// A pair typed selects the letter and grade boxes the four clicks would and
// plots the same chart, pixel for pixel below the strip of the typed line.
TEST(ChartTyping, APairTypedDoesWhatTheClicksDo) {
  const std::string rest = "move 639 479\nwait 50\nshot after.png\n";
  const HeadlessRun clicked = runScript(openChart() +
                                        "click 584 325\nwait 500\nclick 580 356\nwait 500\n"
                                        "click 584 410\nwait 500\nclick 580 440\nwait 500\n" +
                                        rest);
  const HeadlessRun typed =
      runScript(openChart() + "type ZC11/zc11\nwait 100\nkey Enter\nwait 500\n" + rest);
  ASSERT_FALSE(plottedPairsOf(typed).empty());
  EXPECT_EQ(plottedPairsOf(clicked).back(), "ZC11 zc11");
  EXPECT_EQ(plottedPairsOf(typed).back(), "ZC11 zc11");
  EXPECT_EQ(plottedPairsOf(typed).size(), 2u) << "the opening plot and one for the pair";
  EXPECT_EQ(textsAt(typed, "Position : ", 172, 29).size(), 1u);
  EXPECT_EQ(lastTextIn(typed, 173, 240, 29, blue), "ZC11/zc11") << "the line as typed";
  const RgbImage a = decodePng(clicked.shots.at(0));
  const RgbImage b = decodePng(typed.shots.at(0));
  long differing = 0;
  for (int y = 40; y < 480; ++y)
    for (int x = 0; x < 640; ++x) differing += rgbAt(a, x, y) != rgbAt(b, x, y);
  EXPECT_EQ(differing, 0);
  for (int x = 170; x <= 540; ++x)
    ASSERT_EQ(colourAt(b, x, 33), lightGrey) << "the typed line is taken away at x " << x;
}

struct TypedCase {
  const char* name;
  const char* keys;     // script lines after the chart opened
  const char* plotted;  // the last pair plotted
  const char* message;  // the refusal in the strip, "" for none
};

void PrintTo(const TypedCase& c, std::ostream* out) {
  *out << c.name << ": " << quoted(c.keys);
}

class ChartTyping : public ::testing::TestWithParam<TypedCase> {};

TEST_P(ChartTyping, NamesChooseTheirBoxesAndUnknownOnesAreRefused) {
  const TypedCase& c = GetParam();
  const HeadlessRun run = runScript(openChart() + c.keys + "\nwait 500\n");
  ASSERT_FALSE(plottedPairsOf(run).empty());
  EXPECT_EQ(plottedPairsOf(run).back(), c.plotted);
  const std::string message = lastTextIn(run, 172, 172, 29, lightRed);
  EXPECT_EQ(message, c.message);
  EXPECT_EQ(countContaining(run, menuMarker, subScreenOpenMs), 0) << "still on the chart";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChartTyping,
    ::testing::Values(TypedCase{"shaftName", "type zc11\nkey Enter", "H9 zc11", ""},
                      TypedCase{"boreName", "type JS7\nkey Enter", "JS7 f7", ""},
                      TypedCase{"pairEitherCase", "type h7 G6\nkey Enter", "H7 g6", ""},
                      TypedCase{"backspace", "type H8x\nkey Backspace\nkey Enter", "H8 f7", ""},
                      TypedCase{"unknownName", "type Q9\nkey Enter", "H9 f7",
                                "Position inconnue : Q9"},
                      TypedCase{"unknownShaftOfAPair", "type H7/q5\nkey Enter", "H9 f7",
                                "Position inconnue : q5"},
                      // Esc drops the line and stays on the chart; a click elsewhere
                      // takes it, as in every typed entry.
                      TypedCase{"escDrops", "type H7\nkey Esc", "H9 f7", ""},
                      TypedCase{"clickTakesIt", "type H7\nclick 300 250\nwait 300", "H7 f7", ""}),
    NameField());

}  // namespace
}  // namespace fw::test
