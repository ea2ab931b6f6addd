// The real program with the comment overlay shown, its main window at the
// screen's top left and a tray host running: the toolbar's overlay button,
// the tray menu's overlay item and the overlay's own close button each
// turn the overlay over at the first press, in any order, and the button's
// image says what the window does; a start with the overlay hidden takes
// the button's first press too.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/overlay/overlay_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_process.h"
#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"

namespace {

using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The button's icon in its two images.
constexpr uint32_t kIconOnRgb = 0x0EBEFF;
constexpr uint32_t kIconOffRgb = 0xA1B2BF;
// Where the toolbar's first button, the overlay button, lies in a main
// window at (0, 0) of this size: its icon's area, left of its text.
constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 700;
constexpr int kIconLeft = 300, kIconTop = 580, kIconRight = 338, kIconBottom = 630;

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 24 || d < -24)
      return false;
  }
  return true;
}

class OverlayToggleTest : public orvelle_test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    EditUserPrefs([](nlohmann::json& prefs) {
      prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", kWindowWidth}, {"height", kWindowHeight}};
    });
  }

  static bool OverlayShown() {
    std::string window;
    orvelle_test::Shell(std::string("xdotool search --onlyvisible --name '") + orvelle_test::kOverlayWindowTitle +
                            "' 2>/dev/null | head -1",
                        &window);
    return !window.empty();
  }

  // The icon's pixels of one image or the other, with the place of the
  // last one found.
  static int IconPixels(uint32_t rgb, std::array<int, 2>* at = nullptr) {
    orvelle_test::ScreenImage screen;
    if (!screen.Capture())
      return -1;
    int count = 0;
    for (int y = kIconTop; y < kIconBottom; ++y) {
      for (int x = kIconLeft; x < kIconRight; ++x) {
        if (!Near(screen.At(x, y), rgb))
          continue;
        ++count;
        if (at)
          *at = {x, y};
      }
    }
    return count;
  }

  // Waits until the overlay is |shown| and the button's image says so.
  testing::AssertionResult Agrees(bool shown, const std::string& after) {
    if (!WaitFor([&] { return OverlayShown() == shown; }, seconds(10)))
      return testing::AssertionFailure() << "after " << after << " the overlay is still " << (shown ? "hidden" : "shown");
    const uint32_t want = shown ? kIconOnRgb : kIconOffRgb;
    const uint32_t other = shown ? kIconOffRgb : kIconOnRgb;
    if (!WaitFor([&] { return IconPixels(want) >= 10 && IconPixels(other) < 3; }, seconds(10))) {
      orvelle_test::ScreenImage::Keep("overlay_toggle_" + after);
      return testing::AssertionFailure() << "after " << after << " the button's image says the overlay is "
                                         << (shown ? "hidden" : "shown");
    }
    return testing::AssertionSuccess();
  }

  void Xdo(const std::string& args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
    std::this_thread::sleep_for(milliseconds(300));
  }

  // Then off the button, whose hover colours are those of the shown icon.
  void ClickButton() { Xdo("mousemove --sync " + XY(button_) + " click 1 mousemove --sync 600 300"); }

  // The tray menu's second item, "show or hide the overlay", by the
  // keyboard of the open menu.
  void ToggleFromTray() {
    const std::vector<unsigned long> before = orvelle_test::AllVisibleWindows();
    Xdo("mousemove --sync " + XY(*tray_icon_) + " click 3");
    unsigned long menu = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
          for (unsigned long window : orvelle_test::AllVisibleWindows()) {
            if (std::find(before.begin(), before.end(), window) == before.end())
              menu = window;
          }
          return menu != 0;
        },
        seconds(10)))
        << "the tray menu did not open";
    Xdo("key Down Down Return");
    ASSERT_TRUE(WaitFor(
        [&] {
          const std::vector<unsigned long> shown = orvelle_test::AllVisibleWindows();
          return std::find(shown.begin(), shown.end(), menu) == shown.end();
        },
        seconds(10)))
        << "the tray menu stayed open";
  }

  void CloseFromOverlay() {
    overlay_test::Bounds overlay;
    ASSERT_TRUE(overlay_test::FindOverlay(&overlay));
    // The bar's last button, 12 px from the right edge.
    Xdo("mousemove --sync " + std::to_string(overlay.x + overlay.width - 21) + " " + std::to_string(overlay.y + 19) +
        " click 1");
  }

  bool StartTrayHost() {
    return tray_.Start({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                        "120", "--height", "32"},
                       {}, (ArtifactsDir() / "overlay_trayer.out").string(),
                       (ArtifactsDir() / "overlay_trayer.err").string());
  }

  static std::string XY(const std::array<int, 2>& at) { return std::to_string(at[0]) + " " + std::to_string(at[1]); }

  orvelle_test::ChildProcess tray_;
  std::array<int, 2> button_{};
  std::optional<std::array<int, 2>> tray_icon_;
};

TEST_F(OverlayToggleTest, EveryWayOfShowingOrHidingTheOverlayTakesAtTheFirstPress) {
  ASSERT_TRUE(StartTrayHost());
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main window shown", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(Agrees(true, "the start"));
  std::array<int, 2> icon{};
  ASSERT_GE(IconPixels(kIconOnRgb, &icon), 10);
  button_ = {icon[0] + 20, icon[1]};  // on the button's text, right of the icon
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::vector<unsigned long> panels = orvelle_test::VisibleProgramWindows(tray_.pid());
        return !panels.empty() && (tray_icon_ = orvelle_test::TrayIconCentre(panels.front())).has_value();
      },
      seconds(20)))
      << "no tray icon";

  enum Press { kButton, kTray, kClose };
  const struct {
    const char* what;
    Press press;
    bool shown;
  } kSteps[] = {
      {"button", kButton, false},         {"button_again", kButton, true},
      {"tray", kTray, false},             {"button_after_tray", kButton, true},
      {"close", kClose, false},           {"button_after_close", kButton, true},
      {"tray_again", kTray, false},       {"tray_back", kTray, true},
      {"close_again", kClose, false},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    if (step.press == kButton)
      ClickButton();
    else if (step.press == kTray)
      ASSERT_NO_FATAL_FAILURE(ToggleFromTray());
    else
      ASSERT_NO_FATAL_FAILURE(CloseFromOverlay());
    ASSERT_TRUE(Agrees(step.shown, step.what)) << home_.ReadLog();
  }
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();

  // Closed last, the overlay stays hidden at the next start; one press
  // shows it.
  program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main window shown", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(Agrees(false, "a_hidden_start"));
  ClickButton();
  EXPECT_TRUE(Agrees(true, "button_after_a_hidden_start"));
  ToggleFromTray();
  EXPECT_TRUE(Agrees(false, "tray_after_a_hidden_start"));
  orvelle_test::ScreenImage::Keep("overlay_toggle_end");
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
