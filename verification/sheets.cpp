// The fixed drawings of the calculators: the shaft-and-hub picture, the formula
// sheets, the E and f panel of the bonded interference fit and the note on the
// correction factors. The last three look at the screen first and redraw only
// what is not already shown.
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/text.h"
#include "verification/screen_kit.h"
#include "verification/verification.h"
#include "widgets/widgets.h"

namespace fw {

using kit::fillBar;
using kit::stroke;
using kit::text;

namespace {

constexpr int sheetX = 230, sheetY = 245, sheetW = 290, sheetH = 75;

void fill(int x, int y, int colour) {
  paintRegion(x, y, colour, darkGrey, 1);
}

// The x just after a text written at x: the pieces of a formula in two colours
// follow each other whatever their widths.
int after(int x, std::string_view utf8) {
  return x + textWidth(toCp437(utf8));
}

// The "2" under the π of "C = π ..." written at (240, y - 5): its fraction bar
// at y from one pixel before the π, the "2" one pixel after it.
void halfOfPi(int y, int colour) {
  const int piX = after(240, "C = ");
  text(piX - 1, y, colour, "─ ");
  text(piX + 1, y + 8, colour, "2");
}

// The red axial-force arrow and its dark grey "A", right of the sheets.
void axialForceArrow() {
  setColor(red);
  stroke(540, 300, "020,000,005,190,005,010,005,170");
  stroke(540, 300, "020,000");
  stroke(540, 299, "020,000,005,200,005,020,005,160");
  stroke(540, 301, "020,000,005,200,005,020,005,160");
  text(540, 300, darkGrey, "A");
}

// The interference sheet writes its pressure fraction in light red; any light
// red pixel on the fraction and its two terms tells that sheet is shown.
bool interferenceSheetShown() {
  for (int y = 262; y <= 289; ++y)
    for (int x = 450; x <= 473; ++x)
      if (getPixel(x, y) == lightRed) return true;
  return false;
}

void clearanceTexts() {
  text(240, 255, blue, "Cas d'un ajustement avec jeu");
  text(240, 270, blue, "A = π d l (τ fc) ");
  halfOfPi(290, blue);
  text(240, 285, blue, "C = π d² L ( τ fc )");
  text(240, 308, lightMagenta, "fc :facteur de correction");
}

void interferenceTexts() {
  text(240, 255, blue, "Cas d'un ajustement avec serrage");
  text(240, 270, blue, "A = π d l (τ fc ");
  const int areaPlusX = after(240, "A = π d l (τ fc ");
  text(areaPlusX, 270, lightRed, "+ p µ");
  text(after(areaPlusX, "+ p µ "), 270, blue, ")");
  text(390, 270, blue, "avec");
  text(426, 270, lightRed, "P = ────");
  text(456, 262, lightRed, "E ⌂");
  text(456, 280, lightRed, "2d");
  halfOfPi(290, blue);
  text(240, 285, blue, "C = π d² L ( τ fc ");
  const int torquePlusX = after(240, "C = π d² L ( τ fc ");
  text(torquePlusX, 285, lightRed, "+ p µ");
  text(after(torquePlusX, "+ p µ "), 285, blue, ")");
  text(240, 308, lightMagenta, "fc :facteur de correction  µ :Coef de frottement");
  text(400, 290, lightMagenta, "D grand devant d");
}

}  // namespace

void jointPicture() {
  setColor(darkGrey);
  drawPressFitOutline(300);
  drawHubEnd(300);
  setColor(darkGrey);
  ellipse(567, 300, 330, 40, 12, 25);
  ellipse(570, 300, 330, 40, 12, 25);
  line(577, 284, 580, 284);
  stroke(578, 313, "004,180,007,315,007,045,003,180");
  fill(579, 312, lightRed);
  setColor(darkGrey);
  ellipse(587, 300, 330, 40, 18, 35);
  ellipse(590, 300, 330, 40, 18, 35);
  line(603, 318, 606, 318);
  stroke(600, 277, "004,180,007,045,007,315,003,180");
  fill(601, 276, lightRed);
  text(585, 296, darkGrey, "C");
  line(580, 325, 580, 350);
  line(600, 335, 600, 350);
  stroke(580, 350, "003,045,003,215,003,315,003,135,020,000,003,215,003,045,003,135");
  text(589, 338, darkGrey, "L");
  stroke(560, 275, "004,090,004,270,004,158,004,338,010,135,010,180");
  text(545, 255, darkGrey, "d");
  stroke(580, 265, "004,090,004,270,004,158,004,338,010,135,010,180");
  text(565, 245, darkGrey, "D");
  setColor(darkGrey);
}

void shrinkFitSheet() {
  setColor(darkGrey);
  drawField(sheetX, sheetY, sheetW, sheetH, 1);
  text(240, 255, darkGrey, "P = ────────────     ⌂' = ⌂ + 8 Ra");
  text(295, 248, darkGrey, "⌂");  // its apex a pixel below the field's edge
  // The fraction (D²+d²)/(D²-d²) starts at x 283, inside the bracket drawn at 277.
  text(265, 265, darkGrey, "d   (D²+d²)");
  text(265, 270, darkGrey, "─   ──────        P < Rpe");
  text(265, 280, darkGrey, "E   (D²-d²)");
  text(325, 270, darkGrey, "+1");
  stroke(277, 280, "010,090,004,045,004,215,020,270,004,315");
  stroke(340, 280, "010,090,004,135,004,315,020,270,004,215");
  text(240, 295, darkGrey, "C = π P f d² L       A = π P f d L");
  halfOfPi(300, darkGrey);
  axialForceArrow();
  setColor(darkGrey);
  stroke(455, 255, "003,315,050,270,003,215");
  text(465, 265, blue, "Relations");
  text(465, 285, blue, " utiles");
  text(465, 305, blue, "(⌂ en mm)");
  text(410, 200, lightMagenta, "Méthode utilisée :");
  // C and A at the ends of the fork drawn after "P".
  text(570, 210, lightMagenta, "C");
  text(420, 220, lightMagenta, "⌂'= S mini -> ⌂ -> P ");
  text(570, 227, lightMagenta, "A");
  stroke(540, 225, "010,000,010,040,005,000,005,180,010,220,010,320,005,000");
  text(420, 355, lightMagenta, "P maxi = Rpe -> ⌂ maxi -> ⌂' maxi");
  setColor(darkGrey);
}

void adhesiveSheet(int clearance) {
  setColor(darkGrey);
  if (getPixel(240, 255) == lightGrey) {
    drawField(sheetX, sheetY, sheetW, sheetH, 1);
    clearanceTexts();
  }
  if (clearance >= 0) {
    if (interferenceSheetShown()) drawField(sheetX, sheetY, sheetW, sheetH, 1);
    clearanceTexts();
  } else {
    if (!interferenceSheetShown()) drawField(sheetX, sheetY, sheetW, sheetH, 1);
    interferenceTexts();
  }
  text(240, 308, lightMagenta, "fc :facteur de correction");
  axialForceArrow();
  setColor(darkGrey);
}

void modulusFrictionPanel(int fHundredths, int eThousands) {
  if (getPixel(380, 100) == yellow) return;  // the panel and the pressure field are shown
  fillBar(225, 60, 625, 142, lightGrey);
  drawFrame(423, 85, 195, 48);
  text(400, 35, darkGrey, " Module d'élasticité");
  text(400, 45, darkGrey, "longitudinal E en MPa");
  text(335, 60, blue, "67000 < Alu < 72000 , 80000 < Fonte < 170000 ");
  text(335, 70, blue, "     Bronze : 100000 , Acier : 210000 ");
  drawField(530, 33, 60, 20, 1);
  text(545, 39, darkGrey, modulusText(eThousands));
  putImage(595, 34, spinButtonImage());
  text(435, 95, darkGrey, "Coefficient");
  text(435, 105, darkGrey, "de frottement");
  text(435, 120, blue, "acier sur acier -> 0.1");
  drawField(550, 93, 40, 20, 1);
  putImage(595, 94, spinButtonImage());
  text(560, 99, darkGrey, frictionText(fHundredths));
  setColor(darkGrey);
}

void factorsNoteBody() {
  drawFrame(225, 60, 398, 80);
  text(230, 65, blue, "3 facteurs de correction sont pris en compte pour ces calculs :");
  text(240, 85, blue, "*  facteur f1 dû au matériau");
  text(240, 95, blue, "*  facteur f2 dû au jeu diamétral");
  text(240, 105, blue, "*  facteur f3 dû à la rugosité");
  text(240, 125, blue, "Le facteur global fc est le produit de ces 3 facteurs");
  setColor(darkGrey);
}

void factorsNote() {
  if (getPixel(580, 38) != white) return;  // the note is already there
  fillBar(220, 65, 240, 130, lightGrey);
  fillBar(360, 30, 625, 56, lightGrey);
  fillBar(225, 60, 625, 142, lightGrey);
  factorsNoteBody();
}

}  // namespace fw
