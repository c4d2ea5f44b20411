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

struct Box {
  int left, top, right, bottom;
};

constexpr int tabCount = 5;  // selectable tabs; a sixth holds the clock and close button

// The bar's layout, pixels. The tabs stand side by side from barLeft, the
// panel below them spans barLeft..panelRight from panelTop down to a
// workspace's bottom (224, 379 or 472).
constexpr int barLeft = 7;
constexpr int tabPitch = 104;
constexpr int tabTop = 7;
constexpr int panelTop = 24;
constexpr int panelRight = 631;
constexpr int outlineY = 25;              // the tabs' outlines start here, at barLeft
constexpr int topEdgeY = 25;              // the panel's top edge beside the selected tab
constexpr int innerTopY = 27;             // the panel's inner top bevel
constexpr int openRows[] = {25, 27, 26};  // rows opened under the selected tab
constexpr Point leftStripSeed{8, 110};    // the white strip left of the panel
constexpr int shadowSeedX = 630;          // the panel's right shadow
constexpr int shadowSeedY = 200, tallShadowSeedY = 280;
constexpr int tabShadowSeedY = 15;          // the selected tab's right shadow, one pixel inside
constexpr int bottomShadowSeedX = 200;      // the panel's bottom shadow, one row above the bottom
constexpr Box shortFace{10, 28, 627, 221};  // the light grey face of the 224 panel
constexpr Box tallFace{10, 30, 628, 376};   // ... of the 379 panel
constexpr int extendedFaceBottom = 472;     // ... of the 472 panel, from tallFace's corner
// What a taller panel left below the 224 one: cleared within clearBelow from
// clearBelowSeed, then its outline whitened.
constexpr Box clearBelow{8, 225, 630, 378};
constexpr Point clearBelowSeed{350, 280};
constexpr Box tallOutline{7, 225, 631, 379};
constexpr int mergedRows[] = {224, 223, 222};  // the 224 panel's bottom, merged into a taller one
constexpr int extendShadowTop = 100;           // the right shadow redrawn from here down
// Texts in the panel keep a pixel from its bevels: inside from (11, 29) to
// (627, bottom - 4).
constexpr int insideLeft = 11, insideTop = 29, insideRight = 627, insideAboveBottom = 4;

