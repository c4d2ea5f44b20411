// The "EDITER" tab driven headless through the real program: listings page by
// page, the access prompt, keyboard entry, storing and deleting positions, and
// what the written database holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "tests/editor/editor_scripts.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"

namespace fw {
namespace {

using namespace test;

// The rows of a dump (position,over_mm,up_to_mm,upper_um,lower_um) of one
// position, as "upper,lower" per size range in order.
std::vector<std::string> dumpedTable(const std::string& dump, const std::string& name) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) fields.push_back(cell);
    if (fields.size() == 5 && fields[0] == name) rows.push_back(fields[3] + "," + fields[4]);
  }
  return rows;
}

// The dump without the rows of one position.
std::string dumpWithout(const std::string& dump, const std::string& name) {
  std::istringstream in(dump);
  std::string line, kept;
  while (std::getline(in, line)) {
    if (line.rfind(name + ",", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// Texts drawn at one place in one colour, in order.
std::vector<std::string> textsAt(const HeadlessRun& r, int x, int colour) {
  std::vector<std::string> texts;
  for (const TraceLine& t : r.trace) {
    if (t.x == x && t.colour == colour) texts.push_back(t.text);
  }
  return texts;
}

int countText(const HeadlessRun& r, const std::string& text, int colour) {
  int n = 0;
  for (const TraceLine& t : r.traceWithText(text)) n += t.colour == colour;
  return n;
}

bool regionHasColour(const RgbImage& image, int x1, int y1, int x2, int y2, int colour) {
  const auto rgb = test::rgbOf(colour);
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (test::rgbAt(image, x, y) == rgb) return true;
    }
  }
  return false;
}

// The name cell of listing row r (1..13), inside the grid lines.
bool nameRowShown(const RgbImage& image, int r) {
  return regionHasColour(image, 12, 31 + 22 * r, 53, 51 + 22 * r, 1);
}

// Colour 7 as the program programs it: the panels and the selected tab.
std::array<std::uint8_t, 3> cream() {
  return {expand6to8(248 >> 2), expand6to8(248 >> 2), expand6to8(123 >> 2)};
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// ISO H14 up to 500 mm, the table typed as a new position (not shipped).
const int h14Upper[13] = {250, 300, 360, 430, 520, 620, 740, 870, 1000, 1150, 1300, 1400, 1550};

// Types a whole table from the upper cell of column 1: upper, Enter, lower, Enter, ...
std::string typeTable(const int upper[13], int lower) {
  std::string script = "click 76 123\nwait 200\n";
  for (int k = 0; k < 13; ++k) {
    script += typeField(std::to_string(upper[k]));
    script += typeField(std::to_string(lower));
  }
  return script + "wait 300\n";
}

TEST(EditorListing, BorePagesRightAlignedWithSuiteAndTheLastPageKept) {
  // 123 bores: nine full pages, then six rows that stay; "Alésage ?" again
  // first erases those six.
  const std::string script = toEditor + boreButton + "shot page1.png\n" + repeat(suite, 2) +
                             "shot page3.png\n" + repeat(suite, 7) + "shot last.png\n" +
                             boreButton + "shot again.png\n";
  const HeadlessRun r = runEditor(script);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;

  const std::vector<std::string> names = textsAt(r, 22, 1);
  ASSERT_EQ(names.size(), 123u + 13u);
  const std::set<std::string> distinct(names.begin(), names.begin() + 123);
  EXPECT_EQ(distinct.size(), 123u);
  for (const std::string& name : distinct) EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
  EXPECT_EQ(names[37], "H7");
  for (int n = 0; n < 13; ++n) EXPECT_EQ(names[123 + n], names[n]);

  // Names at (22, 55 + 22 (r - 1)); every value right-aligned on 44 k + 51.
  int values = 0;
  int n = 0;
  for (const TraceLine& t : r.trace) {
    if (t.colour != 1) continue;
    if (t.x == 22) {
      EXPECT_EQ(t.y, 55 + 22 * ((n < 123 ? n : n - 123) % 13)) << t.text;
      ++n;
      continue;
    }
    if (n == 0 || t.y >= 345) continue;  // the headings, the page button
    const int end = t.x + fonts::textWidth(toCp437(t.text), 2, 4);
    EXPECT_EQ((end - 51) % 44, 0) << t.text << " at " << t.x << "," << t.y;
    const int column = (end - 51) / 44;
    EXPECT_TRUE(column >= 1 && column <= 13) << t.text;
    const int row = ((n - 1) < 123 ? n - 1 : n - 1 - 123) % 13;  // row of the last name
    EXPECT_TRUE(t.y == 53 + 22 * row || t.y == 62 + 22 * row) << t.text << " y " << t.y;
    ++values;
  }
  EXPECT_EQ(values, 26 * (123 + 13));

  // H7, entry 38, row 12 of the third page: ES of the 13 ranges, EI 0.
  const char* h7Upper[13] = {"10", "12", "15", "18", "21", "25", "30",
                             "35", "40", "46", "52", "57", "63"};
  std::vector<std::string> row12Upper, row12Lower;
  for (const TraceLine& t : r.trace) {
    if (t.colour != 1 || t.ms < 0) continue;
    if (t.y == 53 + 22 * 11 && t.x != 22) row12Upper.push_back(t.text);
    if (t.y == 62 + 22 * 11 && t.x != 22) row12Lower.push_back(t.text);
  }
  // Pages 1 to 9 each have a row 12: H7's is the third.
  ASSERT_GE(row12Upper.size(), 39u);
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(row12Upper[26 + k], h7Upper[k]) << "range " << k + 1;
    EXPECT_EQ(row12Lower[26 + k], "0") << "range " << k + 1;
  }

  // "Suite" on the shaft button, blinking to light red at each page wait.
  EXPECT_EQ(countText(r, "Suite", 1), 1 + 9 + 1);
  EXPECT_EQ(countText(r, "Suite", 12), 4 * 9 + 4);

  // The six rows of the last page were erased (colour 11) before the new listing.
  const std::vector<std::string> erased = textsAt(r, 22, 11);
  ASSERT_GE(erased.size(), 6u);
  EXPECT_TRUE(std::equal(names.begin() + 117, names.begin() + 123, erased.end() - 6));

  const RgbImage page1 = test::decodePng(r.shots[0]);
  EXPECT_TRUE(test::matchesGolden(page1, std::string(EDITOR_GOLDEN_DIR) + "/bore_page1.png"));
  // During a page wait the page button is white with a light red label.
  EXPECT_EQ(test::rgbAt(page1, 200, 350), test::rgbOf(15));
  EXPECT_EQ(test::rgbAt(page1, 120, 350), test::rgbOf(10));
  EXPECT_TRUE(regionHasColour(page1, 215, 350, 245, 360, 12));

  const RgbImage last = test::decodePng(r.shots[2]);
  for (int row = 1; row <= 13; ++row) EXPECT_EQ(nameRowShown(last, row), row <= 6) << row;
  // After the listing both buttons are green again.
  EXPECT_EQ(test::rgbAt(last, 120, 362), test::rgbOf(10));
  EXPECT_EQ(test::rgbAt(last, 200, 362), test::rgbOf(10));
}

TEST(EditorListing, ShaftListingTakesItsOwnButtonAsPageButton) {
  const HeadlessRun r = runEditor(toEditor + shaftButton + "shot shafts.png\n" +
                                  "click 150 355\nwait 700\nshot page2.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<std::string> names = textsAt(r, 22, 1);
  ASSERT_EQ(names.size(), 26u);
  EXPECT_EQ(names[21], "e8");
  EXPECT_GE(countText(r, "  Suite", 1), 1);
  const RgbImage shafts = test::decodePng(r.shots[0]);
  // Probes clear of the pointer, which stands at (225, 355).
  EXPECT_EQ(test::rgbAt(shafts, 120, 350), test::rgbOf(15));
  EXPECT_EQ(test::rgbAt(shafts, 200, 350), test::rgbOf(10));
}

// True when the inside of grid cell (column 0..13, row 0..13) has ink of colour 1.
bool cellHasInk(const RgbImage& image, int column, int row) {
  return regionHasColour(image, 11 + 44 * column, 31 + 22 * row, 9 + 44 * (column + 1),
                         29 + 22 * (row + 1), 1);
}

TEST(EditorListing, FullLastPageLeavesAnEmptyGridAndTheOtherKindIsErasedFirst) {
  // A database of 13 bores and one shaft, made from a part of the shipped one.
  const test::WorkDir source;
  const std::string all = dbTool("dump", FITWRIGHT_SHIPPED_DATA_DIR).output;
  const std::set<std::string> kept = {"A9", "A10", "A11", "B8",  "B9", "B10", "B11",
                                      "C8", "C9",  "C10", "C11", "D6", "D7",  "g6"};
  std::istringstream in(all);
  std::string line, csv;
  std::getline(in, line);
  csv = line + "\n";
  while (std::getline(in, line)) {
    if (kept.count(line.substr(0, line.find(',')))) csv += line + "\n";
  }
  const std::string csvPath = source.path() + "/small.csv";
  std::ofstream(csvPath) << csv;
  ASSERT_EQ(dbTool("build '" + csvPath + "'", source.path()).status, 0);

  const HeadlessRun r = runEditor(toEditor + boreButton + suite + "shot empty.png\n" + shaftButton +
                                      "shot shaft.png\n" + boreButton,
                                  source.path());
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<std::string> names = textsAt(r, 22, 1);
  ASSERT_EQ(names.size(), 13u + 1u + 13u);
  EXPECT_EQ(names[13], "g6");

  // "Suite" on the full page erased it: nothing is left in any cell, and no
  // page wait followed it; both buttons are green again.
  const RgbImage empty = test::decodePng(r.shots[0]);
  for (int row = 1; row <= 13; ++row) {
    for (int column = 0; column <= 13; ++column) {
      EXPECT_FALSE(cellHasInk(empty, column, row)) << column << "," << row;
    }
  }
  EXPECT_EQ(test::rgbAt(empty, 120, 362), test::rgbOf(10));
  EXPECT_EQ(test::rgbAt(empty, 200, 362), test::rgbOf(10));
  // One wait for the first bore listing, one for the second: four blinks each.
  EXPECT_EQ(countText(r, "Suite", 12), 8);

  // The single shaft row stays after its listing; the next bore listing erases
  // it, name and 26 values, before it draws its own first row.
  const RgbImage shaft = test::decodePng(r.shots[1]);
  EXPECT_TRUE(nameRowShown(shaft, 1));
  EXPECT_FALSE(nameRowShown(shaft, 2));
  const std::vector<std::string> erased = textsAt(r, 22, 11);
  ASSERT_EQ(erased.size(), 13u + 1u);
  EXPECT_TRUE(std::equal(names.begin(), names.begin() + 13, erased.begin()));
  EXPECT_EQ(erased[13], "g6");
  long long g6Erased = -1, secondListing = -1;
  int valuesErased = 0;
  int bores = 0;
  for (const TraceLine& t : r.trace) {
    if (t.x == 22 && t.colour == 11 && t.text == "g6") g6Erased = t.ms;
    if (t.x == 22 && t.colour == 1 && ++bores == 15) secondListing = t.ms;
    if (g6Erased >= 0 && secondListing < 0 && t.colour == 7 && (t.y == 53 || t.y == 62)) {
      ++valuesErased;
    }
  }
  EXPECT_GE(g6Erased, 0);
  EXPECT_GE(secondListing, g6Erased);
  EXPECT_EQ(valuesErased, 26);
}

TEST(EditorListing, PageWaitStops) {
  struct Case {
    const char* what;
    std::string action;
    int selectedTabX;  // sample point of the tab shown afterwards
  };
  const Case cases[] = {
      {"Esc ends the screen, which comes back empty", "key Esc\nwait 700\n", 300},
      {"the CALCULER tab leaves the editor", "click 60 15\nwait 700\n", 90},
      {"the close button ends the screen without the quit dialog", "click 618 16\nwait 700\n", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HeadlessRun r = runEditor(toEditor + boreButton + c.action + "shot after.png\n");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_TRUE(r.traceWithText("uitter ou ").empty()) << "no quit dialog";
    EXPECT_EQ(textsAt(r, 22, 1).size(), 13u) << "the listing stopped after one page";
    const RgbImage after = test::decodePng(r.shots[0]);
    EXPECT_EQ(test::rgbAt(after, c.selectedTabX, 21), cream());
    EXPECT_FALSE(nameRowShown(after, 1));
  }
  const HeadlessRun esc = runEditor(toEditor + boreButton + "key Esc\nwait 700\n");
  EXPECT_EQ(countText(esc, "Votre choix :", 8), 2) << "the editor was drawn again";
}

TEST(EditorListing, QuitDialogOutsideAListingReturnsToTheScreen) {
  struct Case {
    const char* what;
    std::string open;
  };
  const Case cases[] = {
      {"Esc", "key Esc\nwait 400\n"},
      {"close button", "click 618 16\nwait 400\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HeadlessRun r = runEditor(toEditor + c.open + "key c\nwait 600\n" + boreButton);
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(r.traceWithText("uitter ou ").size(), 1u);
    EXPECT_EQ(countText(r, "Votre choix :", 8), 1) << "the screen went on without a redraw";
    EXPECT_EQ(textsAt(r, 22, 1).size(), 13u);
  }
}

TEST(AccessCode, OneAttemptPerPrompt) {
  struct Case {
    const char* what;
    std::string keys;
    bool opens;
    bool message;
  };
  const Case cases[] = {
      {"small letters", "type kiwa\nkey Enter\n", true, false},
      {"one letter more", "type kiwaa\nkey Enter\n", false, true},
      {"Backspace in it", "type kiwx\nkey Backspace\ntype a\nkey Enter\n", false, true},
      {"Esc", "type ki\nkey Esc\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HeadlessRun r =
        runEditor(toEditor + "click 475 355\nwait 200\n" + c.keys + "wait 2000\nshot after.png\n");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    const bool opened = !r.traceWithText("Entrer au clavier", false).empty();
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(countText(r, "Code non valide", 12), c.message ? 1 : 0);
    for (const TraceLine& t : r.trace) {
      EXPECT_EQ(t.text.find("KIWA"), std::string::npos);
      EXPECT_EQ(t.text.find("kiwa"), std::string::npos);
    }
    if (!c.opens) {
      // The prompt's texts are gone and the editor is shown again.
      EXPECT_EQ(countText(r, "Code d'accès : ", 7), 1);
      EXPECT_GE(countText(r, "Modifier ou Ajouter", 8), 2);
      const RgbImage after = test::decodePng(r.shots[0]);
      EXPECT_FALSE(regionHasColour(after, 400, 381, 625, 405, 8));
    }
  }
}

TEST(AccessCode, ListingStoppedAfterARefusedPromptReturnsToTheEditor) {
  // Esc during a page wait, after a refused code: the editor comes back, not
  // the prompt.
  const HeadlessRun r =
      runEditor(toEditor + "click 475 355\nwait 200\ntype x\nkey Enter\nwait 2000\n" + boreButton +
                "key Esc\nwait 700\ntype kiwa\nkey Enter\nwait 700\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(countText(r, "Code d'accès : ", 8), 1);
  EXPECT_TRUE(r.traceWithText("Entrer au clavier", false).empty());
  EXPECT_EQ(countText(r, "Votre choix :", 8), 3);
}

TEST(AccessCode, RefusedPromptBringsBackTheEditorWithoutTheListing) {
  // The last page of the bores (six rows) is on screen when the code is asked;
  // after a wrong code the editor comes back with every cell empty, so the
  // next listing does not print over old values.
  const HeadlessRun r =
      runEditor(toEditor + boreButton + repeat(suite, 9) +
                "click 475 355\nwait 200\ntype x\nkey Enter\nwait 2000\n" + "shot refused.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(countText(r, "Code non valide", 12), 1);
  const RgbImage refused = test::decodePng(r.shots[0]);
  for (int row = 1; row <= 13; ++row) {
    for (int column = 0; column <= 13; ++column) {
      EXPECT_FALSE(cellHasInk(refused, column, row)) << column << "," << row;
    }
  }
}

TEST(AccessCode, AskedOnlyOnceInARun) {
  const HeadlessRun r =
      runEditor(toEditor + unlock + "key Esc\nwait 500\nclick 475 355\nwait 500\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(countText(r, "Code d'accès : ", 8), 1);
  EXPECT_EQ(r.traceWithText("Entrer au clavier", false).size(), 2u);
}

TEST(AccessCode, SettingFromTheEnvironment) {
  setenv("FITWRIGHT_ACCESS_CODE", "zorg", 1);
  const HeadlessRun kiwa = runEditor(toEditor + unlock);
  const HeadlessRun zorg =
      runEditor(toEditor + "click 475 355\nwait 200\ntype ZORG\nkey Enter\nwait 300\n");
  setenv("FITWRIGHT_ACCESS_CODE", "zorgx", 1);
  const HeadlessRun locked = runEditor(toEditor + unlock);
  unsetenv("FITWRIGHT_ACCESS_CODE");

  EXPECT_TRUE(kiwa.traceWithText("Entrer au clavier", false).empty());
  EXPECT_FALSE(zorg.traceWithText("Entrer au clavier", false).empty());
  EXPECT_EQ(zorg.stderrText, "");
  // An invalid setting locks writing: no prompt, not even the default code.
  EXPECT_TRUE(locked.traceWithText("Entrer au clavier", false).empty());
  EXPECT_TRUE(locked.traceWithText("Code d'accés : ").empty());
  EXPECT_FALSE(locked.traceWithText("L'administrateur doit", false).empty());
  EXPECT_NE(locked.stderrText.find("FITWRIGHT_ACCESS_CODE"), std::string::npos);
  EXPECT_EQ(locked.stderrText.find("zorg"), std::string::npos) << "the value is not shown";
}

TEST(KeyboardEntry, RefusedNames) {
  const HeadlessRun r =
      runEditor(toEditor + unlock + typeField("7H") + "wait 1000\n" + typeField("H") +
                "wait 1000\n" + typeField("HH") + "wait 1000\n" + "shot refused.png\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  std::vector<TraceLine> errors = r.traceWithText("erreur d'entrée");
  ASSERT_EQ(errors.size(), 6u);  // each shown in light red, then erased in colour 7
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_EQ(errors[i].x, 20);
    EXPECT_EQ(errors[i].y, 170);
    EXPECT_EQ(errors[i].colour, i % 2 == 0 ? 12 : 7);
  }
  EXPECT_TRUE(r.traceWithText("ES").empty());
  const RgbImage refused = test::decodePng(r.shots[0]);
  // The typed names are erased (the blinking cursor may stand in the first cell).
  EXPECT_FALSE(regionHasColour(refused, 26, 92, 52, 110, 1));
  EXPECT_FALSE(regionHasColour(refused, 20, 170, 120, 180, 12));
}

TEST(KeyboardEntry, EscDuringTheNameGoesBackToTheEditor) {
  const HeadlessRun r = runEditor(toEditor + unlock + "type H\nwait 300\nkey Esc\nwait 700\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(r.traceWithText("Entrer au clavier", false).size(), 1u) << "entry not opened again";
  EXPECT_TRUE(r.traceWithText("Cliquer pour enregistrer ces valeurs :").empty());
  EXPECT_EQ(countText(r, "Votre choix :", 8), 2) << "the editor was drawn again";
}

TEST(KeyboardEntry, FifthCharacterOfANameIsTakenBack) {
  const HeadlessRun r = runEditor(toEditor + unlock + "type H123\nwait 800\ntype 4\nwait 1500\n" +
                                  "key Enter\nwait 800\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  // Drawn once; the pixels under it are put back afterwards.
  const std::vector<TraceLine> limit = r.traceWithText("caractères maxi");
  ASSERT_EQ(limit.size(), 1u);
  EXPECT_EQ(limit[0].colour, 12);
  EXPECT_EQ(limit[0].x, 32);
  EXPECT_EQ(limit[0].y, 170);
  const std::vector<TraceLine> four = r.traceWithText("4");
  ASSERT_FALSE(four.empty());
  EXPECT_TRUE(std::any_of(four.begin(), four.end(), [](const TraceLine& t) {
    return t.x == 20 && t.y == 170 && t.colour == 12;
  }));
  // The four characters kept form an accepted new bore name.
  EXPECT_EQ(countText(r, "ES", 1), 1);
}

// A new bore position typed cell by cell, refused while incomplete, stored,
// then found again after the program has quit and started anew.
TEST(KeyboardEntry, NewBorePositionIsStoredAndKept) {
  const std::string script = toEditor + unlock + nameEntry("H14") + validate + "wait 1200\n" +
                             typeTable(h14Upper, 0) + "shot typed.png\n" + validate + "wait 500\n" +
                             quit;
  const HeadlessRun first = runEditor(script);
  ASSERT_EQ(first.exitStatus, 0) << first.stderrText;
  EXPECT_EQ(countText(first, "Le tableau doit être complet.", 12), 1);
  EXPECT_EQ(countText(first, "ES", 1), 1);
  // Enter walked upper, lower, next upper: each value right-aligned in its cell.
  for (int k = 1; k <= 13; ++k) {
    const std::string upper = std::to_string(h14Upper[k - 1]);
    bool found = false;
    for (const TraceLine& t : first.traceWithText(upper)) {
      found |= t.y == 117 && t.colour == 1 &&
               t.x == 44 * (k - 1) + 53 + 6 * (7 - static_cast<int>(upper.size()));
    }
    EXPECT_TRUE(found) << "column " << k;
  }

  const ToolResult check = dbTool("check", first.workDir->path());
  EXPECT_EQ(check.status, 0) << check.output;
  const ToolResult dump = dbTool("dump", first.workDir->path());
  ASSERT_EQ(dump.status, 0) << dump.output;
  const std::vector<std::string> h14 = dumpedTable(dump.output, "H14");
  ASSERT_EQ(h14.size(), 13u) << dump.output.substr(0, 2000);
  for (int k = 0; k < 13; ++k) EXPECT_EQ(h14[k], std::to_string(h14Upper[k]) + ",0") << k + 1;
  // Nothing else changed.
  const ToolResult shipped = dbTool("dump", FITWRIGHT_SHIPPED_DATA_DIR);
  EXPECT_EQ(dumpWithout(dump.output, "H14"), shipped.output);

  // The next run offers it on the CALCULER tab, seven steps above H7 (entry
  // 38, after H8 ... H13), and lists it among the bores.
  const HeadlessRun second =
      runEditor("wait 100\nclick 620 470\nwait 300\n" + repeat("click 200 119\nwait 400\n", 7) +
                    "click 260 15\nwait 300\n" + boreButton + repeat(suite, 9),
                first.workDir->path());
  ASSERT_EQ(second.exitStatus, 0) << second.stderrText;
  bool offered = false;
  for (const TraceLine& t : second.traceWithText("H14")) offered |= t.x == 160 && t.y == 118;
  EXPECT_TRUE(offered) << "H14 in the CALCULER bore chooser";
  const std::vector<std::string> names = textsAt(second, 22, 1);
  EXPECT_EQ(names.size(), 124u);
  EXPECT_NE(std::find(names.begin(), names.end(), "H14"), names.end());
  // The second run's files still hold it, and they pass the checks.
  EXPECT_EQ(dbTool("check", second.workDir->path()).status, 0);
  EXPECT_EQ(dumpedTable(dbTool("dump", second.workDir->path()).output, "H14"), h14);
}

TEST(KeyboardEntry, ExistingShaftShownAndStoredUnchanged) {
  const HeadlessRun r =
      runEditor(toEditor + unlock + nameEntry("e8") + "shot e8.png\n" + validate + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  int shown = 0;
  for (const TraceLine& t : r.trace) shown += t.colour == 13 && (t.y == 117 || t.y == 139);
  EXPECT_EQ(shown, 26);
  EXPECT_EQ(countText(r, "es", 1), 1);
  EXPECT_EQ(countText(r, "Le tableau doit être complet.", 12), 0);
  // The replaced position moves to a record of its own (the old one is
  // freed); every table reads as shipped.
  EXPECT_EQ(dbTool("dump", r.workDir->path()).output,
            dbTool("dump", FITWRIGHT_SHIPPED_DATA_DIR).output);
  const ToolResult check = dbTool("check", r.workDir->path());
  EXPECT_EQ(check.status, 0) << check.output;
}

TEST(KeyboardEntry, EditedShaftReplacesOnlyItsOwnTable) {
  // New values for e8 in columns 1 and 2; every other position stays as shipped.
  const HeadlessRun r = runEditor(toEditor + unlock + nameEntry("e8") + "click 76 123\nwait 200\n" +
                                  typeField("-15") + typeField("-40") + typeField("1-2") +
                                  typeField("-52.5", "Esc") + validate + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const ToolResult before = dbTool("dump", FITWRIGHT_SHIPPED_DATA_DIR);
  const ToolResult after = dbTool("dump", r.workDir->path());
  ASSERT_EQ(after.status, 0) << after.output;
  EXPECT_EQ(dbTool("check", r.workDir->path()).status, 0);
  // The other positions are exactly as shipped, in the same order.
  EXPECT_EQ(dumpWithout(after.output, "e8"), dumpWithout(before.output, "e8"));
  std::vector<std::string> expected = dumpedTable(before.output, "e8");
  ASSERT_EQ(expected.size(), 13u);
  expected[0] = "-15,-40";
  // Range 2: the upper cell typed as "1-2", not a number, holds 0; the lower
  // one, left with Esc, keeps its value.
  expected[1] = "0," + expected[1].substr(expected[1].find(',') + 1);
  EXPECT_EQ(dumpedTable(after.output, "e8"), expected);
  // The cell shows the 0 it holds in place of the text typed.
  const std::vector<TraceLine> typed = r.traceWithText("1-2");
  ASSERT_FALSE(typed.empty());
  bool zeroShown = false;
  for (const TraceLine& t : r.traceWithText("0")) {
    zeroShown |= t.ms >= typed.back().ms && t.x == 44 + 53 + 36 && t.y == 117 && t.colour == 1;
  }
  EXPECT_TRUE(zeroShown);
}

// A French decimal comma is the decimal point: "12,5" is 12.5, shown as it is stored.
TEST(KeyboardEntry, DecimalCommaIsTheDecimalPoint) {
  const HeadlessRun r = runEditor(toEditor + unlock + nameEntry("e8") + "click 76 123\nwait 200\n" +
                                  typeField("12,5") + "key Esc\nwait 300\n" + validate + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<std::string> before =
      dumpedTable(dbTool("dump", FITWRIGHT_SHIPPED_DATA_DIR).output, "e8");
  const std::vector<std::string> after =
      dumpedTable(dbTool("dump", r.workDir->path()).output, "e8");
  ASSERT_EQ(after.size(), 13u);
  EXPECT_EQ(after[0], "12.5," + before[0].substr(before[0].find(',') + 1));
  EXPECT_TRUE(r.traceWithText("12,5", false).empty()) << "the cell showed a comma";
  EXPECT_FALSE(r.traceWithText("12.5").empty());
}

TEST(KeyboardEntry, CellTypedAsTheMarkerCountsAsNoValue) {
  // e8's first upper cell typed as -0.01: blank, and "Valider" refuses the table.
  const HeadlessRun r =
      runEditor(toEditor + unlock + nameEntry("e8") + "click 76 123\nwait 200\n" +
                typeField("-0.01") + "key Esc\nwait 300\n" + validate + "wait 1200\n" + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  EXPECT_EQ(countText(r, "Le tableau doit être complet.", 12), 1);
  for (const TraceLine& t : r.traceWithText("-0.01")) EXPECT_NE(t.y, 117) << "drawn in the cell";
  EXPECT_EQ(readFile(r.file("norme.dat")),
            readFile(std::string(FITWRIGHT_SHIPPED_DATA_DIR) + "/norme.dat"));
}

TEST(KeyboardEntry, EscInACellShowsItsValueAgain) {
  // e8's first cells: "99" typed then Esc in the upper one, which keeps -14
  // from the files; "-30" Enter then "7" Esc in the lower one, which keeps -30.
  // The cells show what "Valider" then stores.
  const HeadlessRun r = runEditor(toEditor + unlock + nameEntry("e8") + "click 76 123\nwait 200\n" +
                                  typeField("99", "Esc") + "click 76 145\nwait 200\n" +
                                  typeField("-30") + "key Esc\nwait 300\nclick 76 145\nwait 200\n" +
                                  typeField("7", "Esc") + "shot cells.png\n" + validate + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  long long typed99 = -1, typed7 = -1;
  for (const TraceLine& t : r.trace) {
    if (t.text == "9" && t.y == 117) typed99 = t.ms;
    if (t.text == "7" && t.y == 139 && t.x == 56) typed7 = t.ms;
  }
  ASSERT_GE(typed99, 0);
  ASSERT_GE(typed7, 0);
  bool upperShown = false, lowerShown = false;
  for (const TraceLine& t : r.trace) {
    upperShown |= t.ms >= typed99 && t.text == "-14" && t.x == 78 && t.y == 117 && t.colour == 13;
    lowerShown |= t.ms >= typed7 && t.text == "-30" && t.x == 78 && t.y == 139 && t.colour == 1;
  }
  EXPECT_TRUE(upperShown);
  EXPECT_TRUE(lowerShown);
  // The cancelled texts are gone from the cells.
  const RgbImage cells = test::decodePng(r.shots[0]);
  EXPECT_FALSE(regionHasColour(cells, 56, 113, 75, 133, 1)) << "\"99\" left in the upper cell";
  const ToolResult after = dbTool("dump", r.workDir->path());
  std::vector<std::string> expected =
      dumpedTable(dbTool("dump", FITWRIGHT_SHIPPED_DATA_DIR).output, "e8");
  ASSERT_EQ(expected.size(), 13u);
  expected[0] = "-14,-30";
  EXPECT_EQ(dumpedTable(after.output, "e8"), expected);
}

TEST(KeyboardEntry, DeleteRemovesThePositionFromEveryList) {
  const HeadlessRun r = runEditor(toEditor + unlock + nameEntry("e8") + remove + shaftButton +
                                  repeat("click 150 355\nwait 700\n", 9) + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<std::string> names = textsAt(r, 22, 1);
  EXPECT_EQ(names.size(), 122u);
  EXPECT_EQ(std::find(names.begin(), names.end(), "e8"), names.end());
  EXPECT_EQ(dbTool("check", r.workDir->path()).status, 0);
  const ToolResult dump = dbTool("dump", r.workDir->path());
  EXPECT_TRUE(dumpedTable(dump.output, "e8").empty());
  EXPECT_EQ(dumpWithout(dbTool("dump", FITWRIGHT_SHIPPED_DATA_DIR).output, "e8"), dump.output);
}

TEST(KeyboardEntry, DeleteOfANameNotStoredShowsTheMessage) {
  const HeadlessRun r =
      runEditor(toEditor + unlock + nameEntry("H14") + remove + "wait 1500\n" + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<TraceLine> message = r.traceWithText("Cette position n'est pas mémorisée.");
  ASSERT_EQ(message.size(), 2u);
  EXPECT_EQ(message[0].colour, 12);
  EXPECT_EQ(message[1].colour, 7);
  EXPECT_EQ(message[0].x, 400);
  EXPECT_EQ(message[0].y, 200);
  EXPECT_EQ(readFile(r.file("norme.ind")),
            readFile(std::string(FITWRIGHT_SHIPPED_DATA_DIR) + "/norme.ind"));
  EXPECT_EQ(dbTool("check", r.workDir->path()).status, 0);
}

TEST(KeyboardEntry, LeavingWithoutValiderWritesNothing) {
  struct Case {
    const char* what;
    std::string leave;
    int tabX;  // sample point of the tab shown afterwards
  };
  const Case cases[] = {
      {"Esc", "key Esc\nwait 500\n", 300},
      {"close button", "click 618 16\nwait 500\n", 300},
      {"VERIFIER tab", "click 370 15\nwait 500\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HeadlessRun r =
        runEditor(toEditor + unlock + nameEntry("e8") + "click 76 123\nwait 200\n" +
                  typeField("99") + "key Esc\nwait 300\n" + c.leave + "shot after.png\n");
    ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
    EXPECT_EQ(readFile(r.file("norme.dat")),
              readFile(std::string(FITWRIGHT_SHIPPED_DATA_DIR) + "/norme.dat"));
    const RgbImage after = test::decodePng(r.shots[0]);
    EXPECT_EQ(test::rgbAt(after, c.tabX, 21), cream());
  }
}

// A name with a code page 437 letter is typed on any layout as the window's
// text input delivers it: "Hé7" is shown, created and stored as "Hé7", and
// typed again opens that position, never H7.
TEST(KeyboardEntry, AccentedNameOpensExactlyThatPosition) {
  const HeadlessRun first = runEditor(toEditor + unlock + nameEntry("Hé7") + "shot named.png\n" +
                                      typeTable(h14Upper, 0) + validate + "wait 500\n" + quit);
  ASSERT_EQ(first.exitStatus, 0) << first.stderrText;
  // Each character drawn in the name's cell as it was typed.
  for (const char* typed : {"H", "é", "7"}) {
    bool shown = false;
    for (const TraceLine& t : first.traceWithText(typed)) shown |= t.y == 95 && t.colour == 1;
    EXPECT_TRUE(shown) << typed;
  }
  EXPECT_EQ(countText(first, "ES", 1), 1);
  int loaded = 0;  // values read from the files: none, the position is new
  for (const TraceLine& t : first.trace) loaded += t.colour == 13 && (t.y == 117 || t.y == 139);
  EXPECT_EQ(loaded, 0);
  const ToolResult dump = dbTool("dump", first.workDir->path());
  ASSERT_EQ(dump.status, 0) << dump.output;
  const std::vector<std::string> stored = dumpedTable(dump.output, "Hé7");
  ASSERT_EQ(stored.size(), 13u) << dump.output.substr(0, 2000);
  EXPECT_EQ(stored[0], "250,0");
  // H7 and every other position stay as shipped.
  EXPECT_EQ(dumpWithout(dump.output, "Hé7"), dbTool("dump", FITWRIGHT_SHIPPED_DATA_DIR).output);

  const HeadlessRun second =
      runEditor(toEditor + unlock + nameEntry("Hé7") + quit, first.workDir->path());
  ASSERT_EQ(second.exitStatus, 0) << second.stderrText;
  std::vector<std::string> shown;
  for (const TraceLine& t : second.trace)
    if (t.colour == 13 && t.y == 117) shown.push_back(t.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"250", "300", "360", "430", "520", "620", "740", "870",
                                             "1000", "1150", "1300", "1400", "1550"}));
}

// A character no stored name can hold is refused by name, in light red on
// the message line, and nothing is added to the name.
TEST(KeyboardEntry, CharacterWithoutACodePage437FormIsRefusedByName) {
  const HeadlessRun r = runEditor(toEditor + unlock + "type €\nwait 300\nshot refused.png\n" +
                                  "wait 1000\nshot after.png\nkey Enter\nwait 1000\n");
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<TraceLine> refusal = r.traceWithText("caractère non permis : ");
  ASSERT_EQ(refusal.size(), 1u);
  EXPECT_EQ(refusal[0].colour, 12);
  EXPECT_EQ(refusal[0].x, 20);
  EXPECT_EQ(refusal[0].y, 170);
  // The euro sign after it: a "C" crossed by two bars.
  const int euroX = 20 + fonts::textWidth("caractère non permis : "_cp, 2, 4);
  bool euro = false;
  for (const TraceLine& t : r.traceWithText("C")) euro |= t.x == euroX && t.y == 170;
  EXPECT_TRUE(euro);
  const RgbImage refused = test::decodePng(r.shots[0]);
  EXPECT_EQ(test::rgbAt(refused, euroX - 1, 173), test::rgbOf(12));
  EXPECT_EQ(test::rgbAt(refused, euroX - 1, 175), test::rgbOf(12));
  // Shown for a while, then the line is put back; the name stays empty, so
  // Enter refuses it as any empty name.
  const RgbImage after = test::decodePng(r.shots[1]);
  EXPECT_FALSE(regionHasColour(after, 14, 167, 243, 183, 12));
  EXPECT_FALSE(regionHasColour(after, 21, 92, 52, 110, 1)) << "nothing typed in the name";
  EXPECT_EQ(r.traceWithText("erreur d'entrée").size(), 2u);
  EXPECT_TRUE(r.traceWithText("ES").empty());
}

}  // namespace
}  // namespace fw
