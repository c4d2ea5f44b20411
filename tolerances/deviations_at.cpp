// deviationsAt and fitOf: the deviations of a position at a nominal size
// (the standard's finer step where the stored range holds the standard's own
// pair, the stored pair otherwise), where they come from, and the clearances
// of a bore and a shaft.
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

namespace {

// Which pair holds at a place.
enum class Holding {
  stored,     // the stored pair of the range
  rangeStep,  // the stored pair, the standard's on the step of the range's upper limit
  sizeStep,   // the standard's pair on the step holding the size
};
struct Decision {
  RangeDeviations pair;
  Holding holding = Holding::stored;
};

// The one decision of every evaluation (place.range is not 0). Always inlined:
// a search makes it for every pair in a lower step of a range.
[[gnu::always_inline]] inline Decision decide(std::string_view name, RangeDeviations stored,
                                              const SizePlace& place) {
  if (place.rangeStep < 0) return {stored};
  const int referenceClass = referenceClassOf(name);
  if (referenceClass < 0) return {stored};
  const ReferenceLimits top = referenceLimits(referenceClass, place.rangeStep);
  if (top.upper != stored.upper || top.lower != stored.lower) return {stored};  // NaN differs too
  if (place.sizeStep < 0) return {stored};
  if (place.sizeStep == place.rangeStep) return {stored, Holding::rangeStep};
  const ReferenceLimits fine = referenceLimits(referenceClass, place.sizeStep);
  if (!fine.defined()) return {stored};
  return {{fine.upper, fine.lower}, Holding::sizeStep};
}

}  // namespace

RangeDeviations deviationsAt(std::string_view name, RangeDeviations stored,
                             const SizePlace& place) {
  if (place.range == 0) return {};
  // The stored pair stands whenever no finer step could replace it; the scans
  // of a search take this way for most sizes without a name lookup.
  if (place.rangeStep < 0 || place.sizeStep < 0 || place.sizeStep == place.rangeStep) return stored;
  return decide(name, stored, place).pair;
}

PlacedDeviations placedDeviationsAt(std::string_view name, RangeDeviations stored,
                                    const SizePlace& place) {
  if (place.range == 0) return {};
  const Decision decision = decide(name, stored, place);
  switch (decision.holding) {
    case Holding::rangeStep:
      return {decision.pair,
              {true, referenceStepOverMm(place.rangeStep), referenceStepUpToMm(place.rangeStep)}};
    case Holding::sizeStep:
      return {decision.pair,
              {true, referenceStepOverMm(place.sizeStep), referenceStepUpToMm(place.sizeStep)}};
    case Holding::stored:
      break;
  }
  return {decision.pair, {false, rangeOverMm(place.range), rangeUpToMm(place.range)}};
}

RangeDeviations deviationsAt(std::string_view name, const DeviationTable& table, double sizeMm) {
  const SizePlace place = sizePlaceOf(sizeMm);
  if (place.range == 0) return {};
  return deviationsAt(name, RangeDeviations{table.upper[place.range], table.lower[place.range]},
                      place);
}

}  // namespace fw
