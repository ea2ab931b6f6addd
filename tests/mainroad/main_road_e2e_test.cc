// The main road as a streamer walks it, with the real program, site and
// RTMP ingest: the login typed into the login window opens the main window;
// a colour from the materials view's picture menu joins the scene once its
// property window is confirmed; the live
// button streams to the ingest, the record button records while live and
// stops; minimised meanwhile, the window's preview stops drawing while the
// stream and the recording go on, and draws again once the window is back;
// the live button stops; the comment overlay closes with its ×;
// closing the window asks, and choosing
// "quit" ends the program in order. The stream read back from the ingest
// and the recording both open, and the whole session's log shows no failed
// check or download, nor the site's log a missing resource, nor the
// program's standard error a toolkit's fault. In a Wayland
// session the program runs on a normal account, as a desktop session's
// programs do.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/desktop_tools.h"
#include "tests/support/log_reading.h"
#include "tests/support/private_display.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Geometry;
using orvelle_test::GeometryOf;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::Shell;
using orvelle_test::SiteProcess;
using orvelle_test::WaitFor;
using std::chrono::seconds;

// Places inside the main window, from its top-left corner or, for the
// toolbar and the title bar, from its right and bottom edges.
constexpr int kPictureButtonX = 144;  // the materials view's picture button
constexpr int kPictureButtonY = 404;
constexpr int kColourItemDy = -46;  // the picture menu's "colour", from the button
constexpr int kColourItemDx = -7;
constexpr int kLiveButtonFromRight = 71;
constexpr int kLiveButtonFromBottom = 62;
// The record button ends 12 px left of the 100 px live button and is at
// least 80 px wide: 40 px inside its right edge is on it, whatever its text.
constexpr int kRecordButtonFromLiveButton = -(50 + 12 + 40);
constexpr int kCloseButtonFromRight = 17;
constexpr int kCloseButtonY = 17;
// The comment overlay's ×, from its top right corner.
constexpr int kOverlayCloseFromRight = 21;
constexpr int kOverlayCloseY = 19;
// Inside the close prompt: the "quit" choice and OK.
constexpr int kQuitChoiceX = 208;
constexpr int kQuitChoiceY = 100;
constexpr int kOkX = 128;
constexpr int kOkY = 181;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The login is typed into the login window; the room publishes to the
// ingest itself, not to a recommended node.
class MainRoadTest : public orvelle_test::ProgramTest {
 protected:
  MainRoadTest() : ProgramTest({.ingest = true, .saved_login = false}) {}

  bool WaitLogged(const std::string& text, seconds timeout = seconds(30)) {
    return ProgramTest::WaitLogged(*program_, text, timeout);
  }

  std::vector<unsigned long> VisibleWindows() { return orvelle_test::VisibleProgramWindows(program_->pid()); }

  // The comment overlay while it shows, else 0.
  unsigned long Overlay() {
    std::string out;
    Shell("xdotool search --all --onlyvisible --pid " + std::to_string(program_->pid()) + " --name '^" +
              orvelle_test::kOverlayWindowTitle + "$'",
          &out);
    return std::strtoul(out.c_str(), nullptr, 10);
  }

  void Click(int x, int y) {
    EXPECT_EQ(Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
  }

  void Screenshot(const std::string& name) {
    EXPECT_TRUE(orvelle_test::SaveScreenshot(artifacts_ / name));
  }

  nlohmann::json Room() {
    return site_.Admin("GET", "/admin/rooms/" + std::to_string(site_.demo_room_id())).data();
  }

  std::string StreamKey() {
    std::string key;
    Shell("sqlite3 " + site_.data_dir() + "/site.db 'SELECT stream_key FROM rooms WHERE room_id=" +
              std::to_string(site_.demo_room_id()) + "'",
          &key);
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
      key.pop_back();
    return key;
  }

  // The streams' codecs in |url_or_file|, one a line ("h264", "aac").
  std::string ProbeCodecs(const std::string& url_or_file) {
    std::string codecs;
    EXPECT_EQ(Shell("ffprobe -v error -rw_timeout 10000000 -show_entries stream=codec_name -of csv=p=0 " +
                        url_or_file,
                    &codecs),
              0)
        << url_or_file;
    return codecs;
  }

  // The one recording in the default recording folder, the home's videos
  // folder, once it holds more than |bytes|; empty while it does not.
  fs::path Recording(uintmax_t bytes = 0) {
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(home_.root() / "home" / "Videos", missing)) {
      if (entry.is_regular_file() && entry.file_size() > bytes)
        return entry.path();
    }
    return {};
  }

