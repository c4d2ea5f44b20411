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

using kit::Area;
using kit::Box;
using kit::fillBar;
using kit::stroke;
using kit::text;

namespace {

// ---- Layout (pixels) ----------------------------------------------------

// The formula sheet: a field under the results, its lines from x 240. The
// formulas' own pieces are placed from these rows.
constexpr int sheetX = 230, sheetY = 245, sheetW = 290, sheetH = 75;
constexpr int formulaX = 240;
constexpr int headingY = 255;  // "Cas d'un ajustement ..."; its first pixel tells a sheet is drawn
constexpr int forceY = 270;    // A = ...
constexpr int torqueY = 285;   // C = ...
constexpr int halfY = 290;     // the "2" under the torque's π
constexpr int noteY = 308;     // "fc :facteur de correction"
// The interference sheet's pressure, "avec P = E ⌂ / 2d", right of the force,
// and its light red fraction (its pixels tell that sheet is shown).
constexpr int withX = 390;
constexpr int pressureX = 426;
constexpr int fractionX = 456, numeratorY = 262, denominatorY = 280;
constexpr Area pressureFraction{450, 262, 473, 289};
constexpr int hubNoteX = 400, hubNoteY = 290;  // "D grand devant d"
// The axial-force arrow, right of the sheet.
constexpr int arrowX = 540, arrowY = 300;
// The joint picture: the press-fit picture at row jointY, its front and back
// faces at x 580 and 600.
constexpr int jointY = 300;
constexpr int hubFrontX = 580, hubBackX = 600;
// The torque: two double arcs (the second arcGap to the right) around the
// shaft and the hub, each ending in a line and a light red arrowhead.
struct TorqueArrow {
  int arcX, radiusX, halfHeight;  // the first arc
  int endX, endY;                 // the line at the arcs' end
  int headX, headY;               // the arrowhead's path; its fill one up and right
  const char* head;
};
constexpr int torqueArcFrom = 330, torqueArcTo = 40;  // degrees
constexpr int arcGap = 3;
constexpr TorqueArrow torqueArrows[] = {
    {567, 12, 25, 577, 284, 578, 313, "004,180,007,315,007,045,003,180"},
    {587, 18, 35, 603, 318, 600, 277, "004,180,007,045,007,315,003,180"},
};
constexpr int torqueTextX = 585, torqueTextY = 296;
// The length L: lines down from the hub's faces to the dimension at y 350.
constexpr int lengthLeftTop = 325, lengthRightTop = 335, lengthY = 350;
constexpr int lengthTextX = 589, lengthTextY = 338;
// The leaders of the diameters, from the shaft's and the hub's top up-left.
struct Leader {
  int x, y;          // the leader's start
  int textX, textY;  // the name at its end
  const char* name;
};
constexpr Leader diameterLeaders[] = {{560, 275, 545, 255, "d"}, {580, 265, 565, 245, "D"}};
// The right column's E and f, as the shrink-fit screen draws them, over the
// factors' note of the bonded joint; a yellow pixel in the pressure field tells
// they are shown.
constexpr int pressureProbeX = 380, pressureProbeY = 100;
constexpr Area noteArea{225, 60, 625, 142};
constexpr Box frictionFrame{423, 85, 195, 48};
constexpr Box modulusField{530, 33, 60, 20};
constexpr Box frictionField{550, 93, 40, 20};
constexpr kit::Label modulusLabels[] = {
    {400, 35, darkGrey, " Module d'élasticité"},
    {400, 45, darkGrey, "longitudinal E en MPa"},
    {335, 60, blue, "67000 < Alu < 72000 , 80000 < Fonte < 170000 "},
    {335, 70, blue, "     Bronze : 100000 , Acier : 210000 "},
};
constexpr kit::Label frictionLabels[] = {
    {435, 95, darkGrey, "Coefficient"},
    {435, 105, darkGrey, "de frottement"},
    {435, 120, blue, "acier sur acier -> 0.1"},
};
constexpr int spinX = 595, modulusSpinY = 34, frictionSpinY = 94;
constexpr int modulusTextX = 545, modulusTextY = 39;
constexpr int frictionTextX = 560, frictionTextY = 99;
// The note on the factors, in its frame; a white pixel of E's field tells it
// is not shown.
constexpr Box noteFrame{225, 60, 398, 80};
constexpr kit::Label noteLabels[] = {
    {230, 65, blue, "3 facteurs de correction sont pris en compte pour ces calculs :"},
    {240, 85, blue, "*  facteur f1 dû au matériau"},
    {240, 95, blue, "*  facteur f2 dû au jeu diamétral"},
    {240, 105, blue, "*  facteur f3 dû à la rugosité"},
    {240, 125, blue, "Le facteur global fc est le produit de ces 3 facteurs"},
};
constexpr int noteProbeX = 580, noteProbeY = 38;
constexpr Area noteLeftArea{220, 65, 240, 130};
constexpr Area modulusArea{360, 30, 625, 56};

// One piece of a fixed drawing: a text in its colour, or a stroke path from
// (x, y) in that colour.
struct Piece {
  bool isStroke;
  int x, y, colour;
  const char* content;  // UTF-8 text or stroke path
};
constexpr Piece textPiece(int x, int y, int colour, const char* utf8) {
  return {false, x, y, colour, utf8};
}
constexpr Piece strokePiece(int x, int y, int colour, const char* path) {
  return {true, x, y, colour, path};
}

// The shrink-fit sheet: the pressure, the torque and the force, drawn in
// this order.
constexpr Piece shrinkFormulas[] = {
    textPiece(formulaX, headingY, darkGrey, "P = ────────────     ⌂' = ⌂ + 8 Ra"),
    textPiece(295, 248, darkGrey, "⌂"),  // its apex a pixel below the field's edge
    // The fraction (D²+d²)/(D²-d²) starts at x 283, inside the bracket drawn at 277.
    textPiece(265, 265, darkGrey, "d   (D²+d²)"),
    textPiece(265, 270, darkGrey, "─   ──────        P < Rpe"),
    textPiece(265, 280, darkGrey, "E   (D²-d²)"),
    textPiece(325, 270, darkGrey, "+1"),
    strokePiece(277, 280, darkGrey, "010,090,004,045,004,215,020,270,004,315"),
    strokePiece(340, 280, darkGrey, "010,090,004,135,004,315,020,270,004,215"),
    textPiece(formulaX, 295, darkGrey, "C = π P f d² L       A = π P f d L"),
};
constexpr int shrinkHalfY = 300;  // the "2" under the torque's π
// Right of the sheet, after the arrow: the brace of "Relations utiles" and the
// method, its fork ending at C and A.
constexpr Piece shrinkMethod[] = {
    strokePiece(455, 255, darkGrey, "003,315,050,270,003,215"),
    textPiece(465, 265, blue, "Relations"),
    textPiece(465, 285, blue, " utiles"),
    textPiece(465, 305, blue, "(⌂ en mm)"),
    textPiece(410, 200, lightMagenta, "Méthode utilisée :"),
    textPiece(570, 210, lightMagenta, "C"),
    textPiece(420, 220, lightMagenta, "⌂'= S mini -> ⌂ -> P "),
    textPiece(570, 227, lightMagenta, "A"),
    strokePiece(540, 225, lightMagenta, "010,000,010,040,005,000,005,180,010,220,010,320,005,000"),
    textPiece(420, 355, lightMagenta, "P maxi = Rpe -> ⌂ maxi -> ⌂' maxi"),
};

void draw(const Piece& piece) {
  if (piece.isStroke) {
    setColor(piece.colour);
    stroke(piece.x, piece.y, piece.content);
  } else {
    text(piece.x, piece.y, piece.colour, piece.content);
  }
}

void fill(int x, int y, int colour) {
  paintRegion(x, y, colour, darkGrey, 1);
}

// The x just after a text written at x: the pieces of a formula in two colours
// follow each other whatever their widths.
int after(int x, std::string_view utf8) {
  return x + textWidth(toCp437(utf8));
}

// The "2" under the π of "C = π ..." written at (formulaX, y - 5): its fraction bar
// at y from one pixel before the π, the "2" one pixel after it.
void halfOfPi(int y, int colour) {
  const int piX = after(formulaX, "C = ");
  text(piX - 1, y, colour, "─ ");
  text(piX + 1, y + 8, colour, "2");
}

// The red axial-force arrow and its dark grey "A", right of the sheets.
void axialForceArrow() {
  setColor(red);
  stroke(arrowX, arrowY, "020,000,005,190,005,010,005,170");
  stroke(arrowX, arrowY, "020,000");
  stroke(arrowX, arrowY - 1, "020,000,005,200,005,020,005,160");
  stroke(arrowX, arrowY + 1, "020,000,005,200,005,020,005,160");
  text(arrowX, arrowY, darkGrey, "A");
}

// The interference sheet writes its pressure fraction in light red; any light
// red pixel on the fraction and its two terms tells that sheet is shown.
bool interferenceSheetShown() {
  for (int y = pressureFraction.y1; y <= pressureFraction.y2; ++y)
    for (int x = pressureFraction.x1; x <= pressureFraction.x2; ++x)
      if (getPixel(x, y) == lightRed) return true;
  return false;
}

void clearanceTexts() {
  text(formulaX, headingY, blue, "Cas d'un ajustement avec jeu");
  text(formulaX, forceY, blue, "A = π d l (τ fc) ");
  halfOfPi(halfY, blue);
  text(formulaX, torqueY, blue, "C = π d² L ( τ fc )");
  text(formulaX, noteY, lightMagenta, "fc :facteur de correction");
}

void interferenceTexts() {
  text(formulaX, headingY, blue, "Cas d'un ajustement avec serrage");
  text(formulaX, forceY, blue, "A = π d l (τ fc ");
  const int areaPlusX = after(formulaX, "A = π d l (τ fc ");
  text(areaPlusX, forceY, lightRed, "+ p µ");
  text(after(areaPlusX, "+ p µ "), forceY, blue, ")");
  text(withX, forceY, blue, "avec");
  text(pressureX, forceY, lightRed, "P = ────");
  text(fractionX, numeratorY, lightRed, "E ⌂");
  text(fractionX, denominatorY, lightRed, "2d");
  halfOfPi(halfY, blue);
  text(formulaX, torqueY, blue, "C = π d² L ( τ fc ");
  const int torquePlusX = after(formulaX, "C = π d² L ( τ fc ");
  text(torquePlusX, torqueY, lightRed, "+ p µ");
  text(after(torquePlusX, "+ p µ "), torqueY, blue, ")");
  text(formulaX, noteY, lightMagenta, "fc :facteur de correction  µ :Coef de frottement");
  text(hubNoteX, hubNoteY, lightMagenta, "D grand devant d");
}

}  // namespace

