// The --shrink-fit report of the command line (see app/reports.h).
#include <cstdio>

#include "app/reports.h"

namespace fw::app {

int runShrinkFitReport(const std::vector<std::string>& /*words*/) {
  std::fprintf(stderr, "fitwright: --shrink-fit is not available in this build\n");
  return reportUsage;
}

}  // namespace fw::app
