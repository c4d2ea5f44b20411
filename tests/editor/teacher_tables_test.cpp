// A teacher's tables through the real program run headless: the entry
// screen's length message, the refused implausible tables, the confirmed and
// cancelled deletion, and the positions stored there surviving a dump and a
// build of the database tool. Every run ends with the tool's check.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/editor/editor_scripts.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"
#include "tests/support/test_names.h"
#include "tolerances/tables.h"

namespace fw {
namespace {

using namespace test;

// Types a whole table from the upper cell of column 1: upper, Enter, lower, Enter, ...
std::string typeTable(const std::vector<std::string>& upper,
                      const std::vector<std::string>& lower) {
  std::string script = "click 76 123\nwait 200\n";
  for (std::size_t k = 0; k < 13; ++k) script += typeField(upper[k]) + typeField(lower[k]);
  return script + "wait 300\n";
}
std::vector<std::string> same(const std::string& value) {
  return std::vector<std::string>(13, value);
}

// The files a run left pass the tool's check.
void expectCheckPasses(const HeadlessRun& r) {
  const ToolResult check = dbTool("check '" + r.workDir->path() + "'");
  EXPECT_EQ(check.status, 0) << check.output;
}

std::string dumpOf(const std::string& dir) {
  const ToolResult dump = dbTool("dump '" + dir + "'");
  EXPECT_EQ(dump.status, 0) << dump.output;
  return dump.output;
}

bool hasPosition(const std::string& dump, const std::string& name) {
  return dump.find("\n" + name + ",0,3,") != std::string::npos;
}

// The pixels of the line of the "Cliquer pour supprimer cette position :" label.
std::vector<std::array<std::uint8_t, 3>> labelLine(const std::string& png) {
  const RgbImage image = test::decodePng(png);
  std::vector<std::array<std::uint8_t, 3>> pixels;
  for (int y = 165; y <= 185; ++y)
    for (int x = 10; x <= 243; ++x) pixels.push_back(test::rgbAt(image, x, y));
  return pixels;
}

struct LengthCase {
  std::string label;   // test name
  std::string script;  // from the accepted name on: the keys that overflow a field
};

void PrintTo(const LengthCase& c, std::ostream* out) {
  *out << c.label;
}

class LengthMessage : public ::testing::TestWithParam<LengthCase> {};

// The reference: the entry screen once the name H123 is accepted.
const std::string h123 = toEditor + unlock + nameEntry("H123") + "shot label.png\n";

TEST_P(LengthMessage, LeavesTheDeleteLabelWhole) {
  const HeadlessRun reference = runEditor(h123 + "key Esc\nwait 400\n" + quit);
  ASSERT_EQ(reference.exitStatus, 0) << reference.stderrText;
  const HeadlessRun r = runEditor(toEditor + unlock + GetParam().script + "shot after.png\n" +
                                  "key Esc\nwait 400\n" + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<TraceLine> shown = r.traceWithText("caractères maxi");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].colour, 12);
  EXPECT_EQ(labelLine(r.shots[0]), labelLine(reference.shots[0]));
  expectCheckPasses(r);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LengthMessage,
    ::testing::Values(LengthCase{"NameField", "type H1234\nwait 1500\nkey Enter\nwait 800\n"},
                      LengthCase{"UpperCell", nameEntry("H123") + "click 76 123\nwait 200\n" +
                                                  "type 123456\nwait 1800\nkey Esc\nwait 300\n"},
                      LengthCase{"LowerCell", nameEntry("H123") + "click 120 145\nwait 200\n" +
                                                  "type -12345\nwait 1800\nkey Esc\nwait 300\n"}),
    test::LabelField());

struct RefusedCase {
  std::string label;    // test name
  std::string name;     // position typed
  std::string cells;    // the table typed
  std::string message;  // the French message, UTF-8
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.label << ": " << c.name << " refused with " << test::quoted(c.message);
}

class RefusedTable : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTable, ShowsTheRangeAndStoresNothing) {
  const RefusedCase& c = GetParam();
  const HeadlessRun r = runEditor(toEditor + unlock + nameEntry(c.name) + c.cells + validate +
                                  "wait 1500\nshot refused.png\nkey Esc\nwait 400\n" + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<TraceLine> message = r.traceWithText(c.message);
  ASSERT_EQ(message.size(), 2u) << "shown, then erased";
  EXPECT_EQ(message[0].colour, 12);
  EXPECT_EQ(message[0].x, 400);
  EXPECT_EQ(message[0].y, 200);
  EXPECT_EQ(message[1].ms - message[0].ms, 1500);
  EXPECT_FALSE(hasPosition(dumpOf(r.workDir->path()), c.name));
  expectCheckPasses(r);
}

std::vector<std::string> withRange(std::vector<std::string> cells, std::size_t range,
                                   const std::string& value) {
  cells[range - 1] = value;
  return cells;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTable,
    ::testing::Values(RefusedCase{"UpperBelowLowerInABore", "H4",
                                  typeTable(withRange(same("5"), 5, "-1"), same("0")),
                                  "ES inférieur à EI pour 18 à 30."},
                      RefusedCase{"UpperBelowLowerInTheFirstRange", "k4",
                                  typeTable(same("5"), withRange(same("1"), 1, "6")),
                                  "es inférieur à ei pour 0 à 3."},
                      RefusedCase{"BeyondTenThousand", "H19",
                                  typeTable(withRange(same("5"), 13, "99999"), same("0")),
                                  "Ecart au-delà de 10000 µm pour 400 à 500."}),
    test::LabelField());

struct DeleteCase {
  std::string label;     // test name
  std::string answer;    // what follows the first click on "Supprimer"
  bool deleted = false;  // g6 is gone afterwards
};

void PrintTo(const DeleteCase& c, std::ostream* out) {
  *out << c.label << ": " << test::quoted(c.answer) << (c.deleted ? ", deleted" : ", kept");
}

class DeleteConfirmation : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteConfirmation, DeletesOnlyOnASecondClick) {
  const DeleteCase& c = GetParam();
  const HeadlessRun r =
      runEditor(toEditor + unlock + nameEntry("g6") + "shot before.png\n" + removeButton +
                "shot prompt.png\n" + c.answer + "shot after.png\n" +
                (c.deleted ? "" : "key Esc\nwait 400\n") + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  const std::vector<TraceLine> prompt = r.traceWithText("Cliquer encore pour confirmer :");
  ASSERT_EQ(prompt.size(), 1u);
  EXPECT_EQ(prompt[0].x, 20);
  EXPECT_EQ(prompt[0].y, 170);
  EXPECT_EQ(prompt[0].colour, 12);
  // The prompt stands alone on the label's line.
  const RgbImage shown = test::decodePng(r.shots[1]);
  for (int x = 200; x <= 243; ++x)
    for (int y = 168; y <= 182; ++y) ASSERT_NE(test::rgbAt(shown, x, y), test::rgbOf(1)) << x;
  EXPECT_EQ(hasPosition(dumpOf(r.workDir->path()), "g6"), !c.deleted);
  if (!c.deleted) {
    // The label is back as it was, and the entry goes on.
    EXPECT_EQ(labelLine(r.shots[2]), labelLine(r.shots[0]));
    EXPECT_EQ(r.traceWithText("Cliquer pour supprimer cette position :").size(), 2u);
  }
  expectCheckPasses(r);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DeleteConfirmation,
    ::testing::Values(DeleteCase{"SecondClickDeletes", removeButton + "wait 1200\n", true},
                      DeleteCase{"EscCancels", "key Esc\nwait 400\n", false},
                      DeleteCase{"ClickElsewhereCancels", "click 400 300\nwait 400\n", false},
                      DeleteCase{"ClickOnValiderCancels", validate, false}),
    test::LabelField());

// Positions a teacher stores through EDITER (one on the record that a
// deletion freed) come back whole from a dump and a build, and a second round
// gives the same CSV and the same files.
TEST(TeacherTables, StoredPositionsSurviveDumpAndBuild) {
  const std::vector<std::string> h4Upper = {"3",  "4",  "4",  "5",  "6",  "7", "8",
                                            "10", "12", "14", "16", "18", "20"};
  const std::vector<std::string> zz9Lower = {"-0.8", "-12.3", "-1.25", "-7", "-0.1",
                                             "-2.5", "-33",   "-8.75", "-9", "-10",
                                             "-11",  "-12",   "-13.5"};
  const HeadlessRun r = runEditor(
      toEditor + unlock + nameEntry("g6") + remove + "wait 1200\n" + modifyButton +
      nameEntry("H4") + typeTable(h4Upper, same("0")) + validate + "wait 1200\n" + modifyButton +
      nameEntry("zz9") + typeTable(same("0.5"), zz9Lower) + validate + "wait 1200\n" + quit);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  expectCheckPasses(r);
  const std::string original = r.workDir->path();
  const std::string csv = dumpOf(original);
  ASSERT_TRUE(hasPosition(csv, "H4")) << csv;
  ASSERT_TRUE(hasPosition(csv, "zz9")) << csv;
  EXPECT_FALSE(hasPosition(csv, "g6"));
  EXPECT_NE(csv.find("\nzz9,3,6,0.5,-12.3\n"), std::string::npos);

  const std::string csvFile = original + "/tables.csv";
  std::ofstream(csvFile, std::ios::binary) << csv;
  const ToolResult built = dbTool("build '" + csvFile + "' '" + original + "/rebuilt'");
  ASSERT_EQ(built.status, 0) << built.output;
  EXPECT_NE(built.output.find("(124 bores, 123 shafts)"), std::string::npos) << built.output;
  EXPECT_EQ(dbTool("check '" + original + "/rebuilt'").status, 0);
  EXPECT_EQ(dumpOf(original + "/rebuilt"), csv);

  // Every stored real is the same, position by position.
  const Result<DatabaseImage> before = readImage(original);
  const Result<DatabaseImage> after = readImage(original + "/rebuilt");
  ASSERT_TRUE(before) << before.error();
  ASSERT_TRUE(after) << after.error();
  const std::vector<PositionTable> a = tablesOfImage(*before);
  const std::vector<PositionTable> b = tablesOfImage(*after);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].table.upper, b[i].table.upper) << a[i].name;
    EXPECT_EQ(a[i].table.lower, b[i].table.lower) << a[i].name;
  }

  std::ofstream(csvFile, std::ios::binary) << dumpOf(original + "/rebuilt");
  ASSERT_EQ(dbTool("build '" + csvFile + "' '" + original + "/again'").status, 0);
  for (const char* name : {"/norme.ind", "/norme.dat"})
    EXPECT_EQ(readFile(original + "/again" + name), readFile(original + "/rebuilt" + name)) << name;
}

}  // namespace
}  // namespace fw
