// The record-file layer: opening (read-only when this user may not write),
// the shared memory map and its refresh, record writes and flushes, advisory
// locks, atomic replacement of a whole file, and the end of the run on an I/O
// error.
#include "tolerances/storage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/fatal.h"

namespace fw::storage {

StorageControl storageControl;
WriteStage writeStage;
LockWait lockWait;

namespace {

constexpr std::size_t mapGrainBytes = 64 * 1024;  // maps grow in steps of this size

void unmap(RecordFile& file) {
  if (file.map != nullptr) ::munmap(const_cast<std::uint8_t*>(file.map), file.mapBytes);
  file.map = nullptr;
  file.mapBytes = 0;
}

// Maps at least the current size of the file (nothing for an empty file).
void ensureMapped(RecordFile& file) {
  const std::size_t records = file.sizeBytes / file.recordBytes;
  file.records = records > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(records);
  if (file.sizeBytes <= file.mapBytes && (file.map != nullptr || file.sizeBytes == 0)) return;
  unmap(file);
  if (file.sizeBytes == 0) return;
  const std::size_t length = (file.sizeBytes / mapGrainBytes + 1) * mapGrainBytes;
  void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file.fd, 0);
  if (map == MAP_FAILED) fail(errno, file, "mapping", std::strerror(errno));
  file.map = static_cast<const std::uint8_t*>(map);
  file.mapBytes = length;
}

void countWrite() {
  if (storageControl.writesLeft < 0) return;
  if (storageControl.writesLeft > 0) --storageControl.writesLeft;
  if (storageControl.writesLeft == 0) std::_Exit(cutExitCode);
}

// An injected disk error (storageControl.writesBeforeError): true with errno
// EIO when this write or flush is to fail.
bool injectedError() {
  if (storageControl.writesBeforeError < 0) return false;
  if (storageControl.writesBeforeError > 0) {
    --storageControl.writesBeforeError;
    return false;
  }
  errno = EIO;
  return true;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t count, off_t offset) {
  if (injectedError()) return false;
  while (count > 0) {
    const ssize_t done = ::pwrite(fd, bytes, count, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
    offset += done;
  }
  return true;
}

void syncDirectory(const RecordFile& file) {
  if (storageControl.skipSync) return;
  const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) fail(writeError, file, "flush of the folder", std::strerror(errno));
  const int result = injectedError() ? -1 : ::fsync(dir);
  const int error = errno;
  ::close(dir);
  // Some file systems cannot flush a folder; the rename itself has happened.
  if (result != 0 && error != EINVAL && error != EROFS)
    fail(writeError, file, "flush of the folder", std::strerror(error));
}

// Ends the run for a data file that is a folder, FIFO, device or socket.
[[noreturn]] void refuseNonRegular(RecordFile& file, mode_t mode) {
  const char* kind = S_ISDIR(mode)    ? "a folder"
                     : S_ISFIFO(mode) ? "a FIFO (named pipe)"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "not a plain file";
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  // A folder keeps the system's number for it; every other kind has none of
  // its own and ends as an invalid argument.
  fail(S_ISDIR(mode) ? EISDIR : EINVAL, file, "opening",
       std::string("not a regular file but ") + kind +
           "; the tables must be ordinary files in the data folder");
}

}  // namespace

void fail(int errorNumber, const RecordFile& file, const std::string& operation,
          const std::string& detail) {
  if (writeStage.landed) {
    writeStage.landed = false;
    const std::string what =
        "\"" + std::string(file.name) + "\": " + operation + " failed: " + detail;
    failProgram(FatalError{storedButNotClosed,
                           "enregistré ; erreur en fermant " + std::string(file.name),
                           "stored; error while closing " + what,
                           "La modification est enregistrée dans les tables, mais une erreur est "
                           "survenue en fermant le fichier " +
                               std::string(file.name) + " :\n" + detail +
                               "\n\nVérifiez le disque ou le partage réseau."});
  }
  failProgram(FatalError{errorNumber,
                         "Runtime error " + std::to_string(errorNumber),
                         "\"" + std::string(file.name) + "\": " + operation + " failed: " + detail,
                         {}});
}

