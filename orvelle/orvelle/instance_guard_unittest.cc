/*
 * Exercises the pieces that keep the program to one instance per user: the lock file, the
 * activation socket, the request debouncer and the choice of runtime folder. The lock and socket
 * tests work on paths in the fixture's scratch folder, while the runtime folder test changes the
 * process environment and puts it back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "orvelle/orvelle/activation_channel.h"
#include "orvelle/orvelle/instance_lock.h"
#include "orvelle/orvelle/scratch_dir_for_testing.h"
#include "orvelle/orvelle/user_runtime_dir.h"

namespace orvelle {
namespace {

namespace fs = std::filesystem;

using InstanceGuardTest = ScratchDirTest;

TEST_F(InstanceGuardTest, OneHolderAtATimeAndTheLockDiesWithItsProcess) {
  const std::string path = dir_.string() + "/instance.lock";
  InstanceLock first(path);
  InstanceLock second(path);
  EXPECT_FALSE(InstanceLock::IsHeldExclusively(path));
  ASSERT_EQ(first.TryAcquire(), InstanceLock::Result::kAcquired);
  EXPECT_TRUE(InstanceLock::IsHeldExclusively(path));
  // Both objects live in one process, so the lock has to conflict between objects and not just
  // between processes.
  EXPECT_EQ(second.TryAcquire(), InstanceLock::Result::kHeldElsewhere);
  first.Release();
  EXPECT_EQ(second.TryAcquire(), InstanceLock::Result::kAcquired);
  second.Release();

  // A holder that dies without releasing leaves the lock free.
  const pid_t child = fork();
  if (child == 0) {
    InstanceLock held(path);
    // _exit skips destructors, so only the end of the process can free the lock. The exit code
    // tells the parent that the child really held it.
    _exit(held.TryAcquire() == InstanceLock::Result::kAcquired ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(first.TryAcquire(), InstanceLock::Result::kAcquired);
}

TEST_F(InstanceGuardTest, LockInAMissingFolderFails) {
  InstanceLock lock(dir_.string() + "/missing/instance.lock");
  EXPECT_EQ(lock.TryAcquire(), InstanceLock::Result::kFailed);
}

TEST_F(InstanceGuardTest, ActivationReachesOnlyAListeningInstance) {
  const std::string path = dir_.string() + "/activate.sock";
  EXPECT_FALSE(ActivationChannel::SendActivation(path)) << "nobody listens yet";

  // An ordinary file stands where the socket should go, as a leftover would.
  std::ofstream(path) << "stale";
  ActivationChannel channel(path);
  ASSERT_TRUE(channel.Listen()) << "a stale file is replaced";
  EXPECT_EQ(channel.DrainRequests(), 0);
  EXPECT_TRUE(ActivationChannel::SendActivation(path));
  EXPECT_TRUE(ActivationChannel::SendActivation(path));
  // Requests queue up until drained, and each one is counted.
  EXPECT_EQ(channel.DrainRequests(), 2);

  channel.Close();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(ActivationChannel::SendActivation(path));
}

TEST(ActivationDebouncerTest, AcceptsOneRequestPerSecond) {
  ActivationDebouncer debouncer;
  // Time is measured from the last accepted request, not the last one seen: 1051 passes as 1001 ms
  // after 50, although 1050 was just refused. After the wrap, 0x400 is 1280 ms past 0xFFFFFF00,
  // which unsigned subtraction yields directly.
  const struct {
    uint32_t now_ms;
    bool accepted;
  } kSteps[] = {
      {50, true},     // The first request always counts.
      {600, false},   // Within a second of it.
      {1050, false},  // Exactly one second later still counts as a repeat.
      {1051, true},
      {2000, false},
      {0xFFFFFF00u, true},
      {0x000000F0u, false},  // The millisecond clock wrapped: 496 ms later.
      {0x00000400u, true},
  };
  for (const auto& step : kSteps)
    EXPECT_EQ(debouncer.Accept(step.now_ms), step.accepted) << step.now_ms;
}

TEST(UserRuntimeDirTest, RefusesAFolderOthersMayEnter) {
  char pattern[] = "/tmp/runtime-dir-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  const std::string saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
  setenv("XDG_RUNTIME_DIR", pattern, 1);
  EXPECT_EQ(GetUserRuntimeDir(), pattern);
  // mkdtemp made the folder with mode 0700, which was accepted above; only the permissions change
  // here, so they alone cause the refusal.
  chmod(pattern, 0777);
  EXPECT_NE(GetUserRuntimeDir(), pattern);
  EXPECT_FALSE(GetUserRuntimeDir().empty()) << "falls back to a private folder of its own";
  if (saved.empty())
    unsetenv("XDG_RUNTIME_DIR");
  else
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace orvelle
