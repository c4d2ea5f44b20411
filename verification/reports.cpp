// The report texts of the verification screens, for F2 and Ctrl+C: the
// overview chart's clearances size by size, and each calculator's inputs and
// results with their units (UTF-8, "." as the decimal mark).
#include <array>
#include <cstdio>
#include <string>

#include "platform/text.h"
#include "shell/take_away.h"
#include "tolerances/database.h"
#include "verification/verification.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

std::string number(double value, int decimals) {
  return plainNumber(value, decimals);
}

std::string line(const char* label, double value, int decimals, const char* unit) {
  const std::string u = unit;
  return std::string(label) + " : " + number(value, decimals) + (u.empty() ? "" : " " + u) + "\n";
}

}  // namespace

ReportTexts chartReport() {
  if (db.selectedBore.empty() || db.selectedShaft.empty()) return {};
  const std::string pair = fromCp437(db.selectedBore) + "/" + fromCp437(db.selectedShaft);
  const std::string title =
      "Vue d'ensemble " + pair + " de 1 à " + std::to_string(chart.chartMax) + " mm";
  std::string out = title + "\n";
  out += "Jeux en µm (négatifs pour un serrage), par plage de cotes nominales :\n";
  // The chart's own computation, size by size; equal values are grouped.
  const double keptSize = db.nominalSize;
  const FitValues keptFit = db.fit;
  loadSelectedDeviations();
  int from = 1;
  std::array<double, 3> values{};
  for (int size = 1; size <= chart.chartMax + 1; ++size) {
    std::array<double, 3> here{};
    if (size <= chart.chartMax) {
      db.nominalSize = size;
      computeFitValues();
      here = {db.fit.minClearance, db.fit.meanClearance, db.fit.maxClearance};
    }
    if (size > 1 && (size > chart.chartMax || here != values)) {
      out += "de " + std::to_string(from) + " à " + std::to_string(size - 1) + " mm : jeu mini " +
             number(values[0], 3) + ", jeu moyen " + number(values[1], 3) + ", jeu maxi " +
             number(values[2], 3) + "\n";
      from = size;
    }
    values = here;
  }
  db.nominalSize = keptSize;
  db.fit = keptFit;
  return {out, title};
}

ReportTexts shrinkFitReport() {
  const ShrinkFitInputs& in = shrinkFit.in;
  const ShrinkFitValues& v = shrinkFit.values;
  std::string out = "Frettage\n";
  out += line("Diamètre de l'arbre d", in.d, 0, "mm");
  out += line("Diamètre extérieur du moyeu D", in.bigD, 0, "mm");
  out += line("Longueur frettée L", in.length, 0, "mm");
  out += line("Rugosité Ra", in.raTenths / 10.0, 1, "µm");
  out += line("Serrage mini", in.sMin, 0, "µm");
  out += line("Coefficient de frottement f", in.fHundredths / 100.0, 2, "");
  out += line("Résistance pratique Rpe", in.rpe, 0, "MPa");
  out += line("Module d'élasticité E", in.eThousands * 1000.0, 0, "MPa");
  out += line("Pression de contact P", v.pressure, 2, "MPa");
  out += line("Effort axial transmissible A", v.axialForce, 1, "N");
  out += line("Couple transmissible C", v.torque, 3, "N·m");
  out += line("Serrage maxi admissible", v.sMax, 1, "µm");
  const std::string summary = "Frettage d " + std::to_string(in.d) + " mm : P " +
                              number(v.pressure, 2) + " MPa, A " + number(v.axialForce, 1) +
                              " N, C " + number(v.torque, 3) + " N·m";
  return {out, summary};
}

ReportTexts adhesiveReport() {
  const AdhesiveInputs& in = adhesive.in;
  const AdhesiveValues& v = adhesive.values;
  std::string out = "Collage\n";
  out += line("Diamètre de l'arbre d", in.d, 0, "mm");
  out += line("Longueur collée L", in.length, 0, "mm");
  out += line("Rugosité Ra", in.raTenths / 10.0, 1, "µm");
  out += line(in.clearance >= 0 ? "Jeu diamétral j" : "Serrage diamétral", in.clearance, 0, "µm");
  out += line("Coefficient de frottement f", in.fHundredths / 100.0, 2, "");
  out += line("Résistance au cisaillement de la colle", in.tau, 0, "MPa");
  out += line("Module d'élasticité E", in.eThousands * 1000.0, 0, "MPa");
  out += line("Facteur de matériau f1", in.f1Tenths / 10.0, 1, "");
  out += line("Facteur de jeu f2", adhesive.factors.f2, 3, "");
  out += line("Facteur de rugosité f3", adhesive.factors.f3, 3, "");
  out += line("Facteur global fc", adhesive.factors.fc, 3, "");
  if (in.clearance < 0) out += line("Pression de contact P", v.pressure, 2, "MPa");
  out += line("Effort axial transmissible A", v.axialForce, 1, "N");
  out += line("Couple transmissible C", v.torque, 3, "N·m");
  const std::string summary = "Collage d " + std::to_string(in.d) + " mm : A " +
                              number(v.axialForce, 1) + " N, C " + number(v.torque, 3) + " N·m";
  return {out, summary};
}

}  // namespace fw
