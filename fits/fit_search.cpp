// The fit search of the CHERCHER screen: runs the scan (fit_scan.cpp) with the
// counter drawn as pairs are found, lists the pairs 30 a page with the usual
// fits marked, pages through all of them and lets the user pick one.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>

#include "fits/fits.h"
#include "fits/fits_common.h"
#include "platform/clock.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw {

SearchState search;
ResultList resultList;

namespace {

using fitsdetail::Area;
using fitsdetail::Box;
using fitsdetail::fill;
using fitsdetail::fillArea;
using fitsdetail::Point;

// ---- Layout (pixels) ----------------------------------------------------

constexpr int counterX = 260;
constexpr int counterY = 357;
constexpr int possibleX = counterX + 36;  // the label after the counter: room for six digits

// The result list: a field from (listX, listY) with columns of 10 rows, 100
// pixels apart; the entries' texts and the click zone inside it.
constexpr int listX = 280;
constexpr int listY = 243;
constexpr int listColumnWidth = 110;  // one more column widens the field by this
constexpr int listHeight = 105;
constexpr int singleHeight = 20;  // the field of a single result
constexpr int entryX = 290;
constexpr int entryY = 246;  // first row; a single result's text at singleEntryY
constexpr int singleEntryY = 248;
constexpr int entryColumnStep = 100;
constexpr int entryRowStep = 10;
constexpr int listRows = 10;
constexpr Area listZone{286, 247, 584, 345};  // a click on an entry
constexpr int listZoneRowTop = 246;
constexpr int columnRight[2] = {385, 485};     // the first two columns end here
constexpr int headingX = 250, headingY = 215;  // " Ajustements possibles" and the like
// Under the launch button: the busy picture and what a search clears.
constexpr int busyX = 195, busyY = 343;
constexpr Area busyArea{195, 343, 231, 376};
constexpr Area abortedArea{195, 343, 600, 376};
constexpr Area counterLine{250, 355, 625, 370};
constexpr Area resultColumn{388, 31, 625, 230};  // the fit values and the diagram
constexpr Area listArea{230, 211, 625, 370};
constexpr Area listAreaAtStart{230, 211, 625, 371};
constexpr Area valueInside[3] = {{317, 45, 374, 62}, {317, 96, 374, 113}, {317, 156, 374, 173}};
// The launch button, which becomes "Quitter la procédure" during a selection.
constexpr int launchFrameX = 17, launchFrameY = 325, launchFrameW = 195, launchFrameH = 35;
constexpr Area launchInside{152, 336, 189, 353};
constexpr Area launchButton{153, 337, 188, 352};
constexpr int launchLabelX = 35, quitLabelX = 25, launchLabelY = 335;
constexpr int belowLaunchY = 353;  // the pointer after a click on the button
constexpr int tabMaxY = 25;        // the row tabAt is asked about
// Paging, left of the list: "Retour" level with its first row, "Suite" with
// its last; the page ("31-60 sur 652") and the usual fits' legend on the line
// between the heading and the list.
constexpr Box earlierButton{234, 243, 42, 16};
constexpr Box laterButton{234, 332, 42, 16};
constexpr Point earlierLabel{239, 247};
constexpr Point laterLabel{242, 336};
constexpr Point pageText{250, 230};
constexpr Point legendText{400, 230};
constexpr Area pageLine{232, 228, 625, 239};
constexpr Area pageListArea{232, 241, 625, 351};  // the buttons and the list's field
constexpr const char* usualMark = "*";            // after a usual fit's entry, in blue

const std::string& possibleText() {
  static const std::string text = toCp437("ajustements possibles");
  return text;
}

}  // namespace

std::string resultEntryText(const std::string& bore, const std::string& shaft, double value,
                            int widthPx) {
  const std::string micro = "µ"_cp;
  const std::string shown = formatReal(value);
  const auto fits = [widthPx](const std::string& text) {
    // The text's own last column is its gap, blank: the next column may start after it.
    return fonts::textWidth(text, smallFont, 4) <= widthPx;
  };
  std::string text = bore + " " + shaft + " ( " + shown + micro + " )";
  if (!fits(text)) text = bore + " " + shaft + " (" + shown + micro + ")";
  if (!fits(text)) {
    std::string whole = shown.substr(0, shown.find('.'));
    if (whole == "-0") whole = "0";
    text = bore + " " + shaft + " (" + whole + micro + ")";
  }
  if (text.size() > static_cast<std::size_t>(resultTextLength)) text.resize(resultTextLength);
  return text;
}

