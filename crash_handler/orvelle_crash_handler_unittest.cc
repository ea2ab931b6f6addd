/*
 * Tests the crash handler's start-up and client set-up against a throwaway temp folder. The
 * fixture points the runtime folder and the server tag at that folder, so these must be in place
 * before a test creates the ready event. One test follows the event through a failed launch, the
 * other installs and removes the in-process client.
 */
#include "crash_handler/orvelle_crash_handler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "base/file_util.h"
#include "base/files/scoped_temp_dir.h"
#include "crash_handler/crash_handler_client.h"

namespace orvelle {
namespace {

class OrvelleCrashHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    ASSERT_TRUE(base::CreateDirectory(temp_.path().Append("run")));
    setenv("XDG_RUNTIME_DIR", temp_.path().Append("run").value().c_str(), 1);
    // The temp folder's unique name becomes the tag, so it changes with each test.
    setenv("ORVELLE_CRASH_SERVER_TAG", temp_.path().BaseName().value().c_str(), 1);
    // The command line is process-wide, so a later test finds it already set.
    if (!base::CommandLine::InitializedForCurrentProcess()) {
      const char* argv[] = {"unittest"};
      base::CommandLine::Init(1, argv);
    }
  }
  base::ScopedTempDir temp_;
};

TEST_F(OrvelleCrashHandlerTest, AHandlerThatCannotStartLeavesInProcessMode) {
  ASSERT_TRUE(CreateCrashServerReadyEvent());
  EXPECT_FALSE(CreateCrashServerReadyEvent());  // one event per user at a time
  // A program that ends at once without ever signalling.
  LaunchCrashHandler(base::CommandLine(base::FilePath("/bin/true")));
  // The first wait ends the attempt. The create after the second wait can succeed only if the
  // event was given up.
  EXPECT_FALSE(WaitForCrashServerReady());
  EXPECT_FALSE(WaitForCrashServerReady());
  EXPECT_TRUE(CreateCrashServerReadyEvent());
  EXPECT_FALSE(WaitForCrashServerReady());
}

TEST_F(OrvelleCrashHandlerTest, ClientWritesIntoTheUserDataFolder) {
  ASSERT_TRUE(InitCrashHandlerClient(temp_.path(), "1.0.0.1"));
  EXPECT_TRUE(base::DirectoryExists(temp_.path().Append("Crash Reports")));
  ShutdownCrashHandlerClient();
  // The previous (default) disposition is back.
  struct sigaction action;
  // With a null new action, sigaction only reports the current one.
  ASSERT_EQ(0, sigaction(SIGSEGV, nullptr, &action));
  EXPECT_EQ(SIG_DFL, action.sa_handler);
}

}  // namespace
}  // namespace orvelle
