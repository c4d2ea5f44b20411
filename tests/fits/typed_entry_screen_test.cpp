// Typing in the "CALCULER" and "CHERCHER" tabs driven headless: sizes with
// either decimal mark, their bounds and refusals, position names in either
// case, a whole fit on one line, the CHERCHER values, the focus frame's Tab
// order, and the keys a student needs for the usual questions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/fits/fits_runs.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

// ---- CALCULER ---------------------------------------------------------------

// What CALCULER shows once the typing is done: the last size, bore and shaft
// written, and the fit values drawn last.
struct Shown {
  std::string size, bore, shaft, max, min;
};
Shown shownBy(const HeadlessRun& run) {
  Shown s;
  s.size = lastTextAt(run, 150, 68, darkGrey);
  s.bore = lastTextAt(run, 160, 118, darkGrey);
  s.shaft = lastTextAt(run, 160, 178, darkGrey);
  for (const TraceLine& line : run.trace) {
    if (line.x != 325 || line.colour != darkGrey) continue;
    if (line.y == 67 || line.y == 68) s.max = line.text;
    if (line.y == 117 || line.y == 118) s.min = line.text;
  }
  return s;
}

// Refusals in light red anywhere on the screen.
std::vector<std::string> messages(const HeadlessRun& run) {
  std::vector<std::string> found;
  for (const TraceLine& line : run.trace)
    if (line.colour == lightRed && line.x == 35) found.push_back(line.text);
  return found;
}

struct CalculationCase {
  const char* name;
  std::string script;   // after the banner
  Shown shown;          // size, bore, shaft and the maximum and minimum values
  const char* refusal;  // the message, empty when none
};
void PrintTo(const CalculationCase& c, std::ostream* out) {
  *out << c.name;
}

class CalculationTyping : public ::testing::TestWithParam<CalculationCase> {};

TEST_P(CalculationTyping, SetsTheChoiceOrRefusesItAndKeepsTheOldOne) {
  const CalculationCase& c = GetParam();
  HeadlessRun run = runScript(std::string(calculationReady) + c.script + "wait 500\n");
  const Shown shown = shownBy(run);
  EXPECT_EQ(shown.size, c.shown.size);
  EXPECT_EQ(shown.bore, c.shown.bore);
  EXPECT_EQ(shown.shaft, c.shown.shaft);
  EXPECT_EQ(shown.max, c.shown.max);
  EXPECT_EQ(shown.min, c.shown.min);
  if (std::string(c.refusal).empty()) {
    EXPECT_TRUE(messages(run).empty());
  } else {
    EXPECT_EQ(messages(run), std::vector<std::string>{c.refusal});
  }
}

// The default choice, 30 mm H7/e8: 94 and 40 µm. At 45 mm H7 is +25/0 and g6
// -9/-25; H7/s6 at 50 mm (step 40..50): +25/0 and +59/+43; at 50.5 mm (step
// 50..65): +30/0 and +72/+53.
const Shown defaults{"30", "H7", "e8", "94 µ", "40 µ"};
const Shown fit45{"45", "H7", "g6", "50 µ", "9 µ"};

