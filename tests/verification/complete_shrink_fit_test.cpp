// The complete shrink-fit check as a student meets it: the "Frettage :
// vérification complète" screen driven headless and `fitwright --shrink-fit`
// on the same tables give the same texts; a cast-iron hub is flagged on both;
// the command line's JSON keys, its "sans objet" safety and its refusals.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/test_names.h"
#include "tests/verification/verification_runs.h"
#include "tolerances/database.h"
#include "verification/press_fit.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// ---- The command line -----------------------------------------------------------

struct ReportRun {
  int exitStatus = -1;
  std::string out, err;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// fitwright --shrink-fit on a copy of the shipped tables, with a configuration
// of its own.
ReportRun runReport(const std::vector<std::string>& arguments) {
  const WorkDir dir;
  const fs::path folder = dir.path();
  for (const char* name : {"norme.ind", "norme.dat"})
    fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, folder / name);
  std::vector<std::string> argv = {FITWRIGHT_EXE, "--shrink-fit", "--data-dir", folder.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const std::vector<std::string> environment = {
      "XDG_CONFIG_HOME=" + (folder / "config").string(),
      "FITWRIGHT_ADMIN_CONFIG=" + (folder / "admin.conf").string(),
      "XDG_DATA_HOME=" + (folder / "share").string(), "FITWRIGHT_ACCESS_CODE"};
  const fs::path out = folder / "out.txt", err = folder / "err.txt";
  const pid_t pid = spawn(argv, environment, out.string(), err.string());
  ReportRun run;
  run.exitStatus = waitFor(pid, std::chrono::seconds(60));
  if (run.exitStatus == -1) stop(pid);
  run.out = readFile(out);
  run.err = readFile(err);
  return run;
}

// The "key = value" lines of a text report; "alerte" lines gathered in order.
struct ReportLines {
  std::map<std::string, std::string> values;
  std::vector<std::string> alerts;
};

ReportLines linesOf(const std::string& out) {
  ReportLines lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find(" = ");
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 3);
    if (key == "alerte")
      lines.alerts.push_back(value);
    else
      lines.values[key] = value;
  }
  return lines;
}

const std::vector<std::string> studentJoint = {
    "--size",           "50",        "--fit",    "H7/s6", "--hub-outer",    "100",
    "--shaft-bore",     "0",         "--length", "50",    "--hub-material", "acier-c45",
    "--shaft-material", "acier-c45", "--rz-hub", "4",     "--rz-shaft",     "4",
    "--friction",       "0.1"};

// ---- The screen -----------------------------------------------------------------

// The screen's rows and result fields (its layout table): spin button x, the
// first row and its pitch; results from resultTop, resultPitch apart, texts
// right-aligned in resultX1..resultX2 four rows below the field's top.
constexpr int spinX = 282, rowTop = 69, rowPitch = 21;
constexpr int resultTop = 69, resultPitch = 18, resultX1 = 512, resultX2 = 578;
constexpr int alertX = 22, alertTop = 403;

enum Row {
  fitRow = 0,
  diameterRow = 1,
  hubOuterRow = 2,
  lengthRow = 4,
  hubMaterialRow = 5,
  clearanceRow = 14
};

// n clicks on the upper (or lower) cell of a row's spin button, each released.
std::string clicks(int row, int n, bool up = true, int x = spinX) {
  const int y = rowTop + rowPitch * row + (up ? 3 : 13);
  std::string script;
  for (int i = 0; i < n; ++i)
    script += "click " + std::to_string(x + 6) + " " + std::to_string(y) + "\nwait 250\n";
  return script;
}

std::string openComplete() {
  return openVerifier() + "click 250 123\nwait 500\n";
}

// The shipped tables' shaft names in list order, read in this process.
std::vector<std::string> shippedShafts() {
  const WorkDir dir;
  for (const char* name : {"norme.ind", "norme.dat"})
    fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, fs::path(dir.path()) / name);
  const fs::path previous = fs::current_path();
  fs::current_path(dir.path());
  db = ToleranceState{};
  loadDatabase();
  std::vector<std::string> names;
  for (int i = 1; i <= db.shaftList.count; ++i) names.push_back(db.shaftList.names[i]);
  closeDatabase();
  db = ToleranceState{};
  fs::current_path(previous);
  return names;
}

