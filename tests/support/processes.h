// Real processes for the tests that drive the program from outside: starting
// one with its own environment and output files, waiting for it with a
// deadline, stopping it, and a virtual X server on a display of its own.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace fw::test {

// Whether a program of that name is on PATH.
bool installed(const char* program);

// What a shell command prints, less its trailing newlines and blanks.
std::string output(const std::string& command);

// Starts argv with extra environment entries ("NAME=value"; a "NAME" alone
// removes NAME) and standard input from /dev/null. Standard output goes to
// outPath (or nowhere when empty), standard error to errPath (or with
// standard output when empty). Returns the pid.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& outPath = "", const std::string& errPath = "");

// Waits for the process at most `limit`: its exit status, 128 when a signal
// ended it, -1 when it still runs.
int waitFor(pid_t pid, std::chrono::seconds limit);

// Ends the process (SIGTERM, then SIGKILL after 5 s) and reaps it; pids of 0
// or below are ignored.
void stop(pid_t pid);

// A virtual X server (Xvfb) with one screen of `size` ("1024x768"). The
// server picks a free display number itself and writes it to a pipe
// (-displayfd): tests run in parallel, and a number found free here could be
// taken by another server before this one claims it. An empty display when
// it did not start within 20 s.
struct VirtualScreen {
  pid_t server = -1;    // the Xvfb process, -1 when none
  std::string display;  // ":N", empty when the server did not start
};
VirtualScreen startVirtualScreen(const std::string& size);

}  // namespace fw::test