// The shaft in its hub around row jointY (the press-fit picture), with the
// torque's two arrows, the length L under the hub and the leaders of d and D.
void jointPicture() {
  setColor(darkGrey);
  drawPressFitOutline(jointY);
  drawHubEnd(jointY);
  for (const TorqueArrow& a : torqueArrows) {
    setColor(darkGrey);
    ellipse(a.arcX, jointY, torqueArcFrom, torqueArcTo, a.radiusX, a.halfHeight);
    ellipse(a.arcX + arcGap, jointY, torqueArcFrom, torqueArcTo, a.radiusX, a.halfHeight);
    line(a.endX, a.endY, a.endX + arcGap, a.endY);
    stroke(a.headX, a.headY, a.head);
    fill(a.headX + 1, a.headY - 1, lightRed);
  }
  text(torqueTextX, torqueTextY, darkGrey, "C");
  line(hubFrontX, lengthLeftTop, hubFrontX, lengthY);
  line(hubBackX, lengthRightTop, hubBackX, lengthY);
  stroke(hubFrontX, lengthY, "003,045,003,215,003,315,003,135,020,000,003,215,003,045,003,135");
  text(lengthTextX, lengthTextY, darkGrey, "L");
  for (const Leader& l : diameterLeaders) {
    stroke(l.x, l.y, "004,090,004,270,004,158,004,338,010,135,010,180");
    text(l.textX, l.textY, darkGrey, l.name);
  }
  setColor(darkGrey);
}

