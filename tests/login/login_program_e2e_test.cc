// The real program without a saved login: its login window opens, the
// account and password typed into it with xdotool log in, and the program
// goes on to open its main window.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::SiteProcess;
using orvelle_test::WaitFor;
using std::chrono::seconds;

bool XdoTool(const std::string& args) {
  return std::system(("timeout 20 xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

class LoginProgramTest : public orvelle_test::ProgramTest {
 protected:
  LoginProgramTest() : ProgramTest({.saved_login = false}) {}

  std::unique_ptr<ProgramProcess> Start() { return StartProgram(); }

  bool ProgramLogged(const ProgramProcess& program, const std::string& text, int timeout_s = 30) {
    return WaitLogged(program, text, seconds(timeout_s));
  }

  // Puts the pointer and the keyboard on the program's only visible window.
  void FocusProgramWindow(const ProgramProcess& program) {
    const std::string search = "search --sync --onlyvisible --pid " + std::to_string(program.pid()) + " .";
    ASSERT_TRUE(XdoTool(search + " mousemove --window %1 20 60 windowfocus --sync %1"));
  }

  void KeepScreenshot(const std::string& name) {
    EXPECT_EQ(std::system(("import -window root " + (ArtifactsDir() / name).string() + " >/dev/null 2>&1").c_str()), 0);
  }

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
