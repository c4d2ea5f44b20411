// The --fit report of the command line (see app/reports.h).
#include <cstdio>

#include "app/reports.h"

namespace fw::app {

int runFitReport(const std::vector<std::string>& /*words*/) {
  std::fprintf(stderr, "fitwright: --fit is not available in this build\n");
  return reportUsage;
}

}  // namespace fw::app
