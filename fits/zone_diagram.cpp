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

using fitsdetail::fillArea;

void clearDiagramArea() {
  setColor(darkGrey);
  fillArea(431, 40, 560, 124, lightGrey);
  fillArea(431, 126, 560, 220, lightGrey);
  fillArea(390, 124, 410, 126, lightGrey);
  fillArea(390, 40, 429, 124, lightGrey);
  fillArea(390, 126, 429, 220, lightGrey);
  fillArea(520, 124, 560, 126, lightGrey);
}

void drawAxes() {
  setColor(darkGrey);
  line(410, 125, 520, 125);
  line(430, 50, 430, 200);
}

void drawClearanceSketch() {
  ellipse(560, 150, 0, 360, 12, 25);
  line(560, 125, 589, 125);
  line(560, 175, 580, 175);
  ellipse(580, 147, 270, 125, 13, 28);
  ellipse(580, 147, 233, 140, 18, 35);
  line(580, 112, 600, 112);
  line(580, 182, 600, 182);
  ellipse(600, 147, 270, 90, 18, 35);
  line(614, 125, 613, 125);
  line(610, 175, 613, 175);
}

// A deviation of the shaft zone at (525, y), in the current colour, on a
// backing of the panel colour where it reaches into the assembly sketch. The
// backing takes in the text's last column, its gap, so that a column of the
// panel's colour parts the last glyph from the sketch.
void shaftDeviationLabel(int y, const std::string& text) {
  const int colour = getColor();
  fillArea(525, y + 1, 525 + textWidth(text) - 1, y + 9, lightGrey);
  setColor(colour);
  outTextXY(525, y, text);
}

void drawSketchTail(bool clearance) {
  drawHubEnd(150);
  // The visible gap between shaft and bore.
  if (clearance) paintRegion(580, 123, cyan, darkGrey, 1);
}

}  // namespace

void drawToleranceZones() {
  clearDiagramArea();

  const double mean = db.fit.meanClearance;
  AssemblyPicture& kind = fitsState.assemblyPictureKind;
  if ((mean > 0 && kind == AssemblyPicture::interference) ||
      (mean <= 0 && kind == AssemblyPicture::clearance))
    kind = AssemblyPicture::none;
  if (kind == AssemblyPicture::none) fillArea(560, 50, 625, 220, lightGrey);

  drawAxes();

  // Without a pair (an empty position list) there is nothing to draw beyond
  // the axes.
  if (db.selectedBore.empty() || db.selectedShaft.empty()) {
    kind = AssemblyPicture::none;
    fillArea(560, 50, 625, 220, lightGrey);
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
  fillArea(430, 125 - g.pEI, 470, 125 - g.pES, lightMagenta);
  rectangle(430, 125 - g.pEI, 470, 125 - g.pES);

  fillArea(439, 111 - g.pES, 439 + textWidth(db.selectedBore), 121 - g.pES, lightGrey);
  outTextXY(440, 110 - g.pES, db.selectedBore);
  outTextXY(395, 120 - g.pEI, formatReal(lowerBore));
  outTextXY(395, g.boreHeight > 10 ? 120 - g.pES : 110 - g.pES, formatReal(upperBore));

  // Shaft zone.
  fillArea(475, 125 - g.pei, 515, 125 - g.pes, lightGreen);
  rectangle(475, 125 - g.pei, 515, 125 - g.pes);
  outTextXY(490, std::abs(g.pei) >= std::abs(g.pes) ? 140 - g.pei : 140 - g.pes, db.selectedShaft);

  // Assembly sketch.
  setColor(darkGrey);
  const bool clearance = mean > 0;
  kind = clearance ? AssemblyPicture::clearance : AssemblyPicture::interference;
  if (clearance)
    drawClearanceSketch();
  else
    drawPressFitOutline(150);
  drawSketchTail(clearance);

  // The shaft's deviations come last: a long one ("-1805") reaches into the
  // sketch, which must not cover it.
  setColor(blue);
  shaftDeviationLabel(120 - g.pei, formatReal(lowerShaft));
  shaftDeviationLabel(g.shaftHeight > 10 ? 120 - g.pes : 110 - g.pes, formatReal(upperShaft));
  setColor(darkGrey);
}

}  // namespace fw
