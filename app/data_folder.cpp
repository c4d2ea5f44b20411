// The data folder: seeding it with the shipped tables, the stamp of the
// shipped set, updating unchanged tables to a newer set, --reset-tables with
// its dated backup, and the folder lock (shared while running, exclusive while
// the files are replaced).
#include "app/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/settings.h"
#include "platform/result.h"
#include "shell/config.h"
#include "tolerances/storage.h"
#include "tolerances/tables.h"

namespace fw::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* dataFiles[] = {"norme.ind", "norme.dat"};

// What a stamp records, or what a shipped set is: the contents of the two
// files (FNV-1a 64 of each, to tell sets apart, not against tampering) and
// the time the set was built (the newer of the files' modification times).
struct SetIdentity {
  std::uint64_t indexHash = 0;
  std::uint64_t dataHash = 0;
  std::int64_t builtSeconds = 0;
  bool sameFiles(const SetIdentity& other) const {
    return indexHash == other.indexHash && dataHash == other.dataHash;
  }
};

std::optional<std::uint64_t> hashFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::uint64_t hash = 14695981039346656037ull;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      hash ^= static_cast<unsigned char>(buffer[i]);
      hash *= 1099511628211ull;
    }
  }
  if (in.bad()) return std::nullopt;
  return hash;
}

std::optional<SetIdentity> identityOf(const fs::path& dir) {
  SetIdentity id;
  const auto index = hashFile(dir / "norme.ind");
  const auto data = hashFile(dir / "norme.dat");
  if (!index || !data) return std::nullopt;
  id.indexHash = *index;
  id.dataHash = *data;
  for (const char* name : dataFiles) {
    struct stat info {};
    if (::stat((dir / name).c_str(), &info) == 0 && info.st_mtime > id.builtSeconds)
      id.builtSeconds = info.st_mtime;
  }
  return id;
}

std::optional<SetIdentity> readStamp(const fs::path& dir) {
  std::ifstream in(dir / stampFileName);
  if (!in) return std::nullopt;
  SetIdentity id;
  int found = 0;
  std::string line;
  while (std::getline(in, line)) {
    char key[16] = {};
    unsigned long long value = 0;
    if (std::sscanf(line.c_str(), "%15s %llx", key, &value) != 2) continue;
    const std::string name = key;
    if (name == "norme.ind") id.indexHash = value, found |= 1;
    if (name == "norme.dat") id.dataHash = value, found |= 2;
    if (name == "built") id.builtSeconds = static_cast<std::int64_t>(value), found |= 4;
  }
  if (found != 7) return std::nullopt;
  return id;
}

// The rights the folder's own files get, as the tables have them: the
// folder's group (a class group) and the permission bits of "norme.dat" (or
// "norme.ind"), so that whoever may write the tables may also take the lock
// exclusively and renew the stamp.
struct TablesRights {
  gid_t group = static_cast<gid_t>(-1);  // the folder's group; -1 when unknown
  mode_t mode = 0;                       // permission bits of the tables; 0 when none exist
};

