// The kind of a fit, the details of its two positions at the size, and the
// report texts built from them (saved by F2, copied by Ctrl+C, printed by
// `fitwright --fit`).
#include "fits/fit_report.h"

#include <cmath>
#include <cstdio>

#include "fits/fits.h"
#include "platform/text.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

PositionDetails positionDetails(const std::string& name, bool bore, double sizeMm, double upperUm,
                                double lowerUm, const DeviationTable& table,
                                const SizePlace& place) {
  PositionDetails p;
  p.name = name;
  p.bore = bore;
  p.upperUm = upperUm;
  p.lowerUm = lowerUm;
  p.upperLimitMm = sizeMm + upperUm / 1000;
  p.lowerLimitMm = sizeMm + lowerUm / 1000;
  p.grade = gradeOf(name);
  p.widthUm = upperUm - lowerUm;
  // The deviation nearer zero; for a zone centred on zero (js) the upper one.
  p.fundamentalIsUpper = std::fabs(upperUm) <= std::fabs(lowerUm);
  if (place.range > 0) {
    p.source = placedDeviationsAt(name, {table.upper[place.range], table.lower[place.range]}, place)
                   .source;
  }
  return p;
}

std::string um(double value) {
  return plainNumber(value, 3) + " µm";
}

std::string stepText(const DeviationsSource& source) {
  const std::string bounds =
      "de " + plainNumber(source.overMm, 3) + " à " + plainNumber(source.upToMm, 3) + " mm";
  if (source.standard) return "palier ISO " + bounds;
  return "valeurs de la base (plage " + bounds + ")";
}

void appendPosition(std::string& out, const PositionDetails& p) {
  const std::string name = fromCp437(p.name);
  const char* upper = p.bore ? "ES" : "es";
  const char* lower = p.bore ? "EI" : "ei";
  out += (p.bore ? "Alésage " : "Arbre ") + name + "\n";
  out += std::string("  écart supérieur ") + upper + " : " + signedMicrons(p.upperUm) + " µm\n";
  out += std::string("  écart inférieur ") + lower + " : " + signedMicrons(p.lowerUm) + " µm\n";
  out += "  cotes limites : " + limitText(p.upperLimitMm) + " / " + limitText(p.lowerLimitMm) +
         " mm\n";
  out += "  tolérance : ";
  if (p.grade > 0) out += "IT" + std::to_string(p.grade) + " = ";
  out += um(p.widthUm) + "\n";
  out += std::string("  écart fondamental : ") + (p.fundamentalIsUpper ? upper : lower) + " = " +
         signedMicrons(p.fundamentalUm()) + " µm\n";
}

}  // namespace

std::string numberText(double value) {
  return plainNumber(value, 3);
}

FitDetails currentFitDetails() {
  FitDetails d;
  d.sizeMm = db.nominalSize;
  d.fit = db.fit;
  const SizePlace place = sizePlaceOf(db.nominalSize);
  d.bore = positionDetails(db.selectedBore, true, d.sizeMm, db.fit.boreUpper, db.fit.boreLower,
                           db.boreTable, place);
  d.shaft = positionDetails(db.selectedShaft, false, d.sizeMm, db.fit.shaftUpper, db.fit.shaftLower,
                            db.shaftTable, place);
  d.kind = fitKindOf(db.fit.minClearance, db.fit.maxClearance);
  d.fitToleranceUm = d.bore.widthUm + d.shaft.widthUm;
  return d;
}

std::string signedMicrons(double value) {
  const std::string text = plainNumber(value, 3);
  if (text == "0" || text.front() == '-') return text;
  return "+" + text;
}

std::string limitText(double mm) {
  // Four decimals, the fourth dropped when it is a zero.
  std::string text = plainNumber(mm, 4);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) {
    text += ".";
  }
  const std::size_t decimals = text.size() - text.find('.') - 1;
  if (decimals < 3) text.append(3 - decimals, '0');
  return text;
}

std::string valuesSourceText(const FitDetails& d) {
  const DeviationsSource& b = d.bore.source;
  const DeviationsSource& s = d.shaft.source;
  if (b.standard == s.standard && b.overMm == s.overMm && b.upToMm == s.upToMm) return stepText(b);
  return "alésage : " + stepText(b) + ", arbre : " + stepText(s);
}

std::string fitNotation(const FitDetails& d) {
  return "Ø" + plainNumber(d.sizeMm, 3) + " " + fromCp437(d.bore.name) + "/" +
         fromCp437(d.shaft.name);
}

ClearanceRow maxClearanceRow(const FitValues& fit) {
  if (fit.maxClearance >= 0) return {"Jeu maxi", fit.maxClearance};
  return {"Serrage mini", -fit.maxClearance};
}

ClearanceRow minClearanceRow(const FitValues& fit) {
  if (fit.minClearance >= 0) return {"Jeu mini", fit.minClearance};
  return {"Serrage maxi", -fit.minClearance};
}

ClearanceRow meanClearanceRow(const FitValues& fit) {
  if (fit.meanClearance >= 0) return {"Jeu moyen", fit.meanClearance};
  return {"Serrage moyen", -fit.meanClearance};
}

std::string fitReportText(const FitDetails& d) {
  std::string out = "Ajustement " + fitNotation(d) + "\n";
  out += "Cote nominale : " + plainNumber(d.sizeMm, 3) + " mm\n";
  appendPosition(out, d.bore);
  appendPosition(out, d.shaft);
  for (const ClearanceRow& row :
       {maxClearanceRow(d.fit), minClearanceRow(d.fit), meanClearanceRow(d.fit)})
    out += row.label + " : " + um(row.um) + "\n";
  out += std::string(fitKindLabel(d.kind)) + "\n";
  out += "Tolérance de l'ajustement : " + um(d.fitToleranceUm) + "\n";
  out += "Valeurs : " + valuesSourceText(d) + "\n";
  return out;
}

std::string fitSummaryText(const FitDetails& d) {
  std::string out = fitNotation(d) + " :";
  const char* separator = " ";
  for (ClearanceRow row :
       {maxClearanceRow(d.fit), minClearanceRow(d.fit), meanClearanceRow(d.fit)}) {
    row.label[0] = static_cast<char>(row.label[0] - 'A' + 'a');  // "Jeu" -> "jeu"
    out += separator + row.label + " " + um(row.um);
    separator = ", ";
  }
  std::string kind = fitKindLabel(d.kind);
  kind[0] = 'a';
  return out + ", " + kind;
}

ReportTexts fitReportOfSelection() {
  if (db.selectedBore.empty() || db.selectedShaft.empty()) return {};
  const FitDetails d = currentFitDetails();
  return {fitReportText(d), fitSummaryText(d)};
}

}  // namespace fw
