// The program's one way to end: endProgram for a normal end, failProgram for
// a fatal error. Both run the end hooks (a headless trace is flushed, a window
// closed) and exit with the status documented in `fitwright --help`; a fatal
// error first prints its lines and hands the French text to the reporter the
// program installed (a message window when there is no terminal).
#pragma once

#include <string>

namespace fw {

// What a fatal end says, and how the run ends.
struct FatalError {
  int status = 1;          // exit status, as documented (1..255)
  std::string stdoutLine;  // printed on standard output first when not empty ("Runtime error 2")
  std::string detail;      // English line for standard error, after "fitwright: "; empty for none
  std::string french;      // the French message for a user without a terminal; empty for none
};

// Shows a fatal error to the user beyond the terminal (the program's message
// window). Tests and the fuzzer install one that throws, so that the run goes on.
using FatalReporter = void (*)(const FatalError& error);
void setFatalReporter(FatalReporter reporter);  // nullptr: terminal lines only

// Runs just before the process exits, with its status: flushes a trace, closes
// the window. At most a few; run in the order added.
using EndHook = void (*)(int status);
void addEndHook(EndHook hook);

// Prints stdoutLine (stdout) and detail (stderr), calls the reporter, runs the
// end hooks and exits with error.status.
[[noreturn]] void failProgram(const FatalError& error);
// Flushes the standard streams, runs the end hooks and exits with status.
[[noreturn]] void endProgram(int status);

}  // namespace fw
