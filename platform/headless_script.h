// The headless script language: events parsed from a script, the script
// file reader and the --start time of day.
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
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace fw {

// One parsed script event.
struct ScriptEvent {
  enum class Kind { move, down, up, key, shot, expectPixel };
  Kind kind;
  std::int64_t atMs;      // virtual time of delivery, ms after the start of the run
  int x = 0, y = 0;       // move, expectPixel: pixels
  int value = 0;          // down/up: button 0..1; key: code 0..255 or foreignCharacterKey;
                          // expectPixel: colour
  bool extended = false;  // key: value is a scan code delivered after a 0
  std::string path;       // shot: file to write; key: foreignCharacterKey's UTF-8 text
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
// Fails with an error text ("PATH: why") otherwise.
Result<std::string> readScriptFile(const std::string& path);

// "HH:MM:SS" as milliseconds since midnight; nothing for a malformed time.
std::optional<std::int64_t> parseStartTime(std::string_view text);

}  // namespace fw
