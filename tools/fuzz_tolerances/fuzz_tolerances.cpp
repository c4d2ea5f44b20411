// Builds "norme.ind" and "norme.dat" from the input, then loads them, looks
// up every listed name and a few others, turns the values into the zone
// diagram's pixels and its texts, stores one position and deletes another,
// and reads the same bytes as a limits CSV. Error endings come back as
// exceptions instead of ending the run.
//
// Work files live in a folder of their own per process on a memory file
// system (/dev/shm, else TMPDIR or /tmp), so libFuzzer's -jobs and -workers
// run side by side; the working directory is that folder only while an input
// runs, so relative corpus and artifact paths keep their meaning.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fits/fits.h"
#include "platform/fatal.h"
#include "platform/graphics.h"
#include "tolerances/database.h"
#include "tolerances/storage.h"
#include "tolerances/tables.h"
#include "widgets/widgets.h"

namespace {

// Inputs beyond this many bytes add nothing a smaller one cannot reach: some
// 90 records and their index entries, free lists and damage of every kind.
constexpr std::size_t maxInputBytes = 16 * 1024;

// Names of each list whose tables are loaded and drawn, per input.
constexpr int maxLoadedNames = 12;

std::string workDir;  // this process's folder of work files
int startDir = -1;    // descriptor of the folder the fuzzer was started in

// Thrown by the fatal reporter, so that a data file error ends the input, not the fuzzer.
struct FatalEnd {
  int status;
};

void throwFatal(const fw::FatalError& error) {
  throw FatalEnd{error.status};
}

void writeFile(const char* name, const std::uint8_t* bytes, std::size_t count) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  while (count > 0) {
    const ssize_t done = ::write(fd, bytes, count);
    if (done <= 0) std::abort();
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  ::close(fd);
}

void removeWorkDir() {
  std::error_code ignored;
  if (!workDir.empty()) std::filesystem::remove_all(workDir, ignored);
}

// The values of the loaded pair through the diagram's scaling, the number
// texts of the fit panel and, now and then, the whole diagram.
void drawValues(int k) {
  using namespace fw;
  computeFitValues();
  const int r = db.sizeRange < 1 ? 1 : db.sizeRange;
  const ZoneGeometry g = zoneGeometry(db.boreTable.upper[r], db.boreTable.lower[r],
                                      db.shaftTable.upper[r], db.shaftTable.lower[r]);
  (void)g;
  formatReal(db.fit.maxClearance);
  formatReal(db.fit.minClearance);
  formatReal(db.boreTable.upper[r]);
  if (k % 7 == 0) drawToleranceZones();
}

void exercise(const std::uint8_t* data, std::size_t size) {
  using namespace fw;
  const std::uint8_t choice = size > 2 ? data[2] : 0;
  loadDatabase();
  for (const PositionList* list : {&db.boreList, &db.shaftList}) {
    // The first names of each list: every further name takes the same paths
    // and its lookups' system calls would only slow the campaign down.
    const int shown = list->count < maxLoadedNames ? list->count : maxLoadedNames;
    for (int k = 1; k <= shown; ++k) {
      const std::string& name = list->names[k];
      if (list == &db.boreList) {
        db.selectedBore = name;
        db.selectedShaft = db.shaftList.count > 0 ? db.shaftList.names[1] : "";
      } else {
        db.selectedBore = db.boreList.count > 0 ? db.boreList.names[1] : "";
        db.selectedShaft = name;
      }
      loadSelectedDeviations();
      db.nominalSize = 1 + (k * 37) % 500;
      drawValues(k);
    }
  }
  db.selectedBore = "H7";
  db.selectedShaft = "zz9";
  loadSelectedDeviations();
  // A store of a new or existing name, a delete of another.
  const std::string names[] = {"H7", "g6", "a1", "ZC11",
                               db.shaftList.count > 0 ? db.shaftList.names[1] : "h6"};
  db.selectedBore.clear();
  db.selectedShaft = names[choice % 5];
  db.shaftTable.upper.fill(choice);
  db.shaftTable.lower.fill(-choice);
  storePosition();
  deletePosition(names[(choice / 5) % 5]);
  db.selectedBore = "H7";
  db.selectedShaft = names[choice % 5];
  loadSelectedDeviations();
  for (int k = 0; k < indexEntryCount(); ++k) {
    const IndexEntry entry = readIndexEntry(k);
    if (entry.record >= 1 && entry.record < recordCount())
      readRangeDeviations(entry.record, k % 13 + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startDir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A crash is written while an input runs, in the work folder: unless the
  // command line says where, artifacts go to the folder the fuzzer started in.
  static std::vector<char*> arguments;
  static std::string artifactFlag;
  bool artifactPlace = false;
  for (int i = 0; i < *argc; ++i)
    artifactPlace = artifactPlace || std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0 ||
                    std::strncmp((*argv)[i], "-exact_artifact_path=", 21) == 0;
  if (!artifactPlace) {
    artifactFlag = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(artifactFlag.data());
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
  }
  std::string base = "/dev/shm";
  if (::access(base.c_str(), W_OK | X_OK) != 0) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = base + "/fuzz-tolerances-XXXXXX";
  if (startDir < 0 || ::mkdtemp(pattern.data()) == nullptr) std::abort();
  workDir = pattern;
  std::atexit(removeWorkDir);
  fw::setFatalReporter(throwFatal);
  fw::storage::storageControl.skipSync = true;
  fw::initGraphics();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > maxInputBytes) return -1;  // not kept in the corpus
  // Bytes 0..1: length of the index part; byte 2: which names to store and delete.
  std::size_t indexBytes = size >= 2 ? (data[0] | (data[1] << 8)) : 0;
  const std::size_t rest = size > 3 ? size - 3 : 0;
  if (indexBytes > rest) indexBytes = rest;
  const std::uint8_t* body = data + (size > 3 ? 3 : size);

  fw::DatabaseImage image;
  image.index.assign(body, body + indexBytes);
  image.data.assign(body + indexBytes, body + rest);
  fw::checkImage(image);
  fw::limitsCsvOf(fw::tablesOfImage(image));

  // The same bytes as a teacher's CSV.
  std::vector<std::string> notes;
  const std::string_view text(reinterpret_cast<const char*>(body), rest);
  if (const auto tables = fw::tablesFromCsv(text, notes)) fw::buildImage(*tables);

  if (::chdir(workDir.c_str()) != 0) std::abort();
  writeFile("norme.ind", body, indexBytes);
  writeFile("norme.dat", body + indexBytes, rest - indexBytes);
  try {
    exercise(data, size);
  } catch (const FatalEnd&) {
  }
  try {
    fw::closeDatabase();
  } catch (const FatalEnd&) {
  }
  if (::fchdir(startDir) != 0) std::abort();
  return 0;
}
