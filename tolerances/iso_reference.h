// The standard's own limit deviations: every class of data/limits.csv on the
// file's finest size steps, compiled into the program at build time (no file
// is read at run time). Knows nothing of the database files.
#pragma once

#include <string_view>

namespace fw {

// The two limit deviations of a class on one step, µm, as a "norme.dat" record
// would hold them (rounded to the 6-byte real). Both NaN where the class has
// no value on that step.
struct ReferenceLimits {
  double upper = 0;                                // ES / es, µm
  double lower = 0;                                // EI / ei, µm
  bool defined() const { return upper == upper; }  // false for NaN
};

// Size steps are numbered from 0 in increasing size (25 for the shipped file).
// Lower (exclusive) and upper (inclusive) end of a step, mm.
double referenceStepOverMm(int step);
double referenceStepUpToMm(int step);
// The step that holds a size: the one with over < size <= upTo (a step holds
// its upper limit); -1 for sizes of 0 or below and beyond the last step.
int referenceStepOf(double sizeMm);

// The class of that exact name (byte-wise, case-sensitive), or -1.
int referenceClassOf(std::string_view name);
// The limits of a class (from referenceClassOf) on a step.
ReferenceLimits referenceLimits(int referenceClass, int step);

}  // namespace fw
