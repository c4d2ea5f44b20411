// The headless backend: the virtual clock that delivers the script's events,
// the text and outline trace, shots and pixel checks, the end of the run, and
// the factory that makes a backend from a script and a trace file.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/fatal.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "platform/pointer.h"
#include "platform/text.h"

namespace fw {

namespace {

void writeTraceField(std::string& line, long long value) {
  line += std::to_string(value);
  line += ' ';
}

}  // namespace

HeadlessBackend::HeadlessBackend(ParsedScript script, std::int64_t startMs, std::FILE* trace)
    : script_(std::move(script)), startMs_(startMs), trace_(trace) {
  endAction_ = [](int status) { endProgram(status); };
}

HeadlessBackend::~HeadlessBackend() {
  if (trace_ != nullptr) std::fclose(trace_);
}

void HeadlessBackend::flushTrace() {
  if (trace_ != nullptr) std::fflush(trace_);
}

void HeadlessBackend::pumpInput() {
  advanceTo(elapsedMs_ + 1);
}

void HeadlessBackend::sleepMs(int ms) {
  advanceTo(elapsedMs_ + std::max(ms, 0));
}

// Another program's lock is waited for in real time: the virtual clock moves
// on by as much, so the script's events keep their place against the wait.
void HeadlessBackend::waitForOtherProgram(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
  sleepMs(ms);
}

void HeadlessBackend::waitForInput() {
  if (next_ >= script_.events.size()) end(0);
  advanceTo(std::max(elapsedMs_, script_.events[next_].atMs));
}

// Runs the clock on to the target, delivering every event due on the way. The
// run ends in a call that starts with the script exhausted and would take the
// clock past its end, so the program sees the effect of the last events.
void HeadlessBackend::advanceTo(std::int64_t target) {
  if (next_ >= script_.events.size() && target > script_.endMs) {
    elapsedMs_ = std::max(elapsedMs_, script_.endMs);
    end(0);
  }
  while (next_ < script_.events.size() && script_.events[next_].atMs <= target) {
    const ScriptEvent& event = script_.events[next_++];
    elapsedMs_ = std::max(elapsedMs_, event.atMs);
    deliver(event);
  }
  elapsedMs_ = target;
}

void HeadlessBackend::deliver(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::move:
      userMovesPointer(event.x, event.y);
      break;
    case ScriptEvent::Kind::down:
      userPressesButton(event.value);
      break;
    case ScriptEvent::Kind::up:
      userReleasesButton(event.value);
      break;
    case ScriptEvent::Kind::key:
      if (event.extended) {
        pushExtendedKey(event.value);
      } else if (event.value == foreignCharacterKey) {
        pushTypedText(event.path);
      } else {
        pushKey(event.value);
      }
      break;
    case ScriptEvent::Kind::shot: {
      const Result<> written = writeSurfacePng(event.path);
      if (!written) {
        std::fprintf(stderr, "shot (line %d): %s\n", event.line, written.error().c_str());
        std::fflush(stderr);
        end(4);
      }
      break;
    }
    case ScriptEvent::Kind::expectPixel: {
      const int got = getPixel(event.x, event.y);
      if (got != event.value) {
        std::fprintf(stderr, "expect-pixel %d %d: wanted %d, got %d\n", event.x, event.y,
                     event.value, got);
        std::fflush(stderr);
        end(3);
      }
      break;
    }
  }
}

void HeadlessBackend::end(int status) {
  flushTrace();
  if (endAction_) endAction_(status);
  endProgram(status);
}

void HeadlessBackend::textDrawn(int x, int y, int colour, int font, int direction, int size,
                                std::string_view cp437Text) {
  if (trace_ == nullptr) return;
  std::string line;
  writeTraceField(line, elapsedMs_);
  writeTraceField(line, x);
  writeTraceField(line, y);
  writeTraceField(line, colour);
  writeTraceField(line, font);
  writeTraceField(line, direction);
  writeTraceField(line, size);
  line += fromCp437(cp437Text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), trace_);
  // Flushed at once: the program may end through std::exit from anywhere.
  std::fflush(trace_);
}

void HeadlessBackend::boundaryDrawn(const BoundaryBox& outer, const BoundaryBox& inner) {
  if (trace_ == nullptr) return;
  std::string line;
  writeTraceField(line, elapsedMs_);
  line += "box ";
  for (const int v : {outer.x1, outer.y1, outer.x2, outer.y2, inner.x1, inner.y1, inner.x2}) {
    writeTraceField(line, v);
  }
  line += std::to_string(inner.y2);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), trace_);
  std::fflush(trace_);
}
Result<std::unique_ptr<HeadlessBackend>> makeHeadlessBackend(const HeadlessOptions& options) {
  std::string text = options.scriptText;
  if (!options.scriptPath.empty()) {
    Result<std::string> read = readScriptFile(options.scriptPath);
    if (!read) return failure(read.error());
    text = std::move(*read);
  }
  ParsedScript script = parseScript(text);
  if (!script.error.empty()) {
    return failure((options.scriptPath.empty() ? std::string("script") : options.scriptPath) +
                   ": " + script.error);
  }
  if (!options.shotFolder.empty()) {
    for (ScriptEvent& event : script.events) {
      if (event.kind == ScriptEvent::Kind::shot && std::filesystem::path(event.path).is_relative())
        event.path = (std::filesystem::path(options.shotFolder) / event.path).string();
    }
  }
  std::FILE* trace = nullptr;
  if (!options.tracePath.empty()) {
    trace = std::fopen(options.tracePath.c_str(), "ab");
    if (trace == nullptr) return failure(options.tracePath + ": " + std::strerror(errno));
  }
  return std::unique_ptr<HeadlessBackend>(
      new HeadlessBackend(std::move(script), options.startMs, trace));
}

std::string_view headlessUsage() {
  return "--headless SCRIPT [--trace FILE] [--start HH:MM:SS]\n"
         "  Runs without a window on a virtual clock that starts at 09:00:00 (or\n"
         "  --start). delayMs advances it by its argument, every poll of the\n"
         "  pointer or the keyboard by 1 ms, a wait for a key to the next event.\n"
         "  SCRIPT has one event per line (blank lines and # comments skipped):\n"
         "    wait MS            let MS milliseconds pass\n"
         "    move X Y           move the pointer\n"
         "    down [left|right]  press a button (default left)\n"
         "    up [left|right]    release a button\n"
         "    click X Y          move, down, wait 40, up, wait 40\n"
         "    key NAME           a character, or Esc Enter Backspace Tab Shift+Tab Space\n"
         "                       Up Down Left Right Home End PgUp PgDn Ins Del F1..F12\n"
         "    type TEXT          each character as a key, 30 ms apart; in CALCULER and\n"
         "                       CHERCHER the first digit or letter opens the field it\n"
         "                       belongs to (\"type 45,5 H7/g6\", then \"key Enter\"), and\n"
         "                       Tab, Shift+Tab, Enter and Esc work as on a keyboard\n"
         "    shot FILE          write the screen as a 640 x 480 PNG (status 4 if\n"
         "                       it cannot be written)\n"
         "    expect-pixel X Y C end with status 3 unless (X, Y) has colour C\n"
         "  The run ends with status 0 when the script is exhausted. A script must\n"
         "  be a regular file of at most 4 MB; a UTF-8 byte-order mark is ignored.\n"
         "  --trace FILE appends one line per text drawn:\n"
         "    <ms> <x> <y> <colour> <font> <direction> <size> <text>\n"
         "  where ms is the virtual time in ms since the start of the run.\n";
}

}  // namespace fw
