// A browser source in the real program's saved scene collection shows a
// site page that asks the engine for its state through `obsstudio`: red
// while not streaming, green once live. The frame the RTMP ingest receives
// is green, so the page reached the stream and heard that it streams.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"

namespace {

using orvelle_test::ReadFile;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Where the program puts its window (no window manager: exactly there).
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
// A frame from the ingest, scaled down to this many pixels.
constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 36;

class BrowserSourceTest : public orvelle_test::ProgramTest {
 protected:
  BrowserSourceTest() : ProgramTest({.ingest = true}) {}

  // A first run makes and saves the default collection; the page then goes
  // into its current scene, filling the canvas.
  void PrepareProfile() {
    ASSERT_EQ(RunOnce(), 0) << home_.ReadLog();
    ASSERT_TRUE(AddToCurrentScene(
        {{"id", "browser_source"},
         {"name", "Page"},
         {"settings", {{"url", site_.base_url() + "/page/test/obsstudio"}, {"width", 1280}, {"height", 720}}}}));

    ASSERT_NO_FATAL_FAILURE(PlaceMainWindow(kWindowWidth, kWindowHeight));
  }
};

bool IsGreen(int64_t rgb) {
  return rgb >= 0 && ((rgb >> 8) & 0xFF) > 200 && (rgb >> 16) < 60 && (rgb & 0xFF) < 60;
}

TEST_F(BrowserSourceTest, APageInABrowserSourceReachesTheStreamAndHearsItStreams) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  orvelle_test::DesktopTools tools(ArtifactsDir());

  ASSERT_TRUE(GoLive(*program, kWindowWidth, kWindowHeight));

  int64_t centre = -1;
  EXPECT_TRUE(WaitFor([&] { return IsGreen(centre = IngestCentre(kFrameWidth, kFrameHeight)); }, seconds(60)))
      << "the stream's centre is " << std::hex << centre << " (blue: no obsstudio; red: not told it streams)\n"
      << ReadFile(ingest_->log_path());
  tools.Screenshot("browser_source_live.png");

  tools.Click(LiveButtonX(kWindowWidth), LiveButtonY(kWindowHeight));
  EXPECT_TRUE(WaitFor([&] { return LiveStatus() == 0; }, seconds(30))) << home_.ReadLog();
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
