// The headless script language: parsing a script into timed events (with the
// offending line named on an error), reading a script file safely and parsing
// the --start time of day. The backend that plays the events is in
// headless_backend.cpp.
#include "platform/headless_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"

namespace fw {

namespace {

constexpr std::int64_t clickHoldMs = 40;  // click: button down, then up after 40 ms
constexpr std::int64_t typeGapMs = 30;    // type: 30 ms after each key

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Splits off the first word; the rest keeps its inner spaces.
std::string_view firstWord(std::string_view& text) {
  const std::size_t end = text.find_first_of(" \t");
  std::string_view word = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return word;
}

std::optional<long long> parseInteger(std::string_view word) {
  long long value = 0;
  if (word.empty()) return std::nullopt;
  if (word.front() == '+') word.remove_prefix(1);
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> result;
  text = trim(text);
  while (!text.empty()) {
    result.push_back(firstWord(text));
    text = trim(text);
  }
  return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
           return std::tolower(static_cast<unsigned char>(p)) ==
                  std::tolower(static_cast<unsigned char>(q));
         });
}

struct NamedKey {
  const char* name;
  int code;
  bool extended;
};
constexpr NamedKey namedKeys[] = {
    {"Esc", escKey, false},   {"Enter", enterKey, false}, {"Backspace", backspaceKey, false},
    {"Tab", tabKey, false},   {"Space", spaceKey, false}, {"Up", scanUp, true},
    {"Down", scanDown, true}, {"Left", scanLeft, true},   {"Right", scanRight, true},
    {"Home", scanHome, true}, {"End", scanEnd, true},     {"PgUp", scanPgUp, true},
    {"PgDn", scanPgDn, true}, {"Ins", scanIns, true},     {"Del", scanDel, true},
    {"F11", scanF11, true},   {"F12", scanF12, true},     {"Shift+Tab", scanBackTab, true},
};

// A key name, a function key F1..F10, or a single character.
bool parseKey(std::string_view name, int& code, bool& extended) {
  for (const NamedKey& key : namedKeys) {
    if (equalsIgnoringCase(name, key.name)) {
      code = key.code;
      extended = key.extended;
      return true;
    }
  }
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    const auto number = parseInteger(name.substr(1));
    if (number && *number >= 1 && *number <= 10) {
      code = scanF1 + static_cast<int>(*number) - 1;
      extended = true;
      return true;
    }
  }
  const auto converted = toCp437Strict(name);
  if (converted && converted->size() == 1) {
    code = static_cast<unsigned char>((*converted)[0]);
    extended = false;
    return true;
  }
  return false;
}

bool parseButton(const std::vector<std::string_view>& args, int& button) {
  if (args.size() == 1) {
    button = leftButton;
    return true;
  }
  if (args.size() != 2) return false;
  if (equalsIgnoringCase(args[1], "left")) {
    button = leftButton;
  } else if (equalsIgnoringCase(args[1], "right")) {
    button = rightButton;
  } else {
    return false;
  }
  return true;
}

bool parsePoint(const std::vector<std::string_view>& args, std::size_t count, int* values) {
  if (args.size() != count + 1) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto value = parseInteger(args[i + 1]);
    if (!value || *value < -32768 || *value > 32767) return false;
    values[i] = static_cast<int>(*value);
  }
  return true;
}

