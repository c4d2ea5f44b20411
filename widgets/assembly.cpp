// The small perspective picture of a shaft pressed in a hub, shared by the
// fit diagram and the adhesive joint's sheet.
#include "platform/graphics.h"
#include "widgets/widgets.h"

namespace fw {

void drawPressFitOutline(int centreY) {
  const int c = centreY;
  ellipse(560, c, 0, 360, 12, 25);
  line(560, c - 25, 580, c - 25);
  line(560, c + 25, 580, c + 25);
  ellipse(580, c, 270, 90, 12, 25);
  ellipse(580, c, 228, 134, 18, 35);
  line(580, c - 35, 600, c - 35);
  line(580, c + 35, 600, c + 35);
  ellipse(600, c, 270, 90, 18, 35);
}

void drawHubEnd(int centreY) {
  const int c = centreY;
  ellipse(613, c, 270, 90, 12, 25);
  line(560, c - 2, 560, c + 2);
  line(558, c - 2, 562, c + 2);
  paintRegion(555, c, lightCyan, darkGrey, 1);
  paintRegion(590, c, lightGreen, darkGrey, 1);
  paintRegion(623, c, lightGreen, darkGrey, 1);
  paintRegion(600, c, lightMagenta, darkGrey, 1);
  paintRegion(595, c, lightCyan, darkGrey, 1);
}

}  // namespace fw
