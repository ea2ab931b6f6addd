// The real program without a saved login: its login window opens, the
// account and password typed into it with xdotool log in, and the program
// goes on to open its main window. When the site demands a captcha, its
// page opens in a frame over the login window: the page's close button
// returns to the form, its verify button and its image form log in. A
// password changed from
// the verification page keeps the login window (and the program) up.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fstream>
#include <optional>
#include <regex>

#include <nlohmann/json.hpp>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"
#include "tests/support/saved_login.h"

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

std::string XdoToolOutput(const std::string& args) {
  std::string out;
  if (FILE* pipe = popen(("timeout 20 xdotool " + args + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    pclose(pipe);
  }
  return out;
}

struct WindowGeometry {
  std::string id;
  int x = 0, y = 0, width = 0, height = 0;
};

class LoginProgramTest : public orvelle_test::ProgramTest {
 protected:
  LoginProgramTest() : ProgramTest({.saved_login = false}) {}

  std::unique_ptr<ProgramProcess> Start() { return StartProgram(); }

  bool ProgramLogged(const ProgramProcess& program, const std::string& text, int timeout_s = 30) {
    return WaitLogged(program, text, seconds(timeout_s));
  }

  // Puts the pointer and the keyboard on the program's only visible window.
  // The program's visible windows with where they are.
  std::vector<WindowGeometry> VisibleWindows(const ProgramProcess& program) {
    std::vector<WindowGeometry> windows;
    std::istringstream ids(XdoToolOutput("search --onlyvisible --pid " + std::to_string(program.pid())));
    for (std::string id; ids >> id;) {
      WindowGeometry g{id};
      std::istringstream shell(XdoToolOutput("getwindowgeometry --shell " + id));
      for (std::string line; std::getline(shell, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
          continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        else if (key == "Y") g.y = value;
        else if (key == "WIDTH") g.width = value;
        else if (key == "HEIGHT") g.height = value;
      }
      windows.push_back(g);
    }
    return windows;
  }

  // Gives the login window the keyboard. Under a compositor its frame's
  // shadow is a visible window of the program too, larger than the window
  // it lies around: the smallest one is the login window.
  void FocusProgramWindow(const ProgramProcess& program) {
    std::vector<WindowGeometry> windows;
    ASSERT_TRUE(WaitFor([&] { return !(windows = VisibleWindows(program)).empty(); }, seconds(20)));
    const WindowGeometry& window = *std::min_element(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
      return a.width * a.height < b.width * b.height;
    });
    ASSERT_TRUE(XdoTool("mousemove --window " + window.id + " 20 60"));
    ASSERT_TRUE(orvelle_test::GiveKeyboard(std::stoul(window.id))) << "the login window never took the keyboard";
  }

  struct PageSize {
    int width, height;
  };
  static constexpr PageSize kCaptchaPage{300, 282};
  static constexpr PageSize kVerifyPage{360, 468};

  // The program's visible window that holds a page of |page| size, if any.
  std::optional<WindowGeometry> FindFrame(const ProgramProcess& program, PageSize page) {
    for (const WindowGeometry& g : VisibleWindows(program)) {
      // The frame's title bar and border come on top of the page.
      if (g.width >= page.width && g.width <= page.width + 2 && g.height > page.height && g.height < page.height + 60)
        return g;
    }
    return std::nullopt;
  }

  // Clicks the frame's page at |page_x|, |page_y| until the program logs
  // |done| (a page shows its buttons once it has loaded and asked the
  // client what it takes), with a screenshot |shot_name| before each click.
  void ClickPageUntil(const ProgramProcess& program, PageSize page, int page_x, int page_y, const std::string& done,
                      const std::string& shot_name) {
    std::optional<WindowGeometry> frame;
    ASSERT_TRUE(WaitFor([&] { return (frame = FindFrame(program, page)).has_value(); }, seconds(30)))
        << "no frame: " << home_.ReadLog();
    // The page fills the bottom of the frame's window, below its title bar.
    const int top = frame->height - page.height;
    const std::string click = "mousemove --sync " + std::to_string(frame->x + page_x) + " " +
                              std::to_string(frame->y + top + page_y) + " click 1";
    ASSERT_TRUE(WaitFor(
        [&] {
          // The last one before the click that worked shows the page.
          KeepScreenshot(shot_name);
          XdoTool(click);
          return WaitLogged(program, done, seconds(2));
        },
        seconds(60)))
        << home_.ReadLog();
  }

  // The demo account typed into the login window, then Return.
  void TypeDemoLogin(const ProgramProcess& program) {
    FocusProgramWindow(program);
    ASSERT_TRUE(XdoTool(std::string("type --delay 20 ") + SiteProcess::kDemoUser));
    ASSERT_TRUE(XdoTool("key --clearmodifiers Tab"));
    ASSERT_TRUE(XdoTool(std::string("type --delay 20 ") + SiteProcess::kDemoPassword));
    ASSERT_TRUE(XdoTool("key --clearmodifiers Return"));
  }

  void KeepScreenshot(const std::string& name) {
    EXPECT_TRUE(orvelle_test::SaveScreenshot(ArtifactsDir() / name));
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

// A login kept with "remember" but without "auto login": the window opens
// with it filled in, the streamer ticks "auto login" and logs in. The tick
// is kept: the next start logs in by itself, without a touch.
TEST_F(LoginProgramTest, AutoLoginTickedAtARememberedLoginHoldsForTheNextStart) {
  std::string error;
  ASSERT_NE(orvelle_test::SaveDemoLogin(&site_, home_.user_data_dir(), &error), 0) << error;
  const fs::path session = home_.user_data_dir() / "Global" / "Login Session";
  auto auto_login = [&] {
    std::ifstream in(session);
    const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    return record.is_object() && record.value("auto_login", false);
  };
  {
    std::ifstream in(session);
    nlohmann::json record = nlohmann::json::parse(in);
    record["auto_login"] = false;
    std::ofstream(session) << record.dump();
  }

  auto program = Start();
  ASSERT_TRUE(ProgramLogged(*program, "Login auto-login box at ")) << home_.ReadLog();
  std::smatch at;
  const std::string log = home_.ReadLog();
  ASSERT_TRUE(std::regex_search(log, at, std::regex("Login auto-login box at (-?\\d+),(-?\\d+)")));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(XdoTool("mousemove --sync " + at[1].str() + " " + at[2].str() + " click 1"));
  KeepScreenshot("login_program_auto_login_ticked.png");
  ASSERT_TRUE(XdoTool("key --clearmodifiers Return"));
  ASSERT_TRUE(ProgramLogged(*program, "Logged in with the saved login")) << home_.ReadLog();
  ASSERT_TRUE(ProgramLogged(*program, "Main window shown")) << home_.ReadLog();
  EXPECT_TRUE(auto_login()) << "the ticked box was not kept";
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0);

  auto next = Start();
  EXPECT_TRUE(ProgramLogged(*next, "Logged in with the saved login")) << home_.ReadLog();
  EXPECT_TRUE(ProgramLogged(*next, "Main window shown", 60)) << home_.ReadLog();
  EXPECT_TRUE(auto_login());
  next->Signal(SIGTERM);
  EXPECT_EQ(next->Wait(seconds(30)), 0);
}

// A termination request at the login window ends the start as closing the
// window does (no login), not by the signal.
TEST_F(LoginProgramTest, ATerminationRequestAtTheLoginWindowEndsWithoutALogin) {
  auto program = Start();
  ASSERT_TRUE(ProgramLogged(*program, "Login window shown")) << home_.ReadLog();
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 2) << home_.ReadLog();
  EXPECT_TRUE(Logged(home_.ReadLog(), program->pid(), "Termination requested; shutting down"));
}

TEST_F(LoginProgramTest, ACaptchaDemandedByTheSiteIsAnsweredInItsFrame) {
  ASSERT_EQ(site_.Admin("POST", "/admin/login-challenge", {{"mode", "captcha"}}).code(), 0);
  auto program = Start();
  ASSERT_TRUE(ProgramLogged(*program, "Login window shown")) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(TypeDemoLogin(*program));
  ASSERT_TRUE(ProgramLogged(*program, "login error. error code = -105")) << home_.ReadLog();

  // The page's close button: back at the form, nobody logged in.
  ClickPageUntil(*program, kCaptchaPage, 150, 250, "Captcha frame closed (not completed)", "login_program_captcha.png");
  EXPECT_FALSE(Logged(home_.ReadLog(), program->pid(), "Main window shown"));

  // Again, and the verify button: the captcha's answer logs in.
  FocusProgramWindow(*program);
  ASSERT_TRUE(XdoTool("key --clearmodifiers Return"));
  ClickPageUntil(*program, kCaptchaPage, 150, 108, "Captcha frame closed (completed)",
                 "login_program_captcha_again.png");
  ASSERT_TRUE(ProgramLogged(*program, "Main window shown", 60)) << home_.ReadLog();
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0);
}

// The captcha's image form: the text the page shows, typed into its field
// and submitted, logs in.
TEST_F(LoginProgramTest, TheImageFormOfACaptchaLogsIn) {
  ASSERT_EQ(site_.Admin("POST", "/admin/login-challenge", {{"mode", "captcha"}}).code(), 0);
  auto program = Start();
  ASSERT_TRUE(ProgramLogged(*program, "Login window shown")) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(TypeDemoLogin(*program));
  // A submit with the form not yet shown, or the text not in its field,
  // closes the frame with a wrong answer; the site then asks again with a
  // new captcha in a new frame.
  auto closed = [&] { return orvelle_test::Count(home_.ReadLog(), program->pid(), "Captcha frame closed (completed)"); };
  for (int attempt = 0; attempt < 5 && !Logged(home_.ReadLog(), program->pid(), "Main window shown"); ++attempt) {
    std::optional<WindowGeometry> frame;
    ASSERT_TRUE(WaitFor([&] { return (frame = FindFrame(*program, kCaptchaPage)).has_value(); }, seconds(30)))
        << "no frame: " << home_.ReadLog();
    const std::string code = site_.Admin("GET", "/admin/login-challenge").data().value("image_code", "");
    ASSERT_FALSE(code.empty());
    const int top = frame->y + frame->height - kCaptchaPage.height;
    auto at = [&](int x, int y) { return std::to_string(frame->x + x) + " " + std::to_string(top + y); };
    const int before = closed();
    ASSERT_TRUE(WaitFor(
        [&] {
          XdoTool("mousemove --sync " + at(125, 192) + " click 1");
          XdoTool("key --clearmodifiers ctrl+a");
          XdoTool("type --delay 40 " + code);
          KeepScreenshot("login_program_captcha_image.png");
          XdoTool("mousemove --sync " + at(235, 193) + " click 1");
          return WaitFor([&] { return closed() > before; }, seconds(2));
        },
        seconds(60)))
        << home_.ReadLog();
    ProgramLogged(*program, "Main window shown", 10);
  }
  ASSERT_TRUE(ProgramLogged(*program, "Main window shown", 60)) << home_.ReadLog();
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0);
}

