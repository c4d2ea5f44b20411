// The "CALCULER" and "CHERCHER" tabs: the fit-values panel, the tolerance-zone
// diagram, the calculation screen, the search screen and the fit search.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The fit value a search targets; miniMaxi bounds the minimum and the maximum
// clearance together.
enum class SearchMode { mini, mean, maxi, miniMaxi };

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

// A mini-Maxi search asked for from outside (the web page's address): the
// first entry of CALCULER hands over to CHERCHER, which takes it instead of
// its defaults and runs the search; owned by this module.
struct SearchRequest {
  bool pending = false;     // the next entry of CALCULER and CHERCHER take it
  double sizeMm = 30;       // nominal size, mm, 0.01..500 to the hundredth
  int minClearanceUm = 20;  // lowest acceptable minimum clearance, -998..999
  int maxClearanceUm = 40;  // highest acceptable maximum clearance, -998..999
  int maxGradeGap = 1;      // 0..4
  std::string bore;         // fixed bore, code page 437; empty: none
  std::string shaft;        // fixed shaft (when no bore), code page 437; empty: none
  // Set by that entry: the fixed position asked for is not in its list, so
  // the search runs free.
  bool unknownPosition = false;
};
extern SearchRequest searchRequest;

// The target of a fit search, set by the search screen; owned by this module.
struct SearchState {
  SearchMode searchMode = SearchMode::mean;  // value of the fit the target applies to
  double wantedValue = 50;                   // µm; zero or more clearance, below zero interference
  double admittedTolerance = 25;             // µm, zero or more (absolute value of the screen's)
  int maxGradeGap = 1;                       // largest grade difference bore - shaft, 0..4
  double minClearanceLimit = 20;             // µm, miniMaxi: lowest acceptable minimum clearance
  double maxClearanceLimit = 40;             // µm, miniMaxi: highest acceptable maximum clearance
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
// widthPx is the room the text may take (less than a column when a mark follows it).
std::string resultEntryText(const std::string& bore, const std::string& shaft, double value,
                            int widthPx = resultColumnWidth);

// One pair found by a search.
struct ResultEntry {
  std::string text;       // code page 437, at most 25 chars: "H7 g6 ( 20µ )"
  std::string boreName;   // filled when the bore varies, at most 6 chars
  std::string shaftName;  // filled when the shaft varies, at most 6 chars
};

// Kinds of search, by what stays fixed.
enum class SearchKind { free, boreFixed, shaftFixed };

// One pair accepted by a search, with its values at the size.
struct FoundFit {
  std::string bore;       // position name, code page 437, at most 6 chars
  std::string shaft;      // position name, code page 437, at most 6 chars
  FitValues fit;          // µm: maximum, minimum and mean clearance
  double shownValue = 0;  // µm, the value the list entry shows
  bool usual = false;     // one of the usual fits (isUsualFit)
};

// Results of the last search; owned by this module.
struct ResultList {
  std::array<ResultEntry, maxListedFits + 1>
      entries;                         // the first page: entries 1..min(counter, 30) (0 unused)
  int counter = 0;                     // pairs accepted, runs on past 30
  SearchKind kind = SearchKind::free;  // kind of the last search
  bool aborted = false;                // the free search was stopped by Esc
  std::vector<FoundFit> found;         // every accepted pair, in list order
  int total = 0;                       // pairs accepted (counter may be cut to 30)
  int firstShown = 0;                  // index in found of the page's first entry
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

// What a pair's clearance limits make of it: clearance (minimum clearance zero
// or more), interference (maximum clearance below zero), else transition.
enum class FitKind { clearance, transition, interference };
FitKind fitKindOf(double minClearanceUm, double maxClearanceUm);
// "Ajustement avec jeu", "Ajustement incertain", "Ajustement serré" (UTF-8).
const char* fitKindLabel(FitKind kind);
// "clearance", "transition", "interference": the reports' words.
const char* fitKindName(FitKind kind);

// Whether the pair is one of the usual fits (the table in fit_scan.cpp).
bool isUsualFit(std::string_view bore, std::string_view shaft);
// The order of a mini-Maxi search: usual fits, other hole-basis (H) pairs,
// other shaft-basis (h) pairs, the rest; in each group the widest fit
// tolerance (maximum - minimum clearance) first, then by name.
bool rankedBefore(const FoundFit& a, const FoundFit& b);

// What a scan tells its caller while it runs (both may be empty).
struct FitScanHooks {
  std::function<void(int found)> accepted;  // after each accepted pair, the count so far
  std::function<bool()> stopRequested;      // a free search asks before each bore; true stops it
};
// The result of one scan.
struct FitScan {
  std::vector<FoundFit> found;         // accepted pairs, in list order
  SearchKind kind = SearchKind::free;  // what stayed fixed
  bool aborted = false;                // stopRequested ended a free search
};
// The search engine of the screen and the report: tests every pair at the
// size (fixed bore against every shaft, fixed shaft against every bore, or
// every bore of the bore list against every shaft, in index order) and keeps
// the accepted ones, in scan order or, in mini-Maxi mode, ranked. Draws
// nothing; holds one read pass over the tables.
FitScan findFits(const SearchState& target, double nominalSizeMm, const std::string& fixedBore,
                 const std::string& fixedShaft, const FitScanHooks& hooks = {});

// The grade written by the end of a position name: the last two characters
// when the second-to-last is a digit, else the last one; 0 without a final digit.
int gradeOf(const std::string& name);
// Whether a pair with these fit values and grades meets the target; the value
// an entry shows is left in shownValue (µm).
bool fitAccepted(const SearchState& target, const FitValues& fit, int boreGrade, int shaftGrade,
                 double& shownValue);
// The scan of a search (findFits over search, db.nominalSize and the fixed
// position) into resultList, without its end display: the kind follows
// db.selectedBore / db.selectedShaft. With interactive set it redraws the
// counter as pairs are found and a free search stops at Esc between two
// bores (input.lastKey stays Esc).
void scanFits(bool interactive);
// The admitted tolerance of the CHERCHER screen with its band marks.
void showAdmittedTolerance();
// The whole search of "Lancer la recherche": scan, messages, list and
// selection loop.
void searchFits();
// The 36 x 33 picture shown while a search runs.
const Image& searchBusyPicture();

}  // namespace fw
