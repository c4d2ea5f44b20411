// The clearance chart's plot: the maximum, mean and minimum clearance of the
// selected pair as staircases over the nominal sizes 1 to chartMax mm.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/graphics.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "tolerances/database.h"
#include "verification/screen_kit.h"
#include "verification/verification.h"
#include "widgets/widgets.h"

namespace fw {

using kit::fillBar;
using kit::stroke;

namespace {

// ---- Layout (pixels) ----------------------------------------------------

constexpr int originX = 60;         // size 0; sizes run right at pixelsPerMm
constexpr int axisFootY = 300;      // the value axis from here up
constexpr int zeroLineX = 20;       // the zero line's left end, at the scale's z
constexpr int sizeLetterX = 575;    // "d" at the zero line's right end
constexpr int valueMarkX = 35;      // the value marks' numbers
constexpr int unitX = 12;           // "Valeurs en µ", upwards,
constexpr int unitDy = 110;         // this far above the zero line
constexpr int unitMinY = 40;        // and only below this row
constexpr int sizeMarkDx = -10;     // a size mark's number before its tick
constexpr int labelDx = 3;          // a jump's value: its backing past the jump
constexpr int labelTextDx = 5;      // and its text
constexpr int nameBackingDx = -30;  // the names at the right end, before size chartMax
constexpr int nameDx = -25;
constexpr int textRowDy = 5;                     // a text's row below the line it stands for
constexpr kit::Area plotArea{10, 30, 590, 300};  // painted over before a plot
// The pair's names in a yellow box over the plot's top left corner.
constexpr kit::Area pairBacking{77, 37, 165, 65};
constexpr kit::Area pairInside{83, 43, 159, 59};
constexpr kit::Box pairFrame{80, 40, 80, 20};
constexpr int pairTextY = 45;

constexpr int curveCount = 3;  // minimum, mean, maximum
constexpr std::array<int, curveCount> curveColours = {darkGrey, lightRed, darkGrey};
constexpr std::array<int, curveCount> labelColours = {lightCyan, lightGreen, lightGrey};

std::array<double, curveCount> fitAt(int sizeMm) {
  db.nominalSize = sizeMm;
  computeFitValues();
  return {db.fit.minClearance, db.fit.meanClearance, db.fit.maxClearance};
}

// Pixels between |a| and |b| on the value scale, as the labels and names test it.
int gapPixels(double a, double b, const PlotScale& scale) {
  return roundHalfAway(std::fabs(std::fabs(a) - std::fabs(b)) * scale.s);
}

// Whether the label (at a jump) of curve c is written.
bool labelWanted(int c, const std::array<double, curveCount>& v, const PlotScale& scale) {
  if (c == 0) return gapPixels(v[0], v[1], scale) > 10;
  if (c == 1) return gapPixels(v[2], v[1], scale) > 10;
  return true;
}

// Whether the name (at the right end) of curve c is written.
bool nameWanted(int c, const std::array<double, curveCount>& v, const PlotScale& scale) {
  if (c == 1) return gapPixels(v[0], v[1], scale) > 10;
  if (c == 2) return gapPixels(v[2], v[1], scale) > 10;
  return true;
}

// A rectangle of pixels, corners inclusive; an empty one has x2 < x1.
struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};
bool overlaps(const Box& a, const Box& b) {
  return a.x1 <= a.x2 && b.x1 <= b.x2 && a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 &&
         b.y1 <= a.y2;
}

struct CurveName {
  int colour, fill;
  const char* clearance;     // for a value >= 0
  const char* interference;  // for a value < 0
};
constexpr std::array<CurveName, curveCount> curveNames = {{
    {darkGrey, lightGrey, "jeu mini", "serrage Maxi"},
    {lightRed, lightCyan, "jeu moyen", "serrage moyen"},
    {darkGrey, lightGreen, "jeu Maxi", "serrage mini"},
}};

void drawAxes(const PlotScale& scale) {
  setColor(darkGrey);
  stroke(zeroLineX, scale.z, "555,000,005,225,005,045,005,135");
  stroke(originX, axisFootY, "260,090,005,225,005,045,005,315");
}

}  // namespace

