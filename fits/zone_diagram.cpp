// The tolerance-zone diagram: the zero line, the bore and shaft zones at one
// common scale with their names and deviations, and the assembly sketch.
#include <algorithm>
#include <cmath>
#include <string>

#include "fits/fits.h"
#include "fits/fits_common.h"
#include "platform/graphics.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw {

FitsState fitsState;

void resetAssemblyPicture() {
  fitsState.assemblyPictureKind = AssemblyPicture::none;
}

ZoneGeometry zoneGeometry(double upperBore, double lowerBore, double upperShaft,
                          double lowerShaft) {
  ZoneGeometry g;
  g.low = std::min({0.0, lowerBore, lowerShaft});
  g.high = std::max({0.0, upperBore, upperShaft});
  g.zoneScale = std::max(std::fabs(g.low), std::fabs(g.high));
  // All four deviations zero: no scale; the zones stay zero-height lines on
  // the zero line instead of dividing by zero.
  if (!(g.zoneScale > 0)) {
    g.zoneScale = 0;
    return g;
  }
  const auto pixels = [&](double microns) {
    // A deviation beyond the scale (a lower deviation above the upper one
    // with every other value near 0) stops past the diagram's edge instead
    // of overflowing the pixel offset.
    const double offset = std::clamp(30.0 * microns / g.zoneScale, -100.0, 100.0);
    return static_cast<int>(std::round(offset));  // halves away from zero
  };
  g.boreHeight = pixels(std::fabs(upperBore - lowerBore));
  g.shaftHeight = pixels(std::fabs(upperShaft - lowerShaft));
  g.pES = pixels(upperBore);
  g.pEI = pixels(lowerBore);
  g.pes = pixels(upperShaft);
  g.pei = pixels(lowerShaft);
  return g;
}

namespace {

using fitsdetail::Area;
using fitsdetail::fill;
using fitsdetail::fillArea;

// ---- Layout (pixels) ----------------------------------------------------

constexpr int zeroY = 125;  // the zero line; deviations are drawn up from it
constexpr int zeroX1 = 410;
constexpr int zeroX2 = 520;
constexpr int axisX = 430;  // the vertical axis
constexpr int axisY1 = 50;
constexpr int axisY2 = 200;
// The diagram's panel-colour backing, cleared before each drawing.
constexpr Area diagramAreas[] = {{431, 40, 560, 124}, {431, 126, 560, 220}, {390, 124, 410, 126},
                                 {390, 40, 429, 124}, {390, 126, 429, 220}, {520, 124, 560, 126}};
constexpr Area sketchArea{560, 50, 625, 220};  // the assembly sketch
constexpr int boreX1 = 430;                    // the bore zone
constexpr int boreX2 = 470;
constexpr int shaftX1 = 475;  // the shaft zone
constexpr int shaftX2 = 515;
constexpr int boreNameX = 440;
constexpr int boreDeviationX = 395;
constexpr int shaftNameX = 490;
constexpr int shaftDeviationX = 525;
constexpr int sketchCentreY = 150;  // the assembly sketch's row
// The clearance sketch: x of its parts, radii and half-heights from its rows.
constexpr int shaftEndX = 560;                  // the shaft's end face
constexpr int hubFrontX = 580;                  // the hub's front face
constexpr int hubBackX = 600;                   // its far end
constexpr int farEndX = 613;                    // the shaft's end beyond the hub
constexpr int shaftTopEndX = 589;               // the shaft's top edge, seen through the gap
constexpr int farTopX = 614, farBottomX = 610;  // the shaft's edges beyond the hub
constexpr int shaftRadiusX = 12, shaftHalfHeight = 25;
constexpr int boreRadiusX = 13, boreHalfHeight = 28;
constexpr int hubRadiusX = 18, hubHalfHeight = 35;
constexpr int hubDy = -3;
constexpr int gapX = 580;  // inside the gap of the clearance sketch
constexpr int gapY = 123;

void clearDiagramArea() {
  setColor(darkGrey);
  for (const Area& a : diagramAreas) fill(a, lightGrey);
}

void drawAxes() {
  setColor(darkGrey);
  line(zeroX1, zeroY, zeroX2, zeroY);
  line(axisX, axisY1, axisX, axisY2);
}

// The shaft in its bore with a gap: the press-fit picture's parts, the hub
// hubDy rows higher than the shaft so that the gap shows over it.
void drawClearanceSketch() {
  const int c = sketchCentreY;  // the shaft's row
  const int h = c + hubDy;      // the hub's
  ellipse(shaftEndX, c, 0, 360, shaftRadiusX, shaftHalfHeight);
  line(shaftEndX, c - shaftHalfHeight, shaftTopEndX, c - shaftHalfHeight);
  line(shaftEndX, c + shaftHalfHeight, hubFrontX, c + shaftHalfHeight);
  ellipse(hubFrontX, h, 270, 125, boreRadiusX, boreHalfHeight);
  ellipse(hubFrontX, h, 233, 140, hubRadiusX, hubHalfHeight);
  line(hubFrontX, h - hubHalfHeight, hubBackX, h - hubHalfHeight);
  line(hubFrontX, h + hubHalfHeight, hubBackX, h + hubHalfHeight);
  ellipse(hubBackX, h, 270, 90, hubRadiusX, hubHalfHeight);
  line(farTopX, c - shaftHalfHeight, farEndX, c - shaftHalfHeight);
  line(farBottomX, c + shaftHalfHeight, farEndX, c + shaftHalfHeight);
}

// A deviation of the shaft zone at (shaftDeviationX, y), in the current colour, on a
// backing of the panel colour where it reaches into the assembly sketch. The
// backing takes in the text's last column, its gap, so that a column of the
// panel's colour parts the last glyph from the sketch.
void shaftDeviationLabel(int y, const std::string& text) {
  const int colour = getColor();
  fillArea(shaftDeviationX, y + 1, shaftDeviationX + textWidth(text) - 1, y + 9, lightGrey);
  setColor(colour);
  outTextXY(shaftDeviationX, y, text);
}

void drawSketchTail(bool clearance) {
  drawHubEnd(sketchCentreY);
  // The visible gap between shaft and bore.
  if (clearance) paintRegion(gapX, gapY, cyan, darkGrey, 1);
}

}  // namespace

