// The search engine shared by the CHERCHER screen and `fitwright --search`:
// the acceptance of a pair, the usual fits, the ranking of a mini-Maxi search
// and the scan over the data files. Nothing here draws.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>

#include "fits/fits.h"
#include "tolerances/database.h"
#include "tolerances/deviations_at.h"

namespace fw {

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
    case SearchMode::miniMaxi:
      // Both clearance limits inside the designer's bounds; the entry shows
      // the mean, where the fit sits between them.
      shownValue = fit.meanClearance;
      inBand = fit.minClearance >= target.minClearanceLimit &&
               fit.maxClearance <= target.maxClearanceLimit;
      break;
  }
  return inBand && std::abs(boreGrade - shaftGrade) <= target.maxGradeGap;
}

FitKind fitKindOf(double minClearanceUm, double maxClearanceUm) {
  if (minClearanceUm >= 0) return FitKind::clearance;
  if (maxClearanceUm < 0) return FitKind::interference;
  return FitKind::transition;
}

const char* fitKindLabel(FitKind kind) {
  switch (kind) {
    case FitKind::clearance:
      return "Ajustement avec jeu";
    case FitKind::transition:
      return "Ajustement incertain";
    case FitKind::interference:
      return "Ajustement serré";
  }
  return "";
}

const char* fitKindName(FitKind kind) {
  switch (kind) {
    case FitKind::clearance:
      return "clearance";
    case FitKind::transition:
      return "transition";
    case FitKind::interference:
      return "interference";
  }
  return "";
}

namespace {

// The usual fits, bore / shaft.
//  - The preferred fits of the ISO system of limits and fits, hole basis and
//    shaft basis, as tabled in ANSI B4.2-1978 (R2020), "Preferred metric
//    limits and fits" (table 1), built on ISO 286 and the preferred tolerance
//    zones of ISO 1829.
//  - The fits common in French mechanical-engineering teaching: the table of
//    usual fits of A. Chevalier, "Guide du dessinateur industriel" (Hachette
//    Technique), chapter on ISO tolerances and fits.
struct UsualFit {
  std::string_view bore, shaft;
};
constexpr UsualFit usualFits[] = {
    // ISO preferred, hole basis.
    {"H11", "c11"},
    {"H9", "d9"},
    {"H8", "f7"},
    {"H7", "g6"},
    {"H7", "h6"},
    {"H7", "k6"},
    {"H7", "n6"},
    {"H7", "p6"},
    {"H7", "s6"},
    {"H7", "u6"},
    // ISO preferred, shaft basis.
    {"C11", "h11"},
    {"D9", "h9"},
    {"F8", "h7"},
    {"G7", "h6"},
    {"K7", "h6"},
    {"N7", "h6"},
    {"P7", "h6"},
    {"S7", "h6"},
    {"U7", "h6"},
    // French teaching.
    {"H8", "e8"},
    {"H7", "f7"},
    {"H7", "js6"},
    {"H7", "m6"},
    {"H7", "r6"},
    {"H8", "h7"},
    {"H11", "d11"},
    {"H11", "h11"},
};

// A basic position of the hole-basis (H) or shaft-basis (h) system: the
// letter alone followed by the grade.
bool basicPosition(std::string_view name, char letter) {
  if (name.size() < 2 || name[0] != letter) return false;
  return std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int rankGroup(const FoundFit& f) {
  if (f.usual) return 0;
  if (basicPosition(f.bore, 'H')) return 1;
  if (basicPosition(f.shaft, 'h')) return 2;
  return 3;
}

// A name as letters then grade, so that H7 comes before H11.
std::tuple<std::string_view, int> nameKey(const std::string& name) {
  std::size_t letters = name.size();
  while (letters > 0 && name[letters - 1] >= '0' && name[letters - 1] <= '9') --letters;
  return {std::string_view(name).substr(0, letters), gradeOf(name)};
}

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

// The deviations of a named position at the size; false when it is not in
// the index.
bool fixedDeviations(const std::string& name, const SizePlace& place, RangeDeviations& out) {
  const std::int16_t record = findPosition(name);
  if (record < 1 || record >= recordCount()) return false;
  out = deviationsAt(name, readRangeDeviations(record, place.range), place);
  return true;
}

struct ScanContext {
  const SearchState& target;
  SizePlace place;  // the nominal size, its range and the standard's steps
  const FitScanHooks& hooks;
  FitScan& scan;
};

// Tests the fixed position (its deviations at the size) against every index
// entry of the other kind, in file order, each at the size as well.
void scanAgainst(ScanContext& context, const std::string& fixedName, bool fixedIsBore,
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
        deviationsAt(name, readRangeDeviations(entry.record, context.place.range), context.place);
    const FitValues fit = fixedIsBore ? fitOf(fixed, other) : fitOf(other, fixed);
    const std::string otherName(name);
    const int otherGrade = gradeOf(otherName);
    double shown = 0;
    if (!fitAccepted(context.target, fit, fixedIsBore ? fixedGrade : otherGrade,
                     fixedIsBore ? otherGrade : fixedGrade, shown))
      continue;
    FoundFit found;
    found.bore = fixedIsBore ? fixedName : otherName;
    found.shaft = fixedIsBore ? otherName : fixedName;
    found.fit = fit;
    found.shownValue = shown;
    found.usual = isUsualFit(found.bore, found.shaft);
    context.scan.found.push_back(std::move(found));
    if (context.hooks.accepted) context.hooks.accepted(static_cast<int>(context.scan.found.size()));
  }
}

}  // namespace

