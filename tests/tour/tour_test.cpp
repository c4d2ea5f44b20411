// A headless tour of every screen in its states. At each stop, the end of a
// screen's drawing (or the time a message is shown), every text drawn since
// the screen was entered must still be whole on the screen, keep clear of the
// other texts, and stay inside the field or frame it is written in. Each leg
// lists every offender it finds.
//
// The texts come from the trace, their pixels from the font itself, the
// fields and frames from the trace's box lines. What counts as deliberate:
// - a text drawn again at the same place (a new value, or the same text in the
//   background colour to erase it) replaces the older one, and so does a run
//   of later texts drawn over most of it (a label moving with a spin button);
// - a text written in the colour around it is an eraser, not something shown;
// - a text of which less than half of its own pixels is left was erased on
//   purpose (a fill over its area, a restored save buffer), whatever pixels of
//   later drawings happen to coincide with it.
// A text of which more than half but not all is left was covered by a later
// drawing: that is an offender.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts.h"
#include "platform/text.h"
#include "tests/support/full_database.h"
#include "tests/support/headless_run.h"
#include "tests/support/images.h"
#include "tests/support/test_names.h"
#include "tolerances/tables.h"

namespace fw::test {
namespace {

constexpr int surfaceWidth = 640;
constexpr int surfaceHeight = 480;

// ---- The script of a leg ---------------------------------------------------------

struct Stop {
  std::string name;       // also the shot's file name, without ".png"
  long long entryMs;      // the screen was entered at this virtual time
  long long shotMs;       // the shot's time: what is drawn from this ms on comes after it
  std::size_t shotIndex;  // in the run's shots
};

// Builds a script and keeps its virtual time, so that each stop knows when its
// screen was entered and when it was shot.
class TourScript {
 public:
  std::string text;
  std::vector<Stop> stops;

  void wait(int ms) {
    line("wait " + std::to_string(ms));
    nowMs_ += ms;
  }
  void click(int x, int y, int pauseMs = 300) {
    line("click " + std::to_string(x) + " " + std::to_string(y));
    nowMs_ += 80;  // the click's own press and release
    wait(pauseMs);
  }
  void clicks(int x, int y, int count) {
    for (int i = 0; i < count; ++i) click(x, y, 250);
  }
  void hold(int x, int y, int ms) {
    line("move " + std::to_string(x) + " " + std::to_string(y));
    line("down");
    wait(ms);
    line("up");
    wait(300);
  }
  void key(const std::string& name, int pauseMs = 300) {
    line("key " + name);
    wait(pauseMs);
  }
  void type(const std::string& keys) {
    line("type " + keys);
    nowMs_ += 30 * static_cast<long long>(keys.size());
  }
  // The screen opened by the next actions is entered now.
  void enter() { entryMs_ = nowMs_; }
  // The tab k (1..5), entered.
  void tab(int k) {
    static constexpr int tabX[5] = {50, 160, 260, 370, 470};
    enter();
    click(tabX[k - 1], 15, 400);
  }
  // A stop: the pointer is moved off the drawings, then the screen is shot.
  void stop(const std::string& name) {
    line("move 639 479");
    wait(50);
    line("shot " + name + ".png");
    stops.push_back({name, entryMs_, nowMs_, stops.size()});
  }
  // A stop while a message is shown: no wait, the shot is taken at once.
  void stopNow(const std::string& name) {
    line("move 639 479");
    line("shot " + name + ".png");
    stops.push_back({name, entryMs_, nowMs_, stops.size()});
  }