void failRecordRead(const RecordFile& file, std::int32_t n) {
  fail(shortReadError, file, "read of record " + std::to_string(n),
       "the file holds " + std::to_string(recordCountOf(file)) + " whole records");
}

void openRecordFile(RecordFile& file, const char* name, std::size_t recordBytes) {
  closeRecordFile(file);
  file.name = name;
  file.recordBytes = recordBytes;
  // The kind of file is looked at before opening: opening a FIFO waits for a
  // writer and opening a device may act on it.
  struct stat info {};
  if (::stat(name, &info) == 0 && !S_ISREG(info.st_mode)) refuseNonRegular(file, info.st_mode);
  int fd = ::open(name, O_RDWR | O_CLOEXEC | O_NONBLOCK);
  file.writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    // A missing file is error 2 whatever the system numbers ENOENT (the
    // browser build's C library gives it 44).
    fail(error == ENOENT ? 2 : error, file, "opening for reading and writing",
         error == ENOENT ? "no such file in the data folder" : std::strerror(error));
  }
  file.fd = fd;
  if (::fstat(fd, &info) != 0) fail(errno, file, "reading the size", std::strerror(errno));
  if (!S_ISREG(info.st_mode)) refuseNonRegular(file, info.st_mode);
  file.device = static_cast<std::uint64_t>(info.st_dev);
  file.inode = static_cast<std::uint64_t>(info.st_ino);
  file.sizeBytes = static_cast<std::size_t>(info.st_size);
  ensureMapped(file);
}

void closeRecordFile(RecordFile& file) {
  unmap(file);
  if (file.fd >= 0) ::close(file.fd);
  file.fd = -1;
  file.sizeBytes = 0;
  file.records = 0;
}

void refreshSize(RecordFile& file) {
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) fail(errno, file, "reading the size", std::strerror(errno));
  file.sizeBytes = static_cast<std::size_t>(info.st_size);
  ensureMapped(file);
}

DiskChange changeOnDisk(const RecordFile& file) {
  struct stat info {};
  // One look by name tells both: another file under it, or this one resized.
  if (::stat(file.name, &info) != 0 && (file.fd < 0 || ::fstat(file.fd, &info) != 0))
    return DiskChange::none;
  if (static_cast<std::uint64_t>(info.st_dev) != file.device ||
      static_cast<std::uint64_t>(info.st_ino) != file.inode)
    return DiskChange::replaced;
  return static_cast<std::size_t>(info.st_size) != file.sizeBytes ? DiskChange::resized
                                                                  : DiskChange::none;
}

namespace {

enum class TryLock { taken, busy, failed };

// One try of the lock, without waiting.
TryLock tryLock(int fd, LockKind kind) {
  struct flock lock {};
  lock.l_type = static_cast<short>(kind == LockKind::shared ? F_RDLCK : F_WRLCK);
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
#ifdef F_OFD_SETLK
  // Locks of the open file description: a second descriptor of the same
  // program conflicts too, and closing another descriptor keeps them.
  static bool descriptionLocks = true;
  while (descriptionLocks) {
    lock.l_pid = 0;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return TryLock::taken;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return TryLock::busy;
    if (errno != EINVAL) return TryLock::failed;
    descriptionLocks = false;  // an older kernel or emulated system: process locks
  }
#endif
  for (;;) {
    if (::fcntl(fd, F_SETLK, &lock) == 0) return TryLock::taken;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? TryLock::busy : TryLock::failed;
  }
}

}  // namespace

bool lockDescriptor(int fd, LockKind kind) {
  TryLock result = tryLock(fd, kind);
  int waitedMs = 0;
  int stepMs = 1;  // doubles up to pollMs: a store of another copy ends in a few ms
  bool told = false;
  while (result == TryLock::busy) {
    // Another program holds the tables (stopped, perhaps, in the middle of a
    // store): the screen stays alive and, after a while, says why it waits.
    if (!told && waitedMs >= lockWait.noticeAfterMs) {
      told = true;
      if (lockWait.busy != nullptr) lockWait.busy();
    }
    if (lockWait.poll != nullptr) lockWait.poll();
    stepMs = std::min(stepMs, std::max(lockWait.pollMs, 1));
    waitForOtherProgramMs(stepMs);
    waitedMs += stepMs;
    stepMs *= 2;
    result = tryLock(fd, kind);
  }
  if (told && lockWait.free != nullptr) lockWait.free();
  return result == TryLock::taken;
}

