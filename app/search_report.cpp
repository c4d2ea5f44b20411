// The --search report of the command line (see app/reports.h).
#include <cstdio>

#include "app/reports.h"

namespace fw::app {

int runSearchReport(const std::vector<std::string>& /*words*/) {
  std::fprintf(stderr, "fitwright: --search is not available in this build\n");
  return reportUsage;
}

}  // namespace fw::app
