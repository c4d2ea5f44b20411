// The reference table generated from data/limits.csv at build time (by
// iso_reference.cmake, into the build tree). Read through iso_reference.h.
#pragma once

#include <cstdint>
#include <limits>

namespace fw::isodata {

// A step on which a class has no value.
inline constexpr std::int32_t noLimit = std::numeric_limits<std::int32_t>::min();

extern const int stepCount;                        // size steps of the file
extern const std::int32_t stepUpToHundredthsMm[];  // upper end of each step (inclusive), 1/100 mm
extern const int classCount;                       // classes of the file
extern const char* const classNames[];             // class names in byte order
// classCount x stepCount values, class by class, in 1/100 µm, noLimit where the
// class has no value on the step: the upper deviation less the class's upper
// deviation on its previous step with a value (0 before its first), and the
// width, upper less lower deviation.
extern const std::int32_t upperRises[];
extern const std::int32_t widths[];

}  // namespace fw::isodata
