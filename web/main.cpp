// fitwright on a web page: the same screens as the program, with the browser
// backend, working on the data folder that the page keeps in IndexedDB.
//
// Before main, the page's module mounts /data and fills it from IndexedDB
// (fitwright_pre.js). When it holds neither data file (a first visit), it is
// seeded from the shipped database packaged with the page under /shipped.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/screens.h"
#include "editor/editor.h"
#include "fits/fits.h"
#include "platform/backend.h"
#include "platform/contrast.h"
#include "platform/fatal.h"
#include "platform/text.h"
#include "shell/config.h"
#include "shell/shell.h"
#include "tolerances/tables.h"
#include "web/web_backend.h"
#include "widgets/typed_entry.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* dataDir = "/data";
constexpr const char* shippedDir = "/shipped";
constexpr int noInputStatus = 66;     // the data folder cannot be entered
constexpr int cantCreateStatus = 73;  // the data folder cannot be seeded

// Ends the program on a data folder it cannot use; detail is printed after
// "fitwright: " (the page shows the program's last lines).
[[noreturn]] void failDataDir(int status, const std::string& detail) {
  fw::FatalError error;
  error.status = status;
  error.detail = detail;
  fw::failProgram(error);
}

// Seeds the data folder when it holds neither file, each file copied under a
// temporary name and renamed (an interrupted seed leaves no partial file),
// then makes it the working directory.
void enterDataDir() {
  const fs::path folder(dataDir);
  std::error_code ec;
  const bool hasIndex = fs::exists(folder / "norme.ind", ec);
  const bool hasData = fs::exists(folder / "norme.dat", ec);
  if (!hasIndex && !hasData) {
    for (const char* name : {"norme.ind", "norme.dat"}) {
      const fs::path partial = folder / (std::string(name) + ".part");
      fs::copy_file(fs::path(shippedDir) / name, partial, fs::copy_options::overwrite_existing, ec);
      if (!ec) fs::rename(partial, folder / name, ec);
      if (ec) {
        fs::remove(partial, ec);
        failDataDir(cantCreateStatus,
                    std::string("cannot copy ") + name + " into " + dataDir + ": " + ec.message());
      }
    }
  }
  if (::chdir(dataDir) != 0) {
    const int chdirError = errno;
    failDataDir(noInputStatus, std::string("cannot enter the data folder ") + dataDir + ": " +
                                   std::strerror(chdirError));
  }
}

std::string exportedText;  // the last answer of an export or import call

// What was wrong with the fit of the page's address, in French; empty when
// it was taken whole (or the address asked for none).
std::string addressProblems;

// Whether the text is a whole number of millimetres from 1 to 500.
// A size of the address as typed entry takes it: 0.01 to 500 mm, up to two
// decimals, "." or ",".
bool addressSize(const std::string& text, double& mm) {
  if (text.size() > 8) return false;
  const std::optional<double> typed = fw::parseTypedNumber(text, 2, false);
  if (!typed || *typed < 0.01 || *typed > 500) return false;
  mm = *typed;
  return true;
}

void addProblem(const std::string& text) {
  addressProblems += (addressProblems.empty() ? "" : ", ") + text;
}

// The fit of the address (cote, alesage, arbre: the arguments after the star
// count) for the first entry of CALCULER; a name that cannot be a position
// counts as unknown at once.
void requestAddressFit(int argc, char** argv) {
  const auto argument = [&](int k) { return k < argc ? std::string(argv[k]) : std::string(); };
  fw::CalculationRequest& request = fw::calculationRequest;
  const std::string size = argument(2);
  if (!size.empty() && !addressSize(size, request.sizeMm)) {
    request.sizeMm = 30;
    addProblem("cote « " + size + " » hors de 0,01 à 500 mm");
  }
  const auto name = [&](const std::string& utf8, std::string& out, const char* what) {
    if (utf8.empty()) return;
    const std::optional<std::string> cp437 = fw::toCp437Strict(utf8);
    if (cp437 && !cp437->empty() && cp437->size() <= 6) {
      out = *cp437;
    } else {
      addProblem(std::string(what) + " « " + utf8 + " » inconnu");
    }
  };
  name(argument(3), request.bore, "alésage");
  name(argument(4), request.shaft, "arbre");
  request.pending = true;
}

