// Builds "norme.ind" and "norme.dat" from the input, then loads them, looks
// up every listed name and a few others, stores one position and deletes
// another. Error endings come back as exceptions instead of ending the run.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tolerances/database.h"
#include "tolerances/storage.h"
#include "tolerances/tables.h"

namespace {

struct FatalError {
  int errorNumber;
};

void throwFatal(int errorNumber) {
  throw FatalError{errorNumber};
}

void writeFile(const char* name, const std::uint8_t* bytes, std::size_t count) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

void exercise(const std::uint8_t* data, std::size_t size) {
  using namespace fw;
  const std::uint8_t choice = size > 2 ? data[2] : 0;
  loadDatabase();
  for (const PositionList* list : {&db.boreList, &db.shaftList}) {
    for (int k = 1; k <= list->count; ++k) {
      db.selectedBore = list == &db.boreList ? list->names[static_cast<std::size_t>(k)] : "";
      db.selectedShaft = list == &db.shaftList ? list->names[static_cast<std::size_t>(k)] : "";
      loadSelectedDeviations();
      db.nominalSize = 1 + (k * 37) % 500;
      computeFitValues();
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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/fuzz-tolerances-XXXXXX";
  if (::mkdtemp(pattern) == nullptr || ::chdir(pattern) != 0) std::abort();
  fw::storage::storageControl.onFatal = throwFatal;
  fw::storage::storageControl.skipSync = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bytes 0..1: length of the index part; byte 2: which names to store and delete.
  std::size_t indexBytes = size >= 2 ? (data[0] | (data[1] << 8)) : 0;
  const std::size_t rest = size > 3 ? size - 3 : 0;
  if (indexBytes > rest) indexBytes = rest;
  const std::uint8_t* body = data + (size > 3 ? 3 : size);
  writeFile("norme.ind", body, indexBytes);
  writeFile("norme.dat", body + indexBytes, rest - indexBytes);

  fw::DatabaseImage image;
  image.index.assign(body, body + indexBytes);
  image.data.assign(body + indexBytes, body + rest);
  fw::checkImage(image);
  fw::limitsCsvOf(fw::tablesOfImage(image));

  try {
    exercise(data, size);
  } catch (const FatalError&) {
  }
  try {
    fw::closeDatabase();
  } catch (const FatalError&) {
  }
  return 0;
}
