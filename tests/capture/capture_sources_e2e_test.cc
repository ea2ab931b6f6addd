// Window and monitor capture added from the materials view of the real
// program: each opens its property window; another program window is
// picked from the list (and shows in the preview), the monitor is renamed,
// and the collection the program saves on its way out holds both choices.
// Screenshots are kept.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"
#include "tests/support/test_x_client.h"
#include "tests/tabarea/screen_image.h"

namespace {

using orvelle_test::Geometry;
using orvelle_test::GeometryOf;
using orvelle_test::Shell;
using orvelle_test::TestXClient;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Places inside the main window, from its top-left corner: the materials
// view's monitor and window buttons (the first row of its grid).
constexpr int kMonitorButtonX = 62;
constexpr int kWindowButtonX = 144;
constexpr int kFirstMaterialRowY = 318;
// Inside a capture property window: the name edit and the list.
constexpr int kNameEditX = 300;
constexpr int kNameEditY = 70;
constexpr int kListX = 300;
constexpr int kListY = 111;
// The second row of the list's drop-down, from the list.
constexpr int kSecondRowDy = 49;

void Pause(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
}

class CaptureSourcesTest : public orvelle_test::ProgramTest {
 protected:
  void TearDown() override {
    if (HasFailure())
      Screenshot("capture_sources_failure");
  }

  std::vector<unsigned long> VisibleWindows() { return orvelle_test::VisibleProgramWindows(program_->pid()); }

  // The program's visible window of that exact name, or 0.
  unsigned long WindowNamed(const std::string& name) {
    for (unsigned long id : VisibleWindows()) {
      std::string out;
      Shell("xdotool getwindowname " + std::to_string(id), &out);
      if (out.substr(0, out.find('\n')) == name)
        return id;
    }
    return 0;
  }

  unsigned long WaitWindowNamed(const std::string& name) {
    unsigned long window = 0;
    EXPECT_TRUE(WaitFor([&] { return (window = WindowNamed(name)) != 0; }, seconds(10))) << "no window " << name;
    Pause(300);
    return window;
  }

  void Click(int x, int y) {
    EXPECT_EQ(Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
    Pause(300);
  }

  void Xdo(const std::string& args) {
    EXPECT_EQ(Shell("xdotool " + args), 0) << args;
    Pause(200);
  }

  void Screenshot(const std::string& name) {
    Shell("import -window root " + (ArtifactsDir() / (name + ".png")).string());
  }

  static int GreenPixelsIn(const Geometry& area) {
    tabarea_test::ScreenImage screen;
    if (!screen.Capture())
      return 0;
    int green = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x)
        green += screen.At(x, y) == 0x00FF00;
    }
    return green;
  }

  void WaitClosed(unsigned long window) {
    EXPECT_TRUE(WaitFor(
        [&] {
          const std::vector<unsigned long> windows = VisibleWindows();
          return std::find(windows.begin(), windows.end(), window) == windows.end();
        },
        seconds(10)))
        << "the window stayed";
    Pause(300);
  }

  nlohmann::json SavedSource(const nlohmann::json& collection, const std::string& id) {
    for (const nlohmann::json& source : collection["sources"]) {
      if (source.value("id", "") == id)
        return source;
    }
    return nlohmann::json();
  }

  std::unique_ptr<orvelle_test::ProgramProcess> program_;
};

TEST_F(CaptureSourcesTest, MonitorAndWindowCaptureAreSetUpThroughTheirWindows) {
  // Both left of and below the main window, so the screen shows them.
  TestXClient notes({"Notes", "NotesApp", "ff0000", "", "150x100", "notes.bin"});
  ASSERT_TRUE(notes.Start());
  TestXClient board({"Board: main", "BoardApp", "00ff00", "", "150x150+0+640", "board.bin"});
  ASSERT_TRUE(board.Start());

  program_ = StartProgram();
  ASSERT_TRUE(WaitLogged(*program_, "Main message loop running", seconds(60))) << home_.ReadLog();
  std::vector<unsigned long> windows;
  ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 1; }, seconds(20)));
  const Geometry main = GeometryOf(windows.front());
  ASSERT_GT(main.width, 800);
  Pause(1000);

  // The window: the list opens with the first program window chosen; the
  // other one is picked from the list.
  Click(main.x + kWindowButtonX, main.y + kFirstMaterialRowY);
  const unsigned long window = WaitWindowNamed("窗口");
  ASSERT_NE(window, 0u);
  const Geometry window_box = GeometryOf(window);
  Click(window_box.x + kListX, window_box.y + kListY);
  Screenshot("capture_sources_window_list");
  Click(window_box.x + kListX, window_box.y + kListY + kSecondRowDy);
  Screenshot("capture_sources_window");
  Click(window_box.x + kNameEditX, window_box.y + kNameEditY);
  Xdo("key --clearmodifiers Return");
  WaitClosed(window);
  // The preview shows the chosen window's green, the only green inside
  // the main window.
  EXPECT_TRUE(WaitFor([&] { return GreenPixelsIn(main) > 1500; }, seconds(10))) << "no captured window in the preview";
  Screenshot("capture_sources_window_added");
  // The monitor: renamed, confirmed with Return (the window's default
  // button).
  Click(main.x + kMonitorButtonX, main.y + kFirstMaterialRowY);
  const unsigned long monitor = WaitWindowNamed("显示器");
  ASSERT_NE(monitor, 0u);
  Screenshot("capture_sources_monitor");
  const Geometry monitor_box = GeometryOf(monitor);
  Click(monitor_box.x + kNameEditX, monitor_box.y + kNameEditY);
  Xdo("key --clearmodifiers ctrl+a");
  Xdo("type --delay 40 Desk");
  Xdo("key --clearmodifiers Return");
  WaitClosed(monitor);

  Screenshot("capture_sources_added");

  program_->Signal(SIGTERM);
  ASSERT_EQ(program_->Wait(seconds(30)), 0) << home_.ReadLog();
  std::ifstream file(profile_dir() / "untitled.json");
  const nlohmann::json collection = nlohmann::json::parse(file, nullptr, false);
  ASSERT_TRUE(collection.is_object());
  const nlohmann::json saved_monitor = SavedSource(collection, "monitor_capture");
  EXPECT_EQ(saved_monitor.value("name", ""), "Desk") << collection.dump(1);
  EXPECT_EQ(saved_monitor["settings"].value("monitor", -1), 0) << collection.dump(1);
  EXPECT_FALSE(saved_monitor["settings"].value("compatibility", true)) << collection.dump(1);
  const nlohmann::json saved_window = SavedSource(collection, "window_capture");
  EXPECT_EQ(saved_window["settings"].value("window", ""), board.Spec()) << collection.dump(1);
}

}  // namespace
