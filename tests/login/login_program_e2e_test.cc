// The real program without a saved login: its login window opens, the
// account and password typed into it with xdotool log in, and the program
// goes on to open its main window.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/shell/log_reading.h"
#include "tests/shell/program_process.h"
#include "tests/support/site_process.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::SiteProcess;
using shell_test::Logged;
using shell_test::ProgramHome;
using shell_test::ProgramProcess;
using shell_test::WaitFor;
using std::chrono::seconds;

bool XdoTool(const std::string& args) {
  return std::system(("timeout 20 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

class LoginProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ASSERT_TRUE(site_.ok()) << site_.error();
  }

  std::unique_ptr<ProgramProcess> Start() {
    return std::make_unique<ProgramProcess>(home_, std::vector<std::string>{"--v=1"}, fs::path(),
                                            std::vector<std::string>{"ORVELLE_SITE_URL=" + site_.base_url()});
  }

  bool ProgramLogged(const ProgramProcess& program, const std::string& text, int timeout_s = 30) {
    return WaitFor([&] { return Logged(home_.ReadLog(), program.pid(), text); }, seconds(timeout_s));
  }

  // Puts the pointer and the keyboard on the program's only visible window.
  void FocusProgramWindow(const ProgramProcess& program) {
    const std::string search = "search --sync --onlyvisible --pid " + std::to_string(program.pid()) + " .";
    ASSERT_TRUE(XdoTool(search + " mousemove --window %1 20 60 windowfocus --sync %1"));
  }

  void KeepScreenshot(const std::string& name) {
    const char* build = getenv("ORVELLE_BUILD_DIR");
    const fs::path dir = fs::path(build ? build : ".") / "test-artifacts";
    fs::create_directories(dir);
    EXPECT_EQ(std::system(("import -window root " + (dir / name).string() + " >/dev/null 2>&1").c_str()), 0);
  }

  SiteProcess site_;
  ProgramHome home_;
};

TEST_F(LoginProgramTest, ALoginTypedIntoTheWindowOpensTheMainWindow) {
  auto program = Start();
  ASSERT_TRUE(ProgramLogged(*program, "Login window shown")) << home_.ReadLog();
  FocusProgramWindow(*program);
  // The account field has the keyboard when the window opens.
  ASSERT_TRUE(XdoTool(std::string("type --delay 20 ") + SiteProcess::kDemoUser));
  ASSERT_TRUE(XdoTool("key --clearmodifiers Tab"));
  ASSERT_TRUE(XdoTool(std::string("type --delay 20 ") + SiteProcess::kDemoPassword));
  KeepScreenshot("login_program_window.png");
  ASSERT_TRUE(XdoTool("key --clearmodifiers Return"));

  ASSERT_TRUE(ProgramLogged(*program, "Main window shown")) << home_.ReadLog();
  KeepScreenshot("login_program_main_window.png");
  const std::string log = home_.ReadLog();
  EXPECT_EQ(log.find(SiteProcess::kDemoPassword), std::string::npos) << "the password reached the log";
  // "Remember" was not ticked: nothing of the login is kept.
  EXPECT_FALSE(fs::exists(home_.user_data_dir() / "Global" / "Login Session"));
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0);
}

}  // namespace