 private:
  void line(const std::string& l) { text += l + "\n"; }
  long long nowMs_ = 0;
  long long entryMs_ = 0;
};

// ---- The checks --------------------------------------------------------------------

struct Box {
  int x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
  bool empty() const { return x2 < x1; }
  void add(int x, int y) {
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
  }
};

bool intersects(const Box& a, const Box& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}
bool contains(const Box& outer, const Box& inner) {
  return inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.y1 >= outer.y1 &&
         inner.y2 <= outer.y2;
}

// The colour index of a shot pixel in the program's palette (7 and 3 are
// re-programmed at start-up); -1 outside it.
int colourIndexAt(const RgbImage& shot, int x, int y) {
  const auto rgb = rgbAt(shot, x, y);
  for (int i = 0; i < 16; ++i) {
    std::array<std::uint8_t, 3> c = rgbOf(i);
    if (i == 7) c = {251, 251, 121};
    if (i == 3) c = {32, 32, 32};
    if (c == rgb) return i;
  }
  return -1;
}

using Pixels = std::set<std::pair<int, int>>;

Pixels glyphPixels(const TraceLine& t) {
  Pixels pixels;
  fonts::drawText(
      t.x, t.y, toCp437(t.text), t.font, t.direction, t.size,
      [](int x, int y, void* c) {
        if (x >= 0 && y >= 0 && x < surfaceWidth && y < surfaceHeight)
          static_cast<Pixels*>(c)->insert({x, y});
      },
      &pixels);
  return pixels;
}

struct ShownText {
  const TraceLine* line;
  Box ink;            // the box of its pixels
  std::size_t index;  // in the stop's texts
};

std::string describe(const TraceLine& t) {
  return "\"" + t.text + "\" at (" + std::to_string(t.x) + ", " + std::to_string(t.y) +
         ") colour " + std::to_string(t.colour);
}
std::string describe(const TraceBox& b) {
  return "box (" + std::to_string(b.x1) + ", " + std::to_string(b.y1) + ")-(" +
         std::to_string(b.x2) + ", " + std::to_string(b.y2) + ")";
}

// The most frequent colour of the pixels around a text's ink that are neither
// its own nor those of the texts drawn after it.
template <typename Later>
int backgroundOf(const RgbImage& shot, const Box& ink, const Pixels& own, Later drawnLater) {
  std::map<int, int> counts;
  for (int y = std::max(ink.y1 - 1, 0); y <= std::min(ink.y2 + 1, surfaceHeight - 1); ++y)
    for (int x = std::max(ink.x1 - 1, 0); x <= std::min(ink.x2 + 1, surfaceWidth - 1); ++x)
      if (own.count({x, y}) == 0 && !drawnLater(x, y)) ++counts[colourIndexAt(shot, x, y)];
  int best = -1, bestCount = -1;
  for (const auto& [colour, count] : counts)
    if (count > bestCount) best = colour, bestCount = count;
  return best;
}

// The texts of one stop as the shot shows them: those still shown whole
// (shown), and one line for each covered in part (found).
struct StopTexts {
  std::vector<const TraceLine*> texts;  // drawn between the screen's entry and the shot
  std::vector<Pixels> pixelsOf;         // each text's pixels, by its index in texts
  std::vector<ShownText> shown;         // whole on the screen
  std::vector<int> backgrounds;         // the colour around each shown text's ink
  std::vector<std::string> found;       // the texts covered in part
};

StopTexts textsAtStop(const std::vector<TraceLine>& trace, const RgbImage& shot, const Stop& stop) {
  StopTexts result;
  std::vector<const TraceLine*>& texts = result.texts;
  std::vector<Pixels>& pixelsOf = result.pixelsOf;
  std::vector<ShownText>& shown = result.shown;
  std::vector<std::string>& found = result.found;
  for (const TraceLine& t : trace)
    if (t.ms >= stop.entryMs && t.ms < stop.shotMs) texts.push_back(&t);

  for (const TraceLine* t : texts) pixelsOf.push_back(glyphPixels(*t));
  // For each pixel, the last text that sets it (-1: none).
  std::vector<int> lastText(static_cast<std::size_t>(surfaceWidth) * surfaceHeight, -1);
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (const auto& [x, y] : pixelsOf[i])
      lastText[static_cast<std::size_t>(y) * surfaceWidth + x] = static_cast<int>(i);
  const auto drawnAgainAfter = [&](std::size_t i, int x, int y) {
    return lastText[static_cast<std::size_t>(y) * surfaceWidth + x] > static_cast<int>(i);
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const TraceLine& t = *texts[i];
    const Pixels& pixels = pixelsOf[i];
    if (pixels.empty()) continue;
    const bool replaced = std::any_of(
        texts.begin() + static_cast<long>(i) + 1, texts.end(), [&](const TraceLine* later) {
          return later->x == t.x && later->y == t.y && later->direction == t.direction;
        });
    Pixels overdrawn;  // its pixels that later texts set again
    for (const auto& [x, y] : pixels)
      if (drawnAgainAfter(i, x, y)) overdrawn.insert({x, y});
    // Drawn over for the most part by later texts: replaced by them (a label
    // moving a few pixels at each step of a spin button).
    if (replaced || 2 * overdrawn.size() > pixels.size()) continue;
    Box ink;
    for (const auto& [x, y] : pixels) ink.add(x, y);
    // A text in the colour around it is an eraser, not something shown.
    const int background =
        backgroundOf(shot, ink, pixels, [&](int x, int y) { return drawnAgainAfter(i, x, y); });
    if (background == t.colour) continue;
    // Only its own pixels tell whether it is still shown: where a later text
    // drew, the two touch, which the next check reports.
    int own = 0;
    int kept = 0;
    std::pair<int, int> lost{-1, -1};
    for (const auto& p : pixels) {
      if (overdrawn.count(p) != 0) continue;
      ++own;
      if (colourIndexAt(shot, p.first, p.second) == t.colour) {
        ++kept;
      } else if (lost.first < 0) {
        lost = p;
      }
    }
    // Less than half left: erased on purpose (a fill over its area, a buffer
    // put back), whatever pixels of a later drawing happen to coincide.
    if (2 * kept < own) continue;
    if (kept < own) {
      found.push_back(describe(t) + ": " + std::to_string(own - kept) + " of " +
                      std::to_string(own) + " pixels covered, first at (" +
                      std::to_string(lost.first) + ", " + std::to_string(lost.second) +
                      "), now colour " +
                      std::to_string(colourIndexAt(shot, lost.first, lost.second)));
      continue;
    }
    shown.push_back({&t, ink, i});
    result.backgrounds.push_back(background);
  }
  return result;
}

// Every offence at one stop, one line each: the texts and boxes of the trace
// against the shot taken at the stop.
std::vector<std::string> offencesAt(const std::vector<TraceLine>& trace,
                                    const std::vector<TraceBox>& traceBoxes, const RgbImage& shot,
                                    const Stop& stop) {
  StopTexts stopTexts = textsAtStop(trace, shot, stop);
  std::vector<std::string> found = std::move(stopTexts.found);
  const std::vector<ShownText>& shown = stopTexts.shown;
  const std::vector<Pixels>& pixelsOf = stopTexts.pixelsOf;

  // No text touches another: no pixel of one is beside or on a pixel of the other.
  for (std::size_t a = 0; a < shown.size(); ++a) {
    for (std::size_t b = a + 1; b < shown.size(); ++b) {
      if (!intersects(shown[a].ink, Box{shown[b].ink.x1 - 1, shown[b].ink.y1, shown[b].ink.x2 + 1,
                                        shown[b].ink.y2}))
        continue;
      const Pixels& first = pixelsOf[shown[a].index];
      const bool touching =
          std::any_of(pixelsOf[shown[b].index].begin(), pixelsOf[shown[b].index].end(),
                      [&](const std::pair<int, int>& p) {
                        return first.count(p) != 0 || first.count({p.first - 1, p.second}) != 0 ||
                               first.count({p.first + 1, p.second}) != 0;
                      });
      if (touching) {
        found.push_back(describe(*shown[a].line) + " touches " + describe(*shown[b].line));
      }
    }
  }

  // No text crosses the border of a field or frame shown at the stop.
  std::vector<TraceBox> boxes;
  for (const TraceBox& b : traceBoxes) {
    if (b.ms < stop.entryMs || b.ms >= stop.shotMs) continue;
    // Still on screen: a field's or frame's shaded corners (dark top-left,
    // white bottom-right), or a grid cell's lines, one colour at both corners
    // and another just inside.
    const int topLeft = colourIndexAt(shot, b.x1, b.y1);
    const int bottomRight = colourIndexAt(shot, b.x2, b.y2);
    const bool shaded = topLeft == 3 && bottomRight == 15;
    const bool lined = topLeft == bottomRight && topLeft != colourIndexAt(shot, b.x1 + 1, b.y1 + 1);
    // The workspace panel: its dark grey outline top-left, its dark bevel at
    // the bottom-left corner (the bottom-right one is under the pointer when
    // the panel reaches down to y 472).
    const bool panel = topLeft == 8 && colourIndexAt(shot, b.x1, b.y2) == 3;
    if (!shaded && !lined && !panel) continue;
    const bool again = std::any_of(boxes.begin(), boxes.end(), [&](const TraceBox& o) {
      return o.x1 == b.x1 && o.y1 == b.y1 && o.x2 == b.x2 && o.y2 == b.y2;
    });
    if (!again) boxes.push_back(b);
  }
  for (const ShownText& s : shown) {
    for (const TraceBox& b : boxes) {
      const Box around{b.x1 - 1, b.y1 - 1, b.x2 + 1, b.y2 + 1};
      const Box inside{b.ix1, b.iy1, b.ix2, b.iy2};
      if (intersects(s.ink, around) && !contains(inside, s.ink)) {
        found.push_back(describe(*s.line) + " crosses the border of " + describe(b));
      }
    }
  }
  for (std::string& f : found) f = stop.name + ": " + f;
  return found;
}

// ---- The checks on made-up screens -------------------------------------------------

// A screen of the panel colour with texts and boxes drawn on it, and the
// trace that would have recorded them.
struct MadeUpScreen {
  RgbImage shot;
  std::vector<TraceLine> trace;
  std::vector<TraceBox> boxes;

