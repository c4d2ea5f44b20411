// Helpers shared by the two screens of this module (not part of its interface).
#pragma once

#include <cmath>
#include <string>

#include "platform/graphics.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw::fitsdetail {

// A solid bar of one colour over the inclusive rectangle.
inline void fillArea(int x1, int y1, int x2, int y2, int colour) {
  setFillStyle(1, colour);
  bar(x1, y1, x2, y2);
}

// The entries of the screens' layout tables, in pixels.
struct Box {  // a field or frame: drawField's and drawFrame's x, y, width, height
  int x, y, w, h;
};
struct Area {  // a rectangle by its inclusive corners
  int x1, y1, x2, y2;
};
struct Point {  // a text position
  int x, y;
};

inline void field(const Box& b) {
  drawField(b.x, b.y, b.w, b.h);
}
inline void frame(const Box& b) {
  drawFrame(b.x, b.y, b.w, b.h);
}
inline void fill(const Area& a, int colour) {
  fillArea(a.x1, a.y1, a.x2, a.y2, colour);
}

// Under the fit panel of CHERCHER: the kind of the pair shown ("Ajustement
// incertain" ...); cleared by a new search and the reset.
inline constexpr Area fitKindArea{241, 183, 386, 208};
inline constexpr Point fitKindText{250, 192};

// Entry `index` of a position list, or empty outside 1..count.
inline std::string listEntry(const PositionList& list, int index) {
  if (index < 1 || index > list.count) return {};
  return list.names[static_cast<std::size_t>(index)];
}

// A default index kept inside the list: the last entry when the list is
// shorter, 0 (no entry) when it is empty.
inline int defaultIndex(const PositionList& list, int wanted) {
  return wanted <= list.count ? wanted : list.count;
}

// The next or previous index with wrap-around; an empty list stays at 0.
inline int stepIndex(const PositionList& list, int index, bool up) {
  if (list.count <= 0) return 0;
  if (up) return index + 1 > list.count ? 1 : index + 1;
  return index - 1 < 1 ? list.count : index - 1;
}

// A nominal size stepped to the next whole mm up or down within 1..500,
// cyclic; a typed size with decimals goes to the whole mm next to it.
inline double stepSize(double sizeMm, bool up) {
  if (up) {
    const double next = std::floor(sizeMm) + 1;
    return next > 500 ? 1 : next;
  }
  const double next = std::ceil(sizeMm) - 1;
  return next < 1 ? 500 : next;
}

}  // namespace fw::fitsdetail

namespace fw::fitsdetail {

// The two-line label of the bore or the shaft chooser at (35, y) and
// (35, y + 10), in the current colour.
void writeChooserLabel(bool bore, int y);

// The wait of one pass of a screen with spin buttons, as waitForClick (Esc
// opens the quit dialog). A step of a held spin button is committed when its
// own check sees the release; a release that arrives only while this wait
// polls would be missed and leave the shown value uncommitted, so with
// stepPending set the wait commits it itself (hidden pointer) and clears the
// flag. Returns true for a click of the left button alone.
bool waitForClickCommitting(bool& stepPending, void (*commit)());

}  // namespace fw::fitsdetail
