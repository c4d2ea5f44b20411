// The program's configuration at start-up and the errors it shows a user who
// has no terminal.
#pragma once

#include <optional>
#include <string>

namespace fw::app {

// The administrator's file: FITWRIGHT_ADMIN_CONFIG when set (tests, trials),
// else <sysconfdir>/fitwright/fitwright.conf.
std::string adminConfigFile();
// ${XDG_CONFIG_HOME:-~/.config}/fitwright/fitwright.conf; empty without a home.
std::string userConfigFile();
// ${XDG_DATA_HOME:-~/.local/share}/fitwright: the user's own tables.
std::string userTablesFolder();

// Reads both files, FITWRIGHT_ACCESS_CODE and FITWRIGHT_HIGH_CONTRAST, prints
// their warnings on the standard error, puts the access code, the screen-saver
// delay and the projector palette in force and makes the settings tab write
// the delay and the palette back to the user's file. Returns the data folder
// the files name, if any.
std::optional<std::string> loadSettings();

// Installs what a runtime error (a data file that fails) also does: in a
// terminal, a missing file's line says where the user's own tables are; a
// program started without a terminal shows the error in a message window, in
// French, with what to do. folder: the data folder in use (empty: the working
// directory); closeWindow (null without a window) takes the program's window
// down before the message window shows.
void reportRuntimeErrors(const std::string& folder, void (*closeWindow)());

// Whether a start-up failure may also show the message window (not in a
// headless run). Set before the data folder is prepared.
void allowStartFailureWindow(bool allowed);

// Ends the program with status: line on the standard error and, without a
// terminal where allowed, the message window with french (what failed and
// what to do).
[[noreturn]] void failStart(int status, const std::string& line, const std::string& french);

}  // namespace fw::app
