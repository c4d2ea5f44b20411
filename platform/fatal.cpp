// The program's single exit path (see fatal.h): the reporter and the end hooks
// installed at start-up, and failProgram and endProgram, which print, report,
// run the hooks and exit.
#include "platform/fatal.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace fw {
namespace {

// The installed reporter and end hooks; set up once at start-up.
struct EndRoutes {
  FatalReporter reporter = nullptr;  // nullptr: terminal lines only
  std::array<EndHook, 8> hooks{};    // run in order before exiting; unused slots are nullptr
  int hookCount = 0;                 // used slots of hooks (0..8)
};
EndRoutes routes;

[[noreturn]] void exitNow(int status) {
  for (int i = 0; i < routes.hookCount; ++i) routes.hooks[static_cast<std::size_t>(i)](status);
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace

void setFatalReporter(FatalReporter reporter) {
  routes.reporter = reporter;
}

void addEndHook(EndHook hook) {
  if (hook == nullptr || routes.hookCount == static_cast<int>(routes.hooks.size())) return;
  routes.hooks[static_cast<std::size_t>(routes.hookCount++)] = hook;
}

void failProgram(const FatalError& error) {
  std::fflush(stdout);
  if (!error.stdoutLine.empty()) std::printf("%s\n", error.stdoutLine.c_str());
  std::fflush(stdout);
  if (!error.detail.empty()) std::fprintf(stderr, "fitwright: %s\n", error.detail.c_str());
  if (routes.reporter != nullptr) routes.reporter(error);
  exitNow(error.status);
}

void endProgram(int status) {
  exitNow(status);
}

}  // namespace fw
