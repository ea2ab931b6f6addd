// The real program live at the local site, switching the account from the
// title bar's user bubble: the broadcast ends at the site in the account's
// own name before it signs out, and the program restarts into the login
// window for the next account.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/desktop_tools.h"
#include "tests/support/log_reading.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 1280;
constexpr int kHeight = 780;

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AccountSwitchTest : public orvelle_test::ProgramTest {
 protected:
  AccountSwitchTest() : ProgramTest({.ingest = true}) {}

  // The last "<prefix>X,Y" of the log.
  bool LoggedPoint(const std::string& prefix, int* x, int* y) {
    const std::string log = home_.ReadLog();
    const std::regex pattern(prefix + "(-?\\d+),(-?\\d+)");
    bool found = false;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it) {
      *x = std::stoi((*it)[1]);
      *y = std::stoi((*it)[2]);
      found = true;
    }
    return found;
  }

  // The program the first one started for the new login: the one whose
  // command line holds "--relogin" and whose data folder is this test's.
  static pid_t RestartedProgram(const fs::path& data_home) {
    const std::string marker = "XDG_DATA_HOME=" + data_home.string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
      const std::string name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos)
        continue;
      const std::string command = ReadWhole(entry.path() / "cmdline");
      if (command.find("--relogin") == std::string::npos)
        continue;
      const std::string environment = ReadWhole(entry.path() / "environ");
      if (environment.find(marker + '\0') != std::string::npos)
        return static_cast<pid_t>(std::stol(name));
    }
    return 0;
  }
};

TEST_F(AccountSwitchTest, SwitchingTheAccountWhileLiveEndsTheBroadcastFirst) {
  ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWidth, kHeight));
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(GoLive(*program, kWidth, kHeight));
  ASSERT_EQ(LiveStatus(), 2);

  orvelle_test::DesktopTools tools(ArtifactsDir());
  int x = 0;
  int y = 0;
  ASSERT_TRUE(LoggedPoint("Title bar avatar at ", &x, &y)) << home_.ReadLog();
  // The bubble opens on hovering the avatar.
  ASSERT_TRUE(WaitFor(
      [&] {
        tools.Run({"/usr/bin/xdotool", "mousemove", std::to_string(x - 3), std::to_string(y), "mousemove",
                   std::to_string(x), std::to_string(y)});
        return WaitLogged(*program, "User info bubble shown; relogin at ", seconds(2));
      },
      seconds(20)))
      << home_.ReadLog();
  ASSERT_TRUE(LoggedPoint("User info bubble shown; relogin at ", &x, &y));
  // Down from the avatar into the bubble, as a hand goes.
  tools.Run({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y - 40)});
  std::this_thread::sleep_for(milliseconds(300));
  const std::vector<unsigned long> before = orvelle_test::AllVisibleWindows();
  tools.Click(x, y);
  // The question (the bubble closes as it opens): its default button,
  // switch, takes Return.
  unsigned long box = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (unsigned long window : orvelle_test::AllVisibleWindows())
          box = std::find(before.begin(), before.end(), window) == before.end() ? window : box;
        return box != 0;
      },
      seconds(10)))
      << "no question box\n" << home_.ReadLog();
  std::this_thread::sleep_for(milliseconds(500));
  tools.Run({"/usr/bin/import", "-window", "root", (ArtifactsDir() / "account_switch_question.png").string()});
  ASSERT_TRUE(orvelle_test::GiveKeyboard(box)) << "the question box never took the keyboard";
  tools.Run({"/usr/bin/xdotool", "key", "Return"});

  // A restart for the new login.
  EXPECT_EQ(program->Wait(seconds(60)), 1) << home_.ReadLog();
  EXPECT_EQ(LiveStatus(), 0) << "the room was left live at the site";
  const std::string log = home_.ReadLog();
  EXPECT_EQ(log.find("-101"), std::string::npos) << "the room was closed after the sign-out";
  const size_t signed_out = log.find("Signed out");
  EXPECT_NE(signed_out, std::string::npos);

  pid_t restarted = 0;
  ASSERT_TRUE(WaitFor([&] { return (restarted = RestartedProgram(home_.root() / "data")) != 0; }, seconds(20)));
  EXPECT_TRUE(WaitFor([&] { return orvelle_test::Logged(home_.ReadLog(), restarted, "Login window shown"); },
                      seconds(60)))
      << home_.ReadLog();
  kill(restarted, SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return kill(restarted, 0) != 0; }, seconds(30))) << "the restarted program stayed";
}

}  // namespace
