// The "CALCULER" and "CHERCHER" tabs: the fit-values panel, the tolerance-zone
// diagram, the calculation screen, the search screen and the fit search.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/graphics.h"
#include "tolerances/database.h"

namespace fw {

void calculationScreen();
void searchScreen();
// assemblyPictureKind := none (the main loop calls it when leaving tab 1).
void resetAssemblyPicture();

// ---- Shared state of the two tabs -------------------------------------------

// Which assembly sketch stands right of the zone diagram.
enum class AssemblyPicture { none, clearance, interference };

// The fit value a search targets.
enum class SearchMode { mini, mean, maxi };

// State of the fit tabs that lives for the whole run; owned by this module.
struct FitsState {
  AssemblyPicture assemblyPictureKind = AssemblyPicture::none;  // sketch on the screen now
  bool bannerShown = false;  // the CALCULER banner ran in this run
};
extern FitsState fitsState;

// A fit asked for from outside (the web page's address), taken by the next
// entry of CALCULER instead of its defaults; owned by this module.
struct CalculationRequest {
  bool pending = false;  // the next entry of CALCULER takes it
  double sizeMm = 30;    // nominal size, mm, 0.01..500 to the hundredth
  std::string bore;      // bore position, code page 437; empty: the default
  std::string shaft;     // shaft position, code page 437; empty: the default
  // Set by that entry: a name asked for is not in its list, so the default
  // stands in its place.
  bool unknownBore = false;
  bool unknownShaft = false;
};
extern CalculationRequest calculationRequest;

// The target of a fit search, set by the search screen; owned by this module.
struct SearchState {
  SearchMode searchMode = SearchMode::mean;  // value of the fit the target applies to
  double wantedValue = 50;                   // µm; zero or more clearance, below zero interference
  double admittedTolerance = 25;             // µm, zero or more (absolute value of the screen's)
  int maxGradeGap = 1;                       // largest grade difference bore - shaft, 0..4
  bool restartRequested = false;             // the CHERCHER tab was clicked in the selection
};
extern SearchState search;

inline constexpr int maxListedFits = 30;       // entries of the result list
inline constexpr int resultTextLength = 25;    // characters of a result text
inline constexpr int resultColumnWidth = 100;  // pixels from one column of the list to the next

// The text of a result entry, "H7 g6 ( 20µ )". Where that is too wide for a
// column of the list (its last pixel must leave a blank column before the
// next one), the blanks inside the brackets go, then the value's decimals are
// cut as in the result texts ("ZC10 za11 (-1072µ)"); the value's digits before
// the point are always kept.
std::string resultEntryText(const std::string& bore, const std::string& shaft, double value);

// One pair found by a search.
struct ResultEntry {
  std::string text;       // code page 437, at most 25 chars: "H7 g6 ( 20µ )"
  std::string boreName;   // filled when the bore varies, at most 6 chars
  std::string shaftName;  // filled when the shaft varies, at most 6 chars
};

// Kinds of search, by what stays fixed.
enum class SearchKind { free, boreFixed, shaftFixed };

// Results of the last search; owned by this module.
struct ResultList {
  std::array<ResultEntry, maxListedFits + 1> entries;  // entries 1..min(counter, 30) (0 unused)
  int counter = 0;                                     // pairs accepted, runs on past 30
  SearchKind kind = SearchKind::free;                  // kind of the last search
  bool aborted = false;                                // the free search was stopped by Esc
};
extern ResultList resultList;

// ---- Fit values panel --------------------------------------------------------

// CALCULER, first draw: fields, the three clearance labels, values, diagram.
void drawFitPanel();
// CALCULER update: loads, computes, labels each row by its sign, diagram.
void showFitValues();
// CHERCHER: shows db.fit as left by the caller, the targeted row highlighted.
void showResultFitValues();

// ---- Tolerance-zone diagram -------------------------------------------------

// Scale and pixel offsets of one diagram (offsets positive upwards).
struct ZoneGeometry {
  double low = 0;        // smallest of 0, EI and ei, µm
  double high = 0;       // largest of 0, ES and es, µm
  double zoneScale = 0;  // larger of |low| and |high|, µm; 0 when all deviations are 0
  int boreHeight = 0;    // pixels
  int shaftHeight = 0;   // pixels
  int pES = 0, pEI = 0, pes = 0, pei = 0;  // pixels from the zero line
};
// The largest extent maps to 30 pixels; all zero when zoneScale is 0.
ZoneGeometry zoneGeometry(double upperBore, double lowerBore, double upperShaft, double lowerShaft);
// Zero line, both zones with their names and deviations, and the assembly
// sketch, from db.fit (its values and the deviations they come from).
void drawToleranceZones();

// ---- Fit search --------------------------------------------------------------

// The grade written by the end of a position name: the last two characters
// when the second-to-last is a digit, else the last one; 0 without a final digit.
int gradeOf(const std::string& name);
// Whether a pair with these fit values and grades meets the target; the value
// an entry shows is left in shownValue (µm).
bool fitAccepted(const SearchState& target, const FitValues& fit, int boreGrade, int shaftGrade,
                 double& shownValue);
// The scan of a search over the data files into resultList, without its end
// display: the kind follows db.selectedBore / db.selectedShaft. With
// interactive set it redraws the counter as pairs are found and a free search
// stops at Esc between two bores (input.lastKey stays Esc).
void scanFits(bool interactive);
// The admitted tolerance of the CHERCHER screen with its band marks.
void showAdmittedTolerance();
// The whole search of "Lancer la recherche": scan, messages, list and
// selection loop.
void searchFits();
// The 36 x 33 picture shown while a search runs.
const Image& searchBusyPicture();

}  // namespace fw