const CalculationCase calculationCases[] = {
    // Sizes: the first digit typed opens the size's field; "," or "." is the mark.
    {"decimal point", "type 45.5\nkey Enter\n", {"45.5", "H7", "e8", "114 µ", "50 µ"}, ""},
    {"decimal comma", "type 45,5\nkey Enter\n", {"45.5", "H7", "e8", "114 µ", "50 µ"}, ""},
    {"hundredths", "type 0,01\nkey Enter\n", {"0.01", "H7", "e8", "38 µ", "14 µ"}, ""},
    {"largest", "type 500\nkey Enter\n", {"500", "H7", "e8", "295 µ", "135 µ"}, ""},
    {"zero", "type 0\nkey Enter\n", defaults, "Cote entre 0,01 et 500 mm"},
    {"beyond 500", "type 500.01\nkey Enter\n", defaults, "Cote entre 0,01 et 500 mm"},
    {"far beyond", "type 700\nkey Enter\n", defaults, "Cote entre 0,01 et 500 mm"},
    {"three decimals", "type 4.125\nkey Enter\n", defaults, "Cote : deux décimales au plus"},
    {"two marks", "type 4.5.5\nkey Enter\n", defaults, "Cote entre 0,01 et 500 mm"},
    {"Esc keeps the old size", "type 45\nkey Esc\n", defaults, ""},
    {"empty Enter keeps it", "click 160 72\nwait 200\nkey Enter\n", defaults, ""},
    {"Backspace", "type 455\nkey Backspace\nkey Enter\n", {"45", "H7", "e8", "114 µ", "50 µ"}, ""},
    // A step of an ISO range is "over A up to B".
    {"50 mm is in 40 to 50",
     "type 50 H7/s6\nkey Enter\n",
     {"50", "H7", "s6", "-18 µ", "-59 µ"},
     ""},
    {"50.5 mm is in 50 to 65",
     "type 50.5 H7/s6\nkey Enter\n",
     {"50.5", "H7", "s6", "-23 µ", "-72 µ"},
     ""},
    // Names, in the case of either list.
    {"bore typed small",
     "click 170 122\nwait 200\ntype f7\nkey Enter\n",
     {"30", "F7", "e8", "114 µ", "60 µ"},
     ""},
    {"shaft typed capital",
     "click 170 182\nwait 200\ntype G6\nkey Enter\n",
     {"30", "H7", "g6", "41 µ", "7 µ"},
     ""},
    {"js typed as JS",
     "click 170 182\nwait 200\ntype JS6\nkey Enter\n",
     {"30", "H7", "js6", "27.5 µ", "-6.5 µ"},
     ""},
    {"capital opens the bore", "type F7\nkey Enter\n", {"30", "F7", "e8", "114 µ", "60 µ"}, ""},
    {"small letter opens the shaft", "type g6\nkey Enter\n", {"30", "H7", "g6", "41 µ", "7 µ"}, ""},
    {"unknown bore", "type Q7\nkey Enter\n", defaults, "Position inconnue : Q7"},
    {"unknown shaft", "type q7\nkey Enter\n", defaults, "Position inconnue : q7"},
    // A whole fit on one line, in any of its forms, from the first key typed.
    {"size and fit", "type 45 H7/g6\nkey Enter\n", fit45, ""},
    {"blank between names", "type 45 H7 g6\nkey Enter\n", fit45, ""},
    {"no blank", "type 45H7/g6\nkey Enter\n", fit45, ""},
    {"fit first", "type H7/g6 45\nkey Enter\n", fit45, ""},
    {"names in the other case", "type 45 h7/G6\nkey Enter\n", fit45, ""},
    {"unknown shaft sets nothing", "type 45 H7/q6\nkey Enter\n", defaults,
     "Position inconnue : q6"},
    {"unknown bore sets nothing", "type 45 Q7/g6\nkey Enter\n", defaults, "Position inconnue : Q7"},
    {"one name is not a fit", "type 45 H7\nkey Enter\n", defaults, "Exemple : 45 H7/g6"},
    {"bad size sets nothing", "type 600 H7/g6\nkey Enter\n", defaults, "Cote entre 0,01 et 500 mm"},
    // A spin step from a decimal size goes to the whole mm next to it.
    {"step up from 45.5",
     "type 45.5\nkey Enter\nwait 300\nclick 200 68\n",
     {"46", "H7", "e8", "114 µ", "50 µ"},
     ""},
    {"step down from 45.5",
     "type 45.5\nkey Enter\nwait 300\nclick 200 78\n",
     {"45", "H7", "e8", "114 µ", "50 µ"},
     ""},
    // Tab uses the text and moves on; a click elsewhere uses it too and acts.
    {"Tab through the fields", "type 45\nkey Tab\ntype H7\nkey Tab\ntype g6\nkey Enter\n", fit45,
     ""},
    {"a click elsewhere commits",
     "type 45\nwait 200\nclick 200 189\n",
     {"45", "H7", "e7", "100 µ", "50 µ"},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Entries, CalculationTyping, ::testing::ValuesIn(calculationCases),
                         [](const auto& caseInfo) { return testName(caseInfo.param.name); });

TEST(CalculationTyping, TheRefusalStandsUntilTheNextAction) {
  HeadlessRun run = runScript(std::string(calculationReady) +
                              "type 700\nkey Enter\nwait 500\nshot refused.png\n"
                              "click 200 119\nwait 500\nshot after.png\n");
  const RgbImage refused = decodePng(run.shots.at(0));
  const RgbImage after = decodePng(run.shots.at(1));
  // "C" of "Cote entre ..." at (35, 93): its left stroke in light red, then gone.
  int red = 0, redAfter = 0;
  for (int y = 93; y < 103; ++y)
    for (int x = 35; x < 200; ++x) {
      red += colourAt(refused, x, y) == lightRed;
      redAfter += colourAt(after, x, y) == lightRed;
    }
  EXPECT_GT(red, 50);
  EXPECT_EQ(redAfter, 0);
}

// ---- The focus frame -----------------------------------------------------------

// A pixel of the frame's left side beside each field: the two blue columns
// just left of the field's edge.
struct FramePoint {
  int x, y;
};
bool framed(const RgbImage& shot, FramePoint p) {
  return colourAt(shot, p.x, p.y) == blue && colourAt(shot, p.x + 1, p.y) == blue;
}

TEST(FocusFrame, TabAndShiftTabWalkCalculersFieldsInScreenOrder) {
  const FramePoint size{128, 72}, bore{148, 123}, shaft{148, 183};
  HeadlessRun run = runScript(std::string(calculationReady) +
                              "shot 0.png\nkey Tab\nwait 100\nshot 1.png\nkey Tab\nwait 100\n"
                              "shot 2.png\nkey Tab\nwait 100\nshot 3.png\nkey Shift+Tab\n"
                              "wait 100\nshot 4.png\n");
  const std::vector<FramePoint> expected = {size, bore, shaft, size, shaft};
  for (std::size_t i = 0; i < run.shots.size(); ++i) {
    const RgbImage shot = decodePng(run.shots[i]);
    for (FramePoint p : {size, bore, shaft}) {
      const bool want = i > 0 && p.x == expected[i].x && p.y == expected[i].y;
      EXPECT_EQ(framed(shot, p), want) << "shot " << i << " at " << p.x << "," << p.y;
    }
  }
}

TEST(FocusFrame, TabWalksChercherSkippingTheGreyedChooser) {
  // Size, bore, (shaft greyed once the bore is typed), wanted value,
  // tolerance, grade gap, the launch button, and round again.
  const FramePoint size{128, 52}, bore{148, 103}, shaft{148, 163}, wanted{148, 223},
      tolerance{148, 283}, gap{543, 52}, launch{148, 343};
  HeadlessRun run = runScript(std::string(searchReady) +
                              "key Tab\nwait 100\nshot bore.png\ntype H7\nkey Tab\nwait 100\n"
                              "shot wanted.png\nkey Tab\nwait 100\nshot tolerance.png\nkey Tab\n"
                              "wait 100\nshot gap.png\nkey Tab\nwait 100\nshot launch.png\n"
                              "key Tab\nwait 100\nshot size.png\nkey Shift+Tab\nwait 100\n"
                              "shot back.png\n");
  const std::vector<FramePoint> expected = {bore, wanted, tolerance, gap, launch, size, launch};
  const FramePoint all[] = {size, bore, shaft, wanted, tolerance, gap, launch};
  ASSERT_EQ(run.shots.size(), expected.size());
  for (std::size_t i = 0; i < run.shots.size(); ++i) {
    const RgbImage shot = decodePng(run.shots[i]);
    for (FramePoint p : all) {
      const bool want = p.x == expected[i].x && p.y == expected[i].y;
      EXPECT_EQ(framed(shot, p), want) << run.shots[i] << " at " << p.x << "," << p.y;
    }
  }
}

TEST(FocusFrame, NoneForAUserWhoOnlyClicks) {
  // Spin buttons, a radio button and the tabs: the screens stay those of the
  // golden images, which hold no frame.
  HeadlessRun run = runScript(std::string(calculationReady) + clicks(200, 119, 2) +
                              "shot calculation.png\nclick 160 15\nwait 300\n" +
                              clicks(200, 218, 2) + "click 50 216\nwait 300\nshot search.png\n");
  for (const std::string& path : run.shots) {
    const RgbImage shot = decodePng(path);
    for (int y = 30; y < 376; ++y)
      for (int x = 10; x < 230; ++x)
        ASSERT_NE(colourAt(shot, x, y) == blue && colourAt(shot, x + 1, y) == blue &&
                      colourAt(shot, x, y + 1) == blue && colourAt(shot, x + 1, y + 1) == blue,
                  true)
            << path << " has a frame's corner at " << x << "," << y;
  }
}

// ---- CHERCHER -------------------------------------------------------------------

struct SearchCase {
  const char* name;
  std::string script;   // after the tab is open
  const char* size;     // the size shown last at (150, 48)
  const char* wanted;   // the wanted value shown last
  const char* band;     // the tolerance shown last beside "±"
  const char* gap;      // the grade gap shown last
  const char* refusal;  // the message, empty when none
};
void PrintTo(const SearchCase& c, std::ostream* out) {
  *out << c.name;
}

class SearchTyping : public ::testing::TestWithParam<SearchCase> {};

std::string lastTextNear(const HeadlessRun& run, int x1, int x2, int y) {
  std::string text;
  for (const TraceLine& line : run.trace)
    if (line.colour == darkGrey && line.y == y && line.x >= x1 && line.x <= x2) text = line.text;
  return text;
}

TEST_P(SearchTyping, SetsTheValueAsTheSpinButtonsCommitOrRefusesIt) {
  const SearchCase& c = GetParam();
  HeadlessRun run = runScript(std::string(searchReady) + c.script + "wait 500\n");
  EXPECT_EQ(lastTextAt(run, 150, 48, darkGrey), c.size);
  EXPECT_EQ(lastTextNear(run, 150, 165, 218), c.wanted);
  EXPECT_EQ(lastTextAt(run, 170, 278, darkGrey), c.band);
  EXPECT_EQ(lastTextAt(run, 553, 48, darkGrey), c.gap);
  std::vector<std::string> refusals;
  for (const TraceLine& line : run.trace)
    if (line.colour == lightRed && (line.x == 35 || line.x == 430)) refusals.push_back(line.text);
  if (std::string(c.refusal).empty()) {
    EXPECT_TRUE(refusals.empty());
  } else {
    EXPECT_EQ(refusals, std::vector<std::string>{c.refusal});
  }
}

// Clicks on the wanted value's, the tolerance's and the grade gap's fields.
const std::string wantedField = "click 170 222\nwait 200\n";
const std::string toleranceField = "click 170 282\nwait 200\n";
const std::string gapField = "click 555 52\nwait 200\n";

const SearchCase searchCases[] = {
    {"size with comma", "type 45,25\nkey Enter\n", "45.25", "50", "25", "1", ""},
    {"size refused", "type 0\nkey Enter\n", "30", "50", "25", "1", "Cote entre 0,01 et 500 mm"},
    // A typed wanted value sets the tolerance to half of it, as its spin button does.
    {"wanted interference", "type -30\nkey Enter\n", "30", "-30", "15", "1", ""},
    {"wanted with a decimal", wantedField + "type 12,5\nkey Enter\n", "30", "12.5", "6", "1", ""},
    {"wanted beyond", wantedField + "type 1000\nkey Enter\n", "30", "50", "25", "1",
     "Valeur entre -998 et 999 µ"},
    {"wanted two decimals", wantedField + "type 1.25\nkey Enter\n", "30", "50", "25", "1",
     "Valeur : une décimale au plus"},
    {"tolerance", toleranceField + "type 40\nkey Enter\n", "30", "50", "40", "1", ""},
    {"tolerance zero", toleranceField + "type 0\nkey Enter\n", "30", "50", "25", "1",
     "Tolérance entre 1 et 100 µ"},
    {"tolerance beyond", toleranceField + "type 101\nkey Enter\n", "30", "50", "25", "1",
     "Tolérance entre 1 et 100 µ"},
    {"grade gap", gapField + "type 3\nkey Enter\n", "30", "50", "25", "3", ""},
    {"grade gap beyond", gapField + "type 5\nkey Enter\n", "30", "50", "25", "1",
     "Ecart entre 0 et 4"},
    {"digits go to the focused field", "key Tab\nkey Tab\nkey Tab\ntype 20\nkey Enter\n", "30",
     "20", "10", "1", ""},
};

INSTANTIATE_TEST_SUITE_P(Entries, SearchTyping, ::testing::ValuesIn(searchCases),
                         [](const auto& caseInfo) { return testName(caseInfo.param.name); });

TEST(SearchTyping, ATypedNameChoosesAndGreysTheOtherChooserAsItsFirstClickDoes) {
  // "h7" in the bore's field is H7; the shaft's chooser greys out; the search
  // keeps H7 fixed.
  HeadlessRun byName = runScript(std::string(searchReady) +
                                 "click 170 102\nwait 200\ntype h7\nkey Enter\nwait 300\n"
                                 "shot typed.png\nclick 170 345\nwait 2000\n");
  EXPECT_EQ(lastTextAt(byName, 160, 98, darkGrey), "H7");
  EXPECT_EQ(textsAt(byName, "Position et qualité", 35, 155).back().colour, cyan);
  const std::vector<TraceLine> listed = byName.traceWithText("µ )", false);
  ASSERT_FALSE(listed.empty());
  for (const TraceLine& line : listed) EXPECT_EQ(line.text.rfind("H7 ", 0), 0u) << line.text;
  // The shaft's field then takes no typing: "g6" goes nowhere but the bore's.
  HeadlessRun shaft = runScript(std::string(searchReady) +
                                "click 170 162\nwait 200\ntype G6\nkey Enter\nwait 300\n"
                                "type Q7\nkey Enter\nwait 300\n");
  EXPECT_EQ(lastTextAt(shaft, 160, 158, darkGrey), "g6");
  EXPECT_EQ(textsAt(shaft, "Position et qualité", 35, 95).back().colour, cyan);
  EXPECT_EQ(shaft.traceWithText("Position inconnue : q7").size(), 1u);
  // An unknown name chooses nothing: both choosers stay.
  HeadlessRun unknown = runScript(std::string(searchReady) + "type Q7\nkey Enter\nwait 300\n");
  EXPECT_EQ(unknown.traceWithText("Position inconnue : Q7").size(), 1u);
  EXPECT_EQ(textsAt(unknown, "Position et qualité", 35, 155).back().colour, darkGrey);
  EXPECT_EQ(textsAt(unknown, "Position et qualité", 35, 95).back().colour, darkGrey);
}

// ---- A student's questions, counted in actions --------------------------------------

TEST(TypedQuestions, AFitAtASizeAndASearchInAFewActions) {
  // H7/g6 at 45 mm from CALCULER: "45 H7/g6" (eight keys) and Enter, nine
  // actions (the issue allows ten).
  HeadlessRun fit =
      runScript(std::string(calculationReady) + "type 45 H7/g6\nkey Enter\nwait 500\n");
  EXPECT_EQ(shownBy(fit).max, "50 µ");
  EXPECT_EQ(shownBy(fit).min, "9 µ");
  // A 20 µm clearance at 30 mm with H7 fixed, from the CHERCHER tab: the tab
  // (1), "H7" and Enter (3), Tab to the wanted value (1), "20" and Enter (3),
  // a click on "Lancer la recherche" (1): nine actions (the issue allows 15).
  HeadlessRun found = runScript(std::string(calculationReady) +
                                "click 160 15\nwait 300\ntype H7\nkey Enter\nkey Tab\ntype 20\n"
                                "key Enter\nwait 300\nclick 170 345\nwait 2000\n");
  EXPECT_EQ(lastTextAt(found, 160, 98, darkGrey), "H7");
  EXPECT_EQ(lastTextAt(found, 170, 278, darkGrey), "10");
  // 20 ± 10 µm on the mean: H7 g6 (24 µm) and H7 h6 (17 µm) among them.
  EXPECT_FALSE(found.traceWithText("H7 g6 ( 24µ )").empty());
  EXPECT_FALSE(found.traceWithText("H7 h6 ( 17µ )").empty());
}

}  // namespace
}  // namespace fw::test