void drawToleranceZones() {
  clearDiagramArea();

  const double mean = db.fit.meanClearance;
  AssemblyPicture& kind = fitsState.assemblyPictureKind;
  if ((mean > 0 && kind == AssemblyPicture::interference) ||
      (mean <= 0 && kind == AssemblyPicture::clearance))
    kind = AssemblyPicture::none;
  if (kind == AssemblyPicture::none) fill(sketchArea, lightGrey);

  drawAxes();

  // Without a pair (an empty position list) there is nothing to draw beyond
  // the axes.
  if (db.selectedBore.empty() || db.selectedShaft.empty()) {
    kind = AssemblyPicture::none;
    fill(sketchArea, lightGrey);
    setColor(darkGrey);
    return;
  }

  // The deviations the fit values were computed from, at the nominal size.
  const double upperBore = db.fit.boreUpper;
  const double lowerBore = db.fit.boreLower;
  const double upperShaft = db.fit.shaftUpper;
  const double lowerShaft = db.fit.shaftLower;
  const ZoneGeometry g = zoneGeometry(upperBore, lowerBore, upperShaft, lowerShaft);

  // Bore zone.
  setColor(blue);
  fillArea(boreX1, zeroY - g.pEI, boreX2, zeroY - g.pES, lightMagenta);
  rectangle(boreX1, zeroY - g.pEI, boreX2, zeroY - g.pES);

  // The name stands on a backing of the panel colour over the zone's top.
  fillArea(boreNameX - 1, zeroY - 14 - g.pES, boreNameX - 1 + textWidth(db.selectedBore),
           zeroY - 4 - g.pES, lightGrey);
  outTextXY(boreNameX, zeroY - 15 - g.pES, db.selectedBore);
  outTextXY(boreDeviationX, zeroY - 5 - g.pEI, formatReal(lowerBore));
  outTextXY(boreDeviationX, g.boreHeight > 10 ? zeroY - 5 - g.pES : zeroY - 15 - g.pES,
            formatReal(upperBore));

  // Shaft zone.
  fillArea(shaftX1, zeroY - g.pei, shaftX2, zeroY - g.pes, lightGreen);
  rectangle(shaftX1, zeroY - g.pei, shaftX2, zeroY - g.pes);
  outTextXY(shaftNameX,
            std::abs(g.pei) >= std::abs(g.pes) ? zeroY + 15 - g.pei : zeroY + 15 - g.pes,
            db.selectedShaft);

  // Assembly sketch.
  setColor(darkGrey);
  const bool clearance = mean > 0;
  kind = clearance ? AssemblyPicture::clearance : AssemblyPicture::interference;
  if (clearance)
    drawClearanceSketch();
  else
    drawPressFitOutline(sketchCentreY);
  drawSketchTail(clearance);

  // The shaft's deviations come last: a long one ("-1805") reaches into the
  // sketch, which must not cover it.
  setColor(blue);
  shaftDeviationLabel(zeroY - 5 - g.pei, formatReal(lowerShaft));
  shaftDeviationLabel(g.shaftHeight > 10 ? zeroY - 5 - g.pes : zeroY - 15 - g.pes,
                      formatReal(upperShaft));
  setColor(darkGrey);
}

}  // namespace fw
