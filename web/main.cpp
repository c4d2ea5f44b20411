// fitwright on a web page: the same screens as the program, with the browser
// backend, working on the data folder that the page keeps in IndexedDB.
//
// Before main, the page's module mounts /data and fills it from IndexedDB
// (fitwright_pre.js). When it holds neither data file (a first visit), it is
// seeded from the shipped database packaged with the page under /shipped.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/screens.h"
#include "editor/editor.h"
#include "platform/backend.h"
#include "shell/shell.h"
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

}  // namespace

int main(int argc, char** argv) {
  enterDataDir();

  // Lives for the whole run: the program ends only through std::exit, and
  // the page keeps the module after that.
  static fw::WebBackend web;
  fw::setBackend(&web);

  fw::loadAccessCodeSetting();

  fw::runProgram(fw::programScreens(), argc > 1 ? argv[1] : nullptr);
}
