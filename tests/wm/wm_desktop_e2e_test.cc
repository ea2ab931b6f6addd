// The real program on a desktop: a window manager (openbox, or the one
// ORVELLE_TEST_WM names) manages its windows and xcompmgr composites them. The frame shadows behind the windows never take a
// click meant for a window: the login window's checkbox, the main window's
// tabs and the gift box's close button take theirs, also after the
// compositor stopped and started again while the program runs, and the
// first click after a window closed is not lost.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/desktop_tools.h"
#include "tests/support/private_display.h"
#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"
#include "tests/support/switched_compositor.h"

namespace {

using orvelle_test::HeaderUnderline;
using orvelle_test::Point;
using orvelle_test::ScreenImage;
using orvelle_test::ScreenWindow;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

// The colours of the |size| x |size| square around |at| on the screen.
std::vector<uint32_t> CaptureSquare(Point at, int size) {
  ScreenImage screen;
  EXPECT_TRUE(screen.Capture());
  std::vector<uint32_t> pixels;
  for (int y = at.y - size / 2; y < at.y + size / 2; ++y)
    for (int x = at.x - size / 2; x < at.x + size / 2; ++x)
      pixels.push_back(screen.At(x, y));
  return pixels;
}

class DesktopProgramTest : public orvelle_test::ProgramTest {
 protected:
  explicit DesktopProgramTest(const Options& options) : ProgramTest(options) {}
  void TearDown() override {
    if (HasFailure())
      ScreenImage::Keep("wm_desktop_failure");
  }

  // The desktop the program runs on, from now the test process's display:
  // a window manager, and a compositor the test can stop and start.
  testing::AssertionResult StartDesktop() {
    const std::filesystem::path dir = home_.root() / "desktop";
    display_ = std::make_unique<orvelle_test::PrivateDisplay>(
        dir, orvelle_test::PrivateDisplay::Options{.desktop = orvelle_test::Desktop::kWindowManager});
    if (!display_->ok())
      return testing::AssertionFailure() << "no window manager";
    compositor_ = std::make_unique<orvelle_test::SwitchedCompositor>(dir);
    if (!compositor_->Start())
      return testing::AssertionFailure() << "no compositor";
    return testing::AssertionSuccess();
  }

  orvelle_test::DesktopTools Tools() const { return orvelle_test::DesktopTools(ArtifactsDir()); }

  // The smallest visible window of |pid| at least |min| x |min|: a frame's
  // shadow is larger than its window.
  std::optional<ScreenWindow> SmallestWindowOf(pid_t pid, int min) const {
    std::optional<ScreenWindow> found;
    for (const ScreenWindow& w : Tools().VisibleWindows({"--pid", std::to_string(pid)}, min, min)) {
      if (!found || w.width * w.height < found->width * found->height)
        found = w;
    }
    return found;
  }

  void MovePointer(Point to) const {
    Tools().Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(to.x), std::to_string(to.y)});
  }

  std::unique_ptr<orvelle_test::PrivateDisplay> display_;
  std::unique_ptr<orvelle_test::SwitchedCompositor> compositor_;
};

class LoginOnDesktopTest : public DesktopProgramTest {
 protected:
  LoginOnDesktopTest() : DesktopProgramTest({.saved_login = false}) {}
};

// The remember box sits at the left of the boxes' row under the password
// field, this far from the login window's top left.
constexpr Point kRememberBox{104, 247};

TEST_F(LoginOnDesktopTest, TheRememberBoxTakesAClickUnderACompositor) {
  ASSERT_TRUE(StartDesktop());
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Login window shown", seconds(60))) << home_.ReadLog();
  std::optional<ScreenWindow> window;
  ASSERT_TRUE(WaitFor([&] { return (window = SmallestWindowOf(program->pid(), 300)).has_value(); }, seconds(20)));
  // The window manager may still be placing the window when it is first
  // listed: its place is read once it has settled.
  std::this_thread::sleep_for(seconds(1));
  ASSERT_TRUE(WaitFor([&] { return (window = SmallestWindowOf(program->pid(), 300)).has_value(); }, seconds(20)));
  Tools().Screenshot("wm_desktop_login.png");

  const Point box{window->x + kRememberBox.x, window->y + kRememberBox.y};
  const Point away{window->x + window->width / 2, window->y + 20};
  MovePointer(away);
  std::this_thread::sleep_for(milliseconds(300));
  const std::vector<uint32_t> before = CaptureSquare(box, 10);
  for (int toggle = 0; toggle < 2; ++toggle) {
    Tools().Click(box.x, box.y);
    MovePointer(away);
    std::this_thread::sleep_for(milliseconds(400));
    Tools().Screenshot("wm_desktop_login_toggle" + std::to_string(toggle) + ".png");
    if (toggle == 0)
      EXPECT_NE(CaptureSquare(box, 10), before) << "the first click did not check the box";
    else
      EXPECT_EQ(CaptureSquare(box, 10), before) << "the second click did not clear the box";
  }
  program->Signal(SIGTERM);
  program->Wait(seconds(30));
}

class MainWindowOnDesktopTest : public DesktopProgramTest {
 protected:
  MainWindowOnDesktopTest() : DesktopProgramTest({.comment_overlay = false}) {}

  // The scenes tab's header underline, once the tab area is painted.
  std::optional<HeaderUnderline> FindUnderline() {
    std::optional<HeaderUnderline> underline;
    WaitFor(
        [&] {
          ScreenImage screen;
          return screen.Capture() && (underline = orvelle_test::FindHeaderUnderline(screen)).has_value();
        },
        seconds(30));
    return underline;
  }