void unlockDescriptor(int fd) {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return;
  lock.l_pid = 0;
#endif
  ::fcntl(fd, F_SETLK, &lock);
}

bool folderWritable() {
  return ::faccessat(AT_FDCWD, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

bool mayGiveGroup(std::uint64_t group) {
  if (::geteuid() == 0 || static_cast<std::uint64_t>(::getegid()) == group) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (static_cast<std::uint64_t>(groups[static_cast<std::size_t>(i)]) == group) return true;
  return false;
}

Ownership ownershipOf(const RecordFile& file) {
  Ownership owner;
  struct stat info {};
  if (file.fd >= 0 && ::fstat(file.fd, &info) == 0) {
    owner.user = static_cast<std::uint64_t>(info.st_uid);
    owner.group = static_cast<std::uint64_t>(info.st_gid);
    owner.mode = static_cast<unsigned>(info.st_mode & 07777);
  }
  return owner;
}

const std::uint8_t* recordAt(const RecordFile& file, std::int32_t n) {
  if (n < 0 || n >= recordCountOf(file)) failRecordRead(file, n);
  return file.map + static_cast<std::size_t>(n) * file.recordBytes;
}

void writeRecord(RecordFile& file, std::int32_t n, const std::uint8_t* bytes) {
  if (n < 0 || n > recordCountOf(file))
    fail(writeError, file, "write of record " + std::to_string(n), "outside the file");
  const off_t offset = static_cast<off_t>(n) * static_cast<off_t>(file.recordBytes);
  if (!writeAll(file.fd, bytes, file.recordBytes, offset))
    fail(writeError, file, "write of record " + std::to_string(n), std::strerror(errno));
  const std::size_t end = static_cast<std::size_t>(offset) + file.recordBytes;
  if (end > file.sizeBytes) file.sizeBytes = end;
  ensureMapped(file);
  countWrite();
}

void syncData(RecordFile& file) {
  if (storageControl.skipSync) return;
  if (injectedError() || ::fdatasync(file.fd) != 0)
    fail(writeError, file, "flush", std::strerror(errno));
}

void replaceContent(RecordFile& file, const std::vector<std::uint8_t>& content) {
  const std::string target = file.name;
  const std::string partial = target + ".new";
  const Ownership owner = ownershipOf(file);
  // A partial file left by a run cut short may belong to another user of a
  // shared folder: it goes first, and the new one is this run's own.
  if (::unlink(partial.c_str()) != 0 && errno != ENOENT)
    fail(writeError, file, "removal of " + partial, std::strerror(errno));
  const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail(writeError, file, "creation of " + partial, std::strerror(errno));
  const bool written = writeAll(fd, content.data(), content.size(), 0);
  const int error = errno;
  if (!written) {
    ::close(fd);
    ::unlink(partial.c_str());
    fail(writeError, file, "write of " + partial, std::strerror(error));
  }
  countWrite();
  // Group first (changing it may clear set-id bits), then the mode; root
  // keeps the owner too, so a class folder stays the class's.
  const bool root = ::geteuid() == 0;
  const bool owned = ::fchown(fd, root ? static_cast<uid_t>(owner.user) : static_cast<uid_t>(-1),
                              static_cast<gid_t>(owner.group)) == 0 ||
                     errno == ENOSYS;
  if (!owned || ::fchmod(fd, static_cast<mode_t>(owner.mode)) != 0 ||
      (!storageControl.skipSync && (injectedError() || ::fsync(fd) != 0))) {
    const int flushError = errno;
    ::close(fd);
    ::unlink(partial.c_str());
    fail(writeError, file, "flush of " + partial, std::strerror(flushError));
  }
  ::close(fd);
  if (::rename(partial.c_str(), target.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(partial.c_str());
    fail(writeError, file, "replacement by " + partial, std::strerror(renameError));
  }
  if (writeStage.landsOnReplace) writeStage.landed = true;
  writeStage.landsOnReplace = false;
  countWrite();
  syncDirectory(file);
  const char* name = file.name;
  const std::size_t recordBytes = file.recordBytes;
  openRecordFile(file, name, recordBytes);
}

}  // namespace fw::storage
