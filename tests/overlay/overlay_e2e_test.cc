// The real program with a saved login: the comment overlay window comes up
// beside the main window or over its preview, clear of its title bar, kept above,
// shows the comments the room's viewers send, and goes with the program.
// With comment speech on, under a compositor, the split overlay is
// translucent over the window beneath it, reads the first comment aloud on
// the sound server's null sink, and the speech-queue hotkey leaves the
// comments still queued unsaid.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/overlay/overlay_screen.h"
#include "tests/shell/log_reading.h"
#include "tests/shell/program_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/private_display.h"
#include "tests/support/program_test.h"
#include "tests/support/saved_login.h"
#include "tests/support/screen_image.h"
#include "tests/support/sink_monitor.h"
#include "tests/support/site_process.h"
#include "tests/support/test_x_client.h"

namespace {

namespace fs = std::filesystem;
using shell_test::Logged;
using shell_test::ProgramHome;
using shell_test::ProgramProcess;
using shell_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

using overlay_test::Bounds;
using overlay_test::FindOverlay;

// Pixels of the comment pane (below the title row and the quality strip,
// above the gift pane) that differ from its background.
int DrawnPanePixels(int x, int y, int width, int height) {
  orvelle_test::ScreenImage screen;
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

TEST(OverlayTest, TheOverlayWindowShowsClearOfTheTitleBarAndGoesWithTheProgram) {
  if (!getenv("DISPLAY"))
    GTEST_SKIP() << "needs the test display";
  orvelle_test::SiteProcess site;
  ASSERT_TRUE(site.ok()) << site.error();
  ProgramHome home;
  std::string error;
  const int64_t uid = orvelle_test::SaveDemoLogin(&site, home.user_data_dir(), &error);
  ASSERT_NE(0, uid) << error;
  // One pane: gifts are listed with the comments.
  fs::create_directories(home.user_data_dir() / std::to_string(uid));
  std::ofstream(home.user_data_dir() / std::to_string(uid) / "Preferences")
      << nlohmann::json{{"danmaku", {{"enable_splitting_gift", false}}}}.dump();
  ProgramProcess program(home, {"--v=1"}, fs::path(), {"ORVELLE_SITE_URL=" + site.base_url()});
  ASSERT_TRUE(WaitFor([&] { return Logged(home.ReadLog(), program.pid(), "Main message loop running"); },
                      seconds(60)))
      << home.ReadLog();
  EXPECT_TRUE(Logged(home.ReadLog(), program.pid(), "== Initializing Direct2D and WIC... =="));

  Bounds overlay;
  ASSERT_TRUE(FindOverlay(&overlay)) << "the overlay window never mapped";
  // Whole on the screen and clear of the main window's title bar, whose
  // buttons it must not cover: beside the main window where the screen has
  // room, else over the preview below that bar.
  std::string screen;
  orvelle_test::Shell("xdotool getdisplaygeometry", &screen);
  int screen_width = 0, screen_height = 0;
  std::sscanf(screen.c_str(), "%d %d", &screen_width, &screen_height);
  EXPECT_GE(overlay.x, 0) << screen;
  EXPECT_GE(overlay.y, 0) << screen;
  EXPECT_LE(overlay.x + overlay.width, screen_width) << screen;
  EXPECT_LE(overlay.y + overlay.height, screen_height) << screen;
  std::string main_window;
  orvelle_test::Shell("xdotool search --all --onlyvisible --pid " + std::to_string(program.pid()) +
                          " --name 'Orvelle 直播' 2>/dev/null | head -n 1",
                      &main_window);
  ASSERT_FALSE(main_window.empty()) << "no main window";
  const orvelle_test::Geometry main = orvelle_test::GeometryOf(std::strtoul(main_window.c_str(), nullptr, 10));
  constexpr int kTitleBarHeight = 40;
  const bool beside = overlay.x >= main.x + main.width || overlay.x + overlay.width <= main.x ||
                      overlay.y >= main.y + kTitleBarHeight || overlay.y + overlay.height <= main.y;
  EXPECT_TRUE(beside) << "overlay " << overlay.x << "," << overlay.y << " " << overlay.width << "x" << overlay.height
                      << " over the title bar of the main window at " << main.x << "," << main.y << " " << main.width
                      << "x" << main.height;
  const int x = overlay.x, y = overlay.y, width = overlay.width, height = overlay.height;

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
  std::system(("import -window root " + (artifacts / "overlay_unsplit.png").string() + " >/dev/null 2>&1").c_str());

  program.Signal(SIGTERM);
  ASSERT_EQ(0, program.Wait(seconds(30))) << home.ReadLog();
  EXPECT_TRUE(Logged(home.ReadLog(), program.pid(), "Exit result code: 0"));
}

}  // namespace

// Comment speech switched on: the features file beside the program and the
// user's preference, with Ctrl+9 as the speech-queue hotkey.
class OverlaySpeechTest : public orvelle_test::ProgramTest {
 protected:
  void EditPrefs() {
    const fs::path path = profile_dir() / "Preferences";
    nlohmann::json prefs = nlohmann::json::parse(std::ifstream(path), nullptr, false);
    if (!prefs.is_object())
      prefs = nlohmann::json::object();
    prefs["danmaku"]["enable_tts"] = true;
    // (modifier flags << 16) | virtual key; 2 is Ctrl.
    prefs["hotkey"]["clear_danmaku_tts_queue"] = (2 << 16) | '9';
    prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", 1200}, {"height", 780}};
    std::ofstream(path) << prefs.dump();
  }

