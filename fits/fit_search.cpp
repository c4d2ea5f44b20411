// The fit search: scans the index for bore/shaft pairs that meet the target
// of the CHERCHER screen, lists up to 30 of them and lets the user pick one.
#include <cmath>
#include <cstdlib>
#include <string>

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
#include "tolerances/deviations_at.h"
#include "widgets/widgets.h"

namespace fw {

SearchState search;
ResultList resultList;

int gradeOf(const std::string& name) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t n = name.size();
  if (n == 0 || !isDigit(name[n - 1])) return 0;
  if (n >= 2 && isDigit(name[n - 2])) return (name[n - 2] - '0') * 10 + (name[n - 1] - '0');
  return name[n - 1] - '0';
}

bool fitAccepted(const SearchState& target, const FitValues& fit, int boreGrade, int shaftGrade,
                 double& shownValue) {
  const double w = target.wantedValue;
  const double t = target.admittedTolerance;
  bool inBand = false;
  switch (target.searchMode) {
    case SearchMode::mean:
      shownValue = fit.meanClearance;
      inBand = w - t <= shownValue && shownValue <= w + t;
      break;
    case SearchMode::mini:
      if (w >= 0) {
        shownValue = fit.minClearance;
        inBand = w <= shownValue && shownValue <= w + t;
      } else {  // the smallest interference
        shownValue = fit.maxClearance;
        inBand = w - t <= shownValue && shownValue <= w;
      }
      break;
    case SearchMode::maxi:
      if (w >= 0) {
        shownValue = fit.maxClearance;
        inBand = w - t <= shownValue && shownValue <= w;
      } else {  // the largest interference
        shownValue = fit.minClearance;
        inBand = w <= shownValue && shownValue <= w + t;
      }
      break;
  }
  return inBand && std::abs(boreGrade - shaftGrade) <= target.maxGradeGap;
}

namespace {

using fitsdetail::Area;
using fitsdetail::fill;
using fitsdetail::fillArea;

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

const std::string& possibleText() {
  static const std::string text = toCp437("ajustements possibles");
  return text;
}

// One scan over the data files; the counter text is kept between two
// acceptances so that the old number can be erased.
struct Scan {
  bool interactive = false;
  SizePlace place;  // the nominal size, its range and the standard's steps
  std::string counterText;
};

bool isShaftName(std::string_view name) {
  return !name.empty() && name[0] >= 'a' && name[0] <= 'z';
}
bool isBoreName(std::string_view name) {
  const auto c = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
  return c >= 65 && c <= 95;
}

// An index entry that can be read: a well-formed name and a table record
// inside "norme.dat" (reading outside would end the run).
bool readableEntry(const IndexEntry& entry, int records) {
  return entry.name.wellFormed() && entry.record >= 1 && entry.record < records &&
         plausibleRecord(entry.record);
}

}  // namespace