void plotFitValues() {
  hidePointer();
  fillBar(plotArea, lightGrey);
  kit::drawSizeSelector();

  loadSelectedDeviations();
  const int sizeMax = chart.chartMax;
  const int f = pixelsPerMm(sizeMax);

  // Extremes, one millimetre past the end so that a range starting there counts.
  std::array<double, curveCount> v = fitAt(1);
  double minV = v[0], maxV = v[2];
  for (int size = 2; size <= sizeMax + 1; ++size) {
    v = fitAt(size);
    minV = std::min(minV, v[0]);
    maxV = std::max(maxV, v[2]);
  }
  const PlotScale scale = plotScaleOf(minV, maxV);
  auto yOf = [&](double value) { return plotY(scale, value); };

  setColor(darkGrey);
  outTextXY(sizeLetterX, scale.z + textRowDy, "d");
  drawAxes(scale);

  for (int mark : valueMarks(scale, maxV)) {
    const int y = yOf(mark);
    line(originX - 1, y, originX + 1, y);
    outTextXY(valueMarkX, y - textRowDy, formatReal(mark));
  }

  // Staircases and the bands strictly between them.
  std::array<int, curveCount> previous{};
  v = fitAt(1);
  for (int c = 0; c < curveCount; ++c) previous[c] = yOf(v[c]);
  for (int p = 1; p <= sizeMax; ++p) {
    v = fitAt(p);
    const int x0 = (p - 1) * f + originX, x1 = p * f + originX;
    std::array<int, curveCount> y{};
    for (int c = 0; c < curveCount; ++c) {
      y[c] = yOf(v[c]);
      setColor(curveColours[c]);
      if (y[c] != previous[c]) {
        line(x0, y[c], x0, previous[c]);
        previous[c] = y[c];
      }
      line(x0, y[c], x1, y[c]);
    }
    if (y[0] - 1 >= y[1] + 1) fillBar(x0, y[0] - 1, x1, y[1] + 1, lightCyan);
    if (y[1] - 1 >= y[2] + 1) fillBar(x0, y[1] - 1, x1, y[2] + 1, lightGreen);
  }

  drawAxes(scale);
  if (scale.z - unitDy > unitMinY) {
    setTextStyle(smallFont, verticalDir, 0);
    outTextXY(unitX, scale.z - unitDy, toCp437("Valeurs en µ"));
    setTextStyle(smallFont, horizontalDir, 0);
  }

  // Size marks: numbered every 50 mm, or every 10 mm up to 120 mm.
  setColor(darkGrey);
  for (int t = 1; t <= roundHalfAway(sizeMax / 10.0); ++t) {
    const int x = 10 * t * f + originX;
    line(x, scale.z - 1, x, scale.z + 1);
    if ((10 * t) % 50 == 0 || f > 3) {
      outTextXY(x + sizeMarkDx, scale.z + textRowDy, formatReal(10 * t));
      line(x, scale.z - 1, x, scale.z + 4);
    }
  }

  // Values at the jumps, then the names at the right end. A value whose box
  // would reach into the box of a name is left out: the name, drawn last,
  // would cover it.
  const std::array<double, curveCount> atEnd = fitAt(sizeMax);
  std::array<Box, curveCount> nameBoxes{};
  for (int c = 0; c < curveCount; ++c) {
    if (!nameWanted(c, atEnd, scale)) continue;
    const int y = yOf(atEnd[c]);
    const char* shown = atEnd[c] >= 0 ? curveNames[c].clearance : curveNames[c].interference;
    nameBoxes[c] = {sizeMax * f + nameBackingDx, y + 1, sizeMax * f + nameDx + textWidth(shown),
                    y + 12};
  }
  const auto hidesName = [&](const Box& label) {
    return std::any_of(nameBoxes.begin(), nameBoxes.end(),
                       [&](const Box& name) { return overlaps(label, name); });
  };
  v = fitAt(1);
  for (int c = 0; c < curveCount; ++c) previous[c] = yOf(v[c]);
  bool labelling = false;
  for (int p = 1; p <= sizeMax; ++p) {
    v = fitAt(p);
    if (p >= firstLabelledMm(sizeMax)) labelling = true;
    const int x0 = (p - 1) * f + originX;
    for (int c = 0; c < curveCount; ++c) {
      const int y = yOf(v[c]);
      if (y == previous[c]) continue;
      setColor(curveColours[c]);
      line(x0, y, x0, previous[c]);
      previous[c] = y;
      const std::string label = formatReal(v[c]);
      const int x = p * f + originX;
      const Box labelBox{x + labelDx, y - 11, x + labelTextDx + textWidth(label), y - 2};
      if (labelling && labelWanted(c, v, scale) && !hidesName(labelBox)) {
        fillBar(x + labelDx, y - 10, x + labelTextDx + textWidth(label), y - 2, labelColours[c]);
        setColor(curveColours[c]);
        outTextXY(x + labelTextDx, y - 12, label);
      }
    }
    if (p == sizeMax) {
      const int right = sizeMax * f;
      setFillStyle(1, lightGrey);
      setColor(darkGrey);
      line(right + originX, previous[0], right + originX, previous[2]);
      for (int c = 0; c < curveCount; ++c) {
        if (!nameWanted(c, v, scale)) continue;
        const CurveName& name = curveNames[c];
        const bool clearance = v[c] >= 0;
        const char* shown = clearance ? name.clearance : name.interference;
        // The background reaches from 5 pixels before the name to its right end.
        fillBar(right + nameBackingDx, previous[c] + 2, right + nameDx + textWidth(shown),
                previous[c] + 12, name.fill);
        setColor(name.colour);
        outTextXY(right + nameDx, previous[c], shown);
      }
    }
  }

  // The pair's names in the yellow box.
  fillBar(pairBacking, lightGrey);
  fillBar(pairInside, yellow);
  const std::string pair = db.selectedBore + " " + db.selectedShaft;
  kit::frame(pairFrame);
  setColor(darkGrey);
  outTextXY(pairFrame.x + roundHalfAway((pairFrame.w - textWidth(pair)) / 2.0), pairTextY, pair);
}

}  // namespace fw
