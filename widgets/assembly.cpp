// The small perspective picture of a shaft pressed in a hub, shared by the
// fit diagram and the adhesive joint's sheet.
#include "platform/graphics.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

// The picture's layout: x of each part, pixels; half-heights from the centre row.
constexpr int shaftEndX = 560;  // the shaft's visible end face
constexpr int hubFrontX = 580;  // the hub's front face, where the shaft enters
constexpr int hubBackX = 600;   // the hub's far end
constexpr int farEndX = 613;    // the arc drawHubEnd adds at the far end
constexpr int shaftRadiusX = 12, shaftHalfHeight = 25;
constexpr int hubRadiusX = 18, hubHalfHeight = 35;
constexpr int axisMarkHalf = 2;  // the small cross on the shaft's end face
// Fill seeds of the coloured faces, and their colours.
struct Seed {
  int x;
  int colour;
};
constexpr Seed faceSeeds[] = {
    {555, lightCyan}, {590, lightGreen}, {623, lightGreen}, {600, lightMagenta}, {595, lightCyan},
};

}  // namespace

void drawPressFitOutline(int centreY) {
  const int c = centreY;
  ellipse(shaftEndX, c, 0, 360, shaftRadiusX, shaftHalfHeight);
  line(shaftEndX, c - shaftHalfHeight, hubFrontX, c - shaftHalfHeight);
  line(shaftEndX, c + shaftHalfHeight, hubFrontX, c + shaftHalfHeight);
  ellipse(hubFrontX, c, 270, 90, shaftRadiusX, shaftHalfHeight);
  ellipse(hubFrontX, c, 228, 134, hubRadiusX, hubHalfHeight);
  line(hubFrontX, c - hubHalfHeight, hubBackX, c - hubHalfHeight);
  line(hubFrontX, c + hubHalfHeight, hubBackX, c + hubHalfHeight);
  ellipse(hubBackX, c, 270, 90, hubRadiusX, hubHalfHeight);
}

void drawHubEnd(int centreY) {
  const int c = centreY;
  ellipse(farEndX, c, 270, 90, shaftRadiusX, shaftHalfHeight);
  line(shaftEndX, c - axisMarkHalf, shaftEndX, c + axisMarkHalf);
  line(shaftEndX - axisMarkHalf, c - axisMarkHalf, shaftEndX + axisMarkHalf, c + axisMarkHalf);
  for (const Seed& seed : faceSeeds) paintRegion(seed.x, c, seed.colour, darkGrey, 1);
}

}  // namespace fw
