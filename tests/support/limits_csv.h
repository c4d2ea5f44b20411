// The standard's limit deviations read from data/limits.csv by the tests
// themselves (a plain split on commas), to check the program's values against.
#pragma once

#include <string>

namespace fw::test {

// The limits of a class on the step of the file that holds a size (over < D <= up to), µm.
struct CsvLimits {
  double upper = 0;  // ES / es
  double lower = 0;  // EI / ei
  bool operator==(const CsvLimits&) const = default;
};
// Fails the test (and gives zeros) when the class has no step holding the size.
CsvLimits csvLimitsAt(const std::string& name, double sizeMm);
// Whether the file gives the class a value at that size.
bool csvHasLimits(const std::string& name, double sizeMm);

// A size as a test name: 14.5 gives "14_5".
std::string sizeName(double sizeMm);

}  // namespace fw::test
