// Whole databases as bytes: building the two files from position tables,
// reading the tables an image's index names, and reading and writing both
// files of a folder (new files flushed and renamed in under the write lock).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tolerances/storage.h"
#include "tolerances/table_text.h"
#include "tolerances/tables.h"

namespace fw {

using tableText::errnoText;
using tableText::say;
using tableText::shownName;

DatabaseImage buildImage(const std::vector<PositionTable>& tables) {
  DatabaseImage image;
  const RecordBytes headerBytes = encodeHeader(DataHeader{});
  image.data.assign(headerBytes.begin(), headerBytes.end());
  std::int16_t record = 0;
  for (const PositionTable& table : tables) {
    ++record;
    const ToleranceRecord stored = recordOf(table.name, table.table);
    const RecordBytes bytes = encodeRecord(stored);
    image.data.insert(image.data.end(), bytes.begin(), bytes.end());
    const IndexEntry entry{stored.name, record};
    const IndexBytes entryBytes = encodeIndexEntry(entry);
    image.index.insert(image.index.end(), entryBytes.begin(), entryBytes.end());
  }
  return image;
}

std::vector<PositionTable> tablesOfImage(const DatabaseImage& image,
                                         std::vector<std::string>* leftOut) {
  std::vector<PositionTable> tables;
  const std::size_t records = image.data.size() / recordSize;
  for (std::size_t k = 0; k + indexEntrySize <= image.index.size(); k += indexEntrySize) {
    const IndexEntry entry = decodeIndexEntry(image.index.data() + k);
    const std::string where =
        say("index entry {}", "entrée {} de l'index", {std::to_string(k / indexEntrySize)});
    if (!entry.name.wellFormed()) {
      if (leftOut)
        leftOut->push_back(
            where + say(": its name length is above 6", " : la longueur de son nom dépasse 6"));
      continue;
    }
    if (entry.record < 1 || static_cast<std::size_t>(entry.record) >= records) {
      if (leftOut)
        leftOut->push_back(where + " " + shownName(entry.name.view()) +
                           say(": record {} cannot be read",
                               " : l'enregistrement {} ne peut pas être lu",
                               {std::to_string(entry.record)}));
      continue;
    }
    const ToleranceRecord record =
        decodeRecord(image.data.data() + static_cast<std::size_t>(entry.record) * recordSize);
    tables.push_back(PositionTable{std::string(entry.name.view()), deviationsOf(record)});
  }
  if (leftOut && image.index.size() % indexEntrySize != 0)
    leftOut->push_back(say("the last {} bytes of \"norme.ind\", not a whole entry",
                           "les {} derniers octets de \"norme.ind\", pas une entrée entière",
                           {std::to_string(image.index.size() % indexEntrySize)}));
  return tables;
}

Result<DatabaseImage> readImage(const std::string& dir) {
  DatabaseImage image;
  for (const auto& [name, target] :
       {std::pair{"norme.ind", &image.index}, std::pair{"norme.dat", &image.data}}) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in) {
      return failure(say("cannot read {}/{}: {}", "impossible de lire {}/{} : {}",
                         {dir, name, errnoText(errno)}));
    }
    target->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return image;
}

namespace {

// Writes `bytes` to a new file beside `path` and flushes it to the disk;
// the new file's name, or empty with `error`.
std::string writeNewFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
  static unsigned serial = 0;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = path + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = say("cannot write {}: {}", "impossible d'écrire {} : {}", {temp, errnoText(errno)});
    return {};
  }
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  const int savedErrno = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    error = say("cannot write {}: {}", "impossible d'écrire {} : {}",
                {temp, errnoText(savedErrno ? savedErrno : errno)});
    ::unlink(temp.c_str());
    return {};
  }
  return temp;
}

}  // namespace

// writeImage's work: false with `error` when a file cannot be written.
static bool writeBoth(const std::string& dir, const DatabaseImage& image, std::string& error,
                      Existing existing) {
  const std::string files[] = {dir + "/norme.dat", dir + "/norme.ind"};
  const std::vector<std::uint8_t>* contents[] = {&image.data, &image.index};
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    error = say("cannot create the folder {}: {}", "impossible de créer le dossier {} : {}",
                {dir, errnoText(ec.value())});
    return false;
  }
  for (const std::string& file : files) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) continue;
    if (existing == Existing::refuse) {
      error = say("{} exists already", "{} existe déjà", {file});
      return false;
    }
    // Found before anything is renamed: the pair is replaced whole or not at all.
    if (!S_ISREG(st.st_mode)) {
      error = say("cannot replace {}: not a regular file",
                  "impossible de remplacer {} : ce n'est pas un fichier ordinaire", {file});
      return false;
    }
  }
  std::string temps[2];
  for (int i = 0; i < 2; ++i) {
    temps[i] = writeNewFile(files[i], *contents[i], error);
    if (temps[i].empty()) {
      if (i == 1) ::unlink(temps[0].c_str());
      return false;
    }
  }
  // Programs using the database take the write lock on "norme.dat" for a
  // store or delete: holding it across the renames lets a store that runs
  // finish on the old files first, and makes the next one wait and then take
  // in the new files, so no store lands on files about to be replaced.
  const int lockFd = existing == Existing::replace
                         ? ::open(files[0].c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW)
                         : -1;
  if (lockFd >= 0) storage::lockDescriptor(lockFd, storage::LockKind::exclusive);
  struct LockRelease {
    int fd;
    ~LockRelease() {
      if (fd >= 0) ::close(fd);  // closing the only descriptor lets the lock go
    }
  } const release{lockFd};
  // The data file goes first: until the index follows, the old index still
  // names records that the new data holds, which check reports.
  for (int i = 0; i < 2; ++i) {
    // Refusing to replace: link fails on a file that appeared meanwhile.
    bool placed = false;
    if (existing == Existing::refuse) {
      placed = ::link(temps[i].c_str(), files[i].c_str()) == 0;
      // File systems without hard links (a FAT memory stick): check, then rename.
      struct stat st {};
      if (!placed && errno != EEXIST && ::lstat(files[i].c_str(), &st) != 0)
        placed = ::rename(temps[i].c_str(), files[i].c_str()) == 0;
    } else {
      placed = ::rename(temps[i].c_str(), files[i].c_str()) == 0;
    }
    if (!placed) {
      error =
          say("cannot write {}: {}", "impossible d'écrire {} : {}", {files[i], errnoText(errno)});
      for (int j = i; j < 2; ++j) ::unlink(temps[j].c_str());
      if (i == 1 && existing == Existing::refuse) ::unlink(files[0].c_str());
      return false;
    }
    if (existing == Existing::refuse) ::unlink(temps[i].c_str());
  }
  if (const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return true;
}

Result<> writeImage(const std::string& dir, const DatabaseImage& image, Existing existing) {
  std::string error;
  if (!writeBoth(dir, image, error, existing)) return failure(error);
  return {};
}

}  // namespace fw
