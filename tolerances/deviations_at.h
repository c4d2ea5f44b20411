// "The deviations of position P at size D": the one routine through which
// every evaluation of a position at a nominal size goes.
//
// The stored tables hold one pair of deviations per size range (13 ranges);
// the standard splits several ranges into finer steps. Per position and range:
// when the stored pair of the range is exactly the standard's pair of that
// position on the step holding the range's upper limit (what the shipped set
// stores), the pair used at D is the standard's on the step holding D.
// Otherwise (a value typed or built by a teacher, a name the standard does not
// know, a step where the standard gives no value) the stored pair applies to
// every size of the range.
#pragma once

#include <string_view>

#include "tolerances/database.h"

namespace fw {

// Where a nominal size falls, worked out once for any number of positions.
struct SizePlace {
  double sizeMm = 0;   // the nominal size, mm
  int range = 0;       // its size range 1..13, 0 for sizes of 0 or below
  int rangeStep = -1;  // reference step holding the range's upper limit, -1 if none
  int sizeStep = -1;   // reference step holding the size, -1 if none (or not inside the range)
};
SizePlace sizePlaceOf(double sizeMm);

// Where the pair used at a size comes from: the standard's values on one of
// its steps, or the stored pair of the size's range (edited, unknown to the
// standard, or a range without finer steps that the stored pair does not
// match).
struct DeviationsSource {
  bool standard = false;  // the standard's values on the step overMm..upToMm
  double overMm = 0;      // lower (exclusive) end of that step or of the stored range, mm
  double upToMm = 0;      // upper (inclusive) end, mm; 0 when the size has no range
};

// A pair with its source.
struct PlacedDeviations {
  RangeDeviations pair;
  DeviationsSource source;
};

// The pair of position `name` at the place, from the stored pair of its range
// (`stored`, as read for place.range), and where it comes from. Zero
// deviations when the size has no range. deviationsAt gives the same pair.
PlacedDeviations placedDeviationsAt(std::string_view name, RangeDeviations stored,
                                    const SizePlace& place);
// The pair alone, decided as placedDeviationsAt decides it (without working
// out the bounds of the source): the routine of every evaluation.
RangeDeviations deviationsAt(std::string_view name, RangeDeviations stored, const SizePlace& place);
// The same from a whole stored table.
RangeDeviations deviationsAt(std::string_view name, const DeviationTable& table, double sizeMm);

// The fit values of a bore and a shaft pair, with the deviations they come from.
inline FitValues fitOf(RangeDeviations bore, RangeDeviations shaft) {
  FitValues fit;
  fit.maxClearance = bore.upper - shaft.lower;
  fit.minClearance = bore.lower - shaft.upper;
  fit.meanClearance = (fit.maxClearance + fit.minClearance) / 2;
  fit.boreUpper = bore.upper;
  fit.boreLower = bore.lower;
  fit.shaftUpper = shaft.upper;
  fit.shaftLower = shaft.lower;
  return fit;
}

}  // namespace fw
