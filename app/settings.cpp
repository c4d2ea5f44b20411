// Configuration at start-up (the administrator's and the user's files, the
// environment), and the errors shown to a user: the hints printed after a data
// file error, and the French message window for a user without a terminal,
// both for runtime errors and for start-up failures.
#include "app/settings.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/data_folder.h"
#include "editor/editor.h"
#include "platform/contrast.h"
#include "platform/fatal.h"
#include "platform/result.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "tolerances/storage.h"
#if FITWRIGHT_HAVE_SDL
#include "app/window_module.h"
#endif

namespace fw::app {

namespace {

namespace fs = std::filesystem;

// An unset HOME gives an empty text, as a std::string cannot be built from a null pointer; callers
// treat unset and empty alike.
std::string home() {
  const char* value = std::getenv("HOME");
  return value != nullptr ? value : "";
}

// An XDG base folder: the variable when it holds an absolute path, else
// fallback under the home folder.
std::string xdgFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  // Without this an empty home would yield a path at the root, such as "/.config". Callers must
  // test for the empty result.
  if (home().empty()) return {};
  return home() + "/" + fallback;
}

// What the run ends with, for the exit handler.
struct RuntimeErrorReport {
  int errorNumber = 0;              // the data file error, 0 until one happens
  std::string folder;               // the data folder in use; empty: the working directory
  void (*closeWindow)() = nullptr;  // takes the program's window down; null: no window
  bool active = false;              // reportRuntimeErrors was called
};
// Filled by reportRuntimeErrors and onRuntimeError, read by atRuntimeErrorExit. It is a global
// because exit handlers take no arguments.
RuntimeErrorReport report;

// The plain numbers are the system's errno values on Linux: no such file, permission denied, is a
// directory. The storage constants are the program's own codes.
std::string frenchReason(int errorNumber) {
  switch (errorNumber) {
    case 2:
      return "un fichier des tables (norme.ind ou norme.dat) manque";
    case 13:
      return "l'accès aux fichiers des tables est refusé";
    case 21:
      return "un des fichiers des tables n'est pas un fichier ordinaire";
    case storage::shortReadError:
      return "un fichier des tables est endommagé (trop court)";
    case storage::writeError:
      return "l'écriture dans les tables a échoué (disque plein ou droits ?)";
    default:
      return "les fichiers des tables ne peuvent pas être lus";
  }
}

std::string frenchAdvice(int errorNumber, const std::string& folder) {
  std::string text =
      "Les tables de tolérances ne peuvent pas être utilisées : " + frenchReason(errorNumber) +
      " (erreur " + std::to_string(errorNumber) + ").\n\nDossier des tables : " + folder + "\n\n";
  if (errorNumber == 13 || errorNumber == storage::writeError) {
    text +=
        "Demandez à l'administrateur de vérifier les droits de ce dossier et la place sur le "
        "disque.";
  } else if (!shippedDatabase()) {
    // Nothing to put back: a reset could not work.
    text += std::string(incompleteInstallationFrench) + ".";
  } else {
    text +=
        "Pour remettre les tables livrées avec le programme, ouvrez un terminal et tapez :\n"
        "fitwright --reset-tables --data-dir \"" +
        folder + "\"\nUne copie datée des anciennes tables est gardée dans ce dossier.";
  }
  return text;
}

// Shows text in the message window; when none can be shown, the standard
// error gets what it would have said.
void showMessageWindow(const std::string& text) {
#if FITWRIGHT_HAVE_SDL
  const Result<> shown = showErrorWindow("fitwright : erreur des tables", text);
  if (!shown)
    std::fprintf(stderr, "fitwright: no message window (%s); it would say:\n%s\n",
                 shown.error().c_str(), text.c_str());
#else
  (void)text;
#endif
}

bool startFailureWindow = false;  // allowStartFailureWindow's setting

// The reporter of the start-up failures: the French text in the message
// window, when there is no terminal and the run may show one.
void showStartFailure(const FatalError& error) {
  if (startFailureWindow && !error.french.empty() && !::isatty(STDERR_FILENO))
    showMessageWindow(error.french);
}

void atRuntimeErrorExit() {
  std::error_code ec;
  const std::string folder = report.folder.empty() ? fs::current_path(ec).string()
                                                   : fs::absolute(report.folder, ec).string();
  if (report.errorNumber == 2) {
    if (report.folder.empty()) {
      const std::string own = userTablesFolder();
      std::fprintf(stderr,
                   "fitwright: this folder (%s) holds no tables; your own tables are in %s: "
                   "open them with  fitwright --data-dir \"%s\"\n",
                   folder.c_str(), own.c_str(), own.c_str());
    } else if (!shippedDatabase()) {
      reportIncompleteInstallation("a data file is missing in " + folder);
    } else {
      std::fprintf(stderr,
                   "fitwright: a data file is missing in %s;  fitwright --reset-tables "
                   "--data-dir \"%s\"  puts the shipped tables back, keeping a dated copy\n",
                   folder.c_str(), folder.c_str());
    }
  }
  if (report.closeWindow == nullptr || ::isatty(STDERR_FILENO)) return;
  report.closeWindow();
  showMessageWindow(frenchAdvice(report.errorNumber, folder));
}

// A data file error ("Runtime error N") is shown in French as the program ends.
void onRuntimeError(const FatalError& error) {
  if (error.stdoutLine.rfind("Runtime error ", 0) != 0 || report.errorNumber != 0) return;
  report.errorNumber = error.status;
  // Runs after the error's own lines, as the program ends.
  std::atexit(atRuntimeErrorExit);
}

// The program's fatal reporter: a start-up failure's French text, and once
// reportRuntimeErrors has run, the French advice for a data file error.
void reportFatal(const FatalError& error) {
  showStartFailure(error);
  if (report.active) onRuntimeError(error);
}

}  // namespace

