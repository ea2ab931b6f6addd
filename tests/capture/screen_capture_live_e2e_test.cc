// The screen, streamed as a streamer streams it: the real program with a
// screen capture in its saved scene goes live to the RTMP ingest while a
// window of one colour covers the screen, and the frames the ingest receives
// are that colour. On an X11 desktop the capture reads the screen itself; in
// a Wayland session (the copy ".with_portal") the window is a native Wayland
// one, which X11 capture could not see, and the capture asks the desktop
// portal, which here shares the only screen without asking; the frames come
// over PipeWire.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"
#include "tests/support/test_x_client.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::ReadFile;
using orvelle_test::WaitFor;
using std::chrono::seconds;

// Where the program puts its main window (no window manager: exactly there).
constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 700;
// A frame from the ingest, scaled down to this many pixels.
constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 36;

// Nothing of the program lies over the cover: its colour comes through
// whole, give or take the encoding.
bool IsMagenta(int64_t rgb) {
  return rgb >= 0 && (rgb >> 16) > 235 && ((rgb >> 8) & 0xFF) < 30 && (rgb & 0xFF) > 235;
}

class ScreenCaptureLiveTest : public orvelle_test::ProgramTest {
 protected:
  ScreenCaptureLiveTest() : ProgramTest(WithSmallCanvas({.ingest = true})) {}
};

TEST_F(ScreenCaptureLiveTest, TheScreenReachesTheStream) {
  if (orvelle_test::InWaylandSession()) {
    ASSERT_NE(geteuid(), 0u) << "a Wayland session's copy runs on the test user's account";
    if (!std::getenv("ORVELLE_TEST_PORTAL"))
      GTEST_SKIP() << "a Wayland session captures through the desktop portal: see the .with_portal copy";
  }
  ASSERT_EQ(RunOnce(), 0) << home_.ReadLog();
  ASSERT_TRUE(AddToCurrentScene({{"id", "monitor_capture"}, {"name", "Desk"}, {"settings", {{"monitor", 0}}}}));
  ASSERT_NO_FATAL_FAILURE(PlaceMainWindow(kWindowWidth, kWindowHeight));
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  orvelle_test::DesktopTools tools(ArtifactsDir());
  // A Wayland compositor places the window itself.
  std::vector<unsigned long> windows;
  ASSERT_TRUE(WaitFor([&] { return !(windows = orvelle_test::VisibleProgramWindows(program->pid())).empty(); },
                      seconds(20)));
  const orvelle_test::Geometry main = orvelle_test::GeometryOf(windows.front());
  ASSERT_TRUE(GoLive(*program, main.width, main.height, main.x, main.y));

  {
    std::unique_ptr<orvelle_test::TestXClient> x_cover;
    orvelle_test::ChildProcess wayland_cover;
    if (orvelle_test::InWaylandSession()) {
      const fs::path artifacts = ArtifactsDir();
      ASSERT_TRUE(wayland_cover.Start(
          {fs::path(std::getenv("ORVELLE_BUILD_DIR")) / "tests" / "orvelle_test_wayland_colour_window", "ff00ff",
           "1280x800"},
          {}, artifacts / "cover.out", artifacts / "cover.err"));
    } else {
      x_cover = std::make_unique<orvelle_test::TestXClient>(orvelle_test::TestXClient::Options{
          .title = "Cover", .window_class = "cover", .colour = "ff00ff", .size = "1280x800+0+0"});
      ASSERT_TRUE(x_cover->Start());
    }
    int64_t centre = -1;
    EXPECT_TRUE(WaitFor([&] { return IsMagenta(centre = IngestCentre(kFrameWidth, kFrameHeight)); }, seconds(60)))
        << "the stream's centre is " << std::hex << centre << "\n"
        << home_.ReadLog() << ReadFile(ArtifactsDir() / "cover.err");
    tools.Screenshot("screen_capture_live.png");
  }

  tools.Click(main.x + LiveButtonX(main.width), main.y + LiveButtonY(main.height));
  EXPECT_TRUE(WaitFor([&] { return LiveStatus() == 0; }, seconds(30))) << home_.ReadLog();
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
