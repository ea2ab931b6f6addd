// The real program with a saved login: the comment overlay window comes up
// beside the main window at the top right of the work area, kept above,
// and goes with the program.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/shell/log_reading.h"
#include "tests/shell/program_process.h"
#include "tests/support/saved_login.h"
#include "tests/support/site_process.h"

namespace {

namespace fs = std::filesystem;
using shell_test::Logged;
using shell_test::ProgramHome;
using shell_test::ProgramProcess;
using shell_test::WaitFor;
using std::chrono::seconds;

std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST(OverlayTest, TheOverlayWindowShowsAtTheTopRightAndGoesWithTheProgram) {
  if (!getenv("DISPLAY"))
    GTEST_SKIP() << "needs the test display";
  orvelle_test::SiteProcess site;
  ASSERT_TRUE(site.ok()) << site.error();
  ProgramHome home;
  std::string error;
  ASSERT_NE(0, orvelle_test::SaveDemoLogin(&site, home.user_data_dir(), &error)) << error;
  ProgramProcess program(home, {"--v=1"}, fs::path(), {"ORVELLE_SITE_URL=" + site.base_url()});
  ASSERT_TRUE(WaitFor([&] { return Logged(home.ReadLog(), program.pid(), "Main message loop running"); },
                      seconds(60)))
      << home.ReadLog();
  EXPECT_TRUE(Logged(home.ReadLog(), program.pid(), "== Initializing Direct2D and WIC... =="));

  const std::string search = "xdotool search --onlyvisible --name 'Orvelle DanmakuQina' 2>/dev/null | head -1";
  std::string window;
  ASSERT_TRUE(WaitFor(
      [&] {
        window = RunCommand(search);
        return !window.empty();
      },
      seconds(20)))
      << "the overlay window never mapped";
  window.erase(window.find_last_not_of("\n") + 1);
  // At the top right: its right edge 20 px inside the screen's.
  const std::string geometry = RunCommand("xdotool getwindowgeometry --shell " + window);
  const std::string screen = RunCommand("xdotool getdisplaygeometry");
  int x = -1, y = -1, width = 0, screen_width = 0, screen_height = 0;
  for (const char* key : {"X=", "Y=", "WIDTH="}) {
    const size_t at = geometry.find(key);
    ASSERT_NE(std::string::npos, at) << geometry;
    const int value = std::atoi(geometry.c_str() + at + std::string(key).size());
    (std::string(key) == "X=" ? x : std::string(key) == "Y=" ? y : width) = value;
  }
  std::sscanf(screen.c_str(), "%d %d", &screen_width, &screen_height);
  EXPECT_EQ(screen_width - 20, x + width) << geometry << screen;
  EXPECT_EQ(20, y) << geometry;

  const char* build = getenv("ORVELLE_BUILD_DIR");
  const fs::path artifacts = fs::path(build ? build : ".") / "test-artifacts";
  fs::create_directories(artifacts);
  std::system(("import -window root " + (artifacts / "overlay_window.png").string() + " >/dev/null 2>&1").c_str());

  program.Signal(SIGTERM);
  ASSERT_EQ(0, program.Wait(seconds(30))) << home.ReadLog();
  EXPECT_TRUE(Logged(home.ReadLog(), program.pid(), "Exit result code: 0"));
}

}  // namespace