bool isUsualFit(std::string_view bore, std::string_view shaft) {
  return std::any_of(std::begin(usualFits), std::end(usualFits),
                     [&](const UsualFit& f) { return f.bore == bore && f.shaft == shaft; });
}

bool rankedBefore(const FoundFit& a, const FoundFit& b) {
  const int groupA = rankGroup(a), groupB = rankGroup(b);
  if (groupA != groupB) return groupA < groupB;
  const double widthA = a.fit.maxClearance - a.fit.minClearance;
  const double widthB = b.fit.maxClearance - b.fit.minClearance;
  if (widthA != widthB) return widthA > widthB;
  return std::tuple_cat(nameKey(a.bore), nameKey(a.shaft)) <
         std::tuple_cat(nameKey(b.bore), nameKey(b.shaft));
}

FitScan findFits(const SearchState& target, double nominalSizeMm, const std::string& fixedBore,
                 const std::string& fixedShaft, const FitScanHooks& hooks) {
  // One read pass for the whole search: the tables cannot change under it,
  // and the lookups inside cost no lock or look of their own.
  const DatabaseReadPass pass;
  FitScan scan;
  ScanContext context{target, sizePlaceOf(nominalSizeMm), hooks, scan};
  if (!fixedBore.empty()) {
    scan.kind = SearchKind::boreFixed;
    RangeDeviations bore;
    if (fixedDeviations(fixedBore, context.place, bore))
      scanAgainst(context, fixedBore, true, bore);
  } else if (!fixedShaft.empty()) {
    scan.kind = SearchKind::shaftFixed;
    RangeDeviations shaft;
    if (fixedDeviations(fixedShaft, context.place, shaft))
      scanAgainst(context, fixedShaft, false, shaft);
  } else {
    scan.kind = SearchKind::free;
    for (int k = 1; k <= db.boreList.count; ++k) {
      if (hooks.stopRequested && hooks.stopRequested()) {
        scan.aborted = true;
        scan.found.clear();
        return scan;
      }
      const std::string bore = db.boreList.names[static_cast<std::size_t>(k)];
      RangeDeviations deviations;
      if (fixedDeviations(bore, context.place, deviations))
        scanAgainst(context, bore, true, deviations);
    }
  }
  if (target.searchMode == SearchMode::miniMaxi)
    std::stable_sort(scan.found.begin(), scan.found.end(), rankedBefore);
  return scan;
}

}  // namespace fw
