// The details panel of CALCULER, in the area the banner leaves white: the fit
// in ISO notation and its kind, for the bore and the shaft their deviations,
// limits of size, tolerance grade and width and fundamental deviation, the
// fit tolerance and where the values come from, and how to take them away.
// Everything comes from currentFitDetails, so from the values the fit panel
// and the diagram show.
#include <string>

#include "fits/fit_report.h"
#include "fits/fits.h"
#include "fits/fits_common.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw::fitsdetail {

namespace {

// ---- Layout (pixels) ----------------------------------------------------

constexpr Area panelArea{50, 232, 625, 470};  // the panel's face, inside the banner's white
constexpr Point titleText{66, 240};           // the diameter sign, then "45 H7/g6"
constexpr int diameterRadius = 3;             // the sign's ring
constexpr int diameterTextDx = 10;            // the notation after the sign
constexpr Point kindText{343, 240};           // "Ajustement avec jeu"
constexpr Box boreFrame{62, 256, 266, 118};
constexpr Box shaftFrame{343, 256, 266, 118};
constexpr int headingDy = 10;   // the position's name below its frame's top
constexpr int firstRowDy = 30;  // first row below the frame's top
constexpr int rowPitch = 17;    // rows of a position
constexpr int labelDx = 12;     // labels from the frame's left
constexpr int valueDx = 118;    // values from the frame's left
constexpr Box fitFrame{62, 388, 547, 66};
constexpr Point fitToleranceText{74, 398};
constexpr Point sourceText{74, 416};
constexpr Point noteText{74, 434};

std::string micronsText(const std::string& number) {
  return number + " " + "µ"_cp + "m";
}

// A position's block: its name, then label and value rows.
void drawPosition(const Box& box, const PositionDetails& p) {
  frame(box);
  setColor(blue);
  outTextXY(box.x + labelDx, box.y + headingDy, (p.bore ? "Alésage "_cp : "Arbre "_cp) + p.name);
  const std::string upper = p.bore ? "ES" : "es";
  const std::string lower = p.bore ? "EI" : "ei";
  std::string width = micronsText(numberText(p.widthUm));
  if (p.grade > 0) width = "IT" + std::to_string(p.grade) + " = " + width;
  const std::string rows[5][2] = {
      {"Ecart supérieur "_cp + upper, micronsText(signedMicrons(p.upperUm))},
      {"Ecart inférieur "_cp + lower, micronsText(signedMicrons(p.lowerUm))},
      {"Cotes limites"_cp, limitText(p.upperLimitMm) + " / " + limitText(p.lowerLimitMm) + " mm"},
      {"Tolérance"_cp, width},
      {"Ecart fondamental"_cp, (p.fundamentalIsUpper ? upper : lower) + " = " +
                                   micronsText(signedMicrons(p.fundamentalUm()))},
  };
  setColor(darkGrey);
  for (int row = 0; row < 5; ++row) {
    const int y = box.y + firstRowDy + row * rowPitch;
    outTextXY(box.x + labelDx, y, rows[row][0]);
    outTextXY(box.x + valueDx, y, rows[row][1]);
  }
}

}  // namespace

void drawFitDetails() {
  fill(panelArea, lightGrey);
  setColor(darkGrey);
  rectangle(panelArea.x1, panelArea.y1, panelArea.x2, panelArea.y2);
  if (db.selectedBore.empty() || db.selectedShaft.empty()) return;
  const FitDetails d = currentFitDetails();
  // "Ø" has no glyph in the screen's fonts: the sign is drawn, a ring and its
  // stroke, before the rest of the notation.
  setColor(darkGrey);
  ellipse(titleText.x + diameterRadius, titleText.y + diameterRadius + 1, 0, 360, diameterRadius,
          diameterRadius);
  line(titleText.x - 1, titleText.y + 2 * diameterRadius + 2, titleText.x + 2 * diameterRadius + 1,
       titleText.y);
  outTextXY(titleText.x + diameterTextDx, titleText.y, toCp437(fitNotation(d).substr(2)));
  setColor(lightRed);
  outTextXY(kindText.x, kindText.y, toCp437(fitKindLabel(d.kind)));
  drawPosition(boreFrame, d.bore);
  drawPosition(shaftFrame, d.shaft);
  frame(fitFrame);
  setColor(darkGrey);
  outTextXY(fitToleranceText.x, fitToleranceText.y,
            "Tolérance de l'ajustement : "_cp + micronsText(numberText(d.fitToleranceUm)));
  outTextXY(sourceText.x, sourceText.y, toCp437("Valeurs : " + valuesSourceText(d)));
  outTextXY(noteText.x, noteText.y, "F2 : enregistrer   Ctrl+C : copier les valeurs"_cp);
}

}  // namespace fw::fitsdetail
