// The whole of the compiled ISO 286 reference, for tests that walk every step
// or class of it: the counts and the class names. The program itself only
// looks classes up by name (tolerances/iso_reference.h). For tests linking
// fw_tolerances; header only.
#pragma once

#include <string_view>

#include "tolerances/iso_reference_data.h"

namespace fw::test {

// Number of size steps (25 for the shipped file); steps are 0..count-1.
inline int referenceStepCount() {
  return isodata::stepCount;
}
// Number of classes, and the name of one (0..count-1, in byte order).
inline int referenceClassCount() {
  return isodata::classCount;
}
inline std::string_view referenceClassName(int referenceClass) {
  return isodata::classNames[referenceClass];
}

}  // namespace fw::test
