// Reading and writing the configuration files.
#include "shell/config.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fw {

// Merges "key = value" files and an access code passed in by the caller into one Configuration,
// and writes single settings back. Files are read in the order given, so a later valid value
// replaces an earlier one; a bad line adds a warning and reading goes on. An invalid access code
// from any source outweighs the valid ones. A setting is written to a second file that is then
// renamed over the first, and the global settingsFile tells saveScreensaverDelay which file to
// change.
SettingsFile settingsFile;
TablesNotice tablesNotice;

namespace {

namespace fs = std::filesystem;

// Dropping '\r' as well lets files with CRLF line ends read the same. The result is a view into
// the caller's buffer and must not outlive it.
std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The key of a "key = value" line, or an empty view for blank and comment
// lines and lines without "=".
std::string_view keyOf(std::string_view line) {
  const std::string_view text = trim(line);
  if (text.empty() || text.front() == '#') return {};
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  return trim(text.substr(0, equals));
}

std::optional<int> delayFromSetting(std::string_view value) {
  // At most three digits keeps the sum at 999 or below, so it cannot overflow; "045" passes as 45,
  // while "+45" fails the digit test.
  if (value.empty() || value.size() > 3) return std::nullopt;
  int seconds = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds < 2 || seconds > 299) return std::nullopt;
  return seconds;
}

void readFile(const std::string& path, const std::string& home, Configuration& result) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    result.warnings.push_back(path + ": cannot be read (" + std::strerror(errno) +
                              "); its settings are ignored");
    return;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    const std::string_view text = trim(line);
    if (text.empty() || text.front() == '#') continue;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
      result.warnings.push_back(where + "not a \"key = value\" line; ignored");
      continue;
    }
    const std::string_view key = trim(text.substr(0, equals));
    const std::string_view value = trim(text.substr(equals + 1));
    if (key == accessCodeKey) {
      // The value itself is never echoed: it may be a mistyped secret.
      if (const auto code = accessCodeFromSetting(value)) {
        result.accessCode = *code;
      } else {
        result.accessCodeInvalid = true;
        result.warnings.push_back(where +
                                  "access-code is not four letters A-Z; writing the tables is "
                                  "locked until it is corrected");
      }
    } else if (key == dataDirKey) {
      std::string folder(value);
      if (folder.rfind("~/", 0) == 0 && !home.empty()) folder = home + folder.substr(1);
      if (folder.empty() || folder.front() != '/') {
        result.warnings.push_back(where +
                                  "data-dir must be an absolute path (or start with ~/); ignored");
      } else {
        result.dataDir = folder;
      }
    } else if (key == screensaverDelayKey) {
      if (const auto seconds = delayFromSetting(value)) {
        result.screensaverDelay = *seconds;
      } else {
        result.warnings.push_back(where +
                                  "screensaver-delay must be a whole number of seconds from 2 to "
                                  "299; ignored");
      }
    } else if (key == highContrastKey) {
      if (const auto on = highContrastFromSetting(value)) {
        result.highContrast = *on;
      } else {
        result.warnings.push_back(where + "high-contrast must be yes or no; ignored");
      }
    } else {
      result.warnings.push_back(where + "unknown key \"" + std::string(key) + "\"; ignored");
    }
  }
}

}  // namespace

// Accepts either case and returns capitals: "abCd" becomes "ABCD".
std::optional<std::string> accessCodeFromSetting(std::string_view value) {
  if (value.size() != 4) return std::nullopt;
  std::string code;
  for (char c : value) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return std::nullopt;
    code.push_back(c);
  }
  return code;
}

std::optional<bool> highContrastFromSetting(std::string_view value) {
  std::string lower;
  for (const char c : value)
    lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  if (lower == "yes") return true;
  if (lower == "no") return false;
  return std::nullopt;
}

Configuration readConfiguration(const std::vector<std::string>& files, const char* envAccessCode,
                                const std::string& home) {
  Configuration result;
  for (const std::string& path : files) readFile(path, home, result);
  // Null means no override; an empty string counts as an invalid code. Coming last, a valid code
  // here replaces one from the files.
  if (envAccessCode != nullptr) {
    if (const auto code = accessCodeFromSetting(envAccessCode)) {
      result.accessCode = *code;
    } else {
      result.accessCodeInvalid = true;
      result.warnings.push_back(
          "FITWRIGHT_ACCESS_CODE is not four letters A-Z; writing the tables is locked until it "
          "is corrected");
    }
  }
  // Must follow all sources, since a valid code may have been stored before or after the invalid
  // one.
  if (result.accessCodeInvalid) result.accessCode.reset();
  return result;
}

// Returns an empty text on success, else the path and the reason. Comments and other settings keep
// their place.
std::string writeSetting(const std::string& path, std::string_view key, std::string_view value) {
  std::error_code ec;
  const fs::path file(path);
  std::string kept;
  bool written = false;
  if (std::ifstream in(path, std::ios::binary); in) {
    std::string line;
    while (std::getline(in, line)) {
      if (keyOf(line) == key) {
        // Later duplicates are dropped: the reader lets the last one win, so an old line left
        // below would undo the new value.
        if (written) continue;
        kept += std::string(key) + " = " + std::string(value) + "\n";
        written = true;
      } else {
        kept += line + "\n";
      }
    }
  } else if (fs::exists(file, ec)) {
    // Stops here, because going on would replace an unreadable file with this one setting.
    return path + ": " + std::strerror(errno);
  }
  // Covers both a new file and one without the key.
  if (!written) kept += std::string(key) + " = " + std::string(value) + "\n";

  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) return file.parent_path().string() + ": " + ec.message();
  }
  // In the same folder, so the rename stays within one file system.
  const std::string partial = path + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << kept;
    // Flushed before the test, so that a failed write of buffered data shows in the stream state.
    out.flush();
    if (!out) {
      fs::remove(partial, ec);
      return partial + ": cannot be written";
    }
  }
  // The file keeps its permissions (a user may have made it private).
  const fs::file_status old = fs::status(file, ec);
  if (!ec && fs::exists(old)) fs::permissions(partial, old.permissions(), ec);
  fs::rename(partial, file, ec);
  if (ec) {
    // A separate code keeps the rename's own error for the message.
    std::error_code ignored;
    fs::remove(partial, ignored);
    return path + ": " + ec.message();
  }
  return {};
}

namespace {

// Writes one setting of the settings tab to the user's file; a failure is
// reported once a run.
void saveSetting(std::string_view key, const std::string& value, const char* what) {
  if (settingsFile.userFile.empty()) return;
  const std::string error = writeSetting(settingsFile.userFile, key, value);
  if (!error.empty() && !settingsFile.failureShown) {
    std::fprintf(stderr, "fitwright: the %s is not kept for the next run: %s\n", what,
                 error.c_str());
    settingsFile.failureShown = true;
  }
}

}  // namespace

void saveScreensaverDelay(int seconds) {
  saveSetting(screensaverDelayKey, std::to_string(seconds), "screen-saver delay");
}

void saveHighContrast(bool on) {
  if (settingsFile.highContrastKept != nullptr) settingsFile.highContrastKept(on);
  saveSetting(highContrastKey, on ? "yes" : "no", "high-contrast setting");
}

}  // namespace fw
