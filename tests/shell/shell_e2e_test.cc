// The real launcher and main library, started as a user would start them.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/log_reading.h"
#include "tests/shell/program_process.h"
#include "tests/support/child_process.h"
#include "tests/support/site_process.h"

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

// Started from a terminal without a display, the program says so on one
// line and ends with a code of its own; scripts/run says so before it
// builds anything.
TEST_F(ShellEndToEndTest, WithoutADisplayTheProgramAndTheRunScriptSaySoPlainly) {
  const fs::path said = home_.root() / "stderr.txt";
  ProgramProcess program(
      home_, {"-c", "exec env -u DISPLAY \"$0\" --v=1 2>\"$1\"", ProgramProcess::LauncherPath().string(), said.string()},
      "/bin/sh");
  ASSERT_EQ(program.Wait(seconds(20)), 4) << home_.ReadLog();
  const std::string text = orvelle_test::ReadFile(said.string());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("cannot open the X display"), std::string::npos) << text;
  EXPECT_NE(text.find("xvfb-run"), std::string::npos) << text;
  EXPECT_TRUE(Logged(home_.ReadLog(), program.pid(), "Failed to initialize the toolkit: no display"));

  const fs::path build = home_.root() / "unbuilt";
  const fs::path run_said = home_.root() / "run.txt";
  ProgramProcess run(home_, {"-c", "exec env -u DISPLAY ORVELLE_BUILD_DIR=\"$1\" \"$0\" >\"$2\" 2>&1",
                             orvelle_test::SourceDir() + "/scripts/run", build.string(), run_said.string()},
                     "/bin/sh");
  ASSERT_EQ(run.Wait(seconds(20)), 4);
  const std::string run_text = orvelle_test::ReadFile(run_said.string());
  EXPECT_NE(run_text.find("needs an X display"), std::string::npos) << run_text;
  EXPECT_NE(run_text.find("xvfb-run -a scripts/run"), std::string::npos) << run_text;
  EXPECT_FALSE(fs::exists(build)) << "scripts/run went on to build";
}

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
  // No downloaded package: the start goes on past the updater.
  EXPECT_FALSE(Logged(log, second.pid(), "for the installer"));
  EXPECT_TRUE(Logged(log, second.pid(), "Exit result code: 3"));

  ASSERT_TRUE(DismissWindow("Critical Error"));
  EXPECT_EQ(first.Wait(seconds(20)), 2);
}

}  // namespace
}  // namespace shell_test