void shrinkFitSheet() {
  setColor(darkGrey);
  drawField(sheetX, sheetY, sheetW, sheetH);
  for (const Piece& piece : shrinkFormulas) draw(piece);
  halfOfPi(shrinkHalfY, darkGrey);
  axialForceArrow();
  for (const Piece& piece : shrinkMethod) draw(piece);
  setColor(darkGrey);
}

void adhesiveSheet(int clearance) {
  setColor(darkGrey);
  if (getPixel(formulaX, headingY) == lightGrey) {
    drawField(sheetX, sheetY, sheetW, sheetH);
    clearanceTexts();
  }
  if (clearance >= 0) {
    if (interferenceSheetShown()) drawField(sheetX, sheetY, sheetW, sheetH);
    clearanceTexts();
  } else {
    if (!interferenceSheetShown()) drawField(sheetX, sheetY, sheetW, sheetH);
    interferenceTexts();
  }
  text(formulaX, noteY, lightMagenta, "fc :facteur de correction");
  axialForceArrow();
  setColor(darkGrey);
}

void modulusFrictionPanel(int fHundredths, int eThousands) {
  // The panel and the pressure field are shown.
  if (getPixel(pressureProbeX, pressureProbeY) == yellow) return;
  fillBar(noteArea, lightGrey);
  kit::frame(frictionFrame);
  kit::writeLabels(modulusLabels);
  kit::field(modulusField);
  text(modulusTextX, modulusTextY, darkGrey, modulusText(eThousands));
  putImage(spinX, modulusSpinY, spinButtonImage());
  kit::writeLabels(frictionLabels);
  kit::field(frictionField);
  putImage(spinX, frictionSpinY, spinButtonImage());
  text(frictionTextX, frictionTextY, darkGrey, frictionText(fHundredths));
  setColor(darkGrey);
}

void factorsNoteBody() {
  kit::frame(noteFrame);
  kit::writeLabels(noteLabels);
  setColor(darkGrey);
}

void factorsNote() {
  if (getPixel(noteProbeX, noteProbeY) != white) return;  // the note is already there
  fillBar(noteLeftArea, lightGrey);
  fillBar(modulusArea, lightGrey);
  fillBar(noteArea, lightGrey);
  factorsNoteBody();
}

}  // namespace fw
