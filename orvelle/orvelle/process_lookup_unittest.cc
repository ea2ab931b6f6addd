/*
 * Checks the process lookups against real processes: the test's own, an id that no process holds,
 * and a forked child that has given up root. The child's verdict travels back to the parent as its
 * exit code.
 */
#include "orvelle/orvelle/process_lookup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

namespace orvelle {
namespace {

// readlink does not end the buffer with a zero, so its return value sets the length.
std::string OwnExecutableName() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  std::string path(buffer, n > 0 ? n : 0);
  return path.substr(path.rfind('/') + 1);
}

TEST(ProcessLookupTest, FindsOwnProcessByNameInAnyCase) {
  std::string name = OwnExecutableName();
  pid_t found = FindProcessIdByName(name);
  ASSERT_NE(0, found);
  EXPECT_LE(found, getpid());  // the lowest id with that name
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(found, FindProcessIdByName(upper));
  EXPECT_EQ(0, FindProcessIdByName("no-such-program-here"));
  EXPECT_EQ(0, FindProcessIdByName(""));
}

TEST(ProcessLookupTest, OwnAndMissingProcessesMayBeQueried) {
  EXPECT_TRUE(IsProcessQueryAllowed(getpid()));
  EXPECT_TRUE(IsProcessQueryAllowed(INT_MAX));  // no such process
}

// A process of another user cannot look into ours: run a child as nobody.
TEST(ProcessLookupTest, AnotherUsersProcessIsClosed) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to become another user";
  pid_t parent = getpid();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once setuid has dropped root, the child may no longer change it.
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(3);
    // 0 means the query was refused, as expected, 1 that it was allowed, and 3 above that the
    // change of user failed.
    _exit(IsProcessQueryAllowed(parent) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
}

}  // namespace
}  // namespace orvelle