// Up-steps of the shaft spin from one name to another, wrapping.
int shaftSteps(const std::string& from, const std::string& to) {
  const std::vector<std::string> names = shippedShafts();
  int a = -1, b = -1;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (names[i] == from) a = i;
    if (names[i] == to) b = i;
  }
  EXPECT_GE(a, 0) << from;
  EXPECT_GE(b, 0) << to;
  return (b - a + static_cast<int>(names.size())) % static_cast<int>(names.size());
}

// The screen opens on the CALCULER pair (H7/e8 at 30 mm at start-up); the
// student's joint: s6, d 50, D_A 100, L 50 (the materials and the rest are
// the defaults).
std::string studentScript() {
  return openComplete() + clicks(fitRow, shaftSteps("e8", "s6")) + clicks(diameterRow, 20) +
         clicks(hubOuterRow, 40) + clicks(lengthRow, 20);
}

struct ScreenResult {
  std::string reportKey;
  int y;  // text row
};

std::vector<ScreenResult> screenResults() {
  std::vector<ScreenResult> rows;
  int k = 0;
  for (const PressFitLine& line : pressFitLines()) {
    if (!line.onScreen) continue;
    if (!line.onlyWithLoad)
      rows.push_back({std::string(line.reportKey), resultTop + 4 + resultPitch * k});
    ++k;
  }
  return rows;
}

int rowOf(std::string_view reportKey) {
  int k = 0;
  for (const PressFitLine& line : pressFitLines()) {
    if (!line.onScreen) continue;
    if (line.reportKey == reportKey) return resultTop + resultPitch * k;
    ++k;
  }
  return -1;
}

// The alerts drawn in the alerts frame after `afterMs`, in order.
std::vector<std::string> alertsShown(const HeadlessRun& run, long long afterMs) {
  std::vector<std::string> shown;
  for (const TraceLine& line : run.trace)
    if (line.ms >= afterMs && line.x == alertX && line.y >= alertTop && line.colour == red)
      shown.push_back(line.text);
  return shown;
}

TEST(CompleteShrinkFit, ScreenAndCommandLineGiveTheSameValues) {
  const HeadlessRun run = runScript(studentScript() + "move 639 479\nwait 50\nshot s6.png\n");
  const ReportRun report = runReport(studentJoint);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  const ReportLines lines = linesOf(report.out);
  EXPECT_EQ(lines.values.at("pression_mini_MPa"), "18.27");
  EXPECT_EQ(lines.values.at("securite_moyeu"), "1.38");
  EXPECT_EQ(lines.alerts, std::vector<std::string>{"aucune"});
  EXPECT_EQ(lastTextIn(run, 160, 206, rowTop + rowPitch * fitRow + 4, darkGrey), "H7");
  EXPECT_EQ(lastTextIn(run, 232, 280, rowTop + rowPitch * fitRow + 4, darkGrey), "s6");
  for (const ScreenResult& r : screenResults())
    EXPECT_EQ(lastTextIn(run, resultX1, resultX2, r.y, darkGrey), lines.values.at(r.reportKey))
        << r.reportKey;
  // The assembly clearance, never stepped, follows d: 0.001 d.
  EXPECT_EQ(lines.values.at("jeu_montage_um"), "50");
  EXPECT_EQ(lastTextIn(run, 205, 280, rowTop + rowPitch * clearanceRow + 4, darkGrey), "50");
  // Nothing flagged: every result field yellow.
  const RgbImage shot = decodePng(run.shots.at(0));
  for (const ScreenResult& r : screenResults())
    EXPECT_EQ(colourAt(shot, resultX1 + 5, r.y), yellow) << r.reportKey;
  const std::vector<TraceLine> alertLine = linesAt(run, alertX, alertTop);
  ASSERT_FALSE(alertLine.empty());
  EXPECT_EQ(alertLine.back().colour, darkGrey);
  EXPECT_EQ(alertLine.back().text.rfind("Aucune alerte", 0), 0u) << alertLine.back().text;
}