std::string resultEntryText(const std::string& bore, const std::string& shaft, double value) {
  const std::string micro = "µ"_cp;
  const std::string shown = formatReal(value);
  const auto fits = [](const std::string& text) {
    // The text's own last column is its gap, blank: the next column may start after it.
    return fonts::textWidth(text, smallFont, 4) <= resultColumnWidth;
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

void acceptPair(Scan& scan, const std::string& bore, const std::string& shaft, double value) {
  if (scan.interactive && resultList.counter >= 2) {
    setColor(lightGrey);
    outTextXY(counterX, counterY, scan.counterText);
  }
  ++resultList.counter;
  if (scan.interactive && resultList.counter >= 2) {
    setColor(lightRed);
    scan.counterText = std::to_string(resultList.counter);
    outTextXY(counterX, counterY, scan.counterText);
    outTextXY(possibleX, counterY, possibleText());
  }
  if (resultList.counter <= maxListedFits) {
    ResultEntry& entry = resultList.entries[static_cast<std::size_t>(resultList.counter)];
    entry.text = resultEntryText(bore, shaft, value);
    entry.boreName = resultList.kind == SearchKind::boreFixed ? std::string() : bore;
    entry.shaftName = resultList.kind == SearchKind::shaftFixed ? std::string() : shaft;
  }
}

// Tests the fixed position (its deviations at the size) against every index
// entry of the other kind, in file order, each at the size as well.
void scanAgainst(Scan& scan, const std::string& fixedName, bool fixedIsBore,
                 RangeDeviations fixed) {
  const int fixedGrade = gradeOf(fixedName);
  const int entries = indexEntryCount();  // the index is read afresh for every scan
  const int records = recordCount();
  for (int position = 0; position < entries; ++position) {
    const IndexEntry entry = readIndexEntry(position);
    const std::string_view name = entry.name.view();
    if (fixedIsBore ? !isShaftName(name) : !isBoreName(name)) continue;
    if (!readableEntry(entry, records)) continue;
    const RangeDeviations other =
        deviationsAt(name, readRangeDeviations(entry.record, scan.place.range), scan.place);
    FitValues& fit = db.fit;
    fit = fixedIsBore ? fitOf(fixed, other) : fitOf(other, fixed);
    const std::string otherName(name);
    const int otherGrade = gradeOf(otherName);
    double shown = 0;
    if (fitAccepted(search, fit, fixedIsBore ? fixedGrade : otherGrade,
                    fixedIsBore ? otherGrade : fixedGrade, shown)) {
      if (fixedIsBore)
        acceptPair(scan, fixedName, otherName, shown);
      else
        acceptPair(scan, otherName, fixedName, shown);
    }
  }
}

// The deviations of a named position at the size; false when it is not in
// the index.
bool fixedDeviations(const std::string& name, const SizePlace& place, RangeDeviations& out) {
  const std::int16_t record = findPosition(name);
  if (record < 1 || record >= recordCount()) return false;
  out = deviationsAt(name, readRangeDeviations(record, place.range), place);
  return true;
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
  // One read pass for the whole search: the tables cannot change under it,
  // and the lookups inside cost no lock or look of their own.
  const DatabaseReadPass pass;
  resultList.counter = 0;
  resultList.aborted = false;
  for (ResultEntry& entry : resultList.entries) entry = ResultEntry{};
  Scan scan;
  scan.interactive = interactive;
  scan.place = sizePlaceOf(db.nominalSize);

  if (!db.selectedBore.empty()) {
    resultList.kind = SearchKind::boreFixed;
    RangeDeviations bore;
    if (fixedDeviations(db.selectedBore, scan.place, bore))
      scanAgainst(scan, db.selectedBore, true, bore);
  } else if (!db.selectedShaft.empty()) {
    resultList.kind = SearchKind::shaftFixed;
    RangeDeviations shaft;
    if (fixedDeviations(db.selectedShaft, scan.place, shaft))
      scanAgainst(scan, db.selectedShaft, false, shaft);
  } else {
    resultList.kind = SearchKind::free;
    if (interactive) input.lastKey = noKey;
    for (int k = 1; k <= db.boreList.count; ++k) {
      if (interactive && escapeRequested()) {
        resultList.aborted = true;
        return;
      }
      db.selectedBore = db.boreList.names[static_cast<std::size_t>(k)];
      RangeDeviations bore;
      if (fixedDeviations(db.selectedBore, scan.place, bore))
        scanAgainst(scan, db.selectedBore, true, bore);
    }
    // The kind of the entries stays free although selectedBore now names the
    // last bore tried.
  }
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
}

// Waits for the release of the left button, looking every 20 ms.
void waitForRelease() {
  while (readButtonReleases(leftButton) == 0) delayMs(20);
}

// The list entry under a click, 1..30, or 0 outside the list.
int listIndexAt(int x, int y) {
  if (x < listZone.x1 || x > listZone.x2 || y < listZone.y1 || y > listZone.y2) return 0;
  const int row = (y - listZoneRowTop) / entryRowStep;
  const int column = x <= columnRight[0] ? 0 : x <= columnRight[1] ? 1 : 2;
  return listRows * column + row + 1;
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

  bool done = false;
  while (!done) {
    const bool click = waitForClick(false);
    const int x = input.clickX;
    const int y = input.clickY;
    // Esc acts as a click where the pointer stands, then ends the selection.
    const bool escape = input.lastKey == escKey;
    if (escape) done = true;
    if (!click && !escape) continue;
    if (onCloseButton(x, y)) {
      pressCloseButton();
      done = true;
      setPointerPosition(x, y);
      showPointer();
    } else if (x >= launchButton.x1 && x <= launchButton.x2 && y >= launchButton.y1 &&
               y <= launchButton.y2) {
      // Esc over the button pressed no button: there is no release to wait for.
      if (!escape) waitForRelease();
      done = true;
      setPointerPosition(x, belowLaunchY);
    } else if (tabAt(x, y, tabMaxY) == searchTab) {
      search.restartRequested = true;
      done = true;
    } else if (const int index = listIndexAt(x, y); index != 0 && index <= resultList.counter) {
      hidePointer();
      fill(resultColumn, lightGrey);
      showEntry(index);
      showPointer();
    }
  }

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
  } else {
    if (counter > maxListedFits) {
      setColor(lightRed);
      outTextXY(counterX, counterY,
                std::to_string(counter) + " ajustements possibles ! Réduisez la tolérance."_cp);
      setColor(darkGrey);
      outTextXY(headingX, headingY, "30 ajustements affichés"_cp);
      resultList.counter = maxListedFits;
    } else {
      outTextXY(headingX, headingY, " Ajustements possibles"_cp);
    }
    const int listed = resultList.counter;
    const int columns = (listed + listRows - 1) / listRows;
    drawField(listX, listY, listColumnWidth * columns, listHeight);
    setColor(darkGrey);
    // The first row keeps a pixel row of white below the field's dark edge.
    for (int j = 1; j <= listed; ++j)
      outTextXY(entryX + entryColumnStep * ((j - 1) / listRows),
                entryY + entryRowStep * ((j - 1) % listRows),
                resultList.entries[static_cast<std::size_t>(j)].text);
  }
  showEntry(1);
}

}  // namespace

void searchFits() {
  hidePointer();
  search.restartRequested = false;
  fill(counterLine, lightGrey);
  fill(resultColumn, lightGrey);
  fill(listAreaAtStart, lightGrey);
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