namespace {

// The first page of the list: entries 1..30 from the found pairs from index first on.
void fillEntries(int first) {
  for (ResultEntry& entry : resultList.entries) entry = ResultEntry{};
  resultList.firstShown = first;
  const int total = static_cast<int>(resultList.found.size());
  for (int j = 1; j <= maxListedFits && first + j - 1 < total; ++j) {
    const FoundFit& f = resultList.found[static_cast<std::size_t>(first + j - 1)];
    ResultEntry& entry = resultList.entries[static_cast<std::size_t>(j)];
    // A usual fit's mark follows its text inside the column.
    const int room = resultColumnWidth - (f.usual ? fonts::textWidth(usualMark, smallFont, 4) : 0);
    entry.text = resultEntryText(f.bore, f.shaft, f.shownValue, room);
    entry.boreName = resultList.kind == SearchKind::boreFixed ? std::string() : f.bore;
    entry.shaftName = resultList.kind == SearchKind::shaftFixed ? std::string() : f.shaft;
  }
}

// The key a free search looks at between two bores; Esc stops it.
bool escapeRequested() {
  if (!keyPressed()) return false;
  const int key = readKey();
  if (key == 0) readKey();  // the second code of an extended key
  input.lastKey = key;
  return key == escKey;
}

}  // namespace

void scanFits(bool interactive) {
  FitScanHooks hooks;
  std::string counterText;  // kept so that the old number can be erased
  if (interactive) {
    hooks.accepted = [&](int found) {
      if (found >= 3) {
        setColor(lightGrey);
        outTextXY(counterX, counterY, counterText);
      }
      if (found >= 2) {
        setColor(lightRed);
        counterText = std::to_string(found);
        outTextXY(counterX, counterY, counterText);
        outTextXY(possibleX, counterY, possibleText());
      }
    };
    hooks.stopRequested = escapeRequested;
    if (db.selectedBore.empty() && db.selectedShaft.empty()) input.lastKey = noKey;
  }
  FitScan scan = findFits(search, db.nominalSize, db.selectedBore,
                          db.selectedBore.empty() ? db.selectedShaft : std::string(), hooks);
  resultList.kind = scan.kind;
  resultList.aborted = scan.aborted;
  resultList.found = std::move(scan.found);
  resultList.total = static_cast<int>(resultList.found.size());
  resultList.counter = resultList.total;
  fillEntries(0);
}

const Image& searchBusyPicture() {
  // An hourglass in a dark frame: glass outline, sand running from the top
  // bulb into the bottom one.
  static const Image picture = [] {
    Image image;
    image.width = 36;
    image.height = 33;
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), lightGrey);
    const auto set = [&](int x, int y, int colour) {
      if (x >= 0 && x < image.width && y >= 0 && y < image.height)
        image.pixels[static_cast<std::size_t>(y * image.width + x)] =
            static_cast<std::uint8_t>(colour);
    };
    for (int x = 0; x < 36; ++x) {
      set(x, 0, darkGrey);
      set(x, 32, darkGrey);
    }
    for (int y = 0; y < 33; ++y) {
      set(0, y, darkGrey);
      set(35, y, darkGrey);
    }
    // Wooden caps.
    for (int x = 7; x <= 28; ++x)
      for (int y = 3; y <= 5; ++y) {
        set(x, y, brown);
        set(x, y + 24, brown);
      }
    // Glass: half width shrinks from 9 at the caps to 1 at the waist (y 16).
    for (int y = 6; y <= 26; ++y) {
      const int d = y <= 16 ? 16 - y : y - 16;
      const int half = 1 + (d * 8) / 10;
      const int left = 18 - half;
      const int right = 17 + half;
      for (int x = left + 1; x < right; ++x) {
        const bool topSand = y >= 10 && y < 16;
        const bool bottomSand = y >= 21;
        const bool stream = (x == 17 || x == 18) && y >= 16 && y < 21;
        set(x, y, topSand || bottomSand || stream ? yellow : white);
      }
      set(left, y, darkGrey);
      set(right, y, darkGrey);
    }
    return image;
  }();
  return picture;
}