// The field of a row, a point inside it: numbers at x 205..277, the fit's
// bore at 160..206 and shaft at 232..278.
std::string clickField(int row, int x = 230) {
  return "click " + std::to_string(x) + " " + std::to_string(rowTop + rowPitch * row + 7) +
         "\nwait 200\n";
}

TEST(CompleteShrinkFit, TypedValuesGiveTheSameJointAndRefusalsKeepTheOldValue) {
  // d typed at once (the first key opens the focused field), Tab to D_A and,
  // past d_i, to L; the fit typed whole in the bore's field; refusals: d_i as
  // large as d, a shaft the tables do not hold, a number with three decimals.
  const std::string script =
      openComplete() + "type 50\nkey Enter\nwait 300\nkey Tab\ntype 100\nkey Tab\nkey Tab\n" +
      "type 50\nkey Enter\nwait 300\n" + clickField(fitRow, 180) + "type h7/S6\nkey Enter\n" +
      "wait 300\n" + clickField(3) + "type 50\nkey Enter\nwait 50\nshot boreRefused.png\n" +
      "wait 300\n" + clickField(fitRow, 250) + "type zz9\nkey Enter\nwait 300\n" + clickField(7) +
      "type 4,005\nkey Enter\nwait 300\n" + clickField(7) + "type 4,0\nkey Enter\nwait 300\n";
  const HeadlessRun run = runScript(script);
  const ReportLines lines = linesOf(runReport(studentJoint).out);
  EXPECT_EQ(lastTextIn(run, 160, 206, rowTop + fitRow * rowPitch + 4, darkGrey), "H7");
  EXPECT_EQ(lastTextIn(run, 232, 280, rowTop + fitRow * rowPitch + 4, darkGrey), "s6");
  for (const ScreenResult& r : screenResults())
    EXPECT_EQ(lastTextIn(run, resultX1, resultX2, r.y, darkGrey), lines.values.at(r.reportKey))
        << r.reportKey;
  // Each refusal said why under the inputs, the value stayed.
  std::vector<std::string> refusals;
  for (const TraceLine& line : run.trace)
    if (line.x == 22 && line.y == 382 && line.colour == lightRed) refusals.push_back(line.text);
  EXPECT_EQ(refusals, (std::vector<std::string>{"Alésage de l'arbre d_i (mm) : de 0 à 49",
                                                "Position inconnue : zz9",
                                                "Nombre attendu, 2 décimales au plus"}));
  EXPECT_EQ(lastTextIn(run, 205, 280, rowTop + 3 * rowPitch + 4, darkGrey), "0");
  EXPECT_EQ(lastTextIn(run, 205, 280, rowTop + 7 * rowPitch + 4, darkGrey), "4");
  // The message stands in light red while shown.
  const RgbImage shot = decodePng(run.shots.at(0));
  bool red = false;
  for (int x = 22; x < 120 && !red; ++x)
    for (int y = 382; y < 392 && !red; ++y) red = colourAt(shot, x, y) == lightRed;
  EXPECT_TRUE(red);
}

TEST(CompleteShrinkFit, CastIronHubBreaksOnTheScreenAndTheCommandLine) {
  // Grey cast iron (brittle, checked by its hoop stress against Rm 250 MPa)
  // on H7/za6: S = 0.82; the steel shaft holds.
  const int materialSteps = 2;  // acier-c45 -> acier-42crmo4 -> fonte-gl250
  const HeadlessRun run =
      runScript(studentScript() + clicks(fitRow, shaftSteps("s6", "za6")) +
                clicks(hubMaterialRow, materialSteps) + "move 639 479\nwait 50\nshot za6.png\n");
  std::vector<std::string> arguments = studentJoint;
  arguments[3] = "H7/za6";
  arguments[11] = "fonte-gl250";
  const ReportRun report = runReport(arguments);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  const ReportLines lines = linesOf(report.out);
  EXPECT_EQ(lines.alerts, std::vector<std::string>{"le moyeu se rompt : S = 0.82"});
  EXPECT_EQ(lines.values.at("securite_moyeu"), "0.82");
  // 189.6 µm + 50 µm of clearance would need the shaft 399 K below 20 °C.
  EXPECT_EQ(lines.values.at("temperature_refroidissement_arbre_C"), "impossible");
  EXPECT_EQ(lines.values.at("temperature_chauffage_moyeu_C"), "441");

  const RgbImage shot = decodePng(run.shots.at(0));
  for (const char* key :
       {"securite_moyeu", "contrainte_moyeu_tresca_MPa", "serrage_maxi_elastique_moyeu_um"})
    EXPECT_EQ(colourAt(shot, resultX1 + 5, rowOf(key) + 6), lightRed) << key;
  for (const char* key : {"pression_mini_MPa", "securite_arbre", "couple_mini_Nm"})
    EXPECT_EQ(colourAt(shot, resultX1 + 5, rowOf(key) + 6), yellow) << key;
  EXPECT_EQ(lastTextIn(run, resultX1, resultX2, rowOf("securite_moyeu") + 4, darkGrey), "0.82");
  EXPECT_EQ(lastTextIn(run, resultX1, resultX2, rowOf("temperature_refroidissement_arbre_C") + 4,
                       darkGrey),
            "impossible");
  const std::vector<std::string> alerts = alertsShown(run, 0);
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.back(), "le moyeu se rompt : S = 0.82");
}

