// What one fit gives to take away: its kind (fitKindOf, fits.h), the details of both positions at the size (deviations,
// limits of size, tolerance width and grade, fundamental deviation, where
// the values come from), and the same as the report text that F2 saves,
// Ctrl+C copies and `fitwright --fit` prints. All of it is read from the
// values computeFitValues left, so the texts show exactly what the panel and
// the diagram show.
#pragma once

#include <string>

#include "fits/fits.h"
#include "shell/take_away.h"
#include "tolerances/database.h"
#include "tolerances/deviations_at.h"

namespace fw {

// One position of a fit at a size.
struct PositionDetails {
  std::string name;                 // code page 437, at most 6 characters
  bool bore = true;                 // a bore (ES, EI) or a shaft (es, ei)
  double upperUm = 0;               // upper deviation, µm
  double lowerUm = 0;               // lower deviation, µm
  double upperLimitMm = 0;          // largest size allowed, mm
  double lowerLimitMm = 0;          // smallest size allowed, mm
  int grade = 0;                    // IT grade written at the end of the name; 0 without one
  double widthUm = 0;               // tolerance width, upper - lower, µm
  bool fundamentalIsUpper = false;  // the upper deviation is the one nearer zero
  DeviationsSource source;          // where the pair comes from
  double fundamentalUm() const { return fundamentalIsUpper ? upperUm : lowerUm; }
};

// A fit at a size, everything a report of it holds.
struct FitDetails {
  double sizeMm = 0;  // nominal size, mm
  PositionDetails bore;
  PositionDetails shaft;
  FitValues fit;  // clearances, µm
  FitKind kind = FitKind::clearance;  // fitKindOf of the clearances
  double fitToleranceUm = 0;  // bore width + shaft width, µm
};

// The details of db.selectedBore and db.selectedShaft at db.nominalSize as
// the last loadSelectedDeviations and computeFitValues left them.
FitDetails currentFitDetails();

// ---- Texts (UTF-8; "." as the decimal mark, "-" as the minus sign) ----------

// A number as the texts write it: at most 3 decimals, no trailing zeros, "-0" as "0".
std::string numberText(double value);
// A deviation or a clearance with its sign: "+25", "0", "-9", "+12.5".
std::string signedMicrons(double um);
// A limit of size with three decimals (four where half a micrometre needs them).
std::string limitText(double mm);
// "palier ISO de 40 à 50 mm", or "valeurs de la base (plage de 30 à 50 mm)";
// for a pair whose positions differ in that, both: "alésage : ..., arbre : ...".
std::string valuesSourceText(const FitDetails& details);
// "Ø45 H7/g6".
std::string fitNotation(const FitDetails& details);
// The label of a clearance row and the value shown with it (positive), by the
// sign: "Jeu maxi" 50, or "Serrage mini" 18 for a maximum clearance of -18.
struct ClearanceRow {
  std::string label;  // "Jeu maxi", "Serrage mini", ...
  double um = 0;      // the magnitude, µm
};
ClearanceRow maxClearanceRow(const FitValues& fit);
ClearanceRow minClearanceRow(const FitValues& fit);
ClearanceRow meanClearanceRow(const FitValues& fit);

// The saved and printed report of a fit, lines ending in "\n".
std::string fitReportText(const FitDetails& details);
// The same in one line: "Ø45 H7/g6 : jeu maxi 50 µm, jeu mini 9 µm, jeu
// moyen 29.5 µm, ajustement avec jeu".
std::string fitSummaryText(const FitDetails& details);
// Both texts of currentFitDetails (empty without a pair selected): the report
// of a screen showing the selected fit.
ReportTexts fitReportOfSelection();

}  // namespace fw