std::string adminConfigFile() {
  if (const char* file = std::getenv("FITWRIGHT_ADMIN_CONFIG"); file != nullptr && *file != '\0')
    return file;
  return FITWRIGHT_SYSCONF_DIR "/fitwright/fitwright.conf";
}

std::string userConfigFile() {
  const std::string base = xdgFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? std::string() : base + "/fitwright/fitwright.conf";
}

std::string userTablesFolder() {
  const std::string base = xdgFolder("XDG_DATA_HOME", ".local/share");
  return base.empty() ? std::string() : base + "/fitwright";
}

std::optional<std::string> loadSettings() {
  std::vector<std::string> files = {adminConfigFile()};
  const std::string user = userConfigFile();
  if (!user.empty()) files.push_back(user);
  const Configuration config = readConfiguration(files, std::getenv(accessCodeVariable), home());
  for (const std::string& warning : config.warnings)
    std::fprintf(stderr, "fitwright: %s\n", warning.c_str());
  setAccessCodeSetting(config.accessCode, config.accessCodeInvalid);
  if (config.screensaverDelay)
    idle.startThreshold = static_cast<std::int16_t>(*config.screensaverDelay);
  // The projector palette: the files, then the environment over them.
  bool highContrast = config.highContrast.value_or(false);
  if (const char* value = std::getenv(highContrastVariable); value != nullptr) {
    if (const auto on = highContrastFromSetting(value)) {
      highContrast = *on;
    } else {
      std::fprintf(stderr, "fitwright: %s must be yes or no; ignored\n", highContrastVariable);
    }
  }
  textContrast.strong = highContrast;
  settingsFile.userFile = user;
  return config.dataDir;
}

void allowStartFailureWindow(bool allowed) {
  startFailureWindow = allowed;
  if (allowed) setFatalReporter(reportFatal);
}

void failStart(int status, const std::string& line, const std::string& french) {
  failProgram({status, "", line, french});
}

void reportRuntimeErrors(const std::string& folder, void (*closeWindow)()) {
  report.folder = folder;
  report.closeWindow = closeWindow;
  report.active = true;
  setFatalReporter(reportFatal);
}

}  // namespace fw::app
