// The real program with a saved login: the main window maps, its bounds
// reach the user's preferences and come back on the next start, and the
// process ends in order with exit code 0.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/desktop_tools.h"
#include "tests/support/private_display.h"
#include "tests/support/program_test.h"
#include "tests/support/switched_compositor.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;
using std::chrono::seconds;

class MainWindowTest : public orvelle_test::ProgramTest {
 protected:
  fs::path PrefsPath() const { return profile_dir() / "Preferences"; }

  nlohmann::json ReadPrefs() const {
    std::ifstream file(PrefsPath());
    return nlohmann::json::parse(file, nullptr, false);
  }

  // Starts the program and waits until its main window is on the display
  // and its loop runs.
  std::unique_ptr<ProgramProcess> StartToMainWindow(std::vector<std::string> extra_environment = {}) {
    auto program = StartProgram(home_, {}, std::move(extra_environment));
    const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(program->pid()) +
                               " >/dev/null 2>&1";
    EXPECT_TRUE(WaitLogged(*program, "Main window shown")) << home_.ReadLog();
    EXPECT_TRUE(WaitFor([&] { return std::system(search.c_str()) == 0; }, seconds(10)))
        << "the main window never mapped";
    // Termination signals are watched once the loop runs.
    EXPECT_TRUE(WaitLogged(*program, "Main message loop running"));
    return program;
  }

  void KeepScreenshot(const std::string& name) {
    const std::string command = "import -window root " + (ArtifactsDir() / name).string() + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }

  // The program's main window: its only one named for the program.
  static unsigned long MainWindowOf(const ProgramProcess& program) {
    std::string out;
    // --all: xdotool takes a window that meets any one condition otherwise.
    orvelle_test::Shell("xdotool search --all --onlyvisible --pid " + std::to_string(program.pid()) +
                            " --name 'Orvelle 直播' 2>/dev/null | head -n 1",
                        &out);
    return std::strtoul(out.c_str(), nullptr, 10);
  }

  // The smallest size WM_NORMAL_HINTS gives the window manager.
  static std::pair<int, int> MinimumSizeHint(unsigned long window) {
    std::string out;
    orvelle_test::Shell("xprop -id " + std::to_string(window) + " WM_NORMAL_HINTS 2>/dev/null", &out);
    int width = 0, height = 0;
    const size_t at = out.find("minimum size: ");
    if (at != std::string::npos)
      std::sscanf(out.c_str() + at, "minimum size: %d by %d", &width, &height);
    return {width, height};
  }

  nlohmann::json LastBounds() {
    const nlohmann::json prefs = ReadPrefs();
    if (!prefs.is_object() || !prefs.contains("kessamo") || !prefs["kessamo"].contains("lastbounds"))
      return nullptr;
    return prefs["kessamo"]["lastbounds"];
  }

};

TEST_F(MainWindowTest, OpensAfterASavedLoginAndKeepsItsBoundsAcrossRuns) {
  const fs::path ready_file = home_.root() / "startup-ready";
  auto first = StartToMainWindow({"ORVELLE_STARTUP_READY_FILE=" + ready_file.string()});
  KeepScreenshot("mainwin_first_start.png");
  // Asked for, the start-up figure comes once the preview draws the loaded
  // scene in the shown window.
  EXPECT_TRUE(WaitLogged(*first, "Start-up ready (main window shown, scene loaded, preview drawing)"))
      << home_.ReadLog();
  first->Signal(SIGTERM);
  ASSERT_EQ(first->Wait(seconds(30)), 0) << home_.ReadLog();
  const std::string log = home_.ReadLog();
  EXPECT_TRUE(Logged(log, first->pid(), "Main window closed; shutting the application object down"));
  EXPECT_TRUE(Logged(log, first->pid(), "Exit result code: 0"));
  EXPECT_LT(log.find("Main window shown"), log.find("Start-up ready"));
  std::ifstream ready(ready_file);
  std::string monotonic_key, since_start_key;
  double monotonic_ms = 0, since_start_ms = 0;
  ready >> monotonic_key >> monotonic_ms >> since_start_key >> since_start_ms;
  EXPECT_EQ(monotonic_key, "ready_monotonic_ms");
  EXPECT_EQ(since_start_key, "since_process_start_ms");
  EXPECT_GT(monotonic_ms, 0);
  EXPECT_GT(since_start_ms, 0);
  const nlohmann::json first_bounds = LastBounds();
  ASSERT_TRUE(first_bounds.is_object()) << ReadPrefs();
  EXPECT_GE(first_bounds["width"].get<int>(), 640);
  EXPECT_GE(first_bounds["height"].get<int>(), 360);
  // A screen 1280 wide has no room to give the preview the whole canvas.
  EXPECT_LT(first_bounds["width"].get<int>(), 1280);

  // The window states its minimum, the size at which the toolbars (and
  // the live and recording buttons) fit; bounds an older run saved below
  // it come back at the minimum.
  nlohmann::json prefs = ReadPrefs();
  prefs["kessamo"]["lastbounds"] = {{"x", 40}, {"y", 30}, {"width", 730}, {"height", 480}};
  std::ofstream(PrefsPath()) << prefs.dump();
  auto small = StartToMainWindow();
  const unsigned long window = MainWindowOf(*small);
  ASSERT_NE(window, 0u);
  const auto [min_width, min_height] = MinimumSizeHint(window);
  EXPECT_GT(min_width, 730);
  EXPECT_GT(min_height, 480);
  EXPECT_TRUE(WaitFor([&] {
    const orvelle_test::Geometry shown = orvelle_test::GeometryOf(window);
    return shown.width == min_width && shown.height == min_height;
  }, seconds(10))) << orvelle_test::GeometryOf(window).width << "x" << orvelle_test::GeometryOf(window).height;
  small->Signal(SIGTERM);
  ASSERT_EQ(small->Wait(seconds(30)), 0) << home_.ReadLog();
  EXPECT_EQ(LastBounds()["width"], min_width) << ReadPrefs();
  EXPECT_EQ(LastBounds()["height"], min_height) << ReadPrefs();

  // Bounds a user left on the last run come back as they were.
  prefs = ReadPrefs();
  prefs["kessamo"]["lastbounds"] = {{"x", 40}, {"y", 30}, {"width", 1000}, {"height", 640}};
  std::ofstream(PrefsPath()) << prefs.dump();
  auto second = StartToMainWindow();
  second->Signal(SIGTERM);
  ASSERT_EQ(second->Wait(seconds(30)), 0) << home_.ReadLog();
  const nlohmann::json second_bounds = LastBounds();
  ASSERT_TRUE(second_bounds.is_object()) << ReadPrefs();
  EXPECT_EQ(second_bounds["x"], 40);
  EXPECT_EQ(second_bounds["y"], 30);
  EXPECT_EQ(second_bounds["width"], 1000);
  EXPECT_EQ(second_bounds["height"], 640);
}