TablesRights tablesRights(const fs::path& dir) {
  TablesRights rights;
  struct stat info {};
  if (::stat(dir.c_str(), &info) == 0) rights.group = info.st_gid;
  for (const char* name : {"norme.dat", "norme.ind"}) {
    if (::stat((dir / name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      rights.mode = info.st_mode & 0666;
      break;
    }
  }
  return rights;
}

// Gives an open file of the folder the tables' group and mode where they
// differ. Only the file's owner (or root) may; for anyone else nothing
// changes and nothing is said, the next start of one who may mends it.
void giveTablesRights(int fd, const TablesRights& rights) {
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) return;
  if (rights.group != static_cast<gid_t>(-1) && info.st_gid != rights.group)
    (void)::fchown(fd, static_cast<uid_t>(-1), rights.group);
  if (rights.mode != 0 && (info.st_mode & 07777) != rights.mode) (void)::fchmod(fd, rights.mode);
}

// Mends the rights of the stamp in place (its owner only; see giveTablesRights).
void mendStampRights(const fs::path& dir, const TablesRights& rights) {
  const int fd = ::open((dir / stampFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  giveTablesRights(fd, rights);
  ::close(fd);
}

// Writes the stamp through a renamed temporary file, with the tables' group
// and mode; false on failure.
bool writeStamp(const fs::path& dir, const SetIdentity& id) {
  const fs::path partial = dir / (std::string(stampFileName) + ".part");
  std::string text =
      "# fitwright: the shipped tables this folder was seeded from; do not edit.\n"
      "# Tables still equal to them are replaced by a newer shipped set.\n";
  char line[64];
  std::snprintf(line, sizeof line, "norme.ind %016" PRIx64 "\n", id.indexHash);
  text += line;
  std::snprintf(line, sizeof line, "norme.dat %016" PRIx64 "\n", id.dataHash);
  text += line;
  std::snprintf(line, sizeof line, "built %" PRIx64 "\n",
                static_cast<std::uint64_t>(id.builtSeconds));
  text += line;
  // A file left under the temporary name (by a run cut short, or planted by
  // another user of a shared folder, a link perhaps) goes first; the new one
  // is this run's own, never a file a link leads to.
  if (::unlink(partial.c_str()) != 0 && errno != ENOENT) return false;
  const int fd =
      ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return false;
  bool written = true;
  for (std::size_t done = 0; written && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<std::size_t>(n);
  }
  giveTablesRights(fd, tablesRights(dir));
  written = ::close(fd) == 0 && written;
  std::error_code ec;
  if (written) fs::rename(partial, dir / stampFileName, ec);
  if (!written || ec) {
    fs::remove(partial, ec);
    return false;
  }
  return true;
}

// Puts the shipped files into dir the way every database replacement does
// (writeImage): both written whole and flushed under new names, the old
// files' mode kept, then renamed in under the write lock of the old
// "norme.dat". Fails with what went wrong.
Result<> copyShipped(const fs::path& source, const fs::path& dir) {
  const Result<DatabaseImage> image = readImage(source.string());
  if (!image) return failure(image.error());
  return writeImage(dir.string(), *image, Existing::replace);
}

// The lock of a folder: a file every running program holds a shared lock on
// (open file description locks, so no other descriptor of the process can
// drop it); whoever replaces the data files takes it exclusively. A user who
// may not write it opens it for reading (a shared lock needs no more). The
// file gets, or is mended to, the tables' group and mode.
int openLockFile(const fs::path& dir) {
  const std::string path = (dir / lockFileName).string();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  giveTablesRights(fd, tablesRights(dir));
  return fd;
}

// Whether this user may replace the tables in dir: create and rename files in
// the folder, and write the lock file (opened for writing).
bool mayReplaceTables(const fs::path& dir, int lockFd) {
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  return lockFd >= 0 && (::fcntl(lockFd, F_GETFL) & O_ACCMODE) == O_RDWR;
}

enum class LockResult { taken, busy, unsupported };

// busy: another program holds a conflicting lock; unsupported: the file
// system keeps no locks (then nothing can be told, and nothing is waited for).
// The caller asks for an exclusive lock only with a lock file open for writing.
LockResult lockFolder(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return LockResult::taken;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? LockResult::busy : LockResult::unsupported;
  }
}

std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
  return text;
}

// Copies the current data files into a new folder backup-<date> beside them;
// returns its path, or nullopt after printing what failed.
std::optional<fs::path> backUp(const fs::path& dir) {
  fs::path backup = dir / ("backup-" + today());
  std::error_code ec;
  for (int n = 2; fs::exists(backup, ec); ++n)
    backup = dir / ("backup-" + today() + "-" + std::to_string(n));
  fs::create_directory(backup, ec);
  for (const char* name : dataFiles) {
    if (ec) break;
    if (fs::exists(dir / name)) fs::copy_file(dir / name, backup / name, ec);
  }
  if (ec) {
    std::fprintf(stderr, "fitwright: cannot keep a copy of the tables in %s: %s\n", backup.c_str(),
                 ec.message().c_str());
    return std::nullopt;
  }
  return backup;
}

// Seeds, or updates unchanged tables, while the folder is held exclusively.
void seedOrUpdate(const fs::path& dir, bool hasIndex, bool hasData) {
  const std::optional<std::string> source = shippedDatabase();
  if (!hasIndex && !hasData) {
    if (!source) {
      reportIncompleteInstallation("no tables to put in " + dir.string());
      return;
    }
    const Result<> copied = copyShipped(*source, dir);
    if (!copied) {
      failStart(cantCreateStatus, copied.error(),
                "Les tables livrées ne peuvent pas être copiées dans le dossier des tables :\n" +
                    dir.string() +
                    "\n\nVérifiez les droits de ce dossier et la place sur le disque.");
    }
    if (const auto shipped = identityOf(*source)) writeStamp(dir, *shipped);
    return;
  }
  if (!source) return;
  const std::optional<SetIdentity> stamp = readStamp(dir);
  const std::optional<SetIdentity> shipped = identityOf(*source);
  if (!shipped) return;
  if (!stamp) {
    // A folder seeded before stamps existed: tables equal to the installed
    // set are known from now on; any others may be a teacher's and stay as
    // they are.
    const std::optional<SetIdentity> current = identityOf(dir);
    if (current && current->sameFiles(*shipped)) writeStamp(dir, *shipped);
    return;
  }
  if (shipped->sameFiles(*stamp) || shipped->builtSeconds <= stamp->builtSeconds) return;
  const std::optional<SetIdentity> current = identityOf(dir);
  if (current && current->sameFiles(*stamp)) {
    const Result<> copied = copyShipped(*source, dir);
    if (copied && writeStamp(dir, *shipped)) {
      std::fprintf(stderr, "fitwright: the tables in %s were updated to the newer shipped set\n",
                   dir.c_str());
      return;
    }
    std::fprintf(stderr, "fitwright: the newer shipped tables could not be put in %s: %s\n",
                 dir.c_str(), copied ? "the stamp cannot be written" : copied.error().c_str());
    return;
  }
  tablesNotice.newerShipped = true;
  std::fprintf(stderr,
               "fitwright: newer shipped tables exist; the tables in %s were changed, so they "
               "are kept (fitwright --reset-tables --data-dir %s puts the shipped ones back, "
               "keeping a dated copy)\n",
               dir.c_str(), dir.c_str());
}

// Without the exclusive lock (another program runs on the folder, or this
// user may not write it): only the notice about a newer shipped set.
void noticeOnly(const fs::path& dir, bool mayWrite) {
  const std::optional<std::string> source = shippedDatabase();
  if (!source) return;
  const std::optional<SetIdentity> stamp = readStamp(dir);
  const std::optional<SetIdentity> shipped = identityOf(*source);
  if (!stamp || !shipped) return;
  if (shipped->sameFiles(*stamp) || shipped->builtSeconds <= stamp->builtSeconds) return;
  const std::optional<SetIdentity> current = identityOf(dir);
  if (!current || !current->sameFiles(*stamp)) tablesNotice.newerShipped = true;
  if (mayWrite) {
    std::fprintf(stderr,
                 "fitwright: newer shipped tables exist; the tables in %s are kept for now (the "
                 "folder is in use by another fitwright)\n",
                 dir.c_str());
  } else {
    std::fprintf(stderr,
                 "fitwright: newer shipped tables exist; the tables in %s are kept (no right to "
                 "write in that folder: a user who may write it brings them in)\n",
                 dir.c_str());
  }
}

// The lock held for the whole run (never closed: the program ends by exit).
int heldLock = -1;

}  // namespace

