// The compiled ISO 286 reference: its size steps, the class of a name and
// the standard's limit deviations of a class on a step.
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
    std::int32_t upper = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      if (i % static_cast<std::size_t>(isodata::stepCount) == 0) upper = 0;  // a new class
      if (isodata::upperRises[i] == isodata::noLimit || isodata::widths[i] == isodata::noLimit) {
        out[i] = {std::nan(""), std::nan("")};
        continue;
      }
      upper += isodata::upperRises[i];
      const std::int32_t lower = upper - isodata::widths[i];
      out[i] = {toDouble(toReal48(upper / 100.0)), toDouble(toReal48(lower / 100.0))};
    }
    return out;
  }();
  return limits;
}

// Names of up to 7 bytes as one integer: the bytes, then the length.
constexpr std::size_t maxKeyLength = 7;
std::uint64_t keyOf(std::string_view name) {
  std::uint64_t key = 0;
  for (const char c : name) key = (key << 8) | static_cast<unsigned char>(c);
  return (key << 8) | name.size();
}

}  // namespace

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
  // The search looks up every position it tests: names are compared as one
  // 64-bit key each (bytes and length), found by a binary search over integers.
  struct Key {
    std::uint64_t key;
    int referenceClass;
  };
  static const std::vector<Key> keys = [] {
    std::vector<Key> out;
    for (int c = 0; c < isodata::classCount; ++c) out.push_back({keyOf(isodata::classNames[c]), c});
    std::sort(out.begin(), out.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
    return out;
  }();
  if (name.empty() || name.size() > maxKeyLength) return -1;
  const std::uint64_t wanted = keyOf(name);
  const auto found = std::lower_bound(keys.begin(), keys.end(), wanted,
                                      [](const Key& k, std::uint64_t w) { return k.key < w; });
  return found != keys.end() && found->key == wanted ? found->referenceClass : -1;
}

ReferenceLimits referenceLimits(int referenceClass, int step) {
  return table()[static_cast<std::size_t>(referenceClass) *
                     static_cast<std::size_t>(isodata::stepCount) +
                 static_cast<std::size_t>(step)];
}

}  // namespace fw
