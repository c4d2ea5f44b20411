// Sunken value fields (drawn and erased), grooved frames and region fill.
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/pointer.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

void polyline(int colour, int x0, int y0, int x1, int y1) {
  setColor(colour);
  moveTo(x0, y0);
  lineTo(x1, y1);
}

void polyline(int colour, int x0, int y0, int x1, int y1, int x2, int y2) {
  polyline(colour, x0, y0, x1, y1);
  lineTo(x2, y2);
}

// The dark two-pixel edge at top and left shared by fields and frames.
void darkTopLeft(int x, int y, int r, int b) {
  polyline(cyan, x, y, r + 2, y);
  polyline(cyan, x + 1, y + 1, r + 1, y + 1);
  polyline(cyan, x, y, x, b + 2);
  polyline(cyan, x + 1, y + 1, x + 1, b + 1);
}

}  // namespace

void drawField(int x, int y, int w, int h) {
  const int r = x + w;
  const int b = y + h;
  polyline(darkGrey, x, y + 2, r, y + 2, r, b);
  darkTopLeft(x, y, r, b);
  polyline(lightGrey, x + 1, b + 1, r + 1, b + 1, r + 1, y + 1);
  polyline(white, x, b + 2, r + 2, b + 2, r + 2, y);
  setFillStyle(1, white);
  bar(x + 3, y + 3, r - 1, b);
  // Texts written in the field keep a pixel of its white inside from its edges.
  backend().boundaryDrawn({x, y, r + 2, b + 2}, {x + 4, y + 4, r - 2, b - 1});
  setColor(darkGrey);
}

void eraseField(int x, int y, int w, int h) {
  setFillStyle(1, lightGrey);
  bar(x - 2, y - 2, x + w + 2, y + h + 2);
  setColor(darkGrey);
}

void drawFrame(int x, int y, int w, int h) {
  const int r = x + w;
  const int b = y + h;
  darkTopLeft(x, y, r, b);
  polyline(white, x + 1, b + 1, r + 1, b + 1, r + 1, y + 1);
  polyline(white, x, b + 2, r + 2, b + 2, r + 2, y);
  setColor(darkGrey);
  // Texts written in the frame keep a pixel clear of its two-pixel edges.
  backend().boundaryDrawn({x, y, r + 2, b + 2}, {x + 3, y + 3, r - 1, b - 1});
}

void paintRegion(int x, int y, int fillColour, int borderColour, int mode) {
  if (mode != 1) {
    fillColour = white;
    borderColour = darkGrey;
  }
  const bool wasShown = pointerLayer.pointerVisible;
  if (wasShown) hidePointer();
  setFillStyle(1, fillColour);
  // A start on the border itself would fill outside the shape: leave it alone.
  if (getPixel(x, y) != borderColour) floodFill(x, y, borderColour);
  if (wasShown) showPointer();
}

}  // namespace fw