  MadeUpScreen() {
    shot.width = surfaceWidth;
    shot.height = surfaceHeight;
    shot.rgb.resize(static_cast<std::size_t>(surfaceWidth) * surfaceHeight * 3);
    for (int y = 0; y < surfaceHeight; ++y)
      for (int x = 0; x < surfaceWidth; ++x) paint(x, y, 7);
  }
  void paint(int x, int y, int colour) {
    std::array<std::uint8_t, 3> c = rgbOf(colour);
    if (colour == 7) c = {251, 251, 121};
    if (colour == 3) c = {32, 32, 32};
    const std::size_t at = (static_cast<std::size_t>(y) * surfaceWidth + x) * 3;
    std::copy(c.begin(), c.end(), shot.rgb.begin() + static_cast<long>(at));
  }
  // The text as the program would draw it at ms, in the trace and on screen.
  void text(long long ms, int x, int y, int colour, const std::string& utf8) {
    TraceLine line;
    line.ms = ms;
    line.x = x;
    line.y = y;
    line.colour = colour;
    line.font = 2;
    line.size = 4;
    line.text = utf8;
    for (const auto& [px, py] : glyphPixels(line)) paint(px, py, colour);
    trace.push_back(line);
  }
  // A frame's corners as drawFrame leaves them, and its box line.
  void frame(long long ms, int x1, int y1, int x2, int y2) {
    paint(x1, y1, 3);
    paint(x2, y2, 15);
    boxes.push_back({ms, x1, y1, x2, y2, x1 + 3, y1 + 3, x2 - 3, y2 - 3});
  }
  // A grid cell: its lines in blue, and its box line as the editor reports it.
  void cell(long long ms, int x1, int y1, int x2, int y2) {
    for (int x = x1; x <= x2; ++x) paint(x, y1, 1), paint(x, y2, 1);
    for (int y = y1; y <= y2; ++y) paint(x1, y, 1), paint(x2, y, 1);
    boxes.push_back({ms, x1, y1, x2, y2, x1 + 2, y1 + 2, x2 - 2, y2 - 2});
  }
  std::vector<std::string> offences() const {
    return offencesAt(trace, boxes, shot, Stop{"made-up", 0, 1000, 0});
  }
};

struct CheckCase {
  const char* name;
  void (*draw)(MadeUpScreen&);
  const char* offence;  // a part of the one offence reported, or "" for none
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.name << ": "
       << (*c.offence ? "reports " + quoted(c.offence) : std::string("no offence"));
}

class TourChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TourChecks, ReportExactlyTheFaults) {
  MadeUpScreen screen;
  GetParam().draw(screen);
  const std::vector<std::string> offences = screen.offences();
  const std::string wanted = GetParam().offence;
  if (wanted.empty()) {
    EXPECT_TRUE(offences.empty()) << offences.front();
  } else {
    ASSERT_EQ(offences.size(), 1u);
    EXPECT_NE(offences.front().find(wanted), std::string::npos) << offences.front();
  }
}

INSTANTIATE_TEST_SUITE_P(
    MadeUp, TourChecks,
    ::testing::Values(CheckCase{"wholeText",
                                [](MadeUpScreen& s) { s.text(10, 100, 100, 1, "-10.5"); }, ""},
                      // The sketch drawn over the last digit's corner.
                      CheckCase{"partlyCovered",
                                [](MadeUpScreen& s) {
                                  s.text(10, 100, 100, 1, "-10.5");
                                  for (int y = 100; y < 110; ++y) s.paint(120, y, 8);
                                },
                                "covered"},
                      // A fill over the whole text: erased on purpose.
                      CheckCase{"erasedByAFill",
                                [](MadeUpScreen& s) {
                                  s.text(10, 100, 100, 1, "-10.5");
                                  for (int y = 100; y < 110; ++y)
                                    for (int x = 100; x < 130; ++x) s.paint(x, y, 7);
                                },
                                ""},
                      // The same text again in the panel colour.
                      CheckCase{"erasedByWritingItAgain",
                                [](MadeUpScreen& s) {
                                  s.text(10, 100, 100, 12, "Code non valide");
                                  s.text(20, 100, 100, 7, "Code non valide");
                                },
                                ""},
                      // A new value at the same place over the old one.
                      CheckCase{"replacedByANewValue",
                                [](MadeUpScreen& s) {
                                  s.text(10, 100, 100, 8, "94 µ");
                                  for (int y = 100; y < 110; ++y)
                                    for (int x = 100; x < 130; ++x) s.paint(x, y, 15);
                                  s.text(20, 100, 100, 8, "40 µ");
                                },
                                ""},
                      // Two list entries, the first one's last column beside the second's first.
                      CheckCase{"touchingTexts",
                                [](MadeUpScreen& s) {
                                  s.text(10, 100, 100, 8, "C11 x9 ( -217.5µ )");
                                  s.text(10, 100 + 87, 100, 8, "F7");
                                },
                                "touches"},
                      CheckCase{"apartTexts",
                                [](MadeUpScreen& s) {
                                  s.text(10, 100, 100, 8, "C11 x9 ( -217.5µ )");
                                  s.text(10, 200, 100, 8, "F7 s8");
                                },
                                ""},
                      CheckCase{"insideItsFrame",
                                [](MadeUpScreen& s) {
                                  s.frame(5, 90, 90, 220, 120);
                                  s.text(10, 100, 100, 8, "Calcul d'un frettage");
                                },
                                ""},
                      CheckCase{"pastItsFrame",
                                [](MadeUpScreen& s) {
                                  s.frame(5, 90, 90, 220, 120);
                                  s.text(10, 100, 100, 8, "Acier inoxydable , Cuivre : 0.4 à 0.7");
                                },
                                "crosses the border"},
                      CheckCase{"insideItsCell",
                                [](MadeUpScreen& s) {
                                  s.cell(5, 98, 30, 142, 52);
                                  s.text(10, 100, 35, 1, "3 à 6");
                                },
                                ""},
                      // The glyphs right against the cell's left line.
                      CheckCase{"againstItsCellLine",
                                [](MadeUpScreen& s) {
                                  s.cell(5, 98, 30, 142, 52);
                                  s.text(10, 99, 35, 1, "3 à 6");
                                },
                                "crosses the border"}),
    NameField());

// ---- The legs ------------------------------------------------------------------------

// The spin cells of CALCULER: x, and y of the upper (next) and lower (previous) cell; the size
// and the bore are only stepped back (their next cells are 10 higher).
constexpr int spinX = 200;
constexpr int sizePreviousY = 78;
constexpr int borePreviousY = 129;
constexpr int shaftNextY = 179, shaftPreviousY = 189;

// The lists are sorted by grade within each letter group: in the shipped set
// H7 is bore 38 of 123 and ZC11 the last; e8 is shaft 22, js7 51, p6 74, a9 1.
TourScript calculationLeg() {
  TourScript s;
  s.wait(300);
  s.key("a");  // stops the banner
  s.stop("clearanceH7e8at30");
  s.clicks(spinX, shaftNextY, 51 - 22);
  s.stop("transitionH7js7at30");
  s.clicks(spinX, shaftNextY, 74 - 51);
  s.stop("interferenceH7p6at30");
  s.clicks(spinX, borePreviousY, 38);         // H7 back past A9 to ZC11
  s.clicks(spinX, shaftNextY, 123 - 74 + 1);  // p6 on past zc11 to a9
  s.clicks(spinX, sizePreviousY, 30);         // 30 mm down past 1 to 500
  s.stop("ZC11a9at500");
  s.clicks(spinX, shaftPreviousY, 1);  // zc11
  s.stop("ZC11zc11at500");
  // Typed: a decimal size with a fit on one line, a name, then refusals.
  s.type("45,5 H7/g6");
  s.key("Enter");
  s.stop("typedH7g6at45.5");
  s.type("js7");
  s.key("Enter");
  s.stop("typedShaftjs7");
  s.type("q9");
  s.key("Enter");
  s.stop("unknownShaftTyped");
  s.type("0.001");
  s.key("Enter");
  s.stop("sizeRefused");
  s.type("499.75 ZC11/a9");  // the details panel's longest notation and limits
  s.key("Enter");
  s.stop("typedZC11a9at499.75");
  return s;
}

// CALCULER on tables where a teacher typed a bore and a shaft of the widest
// values a table takes: the details panel's longest texts. Both come last in
// their lists (letter Z, grade 99).
TourScript calculationTeacherLeg() {
  TourScript s;
  s.wait(300);
  s.key("a");
  s.clicks(spinX, borePreviousY, 38);   // H7 back past A9 to ZZ99
  s.clicks(spinX, shaftPreviousY, 22);  // e8 back past a9 to zz99
  s.stop("teacherPairAt30");
  s.clicks(spinX, sizePreviousY, 30);  // 500 mm
  s.stop("teacherPairAt500");
  s.clicks(spinX, shaftNextY, 1);  // a9 with ZZ99
  s.stop("teacherBoreWithA9At500");
  return s;
}

TourScript searchLeg() {
  TourScript s;
  s.wait(300);
  s.key("a");
  s.tab(2);
  s.stop("defaults");
  s.click(170, 343, 1500);  // a search with the defaults: more than 30 pairs
  s.stop("moreThan30");
  s.click(300, 257);  // the second entry of the list
  s.stop("entryShown");
  s.click(170, 343, 300);  // leaves the selection
  s.hold(200, 229, 6000);  // wanted value far below zero: long entries
  s.click(170, 343, 1500);
  s.stop("largeInterference");
  s.click(300, 257);
  s.stop("largeInterferenceEntry");
  s.click(300, 267);
  s.stop("largeInterferenceNextEntry");
  s.click(160, 15, 400);  // the reset
  s.type("h7");           // a typed shaft, fixed: the bore's chooser greys out
  s.key("Enter");
  s.key("Tab");
  s.type("-12,5");  // a typed interference with a decimal
  s.key("Enter");
  s.stop("typedBoreAndWantedValue");
  s.click(170, 343, 1500);
  s.stop("typedSearch");
  return s;
}

// CHERCHER in mini-Maxi mode: the bounds' labels, a ranked list with usual
// fits marked and its pages, an interference band, an empty interval.
TourScript searchMiniMaxiLeg() {
  TourScript s;
  s.wait(300);
  s.key("a");
  s.tab(2);
  s.click(50, 311);  // mini-Maxi: 50 to 100 µm
  s.stop("miniMaxiBounds");
  s.clicks(200, 229, 50);  // Jeu mini 0
  s.click(170, 343, 1500);
  s.stop("miniMaxiRanked");
  s.key("PgDn");
  s.stop("miniMaxiSecondPage");
  s.click(300, 257);
  s.stop("miniMaxiSecondPageEntry");
  s.click(170, 343, 300);   // leaves the selection
  s.clicks(200, 229, 80);   // Jeu mini -80
  s.clicks(200, 289, 130);  // Jeu Maxi -30
  s.click(170, 343, 1500);
  s.stop("miniMaxiInterference");
  s.click(170, 343, 300);
  s.clicks(200, 219, 100);  // Jeu mini 20 above Jeu Maxi -30
  s.click(170, 343, 300);
  s.stop("miniMaxiEmptyInterval");
  return s;
}

// CHERCHER at 500 mm with ZC11 fixed and about -985 µm wanted: the longest
// entries and values of the shipped set ("ZC11 a9 (-1072µ)", "-1350 µ").
TourScript searchLongestLeg() {
  TourScript s;
  s.wait(300);
  s.key("a");
  s.tab(2);
  for (int i = 0; i < 30; ++i) s.click(200, 58, 250);   // 30 mm down past 1 to 500
  s.click(200, 99, 250);                                // a bore: H8, bore 39 of 123
  for (int i = 0; i < 39; ++i) s.click(200, 109, 250);  // back past A9 to ZC11
  // Held, the wanted value steps every 22 ms after the first steps: from 50
  // it is near -985 after 23.65 s (it would wrap to 999 past -998).
  s.hold(200, 229, 23650);
  s.click(170, 343, 3000);
  s.stop("longestEntries");
  s.click(300, 247);
  s.stop("firstEntryShown");
  s.click(300, 257);
  s.stop("secondEntryShown");
  s.click(170, 343, 300);  // leaves the selection
  s.click(575, 48, 300);   // grades two apart: ZC11 a9 too
  s.click(170, 343, 3000);
  s.click(300, 267);           // the third entry, ZC11 a9
  s.stop("widestValueShown");  // its mean "-1072.5 µ"
  return s;
}

// EDITER: the grid, and every page of both listings, so that every value of
// the shipped set (the widest are five characters: "-3000", "-92.5") is
// checked against its cell's lines.
TourScript editorListingLeg() {
  TourScript s;
  s.wait(100);
  s.click(620, 470);
  s.tab(3);
  s.stop("grid");
  s.click(150, 355, 700);  // "Alésage ?": the first page of bores
  s.stop("borePage1");
  for (int page = 2; page <= 10; ++page) {
    s.click(225, 355, 700);  // "Suite"
    s.stop("borePage" + std::to_string(page));
  }
  s.click(225, 355, 700);  // "Arbre ?"
  s.stop("shaftPage1");
  for (int page = 2; page <= 10; ++page) {
    s.click(150, 355, 700);  // "Suite" of the shafts
    s.stop("shaftPage" + std::to_string(page));
  }
  return s;
}

// EDITER: the access code, the entry screen and its messages.
TourScript editorEntryLeg() {
  TourScript s;
  s.wait(100);
  s.click(620, 470);
  s.tab(3);
  s.click(475, 355, 200);  // "Modifier ou Ajouter": the access code
  s.stop("codePrompt");
  s.type("faux");
  s.key("Enter", 300);
  s.stopNow("codeRefused");
  s.wait(1600);
  s.click(475, 355, 200);
  s.type("kiwa");
  s.enter();  // the entry screen, drawn at the Enter key
  s.key("Enter", 600);
  s.stop("entryScreen");
  s.type("H123");
  s.wait(800);
  s.type("4");
  s.wait(300);
  s.stopNow("nameTooLong");
  s.wait(1500);
  s.key("Enter", 800);
  s.stop("newBoreName");
  s.click(278, 206, 300);  // "Valider" with the cells empty
  s.stopNow("incompleteTable");
  s.wait(1500);
  s.stop("afterTheMessage");
  s.click(76, 123, 200);  // the first upper cell
  s.type("-1072.5");
  s.wait(1000);
  s.key("Enter", 300);
  s.stop("longValueTyped");
  return s;
}

// The text field takes one key per blink of its cursor (100 ms): the text,
// Enter, and the time the field needs for them.
void typeField(TourScript& s, const std::string& text) {
  s.type(text);
  s.key("Enter", static_cast<int>(150 * (text.size() + 1) + 200));
}

// EDITER's entry screen: its refusals, the delete prompt and a stored table
// with the widest values of the shipped set.
TourScript editorMessagesLeg() {
  TourScript s;
  s.wait(100);
  s.click(620, 470);
  s.tab(3);
  s.click(475, 355, 300);
  s.type("kiwa");
  s.enter();
  s.key("Enter", 600);
  typeField(s, "H4");
  s.wait(300);
  s.click(76, 123, 200);  // the whole table, ES below EI in 18 à 30
  for (int range = 1; range <= 13; ++range) {
    typeField(s, range == 5 ? "-1" : "5");
    typeField(s, "0");
  }
  s.wait(300);
  s.click(278, 206, 300);  // "Valider"
  s.stopNow("invertedTable");
  s.wait(1500);
  s.click(250, 123, 200);  // 18 à 30 mended, then a value beyond 10000 in 400 à 500
  typeField(s, "5");
  s.key("Esc", 300);
  s.click(602, 123, 200);
  typeField(s, "99999");
  s.key("Esc", 300);
  s.click(278, 206, 300);
  s.stopNow("implausibleValue");
  s.wait(1500);
  s.click(278, 176, 400);  // "Supprimer": the prompt for a second click
  s.stop("deletePrompt");
  s.click(278, 176, 300);  // H4 was never stored
  s.stopNow("notStored");
  s.wait(1200);
  s.enter();  // back on the editor; writing stays open for the run
  s.click(475, 355, 300);
  typeField(s, "ZC11");  // "-3000" at 400 à 500
  s.wait(300);
  s.stop("widestStoredTable");
  return s;
}

// EDITER where writing is refused: "Modifier ou Ajouter" says why under the
// panel. The legs run it with an access-code setting that is not four letters
// and on a full data file (read-only tables show their message at the same
// place).
TourScript editorRefusalLeg() {
  TourScript s;
  s.wait(100);
  s.click(620, 470);
  s.tab(3);
  s.click(475, 355, 300);
  s.stopNow("refusal");
  return s;
}

// A folder whose "norme.dat" is full: every record number a 16-bit index
// entry can name holds a table. Written once per test program.
const std::string& fullDatabaseDir() {
  static const std::unique_ptr<WorkDir> dir = [] {
    auto made = std::make_unique<WorkDir>();
    if (const Result<> written = writeImage(made->path(), buildImage(fullDatabaseTables()));
        !written)
      ADD_FAILURE() << written.error();
    return made;
  }();
  return dir->path();
}

// The shipped tables with a bore ZZ99 (-9000.5 / -9999.5 µm) and a shaft zz99
// (+9999.5 / +9000.5 µm) over every range, as a teacher may type them.
const std::string& teacherTablesDir() {
  static const std::unique_ptr<WorkDir> dir = [] {
    auto made = std::make_unique<WorkDir>();
    Result<DatabaseImage> shipped = readImage(FITWRIGHT_SHIPPED_DATA_DIR);
    if (!shipped) ADD_FAILURE() << shipped.error();
    std::vector<PositionTable> tables =
        shipped ? tablesOfImage(*shipped) : std::vector<PositionTable>{};
    PositionTable bore{"ZZ99", {}};
    bore.table.upper.fill(-9000.5);
    bore.table.lower.fill(-9999.5);
    PositionTable shaft{"zz99", {}};
    shaft.table.upper.fill(9999.5);
    shaft.table.lower.fill(9000.5);
    tables.push_back(bore);
    tables.push_back(shaft);
    std::sort(tables.begin(), tables.end(), [](const PositionTable& a, const PositionTable& b) {
      return nameLess(a.name, b.name);
    });
    if (const Result<> written = writeImage(made->path(), buildImage(tables)); !written)
      ADD_FAILURE() << written.error();
    return made;
  }();
  return dir->path();
}

TourScript verificationLeg() {
  TourScript s;
  s.wait(300);
  s.key("a");
  s.tab(4);
  s.enter();
  s.click(370, 15, 300);
  s.stop("menu");
  s.enter();
  s.click(80, 72, 500);
  s.stop("chart");
  s.click(584, 325, 500);  // the bore letter Z
  s.stop("chartZ");
  s.click(584, 410, 500);  // the shaft letter z
  s.stop("chartZz");
  s.click(576, 356, 500);  // ZC11, the last of Z's 22 grade boxes
  s.click(576, 440, 500);  // zc11
  s.stop("chartZC11zc11");
  s.type("H7/g6");  // a pair typed: the line above the plot, then the pair plotted
  s.stop("chartTyping");
  s.key("Enter", 500);
  s.type("Q9");
  s.key("Enter", 300);
  s.stop("chartUnknownName");
  s.key("Esc", 300);
  s.key("c");
  s.tab(4);
  s.enter();
  s.click(80, 123, 500);
  s.stop("shrinkFit");
  s.tab(4);
  s.enter();
  s.click(80, 183, 500);
  s.stop("adhesiveClearance");
  s.hold(200, 349, 2500);  // the clearance down past zero
  s.stop("adhesiveInterference");
  return s;
}

// The complete shrink-fit check with its longest values: H7/zc11 at 500 mm, a
// 1000 mm joint, the longest material names, a hot aluminium hub and a torque
// and an axial force to hold, the largest assembly clearance (results of nine
// digits, every alert line).
TourScript completeShrinkFitLeg() {
  TourScript s;
  s.wait(300);
  s.key("a");
  s.tab(4);
  s.enter();
  s.click(370, 15, 300);
  s.stop("menuWithCompleteCheck");
  s.enter();
  s.click(250, 123, 500);
  s.stop("completeShrinkFit");
  s.clicks(288, 83, 22);    // the shaft down from e8 to zc11
  s.hold(288, 96, 13000);   // d up to 500 mm
  s.hold(288, 157, 24000);  // L up to 1000 mm
  s.clicks(288, 177, 4);    // the hub in aluminium
  s.clicks(288, 198, 1);    // the shaft in 42CrMo4
  s.hold(288, 282, 11000);  // the hub at 400 degrees in service
  s.hold(288, 324, 5000);   // a torque to hold
  s.hold(288, 345, 5000);   // and an axial force
  s.hold(288, 366, 24000);  // the largest assembly clearance
  s.stop("completeShrinkFitLongest");
  s.click(230, 118, 200);  // D_A's field: the longest refusal ("... de 501 à 3000")
  s.type("5000");
  s.key("Enter", 50);
  s.stopNow("completeShrinkFitRefusal");
  return s;
}

TourScript settingsLeg() {
  TourScript s;
  s.wait(300);
  s.key("a");
  s.tab(5);
  s.stop("settings");
  s.click(100, 130, 300);
  s.stop("about");
  s.enter();
  s.key("Esc", 300);
  s.stop("quitDialog");
  s.key("c");
  return s;
}

struct Leg {
  const char* name;
  TourScript (*script)();
  const char* accessCode = nullptr;  // FITWRIGHT_ACCESS_CODE for the run, or none
  bool fullDatabase = false;         // run on a full data file, not the shipped set
  bool teacherTables = false;        // run on the shipped set with a teacher's two positions
};

void PrintTo(const Leg& c, std::ostream* out) {
  *out << c.name << " leg";
  if (c.accessCode != nullptr) *out << ", access code setting " << quoted(c.accessCode);
  if (c.fullDatabase) *out << ", on a full data file";
  if (c.teacherTables) *out << ", on a teacher's tables";
}

// The tables a leg runs on.
std::string databaseOf(const Leg& leg) {
  if (leg.fullDatabase) return fullDatabaseDir();
  if (leg.teacherTables) return teacherTablesDir();
  return FITWRIGHT_SHIPPED_DATA_DIR;
}

class ScreenTour : public ::testing::TestWithParam<Leg> {};

TEST_P(ScreenTour, EveryTextStaysWholeApartAndInsideItsFrame) {
  const TourScript script = GetParam().script();
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = databaseOf(GetParam());
  options.script = script.text;
  if (GetParam().accessCode != nullptr)
    options.environment.push_back({"FITWRIGHT_ACCESS_CODE", GetParam().accessCode});
  const HeadlessRun run = runHeadless(options);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  ASSERT_EQ(run.shots.size(), script.stops.size());
  std::vector<std::string> offences;
  for (const Stop& stop : script.stops) {
    const std::vector<std::string> here =
        offencesAt(run.trace, run.boxes, decodePng(run.shots.at(stop.shotIndex)), stop);
    offences.insert(offences.end(), here.begin(), here.end());
  }
  std::ostringstream list;
  for (const std::string& o : offences) list << "\n  " << o;
  EXPECT_TRUE(offences.empty()) << offences.size() << " offences:" << list.str();
}

const std::vector<Leg> tourLegs = {Leg{"calculation", calculationLeg},
                                   Leg{"calculationTeacher", calculationTeacherLeg, nullptr,
                                       false, true},
                                   Leg{"search", searchLeg},
                                   Leg{"searchLongest", searchLongestLeg},
                                   Leg{"searchMiniMaxi", searchMiniMaxiLeg},
                                   Leg{"editorListing", editorListingLeg},
                                   Leg{"editorEntry", editorEntryLeg},
                                   Leg{"editorMessages", editorMessagesLeg},
                                   Leg{"editorLocked", editorRefusalLeg, "12"},
                                   Leg{"editorFull", editorRefusalLeg, nullptr, true},
                                   Leg{"verification", verificationLeg},
                                   Leg{"completeShrinkFit", completeShrinkFitLeg},
                                   Leg{"settings", settingsLeg}};

INSTANTIATE_TEST_SUITE_P(Legs, ScreenTour, ::testing::ValuesIn(tourLegs), NameField());

// ---- The projector palette -------------------------------------------------------------

// WCAG relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminanceOf(const std::array<std::uint8_t, 3>& rgb) {
  double l = 0;
  const double weights[3] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    const double c = rgb[static_cast<std::size_t>(i)] / 255.0;
    l += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return l;
}