  // Whether the main preview last said it draws (true) or stopped (false).
  std::optional<bool> MainPreviewDraws() const {
    const std::optional<size_t> last = orvelle_test::LastLoggedOf(
        home_.ReadLog(), program_->pid(), {"Preview of type 0 stops drawing", "Preview of type 0 draws again"});
    return last ? std::optional<bool>(*last == 1) : std::nullopt;
  }

  // Minimises |window| as the desktop does (without a window manager,
  // minimising is unmapping), or brings it back.
  void Minimise(unsigned long window, bool minimised) {
    const bool managed = orvelle_test::TestDesktop() != orvelle_test::Desktop::kBare;
    const char* how = minimised ? (managed ? "windowminimize" : "windowunmap") : (managed ? "windowactivate" : "windowmap");
    EXPECT_EQ(Shell(std::string("xdotool ") + how + " --sync " + std::to_string(window)), 0) << how;
  }

  std::unique_ptr<ProgramProcess> program_;
  const fs::path artifacts_ = ArtifactsDir();
};

TEST_F(MainRoadTest, LogInAddAColourGoLiveStopAndQuit) {
  if (orvelle_test::InWaylandSession())
    ASSERT_NE(geteuid(), 0u) << "a Wayland session's copy runs on the test user's account (scripts/as-test-user)";
  home_.KeepStderr();
  program_ = StartProgram();
  ASSERT_TRUE(WaitLogged("Login window shown", seconds(60))) << home_.ReadLog();
  std::vector<unsigned long> windows;
  ASSERT_TRUE(WaitFor([&] { return !(windows = VisibleWindows()).empty(); }, seconds(10)));
  ASSERT_TRUE(orvelle_test::GiveKeyboard(windows.front())) << "the login window never took the keyboard";
  ASSERT_EQ(Shell("xdotool type --delay 20 " + std::string(SiteProcess::kDemoUser)), 0);
  ASSERT_EQ(Shell("xdotool key --clearmodifiers Tab type --delay 20 " + std::string(SiteProcess::kDemoPassword)), 0);
  Screenshot("mainroad_1_login.png");
  ASSERT_EQ(Shell("xdotool key --clearmodifiers Return"), 0);

  ASSERT_TRUE(WaitLogged("Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 1; }, seconds(10)));
  const unsigned long main_window = windows.front();
  const Geometry main = GeometryOf(main_window);
  ASSERT_GT(main.width, 800) << "main window " << main.width << "x" << main.height;
  Screenshot("mainroad_2_main_window.png");

  const int picture_x = main.x + kPictureButtonX, picture_y = main.y + kPictureButtonY;
  Click(picture_x, picture_y);
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows().size() == 2; }, seconds(10))) << "the picture menu did not open";
  Screenshot("mainroad_3_picture_menu.png");
  Click(picture_x + kColourItemDx, picture_y + kColourItemDy);
  // The new colour's property window; Return presses its default button, OK.
  ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 2; }, seconds(10)))
      << "no property window";
  const unsigned long properties = windows.front() == main_window ? windows.back() : windows.front();
  Screenshot("mainroad_4_colour_properties.png");
  ASSERT_TRUE(orvelle_test::GiveKeyboard(properties)) << "the property window never took the keyboard";
  ASSERT_EQ(Shell("xdotool key --clearmodifiers Return"), 0);
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows().size() == 1; }, seconds(10))) << "the property window stayed";
  Screenshot("mainroad_4_colour_added.png");

  const int live_x = main.x + main.width - kLiveButtonFromRight;
  const int live_y = main.y + main.height - kLiveButtonFromBottom;
  Click(live_x, live_y);
  ASSERT_TRUE(WaitLogged("click start live button.")) << home_.ReadLog();
  // The room information is older than five minutes: the live area chooser
  // opens first, with the room's area chosen; confirm goes live.
  ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 2; }, seconds(10))) << home_.ReadLog();
  const unsigned long chooser = windows.front() == main_window ? windows.back() : windows.front();
  const Geometry box = GeometryOf(chooser);
  Screenshot("mainroad_5_live_partition.png");
  Click(box.x + box.width / 2 - 52, box.y + box.height - 40);
  ASSERT_TRUE(WaitFor([&] { return Room()["live_status"] == 2; }, seconds(40))) << home_.ReadLog();
  Screenshot("mainroad_6_live.png");
  const std::string stream = ProbeCodecs(ingest_->rtmp_url() + StreamKey());
  EXPECT_NE(stream.find("h264"), std::string::npos) << stream;

  // Recording while live: a file grows in the videos folder; the second
  // press ends it, and its notice (a window of its own) gives way to Escape.
  const int record_x = live_x + kRecordButtonFromLiveButton;
  Click(record_x, live_y);
  ASSERT_TRUE(WaitFor([&] { return !Recording(64 * 1024).empty(); }, seconds(30))) << home_.ReadLog();
  Screenshot("mainroad_6_recording.png");

  // Minimised, nobody sees the preview: it stops drawing, while the stream
  // reaches the ingest and the recording grows as before. sway has no
  // minimised state for a window, so a Wayland session leaves this out.
  if (!orvelle_test::InWaylandSession()) {
    Minimise(main_window, true);
    EXPECT_TRUE(WaitFor([&] { return MainPreviewDraws() == false; }, seconds(20))) << home_.ReadLog();
    const uintmax_t recorded_before = fs::file_size(Recording());
    EXPECT_TRUE(WaitFor([&] { return !Recording(recorded_before + 128 * 1024).empty(); }, seconds(30)))
        << "the recording stopped growing while the window was minimised";
    EXPECT_NE(ProbeCodecs(ingest_->rtmp_url() + StreamKey()).find("h264"), std::string::npos)
        << "the stream stopped while the window was minimised";
    EXPECT_EQ(Room()["live_status"], 2);
    EXPECT_EQ(MainPreviewDraws(), false) << "the preview drew again while minimised";
    Minimise(main_window, false);
    EXPECT_TRUE(WaitFor([&] { return MainPreviewDraws() == true; }, seconds(20))) << home_.ReadLog();
    EXPECT_TRUE(WaitFor([&] { return GeometryOf(main_window).x == main.x; }, seconds(10)))
        << "the window came back elsewhere";
    Screenshot("mainroad_6_back_from_minimised.png");
  }

  Click(record_x, live_y);
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows().size() == 2; }, seconds(30))) << "no recording notice";
  Screenshot("mainroad_6_recording_saved.png");
  ASSERT_EQ(Shell("xdotool key Escape"), 0);
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows().size() == 1; }, seconds(10))) << "the notice stayed";
  EXPECT_EQ(Room()["live_status"], 2) << "recording left the broadcast live";

  Click(live_x, live_y);
  ASSERT_TRUE(WaitLogged("click stop live button.")) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return Room()["live_status"] == 0; }, seconds(30))) << home_.ReadLog();
  Screenshot("mainroad_7_stopped.png");

  // The comment overlay opened above every window, clear of the main
  // window's title bar: on this 1280x800 screen, over the preview. The
  // dialogs on the way (the colour's window, the area chooser) brought the
  // main window to the front as they opened and closed; the overlay still
  // stands over it, also with no window manager, and closes with its ×.
  const unsigned long overlay = Overlay();
  ASSERT_NE(overlay, 0u) << "no comment overlay at the first start";
  // A Wayland compositor places and stacks the X windows itself: sway
  // centres the overlay below the main window, and brings it up only when
  // it is activated.
  if (orvelle_test::InWaylandSession())
    ASSERT_TRUE(orvelle_test::GiveKeyboard(overlay)) << "the overlay never came up";
  const Geometry overlay_box = GeometryOf(overlay);
  Click(overlay_box.x + overlay_box.width - kOverlayCloseFromRight, overlay_box.y + kOverlayCloseY);
  Screenshot("mainroad_7_overlay_closed.png");
  ASSERT_TRUE(WaitFor([&] { return Overlay() == 0; }, seconds(10)))
      << "the overlay stayed at " << overlay_box.x << "," << overlay_box.y << " " << overlay_box.width << "x"
      << overlay_box.height;
  Click(main.x + main.width - kCloseButtonFromRight, main.y + kCloseButtonY);
  ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 2; }, seconds(10))) << home_.ReadLog();
  const unsigned long prompt = windows.front() == main_window ? windows.back() : windows.front();
  const Geometry dialog = GeometryOf(prompt);
  Click(dialog.x + kQuitChoiceX, dialog.y + kQuitChoiceY);
  Screenshot("mainroad_7_close_prompt.png");
  Click(dialog.x + kOkX, dialog.y + kOkY);
  ASSERT_EQ(program_->Wait(seconds(40)), 0) << home_.ReadLog();

  const std::string log = home_.ReadLog();
  EXPECT_TRUE(Logged(log, program_->pid(), "Main window closed; shutting the application object down"));
  // The engine's output thread reports the stream's start: the program's
  // lines include those of its other threads.
  EXPECT_TRUE(Logged(log, program_->pid(), "start streaming after start signal.")) << log;
  EXPECT_EQ(log.find(SiteProcess::kDemoPassword), std::string::npos) << "the password reached the log";
  const std::string recorded = ProbeCodecs(Recording().string());
  EXPECT_NE(recorded.find("h264"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("aac"), std::string::npos) << recorded;
  // The whole session, every thread and process of it, fails no check and
  // asks the site for nothing it lacks; the recording leaves the streaming
  // encoders alone.
  for (const char* fault : {"Check failed", "DownloadData failed", "Cannot apply a new video_t/audio_t object"}) {
    const size_t at = log.find(fault);
    EXPECT_EQ(at, std::string::npos) << log.substr(at == std::string::npos ? 0 : log.rfind('\n', at) + 1, 400);
  }
  // The terminal stays quiet: the toolkit found no fault in the program's
  // calls, from the start to the quit.
  EXPECT_EQ(orvelle_test::ToolkitFaultLines(home_.ReadStderr()), std::vector<std::string>()) << home_.ReadStderr();
  // Nor do the engine's encoders print there: their lines go to the log.
  EXPECT_EQ(orvelle_test::FFmpegLines(home_.ReadStderr()), std::vector<std::string>()) << home_.ReadStderr();
  const std::string site_log = ReadFile(site_.log_path());
  EXPECT_EQ(site_log.find(" -> 404 "), std::string::npos) << site_log;
  // The colour is in the scene the program saved on its way out.
  const fs::path collection_path = home_.user_data_dir() / std::to_string(site_.demo_uid()) / "untitled.json";
  const nlohmann::json collection = nlohmann::json::parse(ReadFile(collection_path), nullptr, false);
  ASSERT_TRUE(collection.is_object()) << collection_path;
  bool colour = false;
  for (const auto& source : collection["sources"])
    colour = colour || source.value("id", "") == "color_source";
  EXPECT_TRUE(colour) << collection.dump(1);
}

}  // namespace
