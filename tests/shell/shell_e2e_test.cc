// The real launcher and main library, started as a user would start them.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/log_reading.h"
#include "tests/shell/program_process.h"

namespace shell_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

class ShellEndToEndTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
  }

  // A copy of the program without the service core library.
  fs::path InstallWithoutServiceCore() {
    const fs::path out = ProgramProcess::LauncherPath().parent_path();
    const fs::path app = home_.root() / "app";
    fs::create_directories(app);
    fs::copy_file(out / "orvelle", app / "orvelle");
    fs::copy_file(out / "liborvelle.so", app / "liborvelle.so");
    return app / "orvelle";
  }

  ProgramHome home_;
};

const std::vector<std::string> kRefusedTrace = {
    "PreEarlyInitialization", "PostEarlyInitialization", "ToolkitInitialized", "PreMainMessageLoopStart",
    "PostMainMessageLoopStart", "PreCreateThreads", "PreMainMessageLoopRun", "MainMessageLoopRun",
    "PostMainMessageLoopRun", "PreShutdown", "PostDestroyThreads"};

TEST_F(ShellEndToEndTest, WithoutTheServiceCoreTheStartEndsWithCode2) {
  ProgramProcess program(home_, {"--v=1", "--ignore-update"}, InstallWithoutServiceCore());
  ASSERT_TRUE(DismissWindow("Critical Error")) << home_.ReadLog();
  ASSERT_EQ(program.Wait(seconds(20)), 2) << home_.ReadLog();

  const std::string log = home_.ReadLog();
  EXPECT_TRUE(Logged(log, program.pid(), "Failed to load secret dll from ")) << log;
  EXPECT_TRUE(Logged(log, program.pid(), "ignore-update: not looking for a downloaded installer"));
  EXPECT_TRUE(Logged(log, program.pid(), "Exit result code: 2")) << log;
  // The login was reached and failed: the extras' post-loop work is skipped.
  std::vector<std::string> expected = kRefusedTrace;
  expected.insert(expected.begin() + 7, "PreLogin");
  EXPECT_EQ(PhaseTrace(log, program.pid()), expected);
}

TEST_F(ShellEndToEndTest, ASecondStartExitsWith3WhileTheFirstStillHoldsTheInstance) {
  const fs::path app = InstallWithoutServiceCore();
  // The first instance waits in its message box, holding the instance lock.
  ProgramProcess first(home_, {"--v=1"}, app);
  ASSERT_TRUE(WaitFor([&] { return Logged(home_.ReadLog(), first.pid(), "Failed to load secret dll"); },
                      seconds(20)))
      << home_.ReadLog();

  ProgramProcess second(home_, {"--v=1"}, app);
  ASSERT_EQ(second.Wait(seconds(20)), 3) << home_.ReadLog();
  const std::string log = home_.ReadLog();
  EXPECT_EQ(PhaseTrace(log, second.pid()), kRefusedTrace);
  EXPECT_TRUE(Logged(log, second.pid(), "Client updater not in this build"));
  EXPECT_TRUE(Logged(log, second.pid(), "Exit result code: 3"));

  ASSERT_TRUE(DismissWindow("Critical Error"));
  EXPECT_EQ(first.Wait(seconds(20)), 2);
}

}  // namespace
}  // namespace shell_test