int tabLeft(int k) {
  return barLeft + tabPitch * (k - 1);
}
int tabRight(int k) {
  return tabLeft(k) + tabPitch;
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

// Per workspace bottom Bt: outline from (barLeft, panelTop), inner right bevel
// from (panelRight, Bt).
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

void fillBar(const Box& box, int colour) {
  setFillStyle(1, colour);
  bar(box.left, box.top, box.right, box.bottom);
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
  path(panelRight, space.bottom, space.innerRight);
  path(barLeft, space.bottom, innerBottomBevel);
}

// The panel is a frame: texts written in it keep one pixel of the panel's
// colour from its bevels.
void reportWorkspace(const Workspace& space) {
  backend().boundaryDrawn({barLeft, panelTop, panelRight, space.bottom},
                          {insideLeft, insideTop, insideRight, space.bottom - insideAboveBottom});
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
    path(tabRight(j) - 4, tabTop, rightBevelLine);
    const Selection& other = selections[static_cast<std::size_t>(j - 1)];
    path(other.innerLeftTopStart.x, other.innerLeftTopStart.y, other.innerLeftTop);
  }

  // Open the bottom of the selected tab into the panel.
  setColor(lightGrey);
  for (int y : openRows) line(tabLeft(k) + 1, y, tabRight(k) - 1, y);

  setColor(darkGrey);
  moveTo(barLeft, outlineY);
  for (int i = 0; i < 3; ++i) drawStrokePath(twoTabOutlines);
  path(barLeft, panelTop, space.outline);
  drawWorkspaceBevels(space);
  path(tabRight(k) - 4, tabTop, rightBevelLine);
  if (sel.topEdge[0] <= sel.topEdge[1]) line(sel.topEdge[0], topEdgeY, sel.topEdge[1], topEdgeY);
  line(sel.topEdge[2], topEdgeY, sel.topEdge[3], topEdgeY);
  line(sel.innerTopFrom, innerTopY, sel.innerTopTo, innerTopY);
  path(sel.innerLeftTopStart.x, sel.innerLeftTopStart.y, sel.innerLeftTop);

  paintRegion(leftStripSeed.x, leftStripSeed.y, white, darkGrey, 1);
  paintRegion(sel.topStripSeed.x, sel.topStripSeed.y, white, darkGrey, 1);

  fillTab(k, lightGrey);

  fillBar(bt == workspace224.bottom ? shortFace : tallFace, lightGrey);

  paintRegion(shadowSeedX, shadowSeedY, cyan, darkGrey, 1);
  if (bt == workspace379.bottom) paintRegion(shadowSeedX, tallShadowSeedY, cyan, darkGrey, 1);
  paintRegion(tabRight(k) - 1, tabShadowSeedY, cyan, darkGrey, 1);
  paintRegion(bottomShadowSeedX, bt - 1, cyan, darkGrey, 1);

  setColor(cyan);
  drawWorkspaceBevels(space);
  path(tabRight(k) - 4, tabTop, rightBevelLine);
  setColor(white);
  line(sel.innerTopFrom, innerTopY, sel.innerTopTo, innerTopY);
  path(sel.innerLeftTopStart.x, sel.innerLeftTopStart.y, sel.innerLeftTop);

  for (int j = 1; j <= tabCount; ++j) {
    if (j == k) continue;
    const Point p = samplePoints[static_cast<std::size_t>(j - 1)];
    if (getPixel(p.x, p.y) == lightGrey) fillTab(j, white);
  }

  if (bt == workspace224.bottom) {
    // Clear what a taller workspace left below this one.
    fillWithin(clearBelowSeed.x, clearBelowSeed.y, white, darkGrey, clearBelow.left, clearBelow.top,
               clearBelow.right, clearBelow.bottom);
    setColor(white);
    const Box& o = tallOutline;
    line(o.left, o.top, o.left, o.bottom);
    line(o.left, o.bottom, o.right, o.bottom);
    line(o.right, o.bottom, o.right, o.top);
  }
}

// Types 31 and 32: the VERIFIER panel made taller; the tabs are not touched.
void extendWorkspace(const Workspace& space) {
  const int bt = space.bottom;
  fillBar({tallFace.left, tallFace.top, tallFace.right,
           bt == workspace379.bottom ? tallFace.bottom : extendedFaceBottom},
          lightGrey);
  setColor(lightGrey);
  for (int y : mergedRows) line(barLeft, y, panelRight, y);
  setColor(darkGrey);
  path(barLeft, panelTop, space.outline);
  drawWorkspaceBevels(space);
  setColor(cyan);
  line(shadowSeedX, extendShadowTop, shadowSeedX, bt - 2);
  paintRegion(shadowSeedX, shadowSeedY, cyan, darkGrey, 1);
  paintRegion(bottomShadowSeedX, bt - 1, cyan, darkGrey, 1);
  drawWorkspaceBevels(space);
}

}  // namespace

void drawTabBar(int type) {
  hidePointer();
  if (type >= 1 && type <= tabCount)
    drawTabs(type);
  else if (type == keyboardEntryScreen)
    extendWorkspace(workspace379);
  else if (type == chartPanel)
    extendWorkspace(workspace472);
  if (type >= 1 && type <= tabCount)
    reportWorkspace(*selections[static_cast<std::size_t>(type - 1)].space);
  else if (type == keyboardEntryScreen)
    reportWorkspace(workspace379);
  else if (type == chartPanel)
    reportWorkspace(workspace472);
  setColor(darkGrey);
  showPointer();
}

}  // namespace fw