TEST(CompleteShrinkFit, OpensFromItsMenuButtonAndLeavesAsTheCalculatorsDo) {
  const std::string button = "Frettage : vérification complète";
  const std::string title = "Frettage : vérification complète (DIN 7190, domaine élastique)";
  // A click on the button's edge row (y 133, outside its inside) does nothing;
  // Esc, the close button and the VERIFIER tab go back to the menu; CHERCHER
  // leaves for it.
  const HeadlessRun run = runScript(
      openVerifier() + "click 250 133\nwait 300\nclick 250 123\nwait 500\nkey Esc\nwait 400\n" +
      "click 250 123\nwait 500\nclick 620 15\nwait 400\nclick 250 123\nwait 500\n" +
      "click 370 15\nwait 400\nclick 250 123\nwait 500\nclick 160 15\nwait 500\n");
  const std::vector<TraceLine> openings = textsAt(run, title, 22, 36);
  ASSERT_EQ(openings.size(), 4u);
  // The menu, with this button, drawn again between two openings.
  const std::vector<TraceLine> menus = textsAt(run, button, 185, 117);
  for (std::size_t i = 0; i + 1 < openings.size(); ++i)
    EXPECT_TRUE(std::any_of(menus.begin(), menus.end(), [&](const TraceLine& m) {
      return m.ms > openings[i].ms && m.ms < openings[i + 1].ms;
    })) << i;
  EXPECT_FALSE(run.traceWithText("Lancer la recherche").empty());
  // The method line says how it differs from the simplified screen.
  EXPECT_EQ(textsAt(run, std::string(pressFitMethodText), 22, 47).size(), 4u);
}

// ---- The command line alone -----------------------------------------------------

TEST(ShrinkFitReport, JsonHoldsTheIssuesKeysAndNullForNoStress) {
  std::vector<std::string> arguments = studentJoint;
  arguments.insert(arguments.end(), {"--format", "json"});
  const ReportRun report = runReport(arguments);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  for (const char* key :
       {"effective_interference_min_um", "effective_interference_max_um", "pressure_min_mpa",
        "pressure_max_mpa", "torque_min_nm", "axial_force_min_n", "hub_stress_mises_mpa",
        "hub_stress_tresca_mpa", "hub_safety", "shaft_stress_mises_mpa",
        "max_elastic_interference_um", "hub_heating_temperature_c"})
    EXPECT_NE(report.out.find("\"" + std::string(key) + "\":"), std::string::npos) << key;
  EXPECT_NE(report.out.find("\"pressure_min_mpa\":18.27,"), std::string::npos) << report.out;
  EXPECT_NE(report.out.find("\"flags\":[]"), std::string::npos);

  // H7/h6: no interference at all, so no stress: the safeties mean nothing.
  arguments[3] = "H7/h6";
  const ReportRun loose = runReport(arguments);
  ASSERT_EQ(loose.exitStatus, 0) << loose.err;
  EXPECT_NE(loose.out.find("\"hub_safety\":null"), std::string::npos) << loose.out;
  EXPECT_NE(loose.out.find("\"item\":\"interference\""), std::string::npos) << loose.out;
  arguments.resize(arguments.size() - 2);
  const ReportLines text = linesOf(runReport(arguments).out);
  EXPECT_EQ(text.values.at("securite_moyeu"), "sans objet");
  EXPECT_EQ(text.values.at("pression_mini_MPa"), "0");
}

