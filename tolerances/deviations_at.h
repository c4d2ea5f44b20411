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

// The pair of position `name` at the place, from the stored pair of its range
// (`stored`, as read for place.range). Zero deviations when the size has no range.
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
