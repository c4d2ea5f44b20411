// The configuration files: "key = value" lines in the administrator's file
// (<sysconfdir>/fitwright/fitwright.conf) and the user's file
// (${XDG_CONFIG_HOME:-~/.config}/fitwright/fitwright.conf). Later files win
// over earlier ones, the environment's access code over both.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Keys of the files.
inline constexpr std::string_view accessCodeKey = "access-code";
inline constexpr std::string_view dataDirKey = "data-dir";
inline constexpr std::string_view screensaverDelayKey = "screensaver-delay";
inline constexpr std::string_view highContrastKey = "high-contrast";
// The environment's projector palette setting, over both files.
inline constexpr const char* highContrastVariable = "FITWRIGHT_HIGH_CONTRAST";

// The configuration as read at start-up.
struct Configuration {
  // The access code in force when one was given and valid: 4 capital letters.
  std::optional<std::string> accessCode;
  // Some source held an access code that is not four letters: writing the
  // tables stays locked for the run (a broken setting never opens it).
  bool accessCodeInvalid = false;
  std::optional<std::string> dataDir;   // the data folder named by a file, absolute path
  std::optional<int> screensaverDelay;  // seconds, 2..299
  std::optional<bool> highContrast;     // the projector palette ("yes" or "no")
  std::vector<std::string> warnings;    // one line each, for the standard error
};

// The access code a setting value stands for: four letters A..Z in small or
// capital letters, turned to capitals; nullopt for any other value.
std::optional<std::string> accessCodeFromSetting(std::string_view value);

// The projector palette a setting value stands for: "yes" or "no" (in any
// case); nullopt for any other value.
std::optional<bool> highContrastFromSetting(std::string_view value);

// Reads the files in order (a missing file is skipped; an unreadable one, an
// unknown key or a bad value gives a warning and is ignored), then the
// environment's access code when envAccessCode is not null. Warnings never
// show an access code's value. home expands a data-dir starting with "~/".
Configuration readConfiguration(const std::vector<std::string>& files, const char* envAccessCode,
                                const std::string& home);

// Sets key to value in the file at path, keeping its other lines (the first
// line of the key is replaced, later ones dropped; a new key is appended).
// The folder is created when needed; the file is replaced through a renamed
// temporary file. Returns an empty text, or what failed.
std::string writeSetting(const std::string& path, std::string_view key, std::string_view value);

// Where the chosen settings are written back; owned by the shell.
struct SettingsFile {
  std::string userFile;       // the user's configuration file; empty: nothing is written
  bool failureShown = false;  // a failed write was reported on stderr (once a run)
  // Told of each projector palette choice besides the file (the web page
  // keeps it in the browser); null: none.
  void (*highContrastKept)(bool on) = nullptr;
};
extern SettingsFile settingsFile;

// What the about box says of the tables; owned by the shell, set at start-up.
struct TablesNotice {
  bool newerShipped = false;  // the folder's tables were changed and a newer shipped set exists
};
extern TablesNotice tablesNotice;

// Keeps the screen-saver delay chosen in the settings tab for the next run.
void saveScreensaverDelay(int seconds);
// Keeps the projector palette chosen in the settings tab for the next run.
void saveHighContrast(bool on);

}  // namespace fw
