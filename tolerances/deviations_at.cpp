// deviationsAt and fitOf: the deviations of a position at a nominal size
// (the standard's finer step where the stored range holds the standard's own
// pair, the stored pair otherwise) and the clearances of a bore and a shaft.
#include "tolerances/deviations_at.h"

#include "tolerances/iso_reference.h"
#include "tolerances/tables.h"

namespace fw {

SizePlace sizePlaceOf(double sizeMm) {
  SizePlace place;
  place.sizeMm = sizeMm;
  place.range = sizeRangeOf(sizeMm);
  if (place.range == 0) return place;
  const double rangeOver = rangeOverMm(place.range);
  const double rangeUpTo = rangeUpToMm(place.range);
  const int top = referenceStepOf(rangeUpTo);
  if (top >= 0 && referenceStepUpToMm(top) == rangeUpTo) place.rangeStep = top;
  // Only a step that lies inside the range may replace the range's values.
  const int step = referenceStepOf(sizeMm);
  if (step >= 0 && referenceStepOverMm(step) >= rangeOver && referenceStepUpToMm(step) <= rangeUpTo)
    place.sizeStep = step;
  return place;
}

RangeDeviations deviationsAt(std::string_view name, RangeDeviations stored,
                             const SizePlace& place) {
  if (place.range == 0) return {};
  // In the step of the range's upper limit the stored pair is used either way.
  if (place.rangeStep < 0 || place.sizeStep < 0 || place.sizeStep == place.rangeStep) return stored;
  const int referenceClass = referenceClassOf(name);
  if (referenceClass < 0) return stored;
  const ReferenceLimits top = referenceLimits(referenceClass, place.rangeStep);
  if (top.upper != stored.upper || top.lower != stored.lower) return stored;  // NaN differs too
  const ReferenceLimits fine = referenceLimits(referenceClass, place.sizeStep);
  if (!fine.defined()) return stored;
  return {fine.upper, fine.lower};
}

RangeDeviations deviationsAt(std::string_view name, const DeviationTable& table, double sizeMm) {
  const SizePlace place = sizePlaceOf(sizeMm);
  if (place.range == 0) return {};
  return deviationsAt(name, RangeDeviations{table.upper[place.range], table.lower[place.range]},
                      place);
}

}  // namespace fw
