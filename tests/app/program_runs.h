// Runs of the program (and the database tool) as subprocesses for the
// deployment tests, with their own configuration and data folders.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fw::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct ProgramRun {
  int exitStatus = -1;     // the status; 128 + signal; -1: did not run
  std::string stdoutText;  // the standard output
  std::string stderrText;  // the standard error (a file, never a terminal)
};

// Runs argv in folder with the environment changed by environment (an empty
// value unsets the variable); the configuration is isolated in the same way
// as a headless run's unless environment says otherwise: XDG_CONFIG_HOME =
// <folder>/config, FITWRIGHT_ADMIN_CONFIG = <folder>/admin.conf,
// XDG_DATA_HOME = <folder>/share.
ProgramRun runIn(const std::string& folder, const std::vector<std::string>& argv,
                 const Environment& environment = {});

std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);

// Builds a valid database into dir from the shipped CSV with one deviation
// changed by variant micrometres (variant 0: the shipped tables' values).
// Its files get the modification time now + ageSeconds.
void buildVariant(const std::string& dir, int variant, long ageSeconds);

}  // namespace fw::test
