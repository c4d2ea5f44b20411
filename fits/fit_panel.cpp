// The fit-values panel of both tabs: three labelled values in µm, a row's
// label following the sign of its value (clearance or interference).
#include <algorithm>
#include <string>

#include "fits/fits.h"
#include "fits/fits_common.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

using fitsdetail::fillArea;

constexpr int labelX = 250;

// The label wording of one row: the clearance text, or "Serrage" over the
// second word for a value below zero.
struct RowWords {
  const char* clearance;
  const char* second;
};
constexpr RowWords rowWords[3] = {
    {"Jeu maxi", "  mini  "}, {"Jeu mini", "  maxi  "}, {"Jeu moyen", "  moyen  "}};

// Clears the label area of a row by writing every text that can stand there
// in the panel colour, then writes the label that fits the value's sign.
void writeRowLabel(int row, int y, double value) {
  const RowWords& words = rowWords[row];
  const std::string clearance = toCp437(words.clearance);
  const std::string serrage = toCp437("Serrage");
  const std::string second = toCp437(words.second);
  setColor(lightGrey);
  outTextXY(labelX, y, clearance);
  outTextXY(labelX, y, serrage);
  outTextXY(labelX, y + 10, second);
  setColor(darkGrey);
  if (value >= 0) {
    outTextXY(labelX, y, clearance);
  } else {
    outTextXY(labelX, y, serrage);
    outTextXY(labelX, y + 10, second);
  }
}

std::string valueText(double value) {
  return formatReal(value) + " " + "µ"_cp;
}

double rowValue(int row) {
  switch (row) {
    case 0:
      return db.fit.maxClearance;
    case 1:
      return db.fit.minClearance;
    default:
      return db.fit.meanClearance;
  }
}

// The three values of the CALCULER panel, the first row at firstY (the second
// 50 pixels lower), the mean in light red.
void writeCalculationValues(int firstY) {
  setColor(darkGrey);
  outTextXY(325, firstY, valueText(db.fit.maxClearance));
  outTextXY(325, firstY + 50, valueText(db.fit.minClearance));
  setColor(lightRed);
  outTextXY(325, 179, valueText(db.fit.meanClearance));
}

// Both names are needed to compute a fit; an empty one (an empty position
// list) leaves the panel without values.
bool pairSelected() {
  return !db.selectedBore.empty() && !db.selectedShaft.empty();
}

}  // namespace

void drawFitPanel() {
  const bool computed = pairSelected();
  if (computed) {
    loadSelectedDeviations();
    computeFitValues();
  }
  setColor(darkGrey);
  outTextXY(labelX, 65, "Jeu maxi"_cp);
  outTextXY(labelX, 115, "Jeu mini"_cp);
  outTextXY(labelX, 175, "Jeu moyen"_cp);
  drawField(315, 62, 60, 20, 1);
  drawField(315, 113, 60, 20, 1);
  drawField(315, 173, 60, 20, 1);
  fillArea(317, 176, 374, 193, lightCyan);
  if (computed) writeCalculationValues(67);
  setColor(darkGrey);
  drawToleranceZones();
}

void showFitValues() {
  fillArea(318, 65, 373, 82, white);
  fillArea(318, 116, 373, 132, white);
  fillArea(317, 176, 374, 193, lightCyan);
  const bool computed = pairSelected();
  if (computed) {
    loadSelectedDeviations();
    computeFitValues();
  }
  constexpr int labelY[3] = {65, 115, 175};
  for (int row = 0; row < 3; ++row) writeRowLabel(row, labelY[row], computed ? rowValue(row) : 0);
  if (computed) writeCalculationValues(68);
  setColor(darkGrey);
  drawToleranceZones();
}

void showResultFitValues() {
  // The row of the targeted value; for an interference target the roles of
  // the first two rows swap.
  int highlighted = 2;
  const bool interference = search.wantedValue < 0;
  if (search.searchMode == SearchMode::maxi) highlighted = interference ? 1 : 0;
  if (search.searchMode == SearchMode::mini) highlighted = interference ? 0 : 1;

  constexpr int areaY1[3] = {45, 96, 156};
  constexpr int areaY2[3] = {62, 113, 173};
  constexpr int labelY[3] = {45, 95, 155};
  constexpr int valueY[3] = {48, 98, 159};
  for (int row = 0; row < 3; ++row)
    fillArea(317, areaY1[row], 374, areaY2[row], row == highlighted ? lightCyan : white);
  for (int row = 0; row < 3; ++row) writeRowLabel(row, labelY[row], rowValue(row));
  setColor(darkGrey);
  // Values start at x 330; a long one ("-1072.5 µ") starts further left so that
  // it ends inside its field (white from 318 to 374).
  for (int row = 0; row < 3; ++row) {
    const std::string text = valueText(rowValue(row));
    outTextXY(std::min(330, 375 - textWidth(text)), valueY[row], text);
  }
  setColor(darkGrey);
  drawToleranceZones();
}

}  // namespace fw