  // Whether the underline stands under the tab of |half| (0 scenes, 1
  // comments) of the header |scenes| found.
  bool UnderlineUnder(const HeaderUnderline& scenes, int half) {
    ScreenImage screen;
    if (!screen.Capture())
      return false;
    const int width = scenes.right - scenes.left;
    const int on = scenes.left + width * half + width / 2;
    const int off = scenes.left + width * (1 - half) + width / 2;
    return screen.IsWhite(on, scenes.y) && !screen.IsWhite(off, scenes.y);
  }

  // Clicks the header of |half| until the underline moves there.
  bool SelectTab(const HeaderUnderline& scenes, int half) {
    const int width = scenes.right - scenes.left;
    const Point header{scenes.left + width * half + width / 2, scenes.y - 12};
    Tools().Click(header.x, header.y);
    return WaitFor([&] { return UnderlineUnder(scenes, half); }, seconds(3));
  }
};

TEST_F(MainWindowOnDesktopTest, TabsAndTheGiftBoxTakeClicksWhileTheCompositorComesAndGoes) {
  // The lucky gift entry's magenta icon marks the toolbar.
  const std::string icon = (std::filesystem::path(site_.data_dir()) / "static" / "wm_probe.png").string();
  std::filesystem::create_directories(std::filesystem::path(icon).parent_path());
  Tools().Run({"/usr/bin/convert", "-size", "32x32", "xc:#ff00ff", icon});
  ASSERT_EQ(site_.Admin("POST", "/admin/rooms/" + std::to_string(site_.demo_room_id()),
                        {{"battle", false},
                         {"lucky_gift", {{"status", 2}, {"url", ""}, {"title", "幸运礼物"},
                                         {"icon", site_.base_url() + "/static/files/wm_probe.png"}}}})
                .code(),
            0);
  ASSERT_TRUE(StartDesktop());
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(90))) << home_.ReadLog();
  const std::optional<HeaderUnderline> scenes = FindUnderline();
  ASSERT_TRUE(scenes.has_value()) << "no tab area on the screen: " << home_.ReadLog();
  Tools().Screenshot("wm_desktop_main.png");

  EXPECT_TRUE(SelectTab(*scenes, 1)) << "the comment tab's header took no click under the compositor";
  EXPECT_TRUE(SelectTab(*scenes, 0)) << "the scenes tab's header took no click under the compositor";

  // Stopped, the compositor leaves the window uncovered and clickable.
  ASSERT_TRUE(compositor_->Stop());
  std::this_thread::sleep_for(seconds(1));
  Tools().Screenshot("wm_desktop_main_uncomposited.png");
  EXPECT_TRUE(UnderlineUnder(*scenes, 0)) << "the main window is hidden once the compositor stopped";
  EXPECT_TRUE(SelectTab(*scenes, 1)) << "no tab click without the compositor";
  ASSERT_TRUE(compositor_->Start());
  std::this_thread::sleep_for(seconds(1));
  Tools().Screenshot("wm_desktop_main_recomposited.png");
  EXPECT_TRUE(SelectTab(*scenes, 0)) << "no tab click once the compositor is back";

  // The gift box, opened from its toolbar button.
  std::optional<std::pair<int, int>> entry;
  ASSERT_TRUE(WaitFor([&] { return (entry = Tools().FindMagenta()).has_value(); }, seconds(60)))
      << "no lucky gift entry on the toolbar";
  const std::vector<unsigned long> before = orvelle_test::AllVisibleWindows();
  Tools().Click(entry->first - 145, entry->second);
  std::optional<ScreenWindow> box;
  ASSERT_TRUE(WaitFor(
      [&] {
        box.reset();
        for (const ScreenWindow& w : Tools().VisibleWindows({"--pid", std::to_string(program->pid())}, 200, 200)) {
          if (std::find(before.begin(), before.end(), w.id) == before.end() &&
              (!box || w.width * w.height < box->width * box->height))
            box = w;
        }
        return box.has_value();
      },
      seconds(20)))
      << "no gift box";
  std::this_thread::sleep_for(seconds(1));
  Tools().Screenshot("wm_desktop_giftbox.png");
  // Its records tab (the right half of the tab strip under the title bar)
  // shows the records, its close button closes it.
  const int records = orvelle_test::Count(home_.ReadLog(), program->pid(), "Gift box records show");
  Tools().Click(box->x + box->width * 3 / 4, box->y + 50);
  EXPECT_TRUE(WaitFor([&] { return orvelle_test::Count(home_.ReadLog(), program->pid(), "Gift box records show") > records; },
                      seconds(10)))
      << "the gift box's records tab took no click";
  Tools().Click(box->x + box->width - 18, box->y + 18);
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::vector<unsigned long> now = orvelle_test::AllVisibleWindows();
        return std::find(now.begin(), now.end(), box->id) == now.end();
      },
      seconds(10)))
      << "the gift box's close button took no click";
  Tools().Screenshot("wm_desktop_giftbox_closed.png");

  // Right after the box closed, the first click on its toolbar button
  // opens it again.
  const std::vector<unsigned long> closed = orvelle_test::AllVisibleWindows();
  Tools().Click(entry->first - 145, entry->second);
  EXPECT_TRUE(WaitFor(
      [&] {
        for (const ScreenWindow& w : Tools().VisibleWindows({"--pid", std::to_string(program->pid())}, 200, 200))
          if (std::find(closed.begin(), closed.end(), w.id) == closed.end())
            return true;
        return false;
      },
      seconds(10)))
      << "the first click on the toolbar after the box closed was lost";

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
