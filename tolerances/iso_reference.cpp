#include "tolerances/iso_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tolerances/iso_reference_data.h"
#include "tolerances/records.h"

namespace fw {

namespace {

// The generated limits as doubles rounded through the 6-byte real, so that
// they compare exactly with values read from "norme.dat"; NaN where undefined.
const std::vector<ReferenceLimits>& table() {
  static const std::vector<ReferenceLimits> limits = [] {
    std::vector<ReferenceLimits> out(static_cast<std::size_t>(isodata::classCount) *
                                     static_cast<std::size_t>(isodata::stepCount));
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::int32_t upper = isodata::limits[2 * i];
      const std::int32_t lower = isodata::limits[2 * i + 1];
      if (upper == isodata::noLimit || lower == isodata::noLimit) {
        out[i] = {std::nan(""), std::nan("")};
        continue;
      }
      out[i] = {toDouble(toReal48(upper / 100.0)), toDouble(toReal48(lower / 100.0))};
    }
    return out;
  }();
  return limits;
}

}  // namespace

int referenceStepCount() {
  return isodata::stepCount;
}

double referenceStepOverMm(int step) {
  return step <= 0 ? 0.0 : isodata::stepUpToHundredthsMm[step - 1] / 100.0;
}

double referenceStepUpToMm(int step) {
  return isodata::stepUpToHundredthsMm[step] / 100.0;
}

int referenceStepOf(double sizeMm) {
  if (!(sizeMm > 0)) return -1;
  // The first step whose upper end is not below the size.
  const std::int32_t* begin = isodata::stepUpToHundredthsMm;
  const std::int32_t* end = begin + isodata::stepCount;
  const std::int32_t* found = std::lower_bound(
      begin, end, sizeMm, [](std::int32_t upTo, double size) { return upTo / 100.0 < size; });
  return found == end ? -1 : static_cast<int>(found - begin);
}

int referenceClassOf(std::string_view name) {
  const char* const* begin = isodata::classNames;
  const char* const* end = begin + isodata::classCount;
  const char* const* found =
      std::lower_bound(begin, end, name, [](const char* entry, std::string_view wanted) {
        return std::string_view(entry).compare(wanted) < 0;  // byte order, as the generator sorts
      });
  return found != end && std::string_view(*found) == name ? static_cast<int>(found - begin) : -1;
}

int referenceClassCount() {
  return isodata::classCount;
}

std::string_view referenceClassName(int referenceClass) {
  return isodata::classNames[referenceClass];
}

ReferenceLimits referenceLimits(int referenceClass, int step) {
  return table()[static_cast<std::size_t>(referenceClass) *
                     static_cast<std::size_t>(isodata::stepCount) +
                 static_cast<std::size_t>(step)];
}

}  // namespace fw
