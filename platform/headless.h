// The headless backend: no window, a virtual clock, input from a script.
//
// Time is virtual. It starts at startMs (09:00:00.00 by default); delayMs
// advances it by its argument and every poll of the pointer or the keyboard by
// 1 ms. A readKey with no key queued lets it run on to the next script event.
// The random generator is seeded from it, so a run is deterministic and goes
// as fast as the machine allows.
//
// Script: one event per line (a UTF-8 byte-order mark at the start is
// ignored); blank lines and lines starting with # are skipped. Each event is delivered when the
// virtual clock reaches it:
//   wait MS            let MS milliseconds of virtual time pass
//   move X Y           the user moves the pointer (the driver's range clamps it)
//   down [left|right]  press a button (default left)
//   up [left|right]    release a button (default left)
//   click X Y          move X Y, down, wait 40, up, wait 40
//   key NAME           one key: a single character, or Esc, Enter, Backspace,
//                      Tab, Space, Up, Down, Left, Right, Home, End, PgUp, PgDn,
//                      Ins, Del, F1 ... F12 (names in any letter case)
//   type TEXT          each character of TEXT (UTF-8) as a key, each followed by
//                      30 ms of virtual time
//   shot FILE          write the surface (pointer as drawn) as a 640 x 480 PNG;
//                      if it cannot be written, the run ends with status 4
//   expect-pixel X Y C if the colour index at (X, Y) is not C, print
//                      "expect-pixel X Y: wanted C, got D" on stderr, exit 3
// When the script is exhausted (its last event delivered and its last wait
// elapsed), the next poll, delay or key wait ends the run with status 0.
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

namespace fw {

struct HeadlessOptions {
  std::string scriptPath;                    // script file; empty: use scriptText
  std::string scriptText;                    // script itself, when scriptPath is empty
  std::string tracePath;                     // trace file (appended); empty: no trace
  std::int64_t startMs = 9LL * 3600 * 1000;  // virtual start time, ms since midnight
};

// One parsed script event.
struct ScriptEvent {
  enum class Kind { move, down, up, key, shot, expectPixel };
  Kind kind;
  std::int64_t atMs;      // virtual time of delivery, ms after the start of the run
  int x = 0, y = 0;       // move, expectPixel: pixels
  int value = 0;          // down/up: button 0..1; key: code 0..255; expectPixel: colour
  bool extended = false;  // key: value is a scan code delivered after a 0
  std::string path;       // shot: file to write
  int line = 0;           // script line, for messages
};

// The script as events; an error names the offending line ("line N: ...",
// then the line with its invisible characters written as escapes).
struct ParsedScript {
  std::vector<ScriptEvent> events;  // in delivery order
  std::int64_t endMs = 0;           // time after the last wait, ms after the start
  std::string error;                // empty when the script is sound
};
ParsedScript parseScript(std::string_view text);

// The largest script accepted, bytes.
inline constexpr std::size_t maxScriptBytes = 4u << 20;

// Reads a script file: it must be a regular file of at most maxScriptBytes.
// False with an error text ("PATH: why") otherwise.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// "HH:MM:SS" as milliseconds since midnight; nothing for a malformed time.
std::optional<std::int64_t> parseStartTime(std::string_view text);

// What ends the run: called with 0 when the script is exhausted, with 3 after
// an expect-pixel failure and 4 after a shot that could not be written (their
// message already printed). It must not
// return; the default flushes the trace and calls std::exit(status). In-process
// tests set one that throws.
using HeadlessEndAction = std::function<void(int status)>;

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend(ParsedScript script, std::int64_t startMs, std::FILE* trace);
  ~HeadlessBackend() override;
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  void present() override {}
  void pumpInput() override;
  std::int64_t nowMs() override { return startMs_ + elapsedMs_; }
  void sleepMs(int ms) override;
  void waitForInput() override;
  void textDrawn(int x, int y, int colour, int font, int direction, int size,
                 std::string_view cp437Text) override;
  void boundaryDrawn(const BoundaryBox& outer, const BoundaryBox& inner) override;

  void setEndAction(HeadlessEndAction action) { endAction_ = std::move(action); }
  std::int64_t elapsedMs() const { return elapsedMs_; }  // virtual ms since the start
  void flushTrace();

 private:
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

// The result of makeHeadlessBackend: a backend, or an error text (unreadable
// script or trace, bad script line with its number).
struct HeadlessResult {
  std::unique_ptr<HeadlessBackend> backend;
  std::string error;
};
HeadlessResult makeHeadlessBackend(const HeadlessOptions& options);

// The usage text of the headless options and the script language.
std::string_view headlessUsage();

}  // namespace fw
