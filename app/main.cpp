// The fitwright program: reads the options, prepares the data folder, picks the
// window or the headless backend and runs the shell with the screens.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/data_folder.h"
#include "app/reports.h"
#include "app/screens.h"
#include "app/settings.h"
#include "editor/editor.h"
#include "platform/backend.h"
#include "platform/contrast.h"
#include "platform/fatal.h"
#include "platform/headless.h"
#include "platform/result.h"
#include "shell/shell.h"
#include "tolerances/database.h"
#if FITWRIGHT_HAVE_SDL
#include "app/window_module.h"
#endif

namespace {

namespace fs = std::filesystem;

using fw::app::usageStatus;

// Held for the whole run: the exit that ends every run (endProgram,
// failProgram) destroys it, unless the end hook closed the window first.
std::unique_ptr<fw::Backend> activeBackend;

constexpr std::string_view usageText =
    "Usage: fitwright [--scale N|fit] [--fullscreen] [--high-contrast]\n"
    "                 [--data-dir DIR] [STARS]\n"
    "       fitwright --headless SCRIPT [--trace FILE] [--start HH:MM:SS] [--data-dir DIR] "
    "[STARS]\n"
    "       fitwright --help | --version\n"
    "       fitwright --reset-tables --data-dir DIR\n"
    "       fitwright --fit \"SIZE BORE/SHAFT\" [--format text|json] [--data-dir DIR]\n"
    "       fitwright --search [--size MM] (--min-clearance UM --max-clearance UM |\n"
    "                 --mode mean|mini|maxi [--wanted UM] [--tolerance UM])\n"
    "                 [--bore POS | --shaft POS] [--grade-gap N] [--format text|json]\n"
    "       fitwright --shrink-fit --size D --fit BORE/SHAFT [OPTION VALUE]...\n"
    "\n"
    "ISO 286 fit calculation, fit search, tolerance-table editor and assembly\n"
    "checks, in a 640 x 480 window with a French user interface.\n"
    "\n"
    "  --data-dir DIR     work on norme.ind and norme.dat in DIR instead of the\n"
    "                     working directory; when DIR holds neither file, it is\n"
    "                     created if needed and seeded with the shipped database\n"
    "  --scale N          window scale, a whole factor 1 to 16\n"
    "  --scale fit        fill the display as far as it goes, keeping 4:3, with\n"
    "                     sharp scaling (default: the largest whole factor, or\n"
    "                     fitting where that leaves over a third of the height\n"
    "                     unused; always fitting in full screen)\n"
    "  --fullscreen       fill the display, the picture centred\n"
    "  --high-contrast    the projector palette: every text at 4.5:1 or more\n"
    "                     against its background (darker reds and magentas on\n"
    "                     the light fills); the settings tab's \"Contraste\n"
    "                     renforcé\" turns it on or off and keeps the choice\n"
    "  --headless SCRIPT  run without a window, on a virtual clock, driven by the\n"
    "                     script of user actions in the file SCRIPT\n"
    "  --trace FILE       with --headless: append one line per text drawn to FILE:\n"
    "                     <ms> <x> <y> <colour> <font> <direction> <size> <text>\n"
    "                     (ms: virtual milliseconds since the start of the run),\n"
    "                     and one per field or frame outline drawn:\n"
    "                     <ms> box <x1> <y1> <x2> <y2> <ix1> <iy1> <ix2> <iy2>\n"
    "                     (its outer box, then the inner box its texts keep to)\n"
    "  --start HH:MM:SS   with --headless: the time of day at the start\n"
    "                     (default 09:00:00)\n"
    "  --user-tables      when neither --data-dir nor the configuration names a\n"
    "                     data folder, use the user's own one,\n"
    "                     ${XDG_DATA_HOME:-~/.local/share}/fitwright (seeded on\n"
    "                     first use; the desktop entry starts the program so)\n"
    "  --reset-tables     put the shipped tables back in the data folder, after\n"
    "                     keeping a dated copy of the old ones beside them, and end\n"
    "  --fit \"45 H7/g6\"   print the values of that fit as F2 saves them (also\n"
    "                     --fit 45 H7 g6) and end; --format json prints them as\n"
    "                     one JSON object (size_mm, bore, shaft, bore_upper_um, ...,\n"
    "                     max_clearance_um, min_clearance_um, mean_clearance_um,\n"
    "                     fit_kind, iso_step_mm); status 64 for an unknown position\n"
    "                     or a bad size\n"
    "  --search           print the pairs the CHERCHER tab finds, in its order, on\n"
    "                     the data folder: with --min-clearance and --max-clearance\n"
    "                     (µm, negative: interference) the pairs whose minimum and\n"
    "                     maximum clearance lie within them, usual fits first, then\n"
    "                     H, then h, the widest fit tolerance first; with --mode the\n"
    "                     mean, minimum or maximum clearance within --wanted (default\n"
    "                     50) and --tolerance (default 25), in the tables' order.\n"
    "                     --size defaults to 30 mm, --grade-gap to 1 (0 to 4). One\n"
    "                     pair a line, \"H7/g6 min 7 max 41 mean 24 usual\", or with\n"
    "                     --format json a list of objects with bore, shaft,\n"
    "                     min_clearance_um, max_clearance_um, mean_clearance_um,\n"
    "                     usual and fit_kind (clearance, transition, interference)\n"
    "  --help             show this text and end\n"
    "  --version          show the version and end\n"
    "  STARS              stars of the screen saver, 30 to 255 (default 120);\n"
    "                     another whole number counts modulo 256 (300 gives 44,\n"
    "                     -5 gives 251); one that then lies below 30, one of more\n"
    "                     than ten digits, or no number gives 120\n"
    "Every option that takes a value also takes it as --option=value.\n"
    "\n"
    "--shrink-fit: the complete shrink-fit check (thick-walled cylinders, two\n"
    "materials, stresses, assembly temperature) of the fit BORE/SHAFT at the\n"
    "joint diameter D mm, printed one result a line with its unit\n"
    "(pression_mini_MPa = 18.27), then one \"alerte = ...\" line per failing\n"
    "result; --format json prints one object. Options (lengths mm, Rz um, E and\n"
    "Re MPa, alpha 1/K, temperatures C, torque N.m, force N): --hub-outer\n"
    "(default 2 D), --shaft-bore (0, solid), --length (D), --hub-material and\n"
    "--shaft-material (acier-s235, acier-c45 the default, acier-42crmo4,\n"
    "fonte-gl250, fonte-gs400, alu-6082, bronze-cusn12), --hub-e, --hub-nu,\n"
    "--hub-re, --hub-alpha and the same for --shaft- (typed values over the\n"
    "material's), --rz-hub and --rz-shaft (4), --friction (0.1),\n"
    "--friction-assembly, --ambient (20), --hub-temperature and\n"
    "--shaft-temperature in service (ambient), --assembly-clearance (D um),\n"
    "--torque and --axial-force required. A wrong value exits 64, naming it.\n"
    "\n"
    "Environment: FITWRIGHT_ACCESS_CODE sets the access code of the table editor\n"
    "(default: the built-in one); FITWRIGHT_HIGH_CONTRAST = yes|no the projector\n"
    "palette.\n"
    "\n"
    "Exit status: 0 after the quit dialog, --help, --version or a done\n"
    "--reset-tables; 1 when the window cannot be opened (no display, for\n"
    "instance); 2 when a data file is missing; the system's error number\n"
    "(errno, e.g. 13 for a denied access, 21 for a folder) when a data file\n"
    "cannot be opened, sized or mapped; 100 when a data file is shorter than a\n"
    "record; 101 when a write fails; 102 when a store or delete is in the files\n"
    "but an error came after it (a warning: \"enregistré ; erreur en fermant\");\n"
    "3 when a headless expect-pixel fails, 4\n"
    "when a headless shot cannot be written; 64 on a wrong command line or\n"
    "script; 66 or 73 when the data folder cannot be entered or seeded (73 also\n"
    "for --reset-tables without the right to write the folder); 75 when\n"
    "--reset-tables finds the folder in use.\n"
    "\n"
    "Configuration: " FITWRIGHT_SYSCONF_DIR
    "/fitwright/fitwright.conf, then\n"
    "${XDG_CONFIG_HOME:-~/.config}/fitwright/fitwright.conf: key = value lines,\n"
    "keys access-code, data-dir, save-dir, screensaver-delay, high-contrast = yes|no\n"
    "(see fitwright(1)); the user's file wins, FITWRIGHT_ACCESS_CODE,\n"
    "FITWRIGHT_HIGH_CONTRAST = yes|no, --data-dir and --high-contrast win over\n"
    "both.\n"
    "\n"
    "F2 on a screen with a result saves it as a PNG and its values as text in\n"
    "save-dir, else $XDG_PICTURES_DIR/fitwright (~/Pictures/fitwright); Ctrl+C\n"
    "copies the values.\n";

struct Options {
  std::optional<std::string> headlessScript;
  std::optional<std::string> tracePath;
  std::optional<std::string> startTime;
  std::optional<std::string> dataDir;
  bool userTables = false;
  bool resetTables = false;
  int scale = 0;  // whole factor; 0: chosen for the display
  bool fitScale = false;
  bool fullscreen = false;
  bool highContrast = false;  // --high-contrast: the projector palette, over the configuration
  bool help = false;
  bool version = false;
  const char* starArgument = nullptr;
  // A command-line report (--fit, --search, --shrink-fit) and its own words.
  int (*report)(const std::vector<std::string>& words) = nullptr;
  std::vector<std::string> reportWords;
};

// The reports take every word after their option; the data folder's options
// among them stay the program's.
struct ReportOption {
  std::string_view name;
  int (*run)(const std::vector<std::string>& words);
};
constexpr ReportOption reportOptions[] = {
    {"--fit", fw::app::runFitReport},
    {"--search", fw::app::runSearchReport},
    {"--shrink-fit", fw::app::runShrinkFitReport},
};

// A wrong command line: the reason, then the usage, on the standard error.
[[noreturn]] void usageError(const std::string& message) {
  // failProgram ends the detail with a newline; the usage text has its own.
  std::string detail = message + "\n" + std::string(usageText);
  detail.pop_back();
  fw::failProgram({usageStatus, "", detail, ""});
}

// Tells an option from a star count by its first two characters. "-x" and "--foo" are options;
// "-5", a lone "-" and an empty argument are not, and end up as the star argument. The order of
// the tests keeps argument[1] from being read past an empty text.
bool isOption(const char* argument) {
  // "-5" is a (wrong) star count, not an option.
  return argument[0] == '-' && argument[1] != '\0' && !(argument[1] >= '0' && argument[1] <= '9');
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (options.report != nullptr) {
      if (arg == "--user-tables") {
        options.userTables = true;
      } else if (arg == "--data-dir" && i + 1 < argc) {
        options.dataDir = argv[++i];
      } else if (arg.starts_with("--data-dir=")) {
        options.dataDir = std::string(arg.substr(arg.find('=') + 1));
      } else {
        options.reportWords.emplace_back(arg);
      }
      if (options.dataDir && options.dataDir->empty()) usageError("--data-dir needs a folder");
      continue;
    }
    // A report's option, also as --fit=WORDS (its first word).
    const std::string_view reportName = arg.substr(0, arg.find('='));
    if (const auto* report =
            std::find_if(std::begin(reportOptions), std::end(reportOptions),
                         [&](const ReportOption& r) { return r.name == reportName; });
        report != std::end(reportOptions)) {
      options.report = report->run;
      if (reportName.size() < arg.size())
        options.reportWords.emplace_back(arg.substr(reportName.size() + 1));
      continue;
    }
    // --option=value is --option value.
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
      inlineValue = std::string(arg.substr(arg.find('=') + 1));
      arg = arg.substr(0, arg.find('='));
    }
    auto value = [&](std::string_view name) -> std::string {
      if (inlineValue) return *std::exchange(inlineValue, std::nullopt);
      if (i + 1 >= argc) usageError(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (arg == "--headless") {
      options.headlessScript = value(arg);
    } else if (arg == "--trace") {
      options.tracePath = value(arg);
    } else if (arg == "--start") {
      options.startTime = value(arg);
    } else if (arg == "--data-dir") {
      options.dataDir = value(arg);
      if (options.dataDir->empty()) usageError("--data-dir needs a folder");
    } else if (arg == "--user-tables") {
      options.userTables = true;
    } else if (arg == "--reset-tables") {
      options.resetTables = true;
    } else if (arg == "--scale") {
      const std::string text = value(arg);
      if (text == "fit") {
        options.fitScale = true;
        options.scale = 0;
        continue;
      }
      char* end = nullptr;
      errno = 0;
      const long scale = std::strtol(text.c_str(), &end, 10);
      if (errno != 0 || end == text.c_str() || *end != '\0' || scale < 1 || scale > 16)
        usageError("--scale takes a whole number from 1 to 16, or fit");
      options.scale = static_cast<int>(scale);
      options.fitScale = false;
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--high-contrast") {
      options.highContrast = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--") {
      if (i + 1 < argc && options.starArgument == nullptr) options.starArgument = argv[i + 1];
      break;
    } else if (isOption(argv[i])) {
      usageError("unknown option " + std::string(arg));
    } else if (options.starArgument == nullptr) {
      options.starArgument = argv[i];
    }
    if (inlineValue) usageError(std::string(arg) + " takes no value");
  }
  if (!options.headlessScript && (options.tracePath || options.startTime))
    usageError("--trace and --start need --headless");
  return options;
}

// A script that cannot be run: the reason, without the usage.
[[noreturn]] void scriptError(const std::string& message) {
  fw::failProgram({usageStatus, "", message, ""});
}

// The headless backend. Shots named by a relative path are taken relative to
// the folder the program was started in, also when --data-dir moves it.
std::unique_ptr<fw::Backend> makeScriptedBackend(const Options& options) {
  fw::HeadlessOptions headless;
  headless.scriptPath = *options.headlessScript;
  if (options.startTime) {
    const std::optional<std::int64_t> start = fw::parseStartTime(*options.startTime);
    if (!start) usageError("--start takes a time HH:MM:SS");
    headless.startMs = *start;
  }
  if (options.tracePath) headless.tracePath = *options.tracePath;
  std::error_code ec;
  const fs::path startFolder = fs::current_path(ec);
  if (!ec) headless.shotFolder = startFolder.string();
  fw::Result<std::unique_ptr<fw::HeadlessBackend>> made = fw::makeHeadlessBackend(headless);
  if (!made) scriptError(made.error());
  // An empty --trace names no file: refused as opening it would be.
  if (options.tracePath && options.tracePath->empty())
    scriptError(std::string(": ") + std::strerror(ENOENT));
  return std::move(*made);
}

#if FITWRIGHT_HAVE_SDL
// The window goes down before the process exits (a headless trace is written
// line by line and needs nothing).
void closeWindowAtEnd(int status) {
  (void)status;
  fw::setBackend(nullptr);
  activeBackend.reset();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  if (options.help) {
    const std::string_view script = fw::headlessUsage();
    std::fwrite(usageText.data(), 1, usageText.size(), stdout);
    std::fputc('\n', stdout);
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("fitwright %s\n", FITWRIGHT_VERSION);
    return 0;
  }

  // The command line's folder wins over the configuration's, which wins over
  // the user's own folder asked for with --user-tables.
  std::optional<std::string> dataDir = fw::app::loadSettings();
  if (options.highContrast) fw::textContrast.strong = true;
  if (options.dataDir) dataDir = options.dataDir;
  if (!dataDir && options.userTables && !fw::app::userTablesFolder().empty())
    dataDir = fw::app::userTablesFolder();
  if (options.resetTables) {
    if (!dataDir) usageError("--reset-tables needs --data-dir");
    return fw::app::resetTables(*dataDir);
  }

  if (options.report != nullptr) {
    // A report reads the tables and prints; it opens no window and writes nothing.
    if (dataDir) fw::app::enterDataDir(*dataDir);
    fw::app::reportRuntimeErrors(dataDir.value_or(""), nullptr);
    fw::loadDatabase();
    fw::endProgram(options.report(options.reportWords));
  }

  if (options.headlessScript) activeBackend = makeScriptedBackend(options);
  fw::app::allowStartFailureWindow(!options.headlessScript);
  if (dataDir) fw::app::enterDataDir(*dataDir);

  if (!activeBackend) {
#if FITWRIGHT_HAVE_SDL
    fw::WindowOptions window;
    window.scale = options.scale;
    window.fit = options.fitScale;
    window.fullscreen = options.fullscreen;
    fw::Result<std::unique_ptr<fw::Backend>> opened = fw::app::openWindow(window);
    if (!opened) fw::failGraphicsStart("EGA/VGA/CGA", opened.error().c_str());
    activeBackend = std::move(*opened);
    fw::addEndHook(closeWindowAtEnd);
#else
    fw::failGraphicsStart("EGA/VGA/CGA", "no window in this build (use --headless)");
#endif
  }
  fw::setBackend(activeBackend.get());
  // Exit handlers run before static objects are destroyed: nothing may reach
  // the backend once it is gone.
  std::atexit([] { fw::setBackend(nullptr); });

  void (*closeWindow)() = [] {
    fw::setBackend(nullptr);
    activeBackend.reset();
  };
  fw::app::reportRuntimeErrors(dataDir.value_or(""),
                               options.headlessScript ? nullptr : closeWindow);

  fw::runProgram(fw::programScreens(), options.starArgument);
}