  void Comment(int64_t uid, const std::string& text) {
    auto reply = site_.Admin("POST", room_ + "/comment",
                             {{"uid", uid}, {"uname", "viewer-" + std::to_string(uid)}, {"text", text}});
    ASSERT_EQ(0, reply.code()) << reply.json.dump();
  }

  // Speech is logged by the reader's own thread, so the whole log is read.
  bool WaitSpoken(const std::string& text) const {
    return WaitFor([&] { return home_.ReadLog().find(text) != std::string::npos; }, seconds(30));
  }

  std::string room_ = "/admin/rooms/" + std::to_string(site_.demo_room_id());
};

// Share of the pixels of the overlay's comment pane that show the magenta
// window beneath through the pane's translucent background.
double MagentaShare(const Bounds& overlay) {
  orvelle_test::ScreenImage screen;
  if (!screen.Capture())
    return -1;
  int tinted = 0, all = 0;
  for (int y = overlay.y + 75; y < overlay.y + overlay.height / 2; y += 2) {
    for (int x = overlay.x + 4; x < overlay.x + overlay.width - 4; x += 2, ++all) {
      const uint32_t rgb = screen.At(x, y);
      const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
      tinted += r > g + 60 && b > g + 60;
    }
  }
  return all ? static_cast<double>(tinted) / all : 0;
}

TEST_F(OverlaySpeechTest, UnderACompositorTheOverlayIsTranslucentSpeaksAndTheHotkeyClearsTheQueue) {
  orvelle_test::PrivateDisplay display(home_.root() / "display", {.geometry = "1920x900", .compositor = true});
  ASSERT_TRUE(display.ok()) << "no display with a compositor";
  // A magenta window where the overlay comes up (the screen's right side),
  // mapped first so the overlay lies above it.
  orvelle_test::TestXClient beneath(
      {.title = "beneath", .window_class = "beneath", .colour = "ff00ff", .size = "700x900+1220+0"});
  ASSERT_TRUE(beneath.Start());
  EditPrefs();
  orvelle_test::SinkMonitor sink;
  ASSERT_TRUE(sink.ok()) << "no PulseAudio (PULSE_SERVER) with a sink \"spk\"";

  auto program = StartProgram(home_, InstallWithFeatures(home_, "[kessamo]\ntts_danmaku=1\n"));
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Comment speech enabled")) << home_.ReadLog();
  Bounds overlay;
  ASSERT_TRUE(FindOverlay(&overlay)) << "the overlay window never mapped";
  ASSERT_TRUE(WaitFor([&] { return site_.Admin("GET", room_).data().value("connections", 0) >= 1; }, seconds(30)))
      << home_.ReadLog();
  double share = 0;
  EXPECT_TRUE(WaitFor([&] { return (share = MagentaShare(overlay)) > 0.5; }, seconds(20)))
      << "the window beneath does not show through the overlay: " << share;

  // A long first comment keeps the reader busy while the others queue.
  std::string first = "第一条弹幕";
  for (int i = 0; i < 6; ++i)
    first += "，大家晚上好欢迎来到直播间";
  ASSERT_NO_FATAL_FAILURE(Comment(6100, first));
  for (int i = 1; i <= 5; ++i)
    ASSERT_NO_FATAL_FAILURE(Comment(6100 + i, "后面的弹幕 " + std::to_string(i) + " 号"));
  nlohmann::json gift = {{"cmd", "SEND_GIFT"},
                         {"data",
                          {{"action", "投喂"}, {"uid", 6100}, {"uname", "viewer-6100"}, {"giftId", 20001},
                           {"giftName", "小花"}, {"num", 3}, {"timestamp", time(nullptr)}, {"super_gift_num", 3},
                           {"price", 1000}, {"total_coin", 3000}, {"coin_type", "gold"}}}};
  ASSERT_EQ(site_.Admin("POST", room_ + "/command", gift).code(), 0);

  ASSERT_TRUE(WaitSpoken("[TTS] Speaking: ")) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return sink.loudest() > 200; }, seconds(20)))
      << "nothing reached the null sink: loudest " << sink.loudest();
  std::this_thread::sleep_for(seconds(1));
  orvelle_test::ScreenImage::Keep("overlay_split_composited");

  ASSERT_EQ(orvelle_test::Shell("xdotool key ctrl+9"), 0);
  ASSERT_TRUE(WaitSpoken("[TTS] Speech queue cleared, ")) << home_.ReadLog();
  // Nothing is read after the queue was emptied, although the queue held
  // comments still unsaid.
  std::this_thread::sleep_for(seconds(5));
  const std::string log = home_.ReadLog();
  const size_t cleared = log.rfind("[TTS] Speech queue cleared, ");
  EXPECT_GE(std::atoi(log.c_str() + cleared + std::string("[TTS] Speech queue cleared, ").size()), 1) << log;
  EXPECT_EQ(log.find("[TTS] Speaking: ", cleared), std::string::npos) << log;

  program->Signal(SIGTERM);
  ASSERT_EQ(0, program->Wait(seconds(30))) << home_.ReadLog();
}