// A whole number of µm from -998 to 999, the range of CHERCHER's values.
bool wholeClearance(const std::string& text, int& um) {
  const std::size_t digits = text.size() - (text.starts_with('-') ? 1 : 0);
  if (digits == 0 || digits > 3) return false;
  for (std::size_t i = text.size() - digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  um = std::stoi(text);
  return um >= -998 && um <= 999;
}

// The mini-Maxi search of the address (jeumin, jeumax and ecart after cote,
// alesage and arbre), run by CHERCHER at once instead of CALCULER's fit.
void requestAddressSearch(int argc, char** argv) {
  const auto argument = [&](int k) { return k < argc ? std::string(argv[k]) : std::string(); };
  fw::SearchRequest& request = fw::searchRequest;
  const fw::CalculationRequest& fit = fw::calculationRequest;  // size and names read as for a fit
  request.sizeMm = fit.sizeMm;
  request.bore = fit.bore;
  request.shaft = fit.bore.empty() ? fit.shaft : std::string();
  const auto bound = [&](const std::string& text, int& out, const char* what) {
    if (!text.empty() && !wholeClearance(text, out))
      addProblem(std::string(what) + " « " + text + " » hors de -998 à 999 µm");
  };
  bound(argument(5), request.minClearanceUm, "jeumin");
  bound(argument(6), request.maxClearanceUm, "jeumax");
  const std::string gap = argument(7);
  if (!gap.empty()) {
    if (gap.size() == 1 && gap[0] >= '0' && gap[0] <= '4')
      request.maxGradeGap = gap[0] - '0';
    else
      addProblem("ecart « " + gap + " » hors de 0 à 4");
  }
  fw::calculationRequest.pending = false;
  request.pending = true;
}

// At the first frame or wait once CALCULER has taken the fit (its first frame,
// before its banner): the page is told what of its address could not be shown.
EM_JS(void, fw_web_address_notice, (const char* text),
      { Module.fwWeb.addressNotice(UTF8ToString(text)); });
void reportAddressFit() {
  const fw::CalculationRequest& request = fw::calculationRequest;
  if (request.pending || fw::searchRequest.pending) return;  // not entered yet
  fw::WebBackend::onWait = nullptr;
  if (fw::searchRequest.unknownPosition)
    addProblem("position « " + fw::fromCp437(request.bore.empty() ? request.shaft : request.bore) +
               " » inconnue");
  if (request.unknownBore) addProblem("alésage « " + fw::fromCp437(request.bore) + " » inconnu");
  if (request.unknownShaft) addProblem("arbre « " + fw::fromCp437(request.shaft) + " » inconnu");
  if (!addressProblems.empty())
    fw_web_address_notice(
        ("Adresse : " + addressProblems + " ; valeurs par défaut affichées.").c_str());
}

// The projector palette as the page kept it, and the page told of each
// choice made on the fifth tab.
EM_JS(int, fw_web_high_contrast, (), {
  const page = Module.fwPage;
  return page && typeof page.highContrast === 'function' && page.highContrast() ? 1 : 0;
});
EM_JS(void, fw_web_keep_high_contrast, (int on), {
  const page = Module.fwPage;
  if (page && typeof page.keepHighContrast === 'function') page.keepHighContrast(on !== 0);
});

}  // namespace

