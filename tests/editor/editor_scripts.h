// Script pieces and tool runs shared by the tests that drive the "EDITER" tab
// through the real program run headless.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/headless_run.h"

namespace fw::test {

// The runs use the default access code whatever the caller's environment holds.
inline const bool codeSettingCleared = [] {
  unsetenv("FITWRIGHT_ACCESS_CODE");
  return true;
}();

// Opens the editor tab: a release stops the first tab's banner, then the tab.
inline const std::string toEditor = "wait 100\nclick 620 470\nwait 300\nclick 260 15\nwait 300\n";
// "Modifier ou Ajouter", and with the default code (asked once per run).
inline const std::string modifyButton = "click 475 355\nwait 300\n";
inline const std::string unlock = modifyButton + "type kiwa\nkey Enter\nwait 300\n";
// From the editor's wait: Esc opens the quit dialog, q quits (writes the header).
inline const std::string quit = "key Esc\nwait 400\nkey q\nwait 400\n";
inline const std::string boreButton = "click 150 355\nwait 700\n";
inline const std::string suite = "click 225 355\nwait 700\n";  // page button of a bore listing
inline const std::string shaftButton = "click 225 355\nwait 700\n";
inline const std::string validate = "click 278 206\nwait 400\n";
// "Supprimer" once (it asks for confirmation), and with the confirming click.
inline const std::string removeButton = "click 278 176\nwait 400\n";
inline const std::string remove = removeButton + removeButton;

// The text field reads one key per blink of its cursor (100 ms): after typing,
// a script waits until the field has caught up.
inline std::string typeField(const std::string& text, const char* endKey = "Enter") {
  return "type " + text + "\nkey " + endKey + "\nwait " +
         std::to_string(150 * (text.size() + 1) + 200) + "\n";
}
inline std::string nameEntry(const std::string& name) {
  return typeField(name) + "wait 300\n";
}

// A headless run on a copy of the shipped database (or of databaseDir).
inline HeadlessRun runEditor(const std::string& script, const std::string& databaseDir = "") {
  HeadlessRunOptions options;
  options.executable = FITWRIGHT_EXE;
  options.databaseDir = databaseDir.empty() ? FITWRIGHT_SHIPPED_DATA_DIR : databaseDir;
  options.script = script;
  return runHeadless(options);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The database tool run with the arguments (a shell command line's words);
// its standard output and error together, and its exit status.
struct ToolResult {
  int status = -1;
  std::string output;
};
inline ToolResult dbTool(const std::string& arguments) {
  // In English whatever the tester's locale: the tests read its messages.
  const std::string line =
      std::string("LC_ALL=C.UTF-8 '") + FITWRIGHT_DB_TOOL + "' " + arguments + " 2>&1";
  ToolResult result;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}
// The tool's command on the database in dir.
inline ToolResult dbTool(const std::string& command, const std::string& dir) {
  return dbTool(command + " '" + dir + "'");
}

}  // namespace fw::test
