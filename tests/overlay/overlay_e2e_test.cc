// The real program with a saved login: the comment overlay window comes up
// beside the main window at the top right of the work area, kept above,
// shows the comments the room's viewers send, and goes with the program.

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
#include "tests/tabarea/screen_image.h"

namespace {

namespace fs = std::filesystem;
using shell_test::Logged;
using shell_test::ProgramHome;
using shell_test::ProgramProcess;
using shell_test::WaitFor;
using std::chrono::seconds;

// Pixels of the comment pane (below the title row and the quality strip,
// above the gift pane) that differ from its background.
int DrawnPanePixels(int x, int y, int width, int height) {
  tabarea_test::ScreenImage screen;
  if (!screen.Capture())
    return -1;
  const int top = y + 75;
  const int bottom = y + height * 3 / 4;
  const uint32_t background = screen.At(x + width / 2, bottom - 4);
  int drawn = 0;
  for (int py = top; py < bottom; ++py) {
    for (int px = x + 4; px < x + width - 4; ++px)
      drawn += screen.At(px, py) != background;
  }
  return drawn;
}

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
  int height = 0;
  ASSERT_NE(std::string::npos, geometry.find("HEIGHT=")) << geometry;
  height = std::atoi(geometry.c_str() + geometry.find("HEIGHT=") + 7);

  // The room's viewers comment once the program listens to the room; the
  // comments scroll into the overlay's comment pane.
  const std::string room = "/admin/rooms/" + std::to_string(site.demo_room_id());
  ASSERT_TRUE(WaitFor([&] { return site.Admin("GET", room).data().value("connections", 0) >= 1; }, seconds(30)))
      << home.ReadLog();
  const int before = DrawnPanePixels(x, y, width, height);
  ASSERT_GE(before, 0) << "the screen could not be read";
  for (int i = 0; i < 6; ++i) {
    auto reply = site.Admin("POST", room + "/comment",
                            {{"uid", 5100 + i},
                             {"uname", "viewer-" + std::to_string(i)},
                             {"text", "overlay comment number " + std::to_string(i) + " 弹幕"}});
    ASSERT_EQ(0, reply.code()) << reply.json.dump();
    ASSERT_EQ(1, reply.data().value("delivered", 0));
  }
  int after = before;
  EXPECT_TRUE(WaitFor(
      [&] {
        after = DrawnPanePixels(x, y, width, height);
        return after > before + 1500;
      },
      seconds(15)))
      << "the comment pane did not draw the comments: " << before << " -> " << after << " pixels\n"
      << home.ReadLog();

  const char* build = getenv("ORVELLE_BUILD_DIR");
  const fs::path artifacts = fs::path(build ? build : ".") / "test-artifacts";
  fs::create_directories(artifacts);
  std::system(("import -window root " + (artifacts / "overlay_window.png").string() + " >/dev/null 2>&1").c_str());

  program.Signal(SIGTERM);
  ASSERT_EQ(0, program.Wait(seconds(30))) << home.ReadLog();
  EXPECT_TRUE(Logged(home.ReadLog(), program.pid(), "Exit result code: 0"));
}

}  // namespace