// The page's menu calls these while the program waits (they never wait).
extern "C" {

// The tables of the folder as the CSV of `fitwright-db dump`: "ok" and the
// CSV, "partial" and the CSV of the tables that could be read (what was left
// out on the lines before it, ending with an empty line), or "error" and the
// reason.
EMSCRIPTEN_KEEPALIVE const char* fw_web_export_csv(const char* dir) {
  const fw::Result<fw::DatabaseImage> image = fw::readImage(dir);
  if (!image) {
    exportedText = "error\n" + image.error();
    return exportedText.c_str();
  }
  std::vector<std::string> leftOut;
  const std::string csv = fw::limitsCsvOf(fw::tablesOfImage(*image, &leftOut));
  exportedText = leftOut.empty() ? "ok\n" : "partial\n";
  for (const std::string& line : leftOut) exportedText += line + "\n";
  if (!leftOut.empty()) exportedText += "\n";
  exportedText += csv;
  return exportedText.c_str();
}

// Builds the tables of a limits CSV (its length bytes as the file holds them)
// into the folder outDir, read and checked as `fitwright-db build` does it
// (every position). The answer is "ok" and
// one note per line, or "error" and the reason on the next line; nothing is
// written then. A file without a single position is refused too: taking it
// would leave the program with empty lists.
EMSCRIPTEN_KEEPALIVE const char* fw_web_import_csv(const char* csv, int length,
                                                   const char* outDir) {
  std::vector<std::string> notes;
  exportedText = "error\n";
  const fw::Result<std::vector<fw::PositionTable>> tables =
      fw::tablesFromCsv(std::string_view(csv, static_cast<std::size_t>(length)), notes);
  if (!tables) {
    // The English text, which the page knows its French for, then the table
    // code's own French for the refusals the page has no words of its own for.
    exportedText += tables.error();
    fw::tableMessages.language = fw::MessageLanguage::french;
    std::vector<std::string> frenchNotes;
    const fw::Result<std::vector<fw::PositionTable>> again =
        fw::tablesFromCsv(std::string_view(csv, static_cast<std::size_t>(length)), frenchNotes);
    fw::tableMessages.language = fw::MessageLanguage::english;
    if (!again) exportedText += "\n" + again.error();
    return exportedText.c_str();
  }
  if (tables->empty()) {
    exportedText += "no position";
    return exportedText.c_str();
  }
  const fw::DatabaseImage image = fw::buildImage(*tables);
  if (const fw::Result<> written = fw::writeImage(outDir, image); !written) {
    exportedText += written.error();
    return exportedText.c_str();
  }
  exportedText = "ok\n";
  for (const std::string& note : notes) exportedText += note + "\n";
  return exportedText.c_str();
}

// The fit on the screen for the page's address: the size in mm, the bore and
// the shaft (UTF-8), one a line.
EMSCRIPTEN_KEEPALIVE const char* fw_web_fit_on_screen() {
  char size[32];
  std::snprintf(size, sizeof size, "%.10g", fw::db.nominalSize);
  exportedText = std::string(size) + "\n" + fw::fromCp437(fw::db.selectedBore) + "\n" +
                 fw::fromCp437(fw::db.selectedShaft);
  return exportedText.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  enterDataDir();

  // Lives for the whole run: the program ends only through fw::endProgram or
  // fw::failProgram (an exit), and the page keeps the module after that.
  static fw::WebBackend web;
  fw::setBackend(&web);

  fw::loadAccessCodeSetting();
  fw::textContrast.strong = fw_web_high_contrast() != 0;
  fw::settingsFile.highContrastKept = [](bool on) { fw_web_keep_high_contrast(on ? 1 : 0); };

  if (argc > 2) {
    requestAddressFit(argc, argv);
    if (argc > 5 && (argv[5][0] != '\0' || (argc > 6 && argv[6][0] != '\0')))
      requestAddressSearch(argc, argv);
    fw::WebBackend::onWait = reportAddressFit;
  }
  const bool stars = argc > 1 && argv[1][0] != '\0';
  fw::runProgram(fw::programScreens(), stars ? argv[1] : nullptr);
}