double contrastOf(const std::array<std::uint8_t, 3>& a, const std::array<std::uint8_t, 3>& b) {
  const double la = luminanceOf(a), lb = luminanceOf(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Contrast, MatchesTheKnownRatios) {
  EXPECT_NEAR(contrastOf({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(contrastOf({119, 119, 119}, {255, 255, 255}), 4.48, 0.01);
  EXPECT_NEAR(contrastOf({255, 0, 0}, {255, 255, 255}), 4.0, 0.01);
}

// The lowest contrast of a shown text against the colour around it, measured
// on the shot's pixels, and the texts under 4.5:1.
struct ContrastFigures {
  double lowest = 21;
  std::vector<std::string> under;
};

void measureContrast(const HeadlessRun& run, const Stop& stop, ContrastFigures& figures) {
  const RgbImage shot = decodePng(run.shots.at(stop.shotIndex));
  const StopTexts texts = textsAtStop(run.trace, shot, stop);
  for (std::size_t s = 0; s < texts.shown.size(); ++s) {
    const ShownText& shown = texts.shown[s];
    const Pixels& own = texts.pixelsOf[shown.index];
    // The text's colour from one of its pixels; the background from the most
    // frequent colour around its ink.
    const auto ink = rgbAt(shot, own.begin()->first, own.begin()->second);
    std::map<std::array<std::uint8_t, 3>, int> around;
    const Box& b = shown.ink;
    for (int y = std::max(b.y1 - 1, 0); y <= std::min(b.y2 + 1, surfaceHeight - 1); ++y)
      for (int x = std::max(b.x1 - 1, 0); x <= std::min(b.x2 + 1, surfaceWidth - 1); ++x)
        if (own.count({x, y}) == 0 && rgbAt(shot, x, y) != ink) ++around[rgbAt(shot, x, y)];
    if (around.empty()) continue;
    const auto background = std::max_element(around.begin(), around.end(), [](auto& l, auto& r) {
                              return l.second < r.second;
                            })->first;
    const double ratio = contrastOf(ink, background);
    figures.lowest = std::min(figures.lowest, ratio);
    if (ratio < 4.5) {
      std::ostringstream line;
      line.precision(2);
      line << std::fixed << stop.name << ": " << describe(*shown.line) << " on colour "
           << texts.backgrounds[s] << ": " << ratio << ":1";
      figures.under.push_back(line.str());
    }
  }
}

class ProjectorPalette : public ::testing::TestWithParam<Leg> {};

// With "Contraste renforcé" on, every text of the tour reads at 4.5:1 or more
// against the colour around it.
TEST_P(ProjectorPalette, EveryTextReachesFourAndAHalfToOne) {
  const TourScript script = GetParam().script();
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = databaseOf(GetParam());
  options.script = script.text;
  options.environment.push_back({"FITWRIGHT_HIGH_CONTRAST", "yes"});
  if (GetParam().accessCode != nullptr)
    options.environment.push_back({"FITWRIGHT_ACCESS_CODE", GetParam().accessCode});
  const HeadlessRun run = runHeadless(options);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  ASSERT_EQ(run.shots.size(), script.stops.size());
  ContrastFigures figures;
  for (const Stop& stop : script.stops) measureContrast(run, stop, figures);
  std::ostringstream list;
  for (const std::string& u : figures.under) list << "\n  " << u;
  EXPECT_TRUE(figures.under.empty()) << figures.under.size() << " texts under 4.5:1 (lowest "
                                     << figures.lowest << ":1):" << list.str();
  RecordProperty("lowestContrast", std::to_string(figures.lowest));
}

INSTANTIATE_TEST_SUITE_P(Legs, ProjectorPalette, ::testing::ValuesIn(tourLegs), NameField());

}  // namespace
}  // namespace fw::test