TEST_F(MainWindowTest, ATerminationRequestAsSoonAsTheWindowIsShownEndsInOrder) {
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main window shown")) << home_.ReadLog();
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  EXPECT_TRUE(Logged(home_.ReadLog(), program->pid(), "Main window closed; shutting the application object down"));
}

// On a screen with room for it the first start sizes the window so that
// the preview shows the 1280 x 720 canvas at full size, beside the tab area
// and between the title bar, toolbars and status bar; it is centred.
TEST_F(MainWindowTest, FirstStartOnAWideScreenGivesThePreviewTheWholeCanvas) {
  orvelle_test::PrivateDisplay screen(home_.root() / "wide-screen", {.geometry = "2560x1440"});
  ASSERT_TRUE(screen.ok());
  auto program = StartToMainWindow();
  KeepScreenshot("mainwin_wide_first_start.png");
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  const nlohmann::json bounds = LastBounds();
  ASSERT_TRUE(bounds.is_object()) << ReadPrefs();
  const int width = bounds["width"], height = bounds["height"];
  // The tab area (at least 275) and its 5-pixel gap beside the preview;
  // title bar, top toolbar, toolbar and status bar above and below it.
  EXPECT_GE(width, 1280 + 275 + 5);
  EXPECT_LE(width, 1280 + 275 + 5 + 40);
  EXPECT_GE(height, 720 + 100);
  EXPECT_LE(height, 1440);
  EXPECT_EQ(bounds["x"].get<int>(), (2560 - width) / 2);
  EXPECT_EQ(bounds["y"].get<int>(), (1440 - height) / 2);
}

// True when a mapped top-level window (the shadow is one the window manager
// does not manage, so it is found among the root's children, not by the
// program's process) lies exactly at |x|, |y| with |width| x |height|.
bool ShadowOf(int x, int y, int width, int height) {
  std::string out;
  orvelle_test::Shell("xwininfo -root -children", &out);
  const std::string wanted =
      std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
  for (size_t line = out.find(wanted); line != std::string::npos; line = out.find(wanted, line + 1)) {
    const char after = line + wanted.size() < out.size() ? out[line + wanted.size()] : ' ';
    if (after == ' ' || after == '\n')
      return true;
  }
  return false;
}

// Under a compositor the main window's shadow (a window of the program's
// own, 9 pixels larger on every side) follows the window's size also when
// only the size changes, as a resize from the bottom right edge does: it
// kept its old size, a grey veil over the desktop until the window moved.
TEST_F(MainWindowTest, TheShadowFollowsAResizeThatDoesNotMoveTheWindow) {
  orvelle_test::SwitchedCompositor compositor(home_.root() / "compositor");
  ASSERT_TRUE(compositor.Start());
  auto program = StartToMainWindow();
  const unsigned long window = MainWindowOf(*program);
  ASSERT_NE(window, 0u);
  const auto shadow_around = [&] {
    const orvelle_test::Geometry main = orvelle_test::GeometryOf(window);
    return ShadowOf(main.x - 9, main.y - 9, main.width + 18, main.height + 18);
  };
  ASSERT_TRUE(WaitFor(shadow_around, seconds(10))) << "no shadow around the main window";
  const orvelle_test::Geometry before = orvelle_test::GeometryOf(window);
  orvelle_test::Shell("xdotool windowsize " + std::to_string(window) + " " + std::to_string(before.width + 120) + " " +
                      std::to_string(before.height + 80));
  ASSERT_TRUE(WaitFor([&] { return orvelle_test::GeometryOf(window).width == before.width + 120; }, seconds(10)));
  EXPECT_EQ(orvelle_test::GeometryOf(window).x, before.x);
  EXPECT_TRUE(WaitFor(shadow_around, seconds(10))) << "the shadow kept its old size";
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