void reportIncompleteInstallation(const std::string& what) {
  std::fprintf(stderr, "fitwright : %s\nfitwright: %s; %s\n", incompleteInstallationFrench,
               incompleteInstallationEnglish, what.c_str());
}

std::optional<std::string> shippedDatabase() {
  std::error_code ec;
  auto holds = [&](const fs::path& dir) {
    return fs::is_regular_file(dir / "norme.ind", ec) && fs::is_regular_file(dir / "norme.dat", ec);
  };
  if (const char* override = std::getenv("FITWRIGHT_DATA_SOURCE");
      override != nullptr && *override != '\0') {
    if (holds(override)) return std::string(override);
    return std::nullopt;
  }
  // An installed program (also one moved as a whole, or unpacked elsewhere)
  // keeps its data beside it.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path besideProgram =
        program.parent_path().parent_path() / FITWRIGHT_RELATIVE_DATA_DIR;
    if (holds(besideProgram)) return besideProgram.string();
  }
  if (holds(FITWRIGHT_INSTALLED_DATA_DIR)) return std::string(FITWRIGHT_INSTALLED_DATA_DIR);
  return std::nullopt;
}

void enterDataDir(const std::string& name) {
  const fs::path dir(name);
  std::error_code ec;
  const bool hasIndex = fs::exists(dir / "norme.ind", ec);
  const bool hasData = fs::exists(dir / "norme.dat", ec);
  if (!hasIndex && !hasData) {
    fs::create_directories(dir, ec);
    if (ec) {
      failStart(cantCreateStatus, "cannot create the data folder " + name + ": " + ec.message(),
                "Le dossier des tables ne peut pas être créé :\n" + name +
                    "\n\nVérifiez les droits du dossier qui doit le contenir, ou demandez à "
                    "l'administrateur de régler data-dir dans le fichier de configuration.");
    }
  }
  heldLock = openLockFile(dir);
  const bool mayWrite = mayReplaceTables(dir, heldLock);
  const LockResult alone = !mayWrite       ? LockResult::busy
                           : heldLock >= 0 ? lockFolder(heldLock, F_WRLCK, false)
                                           : LockResult::unsupported;
  // Without the right to write the folder and its lock nothing is seeded or
  // replaced; on a file system without locks the work goes ahead.
  if (mayWrite && alone != LockResult::busy) {
    seedOrUpdate(dir, fs::exists(dir / "norme.ind", ec), fs::exists(dir / "norme.dat", ec));
    // The lock and the stamp made before the tables existed take their rights now.
    giveTablesRights(heldLock, tablesRights(dir));
    mendStampRights(dir, tablesRights(dir));
    if (alone == LockResult::taken) lockFolder(heldLock, F_RDLCK, true);
  } else {
    // Another program holds the folder: wait for one that is seeding or
    // replacing the files to finish, then share it.
    if (heldLock >= 0 && lockFolder(heldLock, F_RDLCK, false) == LockResult::busy) {
      // Tried again and again through the platform's waits, never blocked
      // unseen: a copy stopped while it replaces the files holds this one up.
      std::fprintf(stderr,
                   "fitwright: waiting for another fitwright that replaces the tables in %s\n",
                   name.c_str());
      storage::lockDescriptor(heldLock, storage::LockKind::shared);
    }
    if (!hasIndex && !hasData && !fs::exists(dir / "norme.ind", ec)) {
      std::fprintf(stderr, "fitwright: the data folder %s cannot be seeded (no write rights)\n",
                   name.c_str());
    }
    mendStampRights(dir, tablesRights(dir));
    noticeOnly(dir, mayWrite);
  }
  if (::chdir(name.c_str()) != 0) {
    failStart(noInputStatus, "cannot enter the data folder " + name + ": " + std::strerror(errno),
              "Le dossier des tables ne peut pas être ouvert :\n" + name +
                  "\n\nVérifiez qu'il existe et que vous avez le droit d'y entrer.");
  }
}