TEST(ShrinkFitReport, ARequiredTorqueAddsTheSlipSafety) {
  std::vector<std::string> arguments = studentJoint;
  arguments.insert(arguments.end(), {"--torque", "400"});
  const ReportRun report = runReport(arguments);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  const ReportLines lines = linesOf(report.out);
  EXPECT_EQ(lines.values.at("securite_glissement"), "0.89");
  EXPECT_EQ(lines.alerts, std::vector<std::string>{"l'assemblage glisse : S = 0.89"});
  EXPECT_EQ(linesOf(runReport(studentJoint).out).values.count("securite_glissement"), 0u);
}

struct BadValueCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* named;  // what the message must begin with, after "fitwright: "
};

void PrintTo(const BadValueCase& c, std::ostream* os) {
  *os << c.name;
}

class ShrinkFitReportRefuses : public ::testing::TestWithParam<BadValueCase> {};

TEST_P(ShrinkFitReportRefuses, ExitsWithUsageNamingTheValue) {
  const ReportRun report = runReport(GetParam().arguments);
  EXPECT_EQ(report.exitStatus, 64) << report.out;
  EXPECT_EQ(report.err.rfind("fitwright: " + std::string(GetParam().named), 0), 0u) << report.err;
  EXPECT_EQ(report.out, "");
}

std::vector<std::string> withJoint(std::vector<std::string> extra) {
  std::vector<std::string> arguments = {"--size", "50", "--fit", "H7/s6"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

INSTANTIATE_TEST_SUITE_P(
    Values, ShrinkFitReportRefuses,
    ::testing::Values(
        BadValueCase{"noSize", {"--fit", "H7/s6"}, "--size:"},
        BadValueCase{"noFit", {"--size", "50"}, "--fit:"},
        BadValueCase{"sizeZero", {"--size", "0", "--fit", "H7/s6"}, "--size:"},
        BadValueCase{"sizeNotANumber", {"--size", "5O", "--fit", "H7/s6"}, "--size:"},
        BadValueCase{"sizeBeyondTheTables", {"--size", "501", "--fit", "H7/s6"}, "--size:"},
        BadValueCase{"fitWithoutShaft", {"--size", "50", "--fit", "H7"}, "--fit:"},
        BadValueCase{"unknownShaft", {"--size", "50", "--fit", "H7/zz9"}, "--fit:"},
        BadValueCase{"hubNotLarger", withJoint({"--hub-outer", "50"}), "--hub-outer:"},
        BadValueCase{"noLength", withJoint({"--length", "0,0"}), "--length: 0,0 is not above 0"},
        BadValueCase{"boreAsLargeAsShaft", withJoint({"--shaft-bore", "50"}), "--shaft-bore:"},
        BadValueCase{"unknownMaterial", withJoint({"--shaft-material", "fonte"}),
                     "--shaft-material:"},
        BadValueCase{"poissonHalf", withJoint({"--hub-nu", "0.5"}), "--hub-nu:"},
        BadValueCase{"negativeModulus", withJoint({"--shaft-e", "-210000"}), "--shaft-e:"},
        BadValueCase{"negativeRoughness", withJoint({"--rz-hub", "-1"}), "--rz-hub:"},
        BadValueCase{"noFriction", withJoint({"--friction", "0"}), "--friction:"},
        BadValueCase{"belowAbsoluteZero", withJoint({"--hub-temperature", "-300"}),
                     "--hub-temperature:"},
        BadValueCase{"negativeTorque", withJoint({"--torque", "-1"}), "--torque:"},
        BadValueCase{"otherFormat", withJoint({"--format", "xml"}), "--format"},
        BadValueCase{"unknownOption", withJoint({"--hub", "1"}),
                     "--shrink-fit: unknown option --hub"},
        BadValueCase{"optionWithoutValue", withJoint({"--length"}), "--shrink-fit: --length"}),
    NameField());

}  // namespace
}  // namespace fw::test
