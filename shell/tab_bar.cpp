// The tab bar: the row of tabs and, joined to the selected one, the raised
// workspace panel. Every shape is outlined in dark grey, its regions are
// flood-filled from seed points, and the bevel lines that bounded the fills are
// then redrawn in their final colours.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/pointer.h"
#include "shell/shell.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

struct Point {
  int x, y;
};

constexpr int tabCount = 5;  // selectable tabs; a sixth holds the clock and close button

int tabLeft(int k) {
  return 7 + 104 * (k - 1);
}
int tabRight(int k) {
  return tabLeft(k) + 104;
}

struct Label {
  int x;
  std::string_view text;
};
constexpr std::array<Label, 4> labels = {{
    {35, "CALCULER"},
    {133, "CHERCHER"},
    {248, "EDITER"},
    {343, "VERIFIER"},
}};
constexpr int labelY = 11;

constexpr std::array<Point, tabCount> samplePoints = {
    {{90, 21}, {200, 21}, {300, 21}, {400, 21}, {500, 21}}};

constexpr std::string_view twoTabOutlines =
    "017,090,003,045,100,000,003,315,017,270,017,090,003,045,100,000,003,315,017,270";
constexpr std::string_view rightBevelLine = "003,315,018,270,003,045";
constexpr std::string_view innerBottomBevel = "003,045,620,000";

// Per workspace bottom Bt: outline from (7, 24), inner right bevel from (631, Bt).
struct Workspace {
  int bottom;
  std::string_view outline;
  std::string_view innerRight;
};
constexpr Workspace workspace224{224, "200,270,624,000,200,090", "003,135,196,090,003,045"};
constexpr Workspace workspace379{379, "355,270,624,000,200,090", "003,135,351,090,003,045"};
constexpr Workspace workspace472{472, "448,270,624,000,300,090", "003,135,442,090,003,045"};

// Per selected tab.
struct Selection {
  std::string_view innerLeftTop;  // inner left and top bevel
  Point innerLeftTopStart;
  const Workspace* space;
  std::array<int, 4> topEdge;    // y 25 in dark grey: x1..x2 and x3..x4 (x1 > x2: none)
  int innerTopFrom, innerTopTo;  // y 27
  Point topStripSeed;
};
const std::array<Selection, tabCount> selections = {{
    {"212,090,003,045,096,000", {9, 222}, &workspace224, {1, 0, 111, 631}, 109, 629, {200, 26}},
    {"350,090,104,000,017,090,003,045,097,000",
     {9, 377},
     &workspace379,
     {8, 110, 215, 631},
     214,
     629,
     {300, 26}},
    {"350,090,208,000,017,090,003,045,096,000",
     {9, 377},
     &workspace379,
     {8, 214, 319, 631},
     318,
     629,
     {400, 26}},
    {"195,090,312,000,017,090,003,045,096,000",
     {9, 222},
     &workspace224,
     {8, 319, 422, 631},
     421,
     629,
     {500, 26}},
    {"195,090,416,000,017,090,003,045,096,000",
     {9, 222},
     &workspace224,
     {8, 422, 525, 631},
     524,
     629,
     {600, 26}},
}};

void path(int x, int y, std::string_view steps) {
  moveTo(x, y);
  drawStrokePath(steps);
}

void fillBar(int x1, int y1, int x2, int y2, int colour) {
  setFillStyle(1, colour);
  bar(x1, y1, x2, y2);
}

void drawLabels(int colour) {
  setColor(colour);
  for (const Label& label : labels) outTextXY(label.x, labelY, label.text);
}

// Fills tab k from its sample point; its label is whitened first so that the
// letters' strokes do not stop the fill, and drawn again afterwards.
void fillTab(int k, int colour) {
  const Point seed = samplePoints[static_cast<std::size_t>(k - 1)];
  if (k <= static_cast<int>(labels.size())) {
    const Label& label = labels[static_cast<std::size_t>(k - 1)];
    setColor(white);
    outTextXY(label.x, labelY, label.text);
    paintRegion(seed.x, seed.y, colour, darkGrey, 1);
    setColor(darkGrey);
    outTextXY(label.x, labelY, label.text);
  } else {
    paintRegion(seed.x, seed.y, colour, darkGrey, 1);
  }
}

