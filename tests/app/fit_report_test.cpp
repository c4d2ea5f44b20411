// `fitwright --fit`: the saved text's content on the standard output for a
// fit written either way, the same values as JSON with named keys, the data
// folder's own values, and a refusal naming the reason (status 64) for what
// is not a fit of the tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/app/program_runs.h"
#include "tests/support/headless_run.h"
#include "tests/support/test_names.h"

namespace fw::test {
namespace {

namespace fs = std::filesystem;

// The program's report on a copy of the shipped tables.
ProgramRun fitReport(const std::vector<std::string>& words) {
  WorkDir dir;
  const std::string tables = dir.path() + "/tables";
  fs::create_directories(tables);
  for (const char* name : {"norme.ind", "norme.dat"})
    fs::copy_file(fs::path(FITWRIGHT_SHIPPED_DATA_DIR) / name, fs::path(tables) / name);
  std::vector<std::string> argv = {FITWRIGHT_EXE, "--data-dir", tables};
  argv.insert(argv.end(), words.begin(), words.end());
  return runIn(dir.path(), argv);
}

TEST(FitReport, PrintsTheSavedTextForEitherWayOfWritingTheFit) {
  const ProgramRun one = fitReport({"--fit", "45 H7/g6"});
  ASSERT_EQ(one.exitStatus, 0) << one.stderrText;
  EXPECT_EQ(one.stderrText, "");
  EXPECT_EQ(one.stdoutText,
            "Ajustement Ø45 H7/g6\n"
            "Cote nominale : 45 mm\n"
            "Alésage H7\n"
            "  écart supérieur ES : +25 µm\n"
            "  écart inférieur EI : 0 µm\n"
            "  cotes limites : 45.025 / 45.000 mm\n"
            "  tolérance : IT7 = 25 µm\n"
            "  écart fondamental : EI = 0 µm\n"
            "Arbre g6\n"
            "  écart supérieur es : -9 µm\n"
            "  écart inférieur ei : -25 µm\n"
            "  cotes limites : 44.991 / 44.975 mm\n"
            "  tolérance : IT6 = 16 µm\n"
            "  écart fondamental : es = -9 µm\n"
            "Jeu maxi : 50 µm\n"
            "Jeu mini : 9 µm\n"
            "Jeu moyen : 29.5 µm\n"
            "Ajustement avec jeu\n"
            "Tolérance de l'ajustement : 41 µm\n"
            "Valeurs : palier ISO de 40 à 50 mm\n");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--fit", "45", "H7", "g6"},
        std::vector<std::string>{"--fit", "45", "H7/g6"},
        std::vector<std::string>{"--fit=45 H7/g6"},
        std::vector<std::string>{"--fit", "45,0", "H7", "g6", "--format", "text"}}) {
    const ProgramRun other = fitReport(words);
    EXPECT_EQ(other.exitStatus, 0) << other.stderrText;
    EXPECT_EQ(other.stdoutText, one.stdoutText) << words[1];
  }
}

TEST(FitReport, JsonNamesEveryValue) {
  const ProgramRun run = fitReport({"--fit", "55 H7/s6", "--format", "json"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  for (const char* member : {"\"size_mm\":55,",
                             "\"bore\":\"H7\",",
                             "\"shaft\":\"s6\",",
                             "\"fit\":\"Ø55 H7/s6\"",
                             "\"bore_upper_um\":30,",
                             "\"bore_lower_um\":0,",
                             "\"shaft_upper_um\":72,",
                             "\"shaft_lower_um\":53,",
                             "\"bore_upper_limit_mm\":55.03,",
                             "\"bore_lower_limit_mm\":55,",
                             "\"shaft_upper_limit_mm\":55.072,",
                             "\"shaft_lower_limit_mm\":55.053,",
                             "\"bore_grade\":7,",
                             "\"shaft_grade\":6,",
                             "\"bore_tolerance_um\":30,",
                             "\"shaft_tolerance_um\":19,",
                             "\"max_clearance_um\":-23,",
                             "\"min_clearance_um\":-72,",
                             "\"mean_clearance_um\":-47.5,",
                             "\"fit_kind\":\"interference\",",
                             "\"fit_kind_text\":\"Ajustement serré\"",
                             "\"fit_tolerance_um\":49,",
                             "\"iso_step_mm\":[50,65],"})
    EXPECT_NE(run.stdoutText.find(member), std::string::npos) << member << "\n" << run.stdoutText;
  EXPECT_EQ(run.stdoutText.front(), '{');
  EXPECT_EQ(run.stdoutText.substr(run.stdoutText.size() - 2), "}\n");
}

TEST(FitReport, ATransitionFitAtTheTopOfItsStep) {
  const ProgramRun run = fitReport({"--fit", "30 H7/k6"});
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  EXPECT_NE(run.stdoutText.find("Jeu maxi : 19 µm\nSerrage maxi : 15 µm\n"), std::string::npos)
      << run.stdoutText;
  EXPECT_NE(run.stdoutText.find("Ajustement incertain\n"), std::string::npos);
  EXPECT_NE(run.stdoutText.find("Valeurs : palier ISO de 24 à 30 mm\n"), std::string::npos);
}

struct RefusedCase {
  const char* label;
  std::vector<std::string> words;
  const char* reason;  // what the message says after "fitwright: --fit: "
};
void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.label;
}

class FitReportRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(FitReportRefuses, WithStatus64AndTheReason) {
  const RefusedCase& c = GetParam();
  std::vector<std::string> words = {"--fit"};
  words.insert(words.end(), c.words.begin(), c.words.end());
  const ProgramRun run = fitReport(words);
  EXPECT_EQ(run.exitStatus, 64);
  EXPECT_EQ(run.stdoutText, "");
  EXPECT_EQ(run.stderrText, std::string("fitwright: --fit: ") + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    BadFits, FitReportRefuses,
    ::testing::Values(
        RefusedCase{"unknown bore", {"45 Q7/g6"}, "\"Q7\" is not a bore position of the tables"},
        RefusedCase{"shaft as bore", {"45 g6/H7"}, "\"g6\" is not a bore position of the tables"},
        RefusedCase{
            "unknown shaft", {"45", "H7", "g66"}, "\"g66\" is not a shaft position of the tables"},
        RefusedCase{"size zero",
                    {"0 H7/g6"},
                    "0 mm is outside the sizes of the tables (over 0 up to 500 mm)"},
        RefusedCase{"size too large",
                    {"500.5 H7/g6"},
                    "500.5 mm is outside the sizes of the tables (over 0 up to 500 mm)"},
        RefusedCase{"size not a number", {"4x5 H7/g6"}, "\"4x5\" is not a size in mm"},
        RefusedCase{"no shaft", {"45 H7"}, "give a size and a pair, as \"45 H7/g6\" or 45 H7 g6"},
        RefusedCase{"bad format",
                    {"45 H7/g6", "--format", "xml"},
                    "--format takes text or json, not \"xml\""},
        RefusedCase{"unknown option", {"45 H7/g6", "--size", "3"}, "unknown option --size"}),
    LabelField());

}  // namespace
}  // namespace fw::test
