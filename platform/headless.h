// The headless backend: no window, a virtual clock, input from a script.
//
// Time is virtual. It starts at startMs (09:00:00.00 by default); delayMs
// advances it by its argument and every poll of the pointer or the keyboard by
// 1 ms. A readKey with no key queued lets it run on to the next script event.
// The random generator is seeded from it, so a run is deterministic and goes
// as fast as the machine allows. The script language is described in
// headless_script.h.
//
// Trace: one line appended per text drawn:
//   <ms> <x> <y> <colour> <font> <direction> <size> <text>
// ms is the virtual time elapsed since the start of the run, in whole
// milliseconds; x, y the text's top-left; the text is UTF-8 and ends the line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/headless_script.h"
#include "platform/result.h"

namespace fw {

// What makeHeadlessBackend makes a backend of.
struct HeadlessOptions {
  std::string scriptPath;                    // script file; empty: use scriptText
  std::string scriptText;                    // script itself, when scriptPath is empty
  std::string tracePath;                     // trace file (appended); empty: no trace
  std::int64_t startMs = 9LL * 3600 * 1000;  // virtual start time, ms since midnight
  // Folder that shots named by a relative path are written in (the program's
  // start folder, which --data-dir leaves); empty: the working directory at
  // the time of the shot.
  std::string shotFolder;
};

// What ends the run: called with 0 when the script is exhausted, with 3 after
// an expect-pixel failure and 4 after a shot that could not be written (their
// message already printed), the trace flushed. It must not return; the default
// ends the program through endProgram(status). In-process tests set one that
// throws.
using HeadlessEndAction = std::function<void(int status)>;

// Made only by makeHeadlessBackend (below).
class HeadlessBackend final : public Backend {
 public:
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  void present() override {}
  void pumpInput() override;
  std::int64_t nowMs() override { return startMs_ + elapsedMs_; }
  void sleepMs(int ms) override;
  void waitForOtherProgram(int ms) override;
  void waitForInput() override;
  void textDrawn(int x, int y, int colour, int font, int direction, int size,
                 std::string_view cp437Text) override;
  void boundaryDrawn(const BoundaryBox& outer, const BoundaryBox& inner) override;

  void setEndAction(HeadlessEndAction action) { endAction_ = std::move(action); }
  std::int64_t elapsedMs() const { return elapsedMs_; }  // virtual ms since the start
  void flushTrace();

 private:
  friend Result<std::unique_ptr<HeadlessBackend>> makeHeadlessBackend(
      const HeadlessOptions& options);
  HeadlessBackend(ParsedScript script, std::int64_t startMs, std::FILE* trace);
  void advanceTo(std::int64_t targetElapsedMs);
  void deliver(const ScriptEvent& event);
  [[noreturn]] void end(int status);

  ParsedScript script_;
  std::size_t next_ = 0;  // index of the next event to deliver
  std::int64_t startMs_;
  std::int64_t elapsedMs_ = 0;
  std::FILE* trace_;  // owned; nullptr without a trace
  HeadlessEndAction endAction_;
};

// The one way to make a headless backend, for the program and the tests: the
// script read and parsed, the trace opened. Fails with an error text
// (unreadable script or trace, bad script line with its number).
Result<std::unique_ptr<HeadlessBackend>> makeHeadlessBackend(const HeadlessOptions& options);

// The usage text of the headless options and the script language.
std::string_view headlessUsage();

}  // namespace fw
