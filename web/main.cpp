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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/screens.h"
#include "editor/editor.h"
#include "platform/backend.h"
#include "shell/shell.h"
#include "tolerances/tables.h"
#include "web/web_backend.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* dataDir = "/data";
constexpr const char* shippedDir = "/shipped";
constexpr int noInputStatus = 66;     // the data folder cannot be entered
constexpr int cantCreateStatus = 73;  // the data folder cannot be seeded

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
        std::fprintf(stderr, "fitwright: cannot copy %s into %s: %s\n", name, dataDir,
                     ec.message().c_str());
        std::exit(cantCreateStatus);
      }
    }
  }
  if (::chdir(dataDir) != 0) {
    std::fprintf(stderr, "fitwright: cannot enter the data folder %s: %s\n", dataDir,
                 std::strerror(errno));
    std::exit(noInputStatus);
  }
}

std::string exportedText;  // the last answer of an export or import call

}  // namespace

// The page's menu calls these while the program waits (they never wait).
extern "C" {

// The tables of the folder as the CSV of `fitwright-db dump`: "ok" and the
// CSV, "partial" and the CSV of the tables that could be read (what was left
// out on the lines before it, ending with an empty line), or "error" and the
// reason.
EMSCRIPTEN_KEEPALIVE const char* fw_web_export_csv(const char* dir) {
  fw::DatabaseImage image;
  std::string error;
  if (!fw::readImage(dir, image, error)) {
    exportedText = "error\n" + error;
    return exportedText.c_str();
  }
  std::vector<std::string> leftOut;
  const std::string csv = fw::limitsCsvOf(fw::tablesOfImage(image, &leftOut));
  exportedText = leftOut.empty() ? "ok\n" : "partial\n";
  for (const std::string& line : leftOut) exportedText += line + "\n";
  if (!leftOut.empty()) exportedText += "\n";
  exportedText += csv;
  return exportedText.c_str();
}

// Builds the tables of a limits CSV into the folder outDir, read and checked
// as `fitwright-db build` does it (every position). The answer is "ok" and
// one note per line, or "error" and the reason on the next line; nothing is
// written then. A file without a single position is refused too: taking it
// would leave the program with empty lists.
EMSCRIPTEN_KEEPALIVE const char* fw_web_import_csv(const char* csv, const char* outDir) {
  std::vector<fw::PositionTable> tables;
  std::vector<std::string> notes;
  std::string error;
  exportedText = "error\n";
  if (!fw::tablesFromCsv(csv, tables, notes, error)) {
    exportedText += error;
    return exportedText.c_str();
  }
  if (tables.empty()) {
    exportedText += "no position";
    return exportedText.c_str();
  }
  const fw::DatabaseImage image = fw::buildImage(tables);
  if (!fw::writeImage(outDir, image, error)) {
    exportedText += error;
    return exportedText.c_str();
  }
  exportedText = "ok\n";
  for (const std::string& note : notes) exportedText += note + "\n";
  return exportedText.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  enterDataDir();

  // Lives for the whole run: the program ends only through std::exit, and
  // the page keeps the module after that.
  static fw::WebBackend web;
  fw::setBackend(&web);

  fw::loadAccessCodeSetting();

  fw::runProgram(fw::programScreens(), argc > 1 ? argv[1] : nullptr);
}