// Fills the region around (x, y) bounded by borderColour, as floodFill does,
// but never beyond the rectangle (x1, y1)-(x2, y2). Below the workspace the
// bevel corners, drawn over the outline in their own colours, open the region
// onto the rest of the screen; the clearing must stay in the old panel.
void fillWithin(int x, int y, int colour, int borderColour, int x1, int y1, int x2, int y2) {
  auto inside = [&](int px, int py) { return px >= x1 && px <= x2 && py >= y1 && py <= y2; };
  const int width = x2 - x1 + 1;
  std::vector<bool> seen(static_cast<std::size_t>(width * (y2 - y1 + 1)), false);
  std::vector<std::pair<int, int>> pending{{x, y}};
  while (!pending.empty()) {
    const auto [px, py] = pending.back();
    pending.pop_back();
    if (!inside(px, py)) continue;
    const std::size_t index = static_cast<std::size_t>((py - y1) * width + (px - x1));
    if (seen[index] || getPixel(px, py) == borderColour) continue;
    seen[index] = true;
    putPixel(px, py, colour);
    pending.insert(pending.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
  }
}

void drawWorkspaceBevels(const Workspace& space) {
  path(631, space.bottom, space.innerRight);
  path(7, space.bottom, innerBottomBevel);
}

// The panel is a frame: texts written in it keep one pixel of the panel's
// colour from its bevels.
void reportWorkspace(const Workspace& space) {
  backend().boundaryDrawn({7, 24, 631, space.bottom}, {11, 29, 627, space.bottom - 4});
}

void drawTabs(int k) {
  const Selection& sel = selections[static_cast<std::size_t>(k - 1)];
  const Workspace& space = *sel.space;
  const int bt = space.bottom;

  setTextStyle(smallFont, horizontalDir, 4);
  drawLabels(darkGrey);

  // No trace of the previous selection may stay.
  setColor(white);
  for (int j = 1; j <= tabCount; ++j) {
    if (j == k) continue;
    path(tabRight(j) - 4, 7, rightBevelLine);
    const Selection& other = selections[static_cast<std::size_t>(j - 1)];
    path(other.innerLeftTopStart.x, other.innerLeftTopStart.y, other.innerLeftTop);
  }

  // Open the bottom of the selected tab into the panel.
  setColor(lightGrey);
  for (int y : {25, 27, 26}) line(tabLeft(k) + 1, y, tabRight(k) - 1, y);

  setColor(darkGrey);
  moveTo(7, 25);
  for (int i = 0; i < 3; ++i) drawStrokePath(twoTabOutlines);
  path(7, 24, space.outline);
  drawWorkspaceBevels(space);
  path(tabRight(k) - 4, 7, rightBevelLine);
  if (sel.topEdge[0] <= sel.topEdge[1]) line(sel.topEdge[0], 25, sel.topEdge[1], 25);
  line(sel.topEdge[2], 25, sel.topEdge[3], 25);
  line(sel.innerTopFrom, 27, sel.innerTopTo, 27);
  path(sel.innerLeftTopStart.x, sel.innerLeftTopStart.y, sel.innerLeftTop);

  paintRegion(8, 110, white, darkGrey, 1);
  paintRegion(sel.topStripSeed.x, sel.topStripSeed.y, white, darkGrey, 1);

  fillTab(k, lightGrey);

  if (bt == 224)
    fillBar(10, 28, 627, 221, lightGrey);
  else
    fillBar(10, 30, 628, 376, lightGrey);

  paintRegion(630, 200, cyan, darkGrey, 1);
  if (bt == 379) paintRegion(630, 280, cyan, darkGrey, 1);
  paintRegion(tabRight(k) - 1, 15, cyan, darkGrey, 1);
  paintRegion(200, bt - 1, cyan, darkGrey, 1);

  setColor(cyan);
  drawWorkspaceBevels(space);
  path(tabRight(k) - 4, 7, rightBevelLine);
  setColor(white);
  line(sel.innerTopFrom, 27, sel.innerTopTo, 27);
  path(sel.innerLeftTopStart.x, sel.innerLeftTopStart.y, sel.innerLeftTop);

  for (int j = 1; j <= tabCount; ++j) {
    if (j == k) continue;
    const Point p = samplePoints[static_cast<std::size_t>(j - 1)];
    if (getPixel(p.x, p.y) == lightGrey) fillTab(j, white);
  }

  if (bt == 224) {
    // Clear what a taller workspace left below this one.
    fillWithin(350, 280, white, darkGrey, 8, 225, 630, 378);
    setColor(white);
    line(7, 225, 7, 379);
    line(7, 379, 631, 379);
    line(631, 379, 631, 225);
  }
}

// Types 31 and 32: the VERIFIER panel made taller; the tabs are not touched.
void extendWorkspace(const Workspace& space) {
  const int bt = space.bottom;
  fillBar(10, 30, 628, bt == 379 ? 376 : 472, lightGrey);
  setColor(lightGrey);
  for (int y : {224, 223, 222}) line(7, y, 631, y);
  setColor(darkGrey);
  path(7, 24, space.outline);
  drawWorkspaceBevels(space);
  setColor(cyan);
  line(630, 100, 630, bt - 2);
  paintRegion(630, 200, cyan, darkGrey, 1);
  paintRegion(200, bt - 1, cyan, darkGrey, 1);
  drawWorkspaceBevels(space);
}

}  // namespace

void drawTabBar(int type) {
  hidePointer();
  if (type >= 1 && type <= tabCount)
    drawTabs(type);
  else if (type == keyboardEntryScreen)
    extendWorkspace(workspace379);
  else if (type == 32)
    extendWorkspace(workspace472);
  if (type >= 1 && type <= tabCount)
    reportWorkspace(*selections[static_cast<std::size_t>(type - 1)].space);
  else if (type == keyboardEntryScreen)
    reportWorkspace(workspace379);
  else if (type == 32)
    reportWorkspace(workspace472);
  setColor(darkGrey);
  showPointer();
}

}  // namespace fw
