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

using fitsdetail::Box;
using fitsdetail::field;
using fitsdetail::fillArea;

// ---- Layout (pixels) ----------------------------------------------------

constexpr int labelX = 250;  // the rows' labels
constexpr int valueX = 325;  // CALCULER's values
// CALCULER: the rows' labels, fields and white insides (the mean's light cyan).
constexpr int labelY[3] = {65, 115, 175};
constexpr Box valueField[3] = {{315, 62, 60, 20}, {315, 113, 60, 20}, {315, 173, 60, 20}};
constexpr int meanValueY = 179;
constexpr int drawnValueY = 67;  // the first value's row when the panel is drawn
constexpr int shownValueY = 68;  // and when new values replace the old ones
constexpr int insideX1[3] = {318, 318, 317};
constexpr int insideX2[3] = {373, 373, 374};
constexpr int insideY1[3] = {65, 116, 176};
constexpr int insideY2[3] = {82, 132, 193};
// CHERCHER's result rows: the inside of the fields, the labels and values.
constexpr int resultX1 = 317;
constexpr int resultX2 = 374;
constexpr int resultY1[3] = {45, 96, 156};
constexpr int resultY2[3] = {62, 113, 173};
constexpr int resultLabelY[3] = {45, 95, 155};
constexpr int resultValueY[3] = {48, 98, 159};
constexpr int resultValueX = 330;    // where a value starts
constexpr int resultFieldEnd = 375;  // where a long value ends at the latest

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
  outTextXY(valueX, firstY, valueText(db.fit.maxClearance));
  outTextXY(valueX, firstY + 50, valueText(db.fit.minClearance));
  setColor(lightRed);
  outTextXY(valueX, meanValueY, valueText(db.fit.meanClearance));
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
  outTextXY(labelX, labelY[0], "Jeu maxi"_cp);
  outTextXY(labelX, labelY[1], "Jeu mini"_cp);
  outTextXY(labelX, labelY[2], "Jeu moyen"_cp);
  for (const Box& b : valueField) field(b);
  fillArea(insideX1[2], insideY1[2], insideX2[2], insideY2[2], lightCyan);
  if (computed) writeCalculationValues(drawnValueY);
  setColor(darkGrey);
  drawToleranceZones();
}

void showFitValues() {
  for (int row = 0; row < 3; ++row)
    fillArea(insideX1[row], insideY1[row], insideX2[row], insideY2[row],
             row == 2 ? lightCyan : white);
  const bool computed = pairSelected();
  if (computed) {
    loadSelectedDeviations();
    computeFitValues();
  }
  for (int row = 0; row < 3; ++row) writeRowLabel(row, labelY[row], computed ? rowValue(row) : 0);
  if (computed) writeCalculationValues(shownValueY);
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

  // A mini-Maxi search bounds the maximum and the minimum clearance: both rows.
  const bool bounds = search.searchMode == SearchMode::miniMaxi;
  for (int row = 0; row < 3; ++row)
    fillArea(resultX1, resultY1[row], resultX2, resultY2[row],
             (bounds ? row < 2 : row == highlighted) ? lightCyan : white);
  for (int row = 0; row < 3; ++row) writeRowLabel(row, resultLabelY[row], rowValue(row));
  setColor(darkGrey);
  // Values start at x 330; a long one ("-1072.5 µ") starts further left so that
  // it ends inside its field (white from 318 to 374).
  for (int row = 0; row < 3; ++row) {
    const std::string text = valueText(rowValue(row));
    outTextXY(std::min(resultValueX, resultFieldEnd - textWidth(text)), resultValueY[row], text);
  }
  setColor(darkGrey);
  drawToleranceZones();
}

}  // namespace fw
