// The file layer under the database: one open file of fixed-size records,
// read through a shared memory map (so every read sees the latest write at no
// system-call cost) and written one record at a time with pwrite. Files the
// user may not write are opened read-only. Advisory record locks (open file
// description locks where the system has them, POSIX record locks otherwise)
// let several programs share the files. Every failure ends the program with
// its I/O error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fw::storage {

inline constexpr int shortReadError = 100;  // a read found fewer bytes than a record
inline constexpr int writeError = 101;      // a write, flush or replacement failed
inline constexpr int cutExitCode = 77;      // exit code of a run cut short by writesLeft
// A failure once the change of a store or delete is in the files: a warning,
// the run ends but nothing of the change is lost.
inline constexpr int storedButNotClosed = 102;

// Controls for tests and fuzzing; the program leaves them at their defaults.
struct StorageControl {
  // Writes still allowed before the run is cut short (std::_Exit(cutExitCode),
  // as a kill would); negative = unlimited.
  int writesLeft = -1;
  // Skips fsync and fdatasync (tests of logic only; never in the program).
  bool skipSync = false;
  // Writes and flushes still done before every next one fails with EIO, as a
  // failing disk would; negative = none fails.
  int writesBeforeError = -1;
};
extern StorageControl storageControl;

// Where the write in progress stands, for the ending of a failure.
struct WriteStage {
  // The change of the store or delete in progress is in the files (its new
  // index renamed in): a failure from then on ends the run as a warning with
  // storedButNotClosed ("enregistré ; erreur en fermant ..."), not as a failed write.
  bool landed = false;
  // The next replaceContent is the one that puts the change in the files: its
  // rename sets landed.
  bool landsOnReplace = false;
};
extern WriteStage writeStage;

// One file of records in the working directory.
struct RecordFile {
  const char* name = "";              // file name, for the error messages
  std::size_t recordBytes = 1;        // bytes of one record
  int fd = -1;                        // open descriptor, -1 when closed
  const std::uint8_t* map = nullptr;  // shared read-only map of the file, or null
  std::size_t mapBytes = 0;           // length of the map
  std::size_t sizeBytes = 0;          // file size as last seen
  std::int32_t records = 0;           // whole records in sizeBytes
  bool writable = false;              // opened for reading and writing
  std::uint64_t device = 0;           // st_dev of the open file
  std::uint64_t inode = 0;            // st_ino of the open file
};

// Ends the run through failProgram: "Runtime error N" on stdout, the file and
// operation on stderr, exit status N; once writeStage.landed, the French
// warning that the change is stored on stdout and storedButNotClosed. A fatal
// reporter that throws (tests, the fuzzer) takes the run back instead.
[[noreturn]] void fail(int errorNumber, const RecordFile& file, const std::string& operation,
                       const std::string& detail);
// fail with error 100 for a read of record n, which the file does not hold whole.
[[noreturn]] void failRecordRead(const RecordFile& file, std::int32_t n);

// Opens an existing regular file for reading and writing, or for reading
// only when this user may not write it (error 2 when missing; a folder, FIFO
// or device ends the run with a message that says it is not a regular file).
void openRecordFile(RecordFile& file, const char* name, std::size_t recordBytes);
void closeRecordFile(RecordFile& file);
// Re-reads the size of the file, for changes made outside this layer.
void refreshSize(RecordFile& file);
// What changed on disk since the file was opened or last sized: another file
// under its name (replaced by a rename), or a new size. One stat call; a name
// that cannot be looked up counts as the open file.
enum class DiskChange { none, resized, replaced };
DiskChange changeOnDisk(const RecordFile& file);

// How a lock held by another program is waited for: tried again after 1, 2,
// 4 ... ms, then every pollMs, through the platform's wait for other
// programs (never a spin), with
// the screen kept alive by `poll`; past noticeAfterMs the screen is told.
// The shell sets the hooks; without them the wait is the same, unseen.
struct LockWait {
  int pollMs = 50;           // between two tries of the lock, ms
  int noticeAfterMs = 2000;  // waited this long, `busy` is called once, ms
  void (*busy)() = nullptr;  // says on screen that the tables are busy
  void (*free)() = nullptr;  // after busy, once the lock is taken: the screen as it was
  void (*poll)() = nullptr;  // at each try: input and redraws (may end the run, writing nothing)
};
extern LockWait lockWait;

// Advisory lock on the whole file, held until unlockFile. An exclusive lock
// needs a writable file. Waits (see LockWait) while another program holds a
// conflicting lock; false when the file system has no locks (the caller decides).
enum class LockKind { shared, exclusive };
bool lockDescriptor(int fd, LockKind kind);
void unlockDescriptor(int fd);
inline bool lockFile(const RecordFile& file, LockKind kind) {
  return lockDescriptor(file.fd, kind);
}
inline void unlockFile(const RecordFile& file) {
  unlockDescriptor(file.fd);
}

// Whether this user may create and rename files in the working directory.
bool folderWritable();
// Whether a file this user creates can be given the group `group` (the user
// is root or a member of it).
bool mayGiveGroup(std::uint64_t group);
// Owner, group and permission bits of the open file.
struct Ownership {
  std::uint64_t user = 0;   // st_uid
  std::uint64_t group = 0;  // st_gid
  unsigned mode = 0644;     // permission bits, 07777 at most
};
Ownership ownershipOf(const RecordFile& file);
// Number of whole records.
inline std::int32_t recordCountOf(const RecordFile& file) {
  return file.records;
}
// The bytes of record n inside the map; error 100 when n is not a whole record
// of the file. Valid until the next write or replacement of the file.
const std::uint8_t* recordAt(const RecordFile& file, std::int32_t n);
// Writes record n (at most one past the last); error 101 on failure.
void writeRecord(RecordFile& file, std::int32_t n, const std::uint8_t* bytes);
// Flushes the file's data to the disk.
void syncData(RecordFile& file);
// Replaces the whole file atomically: the content goes to NAME.new, takes the
// group and mode of the file it replaces (and its owner when run as root), is
// flushed and renamed over NAME, and the directory is flushed; the file is
// then reopened. A run cut short at any point leaves the old or the new file.
void replaceContent(RecordFile& file, const std::vector<std::uint8_t>& content);

}  // namespace fw::storage