int resetTables(const std::string& name) {
  const fs::path dir(name);
  const std::optional<std::string> source = shippedDatabase();
  if (!source) {
    reportIncompleteInstallation("no tables to put back in " + name);
    return cantCreateStatus;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  const int lock = openLockFile(dir);
  const int openError = errno;
  if (ec && lock < 0) {
    std::fprintf(stderr, "fitwright: cannot create the data folder %s: %s\n", name.c_str(),
                 ec.message().c_str());
    return cantCreateStatus;
  }
  if (!mayReplaceTables(dir, lock)) {
    // Missing rights, never "in use": the French line for the user, the English one on stderr.
    std::printf(
        "fitwright : pas le droit d'écrire dans %s ; demandez à qui tient ce dossier "
        "(l'enseignant ou l'administrateur)\n",
        name.c_str());
    std::fprintf(
        stderr, "fitwright: no right to write in %s (%s)\n", name.c_str(),
        lock < 0 ? std::strerror(openError) : "the folder or its lock file is not writable");
    if (lock >= 0) ::close(lock);
    return cantCreateStatus;
  }
  if (lockFolder(lock, F_WRLCK, false) == LockResult::busy) {
    std::fprintf(stderr,
                 "fitwright: the tables in %s are in use by another fitwright; close it and "
                 "try again\n",
                 name.c_str());
    ::close(lock);
    return inUseStatus;
  }
  const std::optional<SetIdentity> current = identityOf(dir);
  const std::optional<SetIdentity> installed = identityOf(*source);
  if (current && installed && current->sameFiles(*installed)) {
    // Nothing to put back and nothing to keep: no backup, only the stamp.
    const bool stamped = writeStamp(dir, *installed);
    ::close(lock);
    if (!stamped) {
      std::fprintf(stderr, "fitwright: the stamp of the shipped set cannot be written in %s\n",
                   name.c_str());
      return cantCreateStatus;
    }
    std::printf("fitwright: the tables in %s already are the shipped ones; no backup made\n",
                name.c_str());
    return 0;
  }
  std::optional<fs::path> backup;
  if (fs::exists(dir / "norme.ind", ec) || fs::exists(dir / "norme.dat", ec)) {
    backup = backUp(dir);
    if (!backup) {
      ::close(lock);
      return cantCreateStatus;
    }
  }
  const Result<> copied = copyShipped(*source, dir);
  const std::optional<SetIdentity> shipped = identityOf(*source);
  if (copied) giveTablesRights(lock, tablesRights(dir));
  if (!copied || !shipped || !writeStamp(dir, *shipped)) {
    std::fprintf(
        stderr, "fitwright: %s\n",
        copied ? "the stamp of the shipped set cannot be written" : copied.error().c_str());
    ::close(lock);
    return cantCreateStatus;
  }
  ::close(lock);
  std::printf("fitwright: the shipped tables are back in %s\n", name.c_str());
  if (backup) std::printf("fitwright: the previous tables are kept in %s\n", backup->c_str());
  return 0;
}

}  // namespace fw::app