namespace {

// The kind of the pair shown, under the fit panel.
void writeFitKind() {
  fill(fitsdetail::fitKindArea, lightGrey);
  setColor(darkGrey);
  outTextXY(fitsdetail::fitKindText.x, fitsdetail::fitKindText.y,
            toCp437(fitKindLabel(fitKindOf(db.fit.minClearance, db.fit.maxClearance))));
}

void showEntry(int index) {
  const ResultEntry& entry = resultList.entries[static_cast<std::size_t>(index)];
  switch (resultList.kind) {
    case SearchKind::boreFixed:
      db.selectedShaft = entry.shaftName;
      break;
    case SearchKind::shaftFixed:
      db.selectedBore = entry.boreName;
      break;
    case SearchKind::free:
      db.selectedBore = entry.boreName;
      db.selectedShaft = entry.shaftName;
      break;
  }
  loadSelectedDeviations();
  computeFitValues();
  showResultFitValues();
  writeFitKind();
}

// Waits for the release of the left button, looking every 20 ms.
void waitForRelease() {
  while (readButtonReleases(leftButton) == 0) delayMs(20);
}

bool inside(const Area& a, int x, int y) {
  return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
}
bool onButton(const Box& b, int x, int y) {
  return inside({b.x + 2, b.y + 2, b.x + b.w - 2, b.y + b.h - 2}, x, y);
}

// The list entry under a click, 1..30, or 0 outside the list.
int listIndexAt(int x, int y) {
  if (!inside(listZone, x, y)) return 0;
  const int row = (y - listZoneRowTop) / entryRowStep;
  const int column = x <= columnRight[0] ? 0 : x <= columnRight[1] ? 1 : 2;
  return listRows * column + row + 1;
}

bool usualOnPage() {
  const int first = resultList.firstShown;
  for (int j = 0; j < resultList.counter; ++j)
    if (resultList.found[static_cast<std::size_t>(first + j)].usual) return true;
  return false;
}

// The mark after entry j of the page when it is a usual fit.
void markEntry(int j, int x, int y) {
  const std::size_t index = static_cast<std::size_t>(resultList.firstShown + j - 1);
  if (index >= resultList.found.size() || !resultList.found[index].usual) return;
  setColor(blue);
  outTextXY(x + textWidth(resultList.entries[static_cast<std::size_t>(j)].text), y, usualMark);
  setColor(darkGrey);
}

// The legend of the marks and, when the pairs take more than one page, the
// page shown and the paging buttons.
void drawPageLine() {
  fill(pageLine, lightGrey);
  if (usualOnPage()) {
    setColor(blue);
    outTextXY(legendText.x, legendText.y, std::string(usualMark) + " ajustement usuel"_cp);
  }
  if (resultList.total > maxListedFits) {
    const int first = resultList.firstShown + 1;
    const int last = resultList.firstShown + resultList.counter;
    setColor(darkGrey);
    outTextXY(pageText.x, pageText.y,
              std::to_string(first) + "-" + std::to_string(last) + " sur " +
                  std::to_string(resultList.total));
    for (const auto& [box, label, text] : {std::tuple{earlierButton, earlierLabel, "Retour"},
                                           std::tuple{laterButton, laterLabel, "Suite"}}) {
      drawField(box.x, box.y, box.w, box.h);
      fillArea(box.x + 2, box.y + 2, box.x + box.w - 2, box.y + box.h - 2, lightGreen);
      setColor(darkGrey);
      outTextXY(label.x, label.y, text);
    }
  }
  setColor(darkGrey);
}

// The entries of the page in three columns of ten, filled down the first
// column first.
void drawList() {
  const int listed = resultList.counter;
  const int columns = (listed + listRows - 1) / listRows;
  drawField(listX, listY, listColumnWidth * columns, listHeight);
  setColor(darkGrey);
  // The first row keeps a pixel row of white below the field's dark edge.
  for (int j = 1; j <= listed; ++j) {
    const int x = entryX + entryColumnStep * ((j - 1) / listRows);
    const int y = entryY + entryRowStep * ((j - 1) % listRows);
    outTextXY(x, y, resultList.entries[static_cast<std::size_t>(j)].text);
    markEntry(j, x, y);
  }
}

// Shows the page starting at found pair `first` (a multiple of 30) and the
// pair `shown` of it (1..30).
void showPage(int first, int shown) {
  fillEntries(first);
  resultList.counter = std::min(maxListedFits, resultList.total - first);
  hidePointer();
  fill(pageListArea, lightGrey);
  drawList();
  drawPageLine();
  fill(resultColumn, lightGrey);
  showEntry(std::clamp(shown, 1, resultList.counter));
  showPointer();
}

const char* const instructionTexts[3] = {"Sélectionner l'un des ajustements", "         ou",
                                         "      ( Echap )"};
constexpr int instructionX[3] = {20, 25, 25};
constexpr int instructionY[3] = {310, 325, 345};

void selectionLoop() {
  hidePointer();
  fill(launchInside, lightGreen);
  fill(busyArea, lightGrey);
  drawFrame(launchFrameX, launchFrameY, launchFrameW, launchFrameH);
  setColor(lightGrey);
  outTextXY(launchLabelX, launchLabelY, "Lancer la recherche"_cp);
  setColor(lightRed);
  for (int i = 0; i < 3; ++i)
    outTextXY(instructionX[i], instructionY[i], toCp437(instructionTexts[i]));
  setColor(darkGrey);
  outTextXY(quitLabelX, launchLabelY, "Quitter la procédure"_cp);
  showPointer();

  int current = 0;        // index in resultList.found of the pair shown
  int highlighted = -1;   // index of the entry an arrow key drew in blue, -1 for none
  bool extended = false;  // the last key was the 0 before a scan code
  const int total = resultList.total;
  // Draws the text of a found pair's entry again, when it is on the page.
  const auto redrawEntry = [&](int index, int colour) {
    const int j = index - resultList.firstShown + 1;
    if (index < 0 || j < 1 || j > resultList.counter) return;
    hidePointer();
    setColor(colour);
    outTextXY(entryX + entryColumnStep * ((j - 1) / listRows),
              resultList.counter == 1 ? singleEntryY : entryY + entryRowStep * ((j - 1) % listRows),
              resultList.entries[static_cast<std::size_t>(j)].text);
    setColor(darkGrey);
    showPointer();
  };
  // The entry chosen by an arrow key stands out in blue until another is chosen.
  const auto unhighlight = [&] {
    redrawEntry(highlighted, darkGrey);
    highlighted = -1;
  };
  // Shows found pair `index` (kept inside the list), turning the page if needed.
  const auto showPair = [&](int index, bool byArrow) {
    index = std::clamp(index, 0, total - 1);
    const int first = index / maxListedFits * maxListedFits;
    if (first != resultList.firstShown) {
      highlighted = -1;  // the new page is drawn afresh
      showPage(first, index - first + 1);
    } else {
      unhighlight();
      hidePointer();
      fill(resultColumn, lightGrey);
      showEntry(index - first + 1);
      showPointer();
    }
    current = index;
    if (byArrow) {
      highlighted = index;
      redrawEntry(index, blue);
    }
  };
  bool done = false;
  while (!done) {
    const bool click = waitForClick(false);
    const int x = input.clickX;
    const int y = input.clickY;
    const int key = input.lastKey;
    if (key != noKey && key != escKey) {
      // Page keys and arrows: PgDn / PgUp turn the page, Down / Up step the
      // pair shown, Right / Left step it by a column.
      if (extended) {
        extended = false;
        const int page = resultList.firstShown;
        if (key == scanPgDn && page + maxListedFits < total) showPair(page + maxListedFits, false);
        if (key == scanPgUp && page > 0) showPair(page - maxListedFits, false);
        if (key == scanDown) showPair(current + 1, true);
        if (key == scanUp) showPair(current - 1, true);
        if (key == scanRight) showPair(current + listRows, true);
        if (key == scanLeft) showPair(current - listRows, true);
      } else {
        extended = key == 0;
      }
      continue;
    }
    // Esc acts as a click where the pointer stands, then ends the selection.
    const bool escape = key == escKey;
    if (escape) done = true;
    if (!click && !escape) continue;
    if (onCloseButton(x, y)) {
      pressCloseButton();
      done = true;
      setPointerPosition(x, y);
      showPointer();
    } else if (inside(launchButton, x, y)) {
      // Esc over the button pressed no button: there is no release to wait for.
      if (!escape) waitForRelease();
      done = true;
      setPointerPosition(x, belowLaunchY);
    } else if (tabAt(x, y, tabMaxY) == searchTab) {
      search.restartRequested = true;
      done = true;
    } else if (total > maxListedFits && onButton(laterButton, x, y)) {
      if (!escape) waitForRelease();
      if (resultList.firstShown + maxListedFits < total)
        showPair(resultList.firstShown + maxListedFits, false);
    } else if (total > maxListedFits && onButton(earlierButton, x, y)) {
      if (!escape) waitForRelease();
      if (resultList.firstShown > 0) showPair(resultList.firstShown - maxListedFits, false);
    } else if (const int index = listIndexAt(x, y); index != 0 && index <= resultList.counter) {
      unhighlight();
      hidePointer();
      fill(resultColumn, lightGrey);
      showEntry(index);
      showPointer();
      current = resultList.firstShown + index - 1;
    }
  }

  unhighlight();
  input.lastKey = noKey;
  hidePointer();
  setColor(lightGrey);
  for (int i = 0; i < 3; ++i)
    outTextXY(instructionX[i], instructionY[i], toCp437(instructionTexts[i]));
  outTextXY(quitLabelX, launchLabelY, "Quitter la procédure"_cp);
  setColor(darkGrey);
  outTextXY(launchLabelX, launchLabelY, "Lancer la recherche"_cp);
  fill(launchInside, lightGreen);
}

void showResults() {
  setColor(lightGrey);
  outTextXY(possibleX, counterY, possibleText());
  fill(listArea, lightGrey);
  fill(resultColumn, lightGrey);
  putImage(busyX, busyY, searchBusyPicture());
  setColor(darkGrey);

  const int counter = resultList.counter;
  if (counter == 0) {
    setColor(lightRed);
    outTextXY(headingX, headingY, " Aucun ajustement trouvé."_cp);
    fill(busyArea, lightGrey);
    setColor(darkGrey);
    return;
  }
  if (counter == 1) {
    fill(busyArea, lightGrey);
    outTextXY(headingX, headingY, " Ajustement possible"_cp);
    drawField(listX, listY, listColumnWidth, singleHeight);
    setColor(darkGrey);
    outTextXY(entryX, singleEntryY, resultList.entries[1].text);
    markEntry(1, entryX, singleEntryY);
  } else {
    if (counter > maxListedFits) {
      // A ranked mini-Maxi list needs no smaller band: its best pairs come first.
      setColor(lightRed);
      outTextXY(
          counterX, counterY,
          std::to_string(counter) + (search.searchMode == SearchMode::miniMaxi
                                         ? " ajustements possibles, les meilleurs d'abord."_cp
                                         : " ajustements possibles ! Réduisez la tolérance."_cp));
      setColor(darkGrey);
      outTextXY(headingX, headingY, "30 ajustements affichés"_cp);
      resultList.counter = maxListedFits;
    } else {
      outTextXY(headingX, headingY, " Ajustements possibles"_cp);
      if (search.searchMode == SearchMode::miniMaxi) {
        // The count line keeps its words: the number alone goes first.
        const std::string number = std::to_string(counter);
        setColor(lightGrey);
        outTextXY(counterX, counterY, number);
        setColor(lightRed);
        outTextXY(counterX, counterY, number + " ajustements possibles"_cp);
        setColor(darkGrey);
      }
    }
    drawList();
  }
  drawPageLine();
  showEntry(1);
}

}  // namespace

void searchFits() {
  hidePointer();
  search.restartRequested = false;
  fill(counterLine, lightGrey);
  fill(resultColumn, lightGrey);
  fill(listAreaAtStart, lightGrey);
  fill(fitsdetail::fitKindArea, lightGrey);
  fill(valueInside[0], white);
  fill(valueInside[1], white);
  fill(valueInside[2], lightCyan);
  setColor(darkGrey);
  putImage(busyX, busyY, searchBusyPicture());

  scanFits(true);

  if (!resultList.aborted) {
    showResults();
    if (resultList.counter >= 2) selectionLoop();
  }
  setFillStyle(1, lightGrey);
  if (resultList.aborted) bar(abortedArea.x1, abortedArea.y1, abortedArea.x2, abortedArea.y2);
}

}  // namespace fw