// The line as it can be read in a message: control characters, the byte-order
// mark and the invisible spaces and joiners become escapes (\t, \x01, \u{200B}).
std::string visibleLine(std::string_view line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    char escape[16];
    if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else if (byte >= 0xC2 && byte <= 0xEF) {
      // A two- or three-byte sequence: U+0080..U+FFFF.
      const std::size_t length = byte >= 0xE0 ? 3 : 2;
      unsigned code = byte & (length == 3 ? 0x0F : 0x1F);
      bool valid = i + length <= line.size();
      for (std::size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(line[i + k]);
        valid = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
      }
      const bool invisible = code == 0x00A0 || code == 0x00AD ||
                             (code >= 0x2000 && code <= 0x200F) ||
                             (code >= 0x2028 && code <= 0x202F) || code == 0x2060 ||
                             code == 0xFEFF || (code >= 0x80 && code < 0xA0);
      if (valid && invisible) {
        std::snprintf(escape, sizeof escape, "\\u{%04X}", code);
        out += escape;
        i += length - 1;
      } else {
        out += line[i];
      }
    } else {
      out += line[i];
    }
  }
  return out;
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
  ParsedScript script;
  std::int64_t at = 0;
  int lineNumber = 0;
  std::string_view rawLine;
  auto fail = [&](std::string_view message) {
    script.events.clear();
    std::string_view shown = rawLine;
    if (!shown.empty() && shown.back() == '\r') shown.remove_suffix(1);
    script.error = "line " + std::to_string(lineNumber) + ": " +
                   visibleLine(std::string(message) + ": " + std::string(shown));
    return script;
  };
  auto add = [&](ScriptEvent event) {
    event.atMs = at;
    event.line = lineNumber;
    script.events.push_back(std::move(event));
  };
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    rawLine = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string_view line = trim(rawLine);
    if (line.empty() || line.front() == '#') continue;
    std::string_view rest = line;
    const std::string_view command = firstWord(rest);
    const std::vector<std::string_view> args = words(line);
    int values[3] = {0, 0, 0};
    if (command == "wait") {
      if (args.size() != 2) return fail("wait needs one duration in ms");
      const auto ms = parseInteger(args[1]);
      if (!ms || *ms < 0 || *ms > 1'000'000'000)
        return fail("bad duration '" + std::string(args[1]) + "'");
      at += *ms;
    } else if (command == "move" || command == "click") {
      if (!parsePoint(args, 2, values)) return fail(std::string(command) + " needs X Y");
      add({ScriptEvent::Kind::move, 0, values[0], values[1]});
      if (command == "click") {
        add({ScriptEvent::Kind::down, 0, 0, 0, leftButton});
        at += clickHoldMs;
        add({ScriptEvent::Kind::up, 0, 0, 0, leftButton});
        at += clickHoldMs;
      }
    } else if (command == "down" || command == "up") {
      int button = leftButton;
      if (!parseButton(args, button)) return fail(std::string(command) + " takes left or right");
      add({command == "down" ? ScriptEvent::Kind::down : ScriptEvent::Kind::up, 0, 0, 0, button});
    } else if (command == "key") {
      int code = 0;
      bool extended = false;
      const std::string_view name = trim(rest);
      if (!parseKey(name, code, extended)) return fail("unknown key '" + std::string(name) + "'");
      ScriptEvent event{ScriptEvent::Kind::key, 0, 0, 0, code};
      event.extended = extended;
      add(std::move(event));
    } else if (command == "type") {
      // The text is everything after "type " up to the end of the line.
      std::string_view typed = rawLine;
      while (!typed.empty() && typed.back() == '\r') typed.remove_suffix(1);
      typed = typed.substr(typed.find("type") + 4);
      if (!typed.empty()) typed.remove_prefix(1);
      const auto characters = utf8Characters(typed);
      if (!characters) return fail("text is not UTF-8");
      for (const std::string& character : *characters) {
        // A character without a code page 437 form is typed as the window
        // delivers it: foreignCharacterKey with its text.
        const auto converted = toCp437Strict(character);
        ScriptEvent event{ScriptEvent::Kind::key, 0, 0, 0, foreignCharacterKey};
        if (converted && converted->size() == 1) {
          event.value = static_cast<unsigned char>((*converted)[0]);
        } else {
          event.path = character;
        }
        add(std::move(event));
        at += typeGapMs;
      }
    } else if (command == "shot") {
      const std::string_view path = trim(rest);
      if (path.empty()) return fail("shot needs a file name");
      ScriptEvent event{ScriptEvent::Kind::shot};
      event.path = std::string(path);
      add(std::move(event));
    } else if (command == "expect-pixel") {
      if (!parsePoint(args, 3, values)) return fail("expect-pixel needs X Y C");
      if (values[2] < 0 || values[2] > 15) return fail("colour must be 0..15");
      add({ScriptEvent::Kind::expectPixel, 0, values[0], values[1], values[2]});
    } else {
      return fail("unknown command '" + std::string(command) + "'");
    }
  }
  script.endMs = at;
  return script;
}

std::optional<std::int64_t> parseStartTime(std::string_view text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    const std::string_view digits = text.substr(static_cast<std::size_t>(i) * 3, 2);
    if (!std::isdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isdigit(static_cast<unsigned char>(digits[1]))) {
      return std::nullopt;
    }
    parts[i] = (digits[0] - '0') * 10 + (digits[1] - '0');
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return (static_cast<std::int64_t>(parts[0]) * 3600 + parts[1] * 60 + parts[2]) * 1000;
}

Result<std::string> readScriptFile(const std::string& path) {
  // Opened without blocking, so that a named pipe or a device is refused
  // instead of waited on; the checks are made on what was opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return failure(path + ": " + std::strerror(errno));
  const std::string tooLarge =
      path + ": larger than " + std::to_string(maxScriptBytes >> 20) + " MB";
  std::string error;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = path + ": " + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = path + ": not a regular file";
  } else if (static_cast<std::uintmax_t>(info.st_size) > maxScriptBytes) {
    error = tooLarge;
  }
  std::string text;
  char buffer[65536];
  while (error.empty()) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = path + ": " + std::strerror(errno);
    } else if (got == 0) {
      break;
    } else if (text.size() + static_cast<std::size_t>(got) > maxScriptBytes) {
      error = tooLarge;
    } else {
      text.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  if (!error.empty()) return failure(error);
  return text;
}

}  // namespace fw
