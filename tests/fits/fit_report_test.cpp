// The details of a fit as CALCULER's details panel, the saved text and
// `fitwright --fit` show them: on a copy of the shipped database, the limits,
// grades, widths, kinds and ISO steps students check by hand; on a database
// with one range edited, the stored values named as such.
#include "fits/fit_report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/test_names.h"
#include "tolerances/database.h"
#include "tolerances/tables.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

// A scratch folder made current with a database in it; the database is
// open while the object lives.
class OpenDatabase {
 public:
  explicit OpenDatabase(const DatabaseImage& image) {
    static int serial = 0;
    dir_ = fs::temp_directory_path() /
           ("fit_report." + std::to_string(getpid()) + "." + std::to_string(++serial));
    fs::create_directories(dir_);
    EXPECT_EQ(writeImage(dir_.string(), image).error(), "");
    previous_ = fs::current_path();
    fs::current_path(dir_);
    loadDatabase();
  }
  ~OpenDatabase() {
    closeDatabase();
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  OpenDatabase(const OpenDatabase&) = delete;
  OpenDatabase& operator=(const OpenDatabase&) = delete;

 private:
  fs::path dir_, previous_;
};

DatabaseImage shippedImage() {
  Result<DatabaseImage> image = readImage(FITWRIGHT_SHIPPED_DATA_DIR);
  EXPECT_TRUE(image) << image.error();
  return image ? *image : DatabaseImage{};
}

// The details as the screen computes them.
FitDetails detailsOf(const std::string& bore, const std::string& shaft, double sizeMm) {
  db.selectedBore = bore;
  db.selectedShaft = shaft;
  db.nominalSize = sizeMm;
  loadSelectedDeviations();
  computeFitValues();
  return currentFitDetails();
}

struct StudentCase {
  const char* label;
  const char* bore;
  const char* shaft;
  double sizeMm;
  double boreUpperMm, boreLowerMm, shaftUpperMm, shaftLowerMm;
  int boreGrade, shaftGrade;
  double boreWidthUm, shaftWidthUm;
  FitKind kind;
  double fitToleranceUm;
  const char* source;
};
void PrintTo(const StudentCase& c, std::ostream* out) {
  *out << c.label;
}

class StudentFits : public ::testing::TestWithParam<StudentCase> {};

TEST_P(StudentFits, ShowTheLimitsGradesKindAndStep) {
  const StudentCase& c = GetParam();
  const OpenDatabase open(shippedImage());
  const FitDetails d = detailsOf(c.bore, c.shaft, c.sizeMm);
  EXPECT_DOUBLE_EQ(d.bore.upperLimitMm, c.boreUpperMm);
  EXPECT_DOUBLE_EQ(d.bore.lowerLimitMm, c.boreLowerMm);
  EXPECT_DOUBLE_EQ(d.shaft.upperLimitMm, c.shaftUpperMm);
  EXPECT_DOUBLE_EQ(d.shaft.lowerLimitMm, c.shaftLowerMm);
  EXPECT_EQ(d.bore.grade, c.boreGrade);
  EXPECT_EQ(d.shaft.grade, c.shaftGrade);
  EXPECT_DOUBLE_EQ(d.bore.widthUm, c.boreWidthUm);
  EXPECT_DOUBLE_EQ(d.shaft.widthUm, c.shaftWidthUm);
  EXPECT_EQ(d.kind, c.kind);
  EXPECT_DOUBLE_EQ(d.fitToleranceUm, c.fitToleranceUm);
  EXPECT_EQ(valuesSourceText(d), c.source);
  // The very values of the panel.
  EXPECT_DOUBLE_EQ(d.fit.maxClearance, db.fit.maxClearance);
  EXPECT_DOUBLE_EQ(d.fit.minClearance, db.fit.minClearance);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, StudentFits,
    ::testing::Values(StudentCase{"H7 g6 at 45", "H7", "g6", 45, 45.025, 45.000, 44.991, 44.975, 7,
                                  6, 25, 16, FitKind::clearance, 41, "palier ISO de 40 à 50 mm"},
                      StudentCase{"H7 s6 at 55", "H7", "s6", 55, 55.030, 55.000, 55.072, 55.053, 7,
                                  6, 30, 19, FitKind::interference, 49, "palier ISO de 50 à 65 mm"},
                      StudentCase{"H7 k6 at 30", "H7", "k6", 30, 30.021, 30.000, 30.015, 30.002, 7,
                                  6, 21, 13, FitKind::transition, 34, "palier ISO de 24 à 30 mm"}),
    test::LabelField());

TEST(FitReportText, HoldsWhatAReportNeeds) {
  const OpenDatabase open(shippedImage());
  const FitDetails d = detailsOf("H7", "g6", 45);
  const std::string text = fitReportText(d);
  for (const char* expected : {"Ajustement Ø45 H7/g6\n",
                               "Cote nominale : 45 mm\n",
                               "Alésage H7\n",
                               "  écart supérieur ES : +25 µm\n",
                               "  écart inférieur EI : 0 µm\n",
                               "  cotes limites : 45.025 / 45.000 mm\n",
                               "  tolérance : IT7 = 25 µm\n",
                               "  écart fondamental : EI = 0 µm\n",
                               "Arbre g6\n",
                               "  écart supérieur es : -9 µm\n",
                               "  écart inférieur ei : -25 µm\n",
                               "  cotes limites : 44.991 / 44.975 mm\n",
                               "  tolérance : IT6 = 16 µm\n",
                               "  écart fondamental : es = -9 µm\n",
                               "Jeu maxi : 50 µm\n",
                               "Jeu mini : 9 µm\n",
                               "Jeu moyen : 29.5 µm\n",
                               "Ajustement avec jeu\n",
                               "Tolérance de l'ajustement : 41 µm\n",
                               "Valeurs : palier ISO de 40 à 50 mm\n"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
  EXPECT_EQ(text.find("−"), std::string::npos) << "one minus sign: the ASCII one";
  EXPECT_EQ(fitSummaryText(d),
            "Ø45 H7/g6 : jeu maxi 50 µm, jeu mini 9 µm, jeu moyen 29.5 µm, ajustement avec jeu");
}

TEST(FitReportText, NamesAnInterferenceByItsSize) {
  const OpenDatabase open(shippedImage());
  const std::string text = fitReportText(detailsOf("H7", "s6", 55));
  EXPECT_NE(text.find("Serrage mini : 23 µm\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Serrage maxi : 72 µm\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Serrage moyen : 47.5 µm\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Ajustement serré\n"), std::string::npos) << text;
}

// H7 with its range over 30 up to 50 mm typed by a teacher (+30 / 0): its
// stored pair holds at 45 mm, g6 keeps the standard's step.
TEST(FitDetailsSource, AnEditedRangeShowsTheStoredValues) {
  DatabaseImage image = shippedImage();
  std::vector<PositionTable> tables = tablesOfImage(image);
  for (PositionTable& t : tables) {
    if (t.name == "H7") t.table.upper[6] = 30;
  }
  const OpenDatabase open(buildImage(tables));
  const FitDetails d = detailsOf("H7", "g6", 45);
  EXPECT_FALSE(d.bore.source.standard);
  EXPECT_DOUBLE_EQ(d.bore.upperUm, 30);
  EXPECT_TRUE(d.shaft.source.standard);
  EXPECT_EQ(valuesSourceText(d),
            "alésage : valeurs de la base (plage de 30 à 50 mm), arbre : palier ISO de 40 à 50 mm");
  const FitDetails both = detailsOf("H7", "H7", 45);  // the same kind twice: one text
  EXPECT_EQ(valuesSourceText(both), "valeurs de la base (plage de 30 à 50 mm)");
}

TEST(FitTexts, SignsAndLimitsAsWritten) {
  EXPECT_EQ(signedMicrons(25), "+25");
  EXPECT_EQ(signedMicrons(0), "0");
  EXPECT_EQ(signedMicrons(-0.0), "0");
  EXPECT_EQ(signedMicrons(-9), "-9");
  EXPECT_EQ(signedMicrons(12.5), "+12.5");
  EXPECT_EQ(limitText(45), "45.000");
  EXPECT_EQ(limitText(44.991), "44.991");
  EXPECT_EQ(limitText(30.0125), "30.0125");  // js at half a micrometre
  EXPECT_EQ(limitText(497.9), "497.900");
}

}  // namespace
}  // namespace fw