TEST_F(LoginProgramTest, ASignInVerificationConfirmedInItsFrameOpensTheMainWindow) {
  ASSERT_EQ(site_.Admin("POST", "/admin/login-challenge", {{"mode", "verify"}}).code(), 0);
  auto program = Start();
  ASSERT_TRUE(ProgramLogged(*program, "Login window shown")) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(TypeDemoLogin(*program));
  ASSERT_TRUE(ProgramLogged(*program, "Verification frame shown")) << home_.ReadLog();
  // The confirm button: the verification login, then the page's done
  // page closes the frame once the browser holds the new login.
  ClickPageUntil(*program, kVerifyPage, 180, 200, "The verification page confirmed the login",
                 "login_program_verify.png");
  ASSERT_TRUE(ProgramLogged(*program, "Captcha frame closed (completed)")) << home_.ReadLog();
  ASSERT_TRUE(ProgramLogged(*program, "Main window shown", 60)) << home_.ReadLog();
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0);
}

// The verification page's password link: its result page tells the client
// the password changed, so the stored login is forgotten while the frame
// stays; the result page's login link closes the frame back at the form of
// the same login window, where the password (emptied) logs in again.
TEST_F(LoginProgramTest, APasswordChangedInTheVerificationFrameKeepsTheLoginWindow) {
  ASSERT_EQ(site_.Admin("POST", "/admin/login-challenge", {{"mode", "verify"}}).code(), 0);
  auto program = Start();
  ASSERT_TRUE(ProgramLogged(*program, "Login window shown")) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(TypeDemoLogin(*program));
  ASSERT_TRUE(ProgramLogged(*program, "Verification frame shown")) << home_.ReadLog();
  ClickPageUntil(*program, kVerifyPage, 180, 360, "The login is no longer valid; the login window asks for it",
                 "login_program_change_password.png");
  ClickPageUntil(*program, kVerifyPage, 180, 200, "Captcha frame closed (not completed)",
                 "login_program_change_password_result.png");
  EXPECT_FALSE(Logged(home_.ReadLog(), program->pid(), "restarting to log in again")) << home_.ReadLog();

  // The keyboard is back in the emptied password field.
  ASSERT_EQ(site_.Admin("POST", "/admin/login-challenge", {{"mode", "none"}}).code(), 0);
  FocusProgramWindow(*program);
  ASSERT_TRUE(XdoTool(std::string("type --delay 20 ") + SiteProcess::kDemoPassword));
  ASSERT_TRUE(XdoTool("key --clearmodifiers Return"));
  ASSERT_TRUE(ProgramLogged(*program, "Main window shown", 60)) << home_.ReadLog();
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0);
}

}  // namespace
