// Runs a program headless as a subprocess, in a fresh temporary working
// directory, and collects what it did: exit status, output, trace, shots.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw::test {

// One line of a headless trace: "<ms> <x> <y> <colour> <font> <direction> <size> <text>".
struct TraceLine {
  long long ms = 0;   // virtual ms since the start of the run
  int x = 0, y = 0;   // top-left of the text, pixels
  int colour = 0;     // 0..15
  int font = 0;       // 0 bitmap, 2 small
  int direction = 0;  // 0 horizontal, 1 vertical
  int size = 0;       // character size
  std::string text;   // UTF-8
};
// Parses trace lines; malformed lines (and box lines) are skipped.
std::vector<TraceLine> parseTrace(const std::string& text);

// One field or frame outline of a headless trace:
// "<ms> box <x1> <y1> <x2> <y2> <inner x1> <inner y1> <inner x2> <inner y2>".
struct TraceBox {
  long long ms = 0;                        // virtual ms since the start of the run
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;      // outer box, pixels, corners inclusive
  int ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;  // the inside texts keep to
};
// Parses the box lines of a trace; other lines are skipped.
std::vector<TraceBox> parseTraceBoxes(const std::string& text);

struct HeadlessRunOptions {
  std::string executable;              // program to run (e.g. $<TARGET_FILE:fitwright>)
  std::string script;                  // script text, written to script.txt
  std::vector<std::string> arguments;  // extra arguments after the headless ones
  // Folder whose norme.ind and norme.dat are copied into the working directory
  // first; empty: start with an empty directory. FITWRIGHT_SHIPPED_DATA_DIR is
  // the shipped database of the build.
  std::string databaseDir;
  std::string startTime;     // "HH:MM:SS" for --start; empty: the default 09:00:00
  int timeoutSeconds = 120;  // safety net: the program is killed after this long
  // Environment changes for the program, applied after the defaults: the
  // configuration files are the run's own (XDG_CONFIG_HOME=<dir>/config,
  // FITWRIGHT_ADMIN_CONFIG=<dir>/admin.conf, both absent until written) and
  // so are the user's tables (XDG_DATA_HOME=<dir>/share); the projector
  // palette's FITWRIGHT_HIGH_CONTRAST is unset. A pair with an empty value
  // unsets the variable.
  std::vector<std::pair<std::string, std::string>> environment;
  // Files written into the working directory before the run: {name, contents}.
  std::vector<std::pair<std::string, std::string>> files;
};

// The working directory of a run; removed when the last copy goes, unless
// FITWRIGHT_KEEP_RUNS=1 is set (for looking at shots by hand).
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

struct HeadlessRun {
  int exitStatus = -1;               // the program's status; 128 + signal; -1: did not run
  std::string stdoutText;            // everything written on the standard output
  std::string stderrText;            // everything written on the standard error
  std::vector<TraceLine> trace;      // the trace, in order
  std::vector<TraceBox> boxes;       // the field and frame outlines of the trace, in order
  std::vector<std::string> shots;    // absolute paths of the shots the script named, in order
  std::shared_ptr<WorkDir> workDir;  // the working directory (database files, shots)

  std::string file(const std::string& name) const { return workDir->path() + "/" + name; }
  // Trace lines whose text equals or contains the given UTF-8 text.
  std::vector<TraceLine> traceWithText(const std::string& text, bool exact = true) const;
};

// Runs: executable --headless script.txt --trace trace.txt [--start T] arguments...
// with the working directory set to a fresh temporary directory.
HeadlessRun runHeadless(const HeadlessRunOptions& options);

}  // namespace fw::test
