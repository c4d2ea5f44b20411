// The locks other programs see: a read pass over many lookups holds the
// shared lock from its start to its end (a lookup inside it neither gives the
// lock up nor looks again, so another program's store cannot land between two
// lookups of one search), and a database written over a running one waits for
// the store in progress.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/tolerances/database_fixture.h"

namespace fw {
namespace {

using test::DatabaseTest;
using test::flatTable;

// Whether another process could take the write lock on "norme.dat" now
// (without waiting for it).
bool anotherProgramCouldWrite() {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open("norme.dat", O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    _exit(fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SharedLocks : public DatabaseTest {};

TEST_F(SharedLocks, HoldTheLockAcrossNestedLookupsUntilTheOuterEnds) {
  loadTables({flatTable("H7", 21, 0), flatTable("g6", -7, -20)});
  ASSERT_TRUE(anotherProgramCouldWrite()) << "no pass open: writers go ahead";
  {
    const DatabaseReadPass search;
    EXPECT_FALSE(anotherProgramCouldWrite());
    EXPECT_GE(findPosition("H7"), 1);  // a lookup: a read pass of its own, nested
    EXPECT_FALSE(anotherProgramCouldWrite()) << "the nested pass gave up the outer one's lock";
    {
      const DatabaseReadPass inner;
      loadSelectedDeviations();
    }
    EXPECT_FALSE(anotherProgramCouldWrite());
  }
  EXPECT_TRUE(anotherProgramCouldWrite()) << "the lock outlived its pass";
}

// A running store holds the write lock; replacing the files waits for it,
// so the store finishes on the old files instead of landing on files that
// are about to be replaced.
TEST_F(SharedLocks, ReplacingTheDatabaseWaitsForAStoreInProgress) {
  loadTables({flatTable("H7", 21, 0)});
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    // Another program's store: the lock, then the end of its writes.
    const int fd = open("norme.dat", O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fd < 0 || fcntl(fd, F_SETLKW, &lock) != 0) _exit(1);
    char go = 0;
    if (write(toParent[1], "L", 1) != 1 || read(toChild[0], &go, 1) != 1) _exit(1);
    usleep(200'000);  // the rest of its writes: time a build without the lock would use
    std::ofstream("store-finished") << "yes";
    _exit(0);  // the lock goes with the process
  }
  char locked = 0;
  ASSERT_EQ(read(toParent[0], &locked, 1), 1);
  ASSERT_EQ(write(toChild[1], "G", 1), 1);  // the store may end now, the build is under way
  ASSERT_EQ(
      writeImage(dir.string(), buildImage({flatTable("H8", 33, 0)}), Existing::replace).error(),
      "");
  EXPECT_TRUE(std::filesystem::exists("store-finished")) << "files replaced under a running store";
  int status = 0;
  waitpid(writer, &status, 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace fw
