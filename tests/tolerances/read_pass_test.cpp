// A read pass over many lookups holds the shared lock from its start to its
// end: a lookup inside it neither gives the lock up nor looks again, so
// another program's store cannot land between two lookups of one search.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

class ReadPasses : public DatabaseTest {};

TEST_F(ReadPasses, HoldTheLockAcrossNestedLookupsUntilTheOuterEnds) {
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

}  // namespace
}  // namespace fw
