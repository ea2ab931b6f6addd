// The main road of the main window with the real program, site and RTMP
// ingest: the window shows the composition, the live button starts a
// broadcast that reaches the ingest and records along with it, stops it and
// starts a second one, and closing the window while live asks what closing
// means and, told to quit, ends the process in order: the room closes at the
// site and both recordings are whole files.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Count;
using orvelle_test::Logged;
using orvelle_test::ProgramProcess;
using orvelle_test::RequestClose;
using orvelle_test::WaitFor;
using std::chrono::seconds;

// The window's place on the display: without a window manager it lands
// exactly where the program puts it, frameless.
constexpr int kWindowX = 0;
constexpr int kWindowY = 0;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
// The status bar along the bottom edge: 6 + a line of the 14-px font + 6.
constexpr int kStatusBarHeight = 30;
// The toolbar's live button: 100 x 40, 21 from the right and 12 from the
// toolbar's bottom edge.
constexpr int kLiveButtonX = kWindowX + kWindowWidth - 21 - 50;
constexpr int kLiveButtonY = kWindowY + kWindowHeight - kStatusBarHeight - 12 - 20;
// A row of the title bar's band (33 high) clear of its buttons: the
// window paints it as a gradient from 1FB4FF on the left to 2491FF on the
// right.
constexpr int kBandY = kWindowY + 28;
// A point of the tab strip's band under the title bar, left of its tabs: it
// takes the windows' theme colour, 0EBEFF in the first theme and 282828 in
// the dark second one.
constexpr int kTabBandX = kWindowX + 5;
constexpr int kTabBandY = kWindowY + 45;
// The title bar's menu button, the third from the right.
constexpr int kMenuButtonX = kWindowX + 1129;
constexpr int kMenuButtonY = kWindowY + 17;
// The right end of the status bar, where the live clock shows.
const std::string kLiveClockArea = "200x" + std::to_string(kStatusBarHeight - 6) + "+" +
                                   std::to_string(kWindowX + kWindowWidth - 220) + "+" +
                                   std::to_string(kWindowY + kWindowHeight - kStatusBarHeight + 3);
// The colour source that fills the canvas: RGB 20 C0 40, ABGR in libobs.
constexpr uint32_t kSourceColorAbgr = 0xFF40C020;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs |argv| to its end (at most |timeout|); its exit status and output.
int RunCommand(const std::vector<std::string>& argv, const fs::path& dir, std::string* output = nullptr,
        seconds timeout = seconds(30)) {
  orvelle_test::ChildProcess process;
  const fs::path out = dir / "cmd.out";
  fs::remove(out);
  if (!process.Start(argv, {}, out.string(), (dir / "cmd.err").string()))
    return -1;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (process.IsRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int status = process.Stop();
  if (output)
    *output = ReadFile(out);
  return status;
}

// The room publishes to the ingest itself, not to a recommended node.
class MainWindowLiveTest : public orvelle_test::ProgramTest {
 protected:
  MainWindowLiveTest() : ProgramTest({.ingest = true}) {}

  std::unique_ptr<ProgramProcess> Start() { return StartProgram(); }

  // The profile of a first run, with a colour source that fills the canvas
  // and the window at a known place.
  void PrepareProfile() {
    ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWindowWidth, kWindowHeight, kSourceColorAbgr));

    // Closing asks, with "quit" chosen from the last time.
    const fs::path global_prefs_path = home_.user_data_dir() / "Global" / "Preferences";
    nlohmann::json global = nlohmann::json::parse(ReadFile(global_prefs_path), nullptr, false);
    if (!global.is_object())
      global = nlohmann::json::object();
    global["application"]["program_exit_mode"] = 1;
    global["application"]["program_exit_style_remember"] = false;
    std::ofstream(global_prefs_path) << global.dump();

    // Every broadcast records too, into MP4: a file cut short has no index
    // and does not open. The folder holds this run's files only.
    fs::remove_all(recordings_);
    EditUserPrefs([&](nlohmann::json& prefs) {
      prefs["core"]["output"]["recording_sync"] = true;
      prefs["core"]["output"]["recording_format"] = "mp4";
      prefs["core"]["output"]["folder"] = recordings_.string();
    });
  }

  // The recordings' durations in seconds, in the order of their names
  // (which begin with the time they started); 0 for a file that does not open.
  std::vector<double> RecordingDurations() {
    std::vector<fs::path> files;
    std::error_code missing;
    for (const fs::directory_entry& entry : fs::directory_iterator(recordings_, missing))
      files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<double> durations;
    for (const fs::path& file : files) {
      std::string duration;
      RunCommand({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string()},
                 artifacts_, &duration);
      durations.push_back(std::atof(duration.c_str()));
    }
    return durations;
  }

  // Whether |area| of the screenshot is one colour throughout.
  bool IsPlain(const fs::path& screenshot, const std::string& area) {
    std::string deviation;
    RunCommand({"/usr/bin/convert", screenshot.string(), "-crop", area, "-format", "%[fx:standard_deviation]", "info:"},
               artifacts_, &deviation);
    return !deviation.empty() && std::stod(deviation) < 0.001;
  }

  // The screen's pixel at (x, y) as "r,g,b".
  std::array<int, 3> PixelAt(const fs::path& screenshot, int x, int y) {
    std::string text;
    RunCommand({"/usr/bin/convert", screenshot.string(), "-crop", "1x1+" + std::to_string(x) + "+" + std::to_string(y),
         "-depth", "8", "txt:-"},
        artifacts_, &text);
    // "0,0: (32,192,64)  #20C040  srgb(32,192,64)": the hex form is always
    // there, the last one may be a colour name.
    std::array<int, 3> rgb = {-1, -1, -1};
    const size_t hash = text.find('#', text.find(':'));
    if (hash != std::string::npos)
      std::sscanf(text.c_str() + hash, "#%2x%2x%2x", &rgb[0], &rgb[1], &rgb[2]);
    return rgb;
  }

  // Waits until the middle of the preview shows the colour source
  // (|coloured|) or something else; the last screenshot is kept as |name|.
  bool WaitForPreview(bool coloured, const std::string& name) {
    std::array<int, 3> pixel = {};
    const bool shown = WaitFor(
        [&] {
          pixel = PixelAt(Screenshot(name), kWindowX + kWindowWidth / 2, kWindowY + 300);
          const bool colour =
              std::abs(pixel[0] - 0x20) < 12 && std::abs(pixel[1] - 0xC0) < 12 && std::abs(pixel[2] - 0x40) < 12;
          return colour == coloured;
        },
        seconds(20));
    if (!shown) {
      std::string tree;
      RunCommand({"/usr/bin/xwininfo", "-root", "-tree"}, artifacts_, &tree);
      ADD_FAILURE() << "preview pixel " << pixel[0] << "," << pixel[1] << "," << pixel[2] << "\n" << tree;
    }
    return shown;
  }

  fs::path Screenshot(const std::string& name) {
    const fs::path path = artifacts_ / name;
    EXPECT_EQ(RunCommand({"/usr/bin/import", "-window", "root", path.string()}, artifacts_), 0);
    return path;
  }

  // No --sync: xdotool's wait for the pointer to move lasts 15 s when it is
  // already there. The server takes the move before the press either way.
  void Click(int x, int y) {
    EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"},
                  artifacts_),
              0);
  }

  // Opens the title bar menu and picks its last item, the log folder; the
  // menu's window, or 0 when no menu showed.
  unsigned long PickLogFolderItem(const ProgramProcess& program) {
    const std::vector<unsigned long> before = VisibleWindows(program.pid());
    Click(kMenuButtonX, kMenuButtonY);
    std::vector<unsigned long> windows;
    if (!WaitFor([&] { return (windows = VisibleWindows(program.pid())).size() > before.size(); }, seconds(10)))
      return 0;
    unsigned long menu = 0;
    for (unsigned long window : windows)
      menu = std::find(before.begin(), before.end(), window) == before.end() ? window : menu;
    const orvelle_test::Geometry box = orvelle_test::GeometryOf(menu);
    Screenshot("mainwin_title_menu.png");
    // Four items of one height: the last one's middle.
    Click(box.x + box.width / 2, box.y + box.height * 7 / 8);
    return menu;
  }

  int LiveStatus() {
    return site_.Admin("GET", "/admin/rooms/" + std::to_string(site_.demo_room_id())).data()["live_status"];
  }

  int64_t RoomAreaId() {
    std::string area;
    RunCommand({"/usr/bin/sqlite3", site_.data_dir() + "/site.db",
                "SELECT area_id FROM rooms WHERE room_id=" + std::to_string(site_.demo_room_id())},
               artifacts_, &area);
    return std::atoll(area.c_str());
  }

  std::string StreamKey() {
    std::string key;
    RunCommand({"/usr/bin/sqlite3", site_.data_dir() + "/site.db",
         "SELECT stream_key FROM rooms WHERE room_id=" + std::to_string(site_.demo_room_id())},
        artifacts_, &key);
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
      key.pop_back();
    return key;
  }

  std::vector<unsigned long> VisibleWindows(pid_t pid) { return orvelle_test::VisibleProgramWindows(pid); }

  const fs::path artifacts_ = ArtifactsDir();
  const fs::path recordings_ = artifacts_ / "recordings";
};

TEST_F(MainWindowLiveTest, LiveButtonStreamsAndRecordsTwiceAndQuittingWhileLiveFinishesTheFiles) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  auto program = Start();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  std::vector<unsigned long> windows;
  ASSERT_TRUE(WaitFor([&] { return !(windows = VisibleWindows(program->pid())).empty(); }, seconds(10)));
  const unsigned long main_window = windows.front();

  // The composition, in the middle of the preview above the toolbar.
  EXPECT_TRUE(WaitForPreview(true, "mainwin_composition.png"));

  // The band behind the title bar, painted by the window itself.
  const fs::path composition = artifacts_ / "mainwin_composition.png";
  const std::array<int, 3> left = PixelAt(composition, kWindowX + 300, kBandY);
  const std::array<int, 3> right = PixelAt(composition, kWindowX + 850, kBandY);
  EXPECT_EQ(left[2], 0xFF) << left[0] << "," << left[1] << "," << left[2];
  EXPECT_EQ(right[2], 0xFF) << right[0] << "," << right[1] << "," << right[2];
  EXPECT_GT(left[1], right[1]) << "the band is a gradient from 1FB4FF to 2491FF";
  EXPECT_GE(left[1], 0x91);
  EXPECT_LE(left[1], 0xB4);
  EXPECT_EQ(PixelAt(composition, kTabBandX, kTabBandY), (std::array<int, 3>{0x0E, 0xBE, 0xFF}));

  // The room information is not fresh at start-up: the first click opens
  // the live area chooser. Initials find an area; confirm sets it at the
  // site and the broadcast starts.
  ASSERT_NO_FATAL_FAILURE(GoLiveThroughAreaChooser(*program, kLiveButtonX, kLiveButtonY, "mainwin"));
  ASSERT_TRUE(WaitFor([&] { return RoomAreaId() == 302; }, seconds(20))) << home_.ReadLog();
  ASSERT_TRUE(WaitFor([&] { return LiveStatus() == 2; }, seconds(40))) << home_.ReadLog() << ReadFile(ingest_->log_path());
  // The live clock shows at the right of the status bar while live.
  EXPECT_TRUE(WaitFor([&] { return !IsPlain(Screenshot("mainwin_live.png"), kLiveClockArea); }, seconds(10)))
      << "no live clock in the status bar";
  std::string probe;
  EXPECT_EQ(RunCommand({"/usr/bin/ffprobe", "-v", "error", "-rw_timeout", "10000000", "-show_entries", "stream=codec_name",
                 "-of", "csv=p=0", ingest_->rtmp_url() + StreamKey()},
                artifacts_, &probe, seconds(40)),
            0);
  EXPECT_NE(probe.find("h264"), std::string::npos) << probe;

  ASSERT_TRUE(WaitFor([&] { return RecordingDurations().size() == 1; }, seconds(20))) << home_.ReadLog();

  // The button stops the broadcast; the room closes at the site before its
  // reply reaches the program, and until then the button stays disabled.
  Click(kLiveButtonX, kLiveButtonY);
  ASSERT_TRUE(WaitLogged(*program, "click stop live button.")) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return LiveStatus() == 0; }, seconds(30))) << home_.ReadLog();
  auto enabled_after_stop = [&] {
    const std::string log = home_.ReadLog();
    const size_t stop = log.rfind("click stop live button.");
    return stop != std::string::npos && log.find("Live button enabled", stop) != std::string::npos;
  };
  ASSERT_TRUE(WaitFor(enabled_after_stop, seconds(30))) << home_.ReadLog();

  // A press with the pointer left where it was starts the session's second
  // broadcast, without the area chooser this time. The first recording may
  // still be finishing its file: the second broadcast records once it is
  // done.
  Click(kLiveButtonX, kLiveButtonY);
  ASSERT_TRUE(WaitFor([&] { return Count(home_.ReadLog(), program->pid(), "click start live button.") == 2; },
                      seconds(10)))
      << home_.ReadLog();
  ASSERT_TRUE(WaitFor([&] { return LiveStatus() == 2; }, seconds(40))) << home_.ReadLog();
  ASSERT_TRUE(WaitFor([&] { return RecordingDurations().size() == 2; }, seconds(40))) << home_.ReadLog();

  // The first recording's end left its notice with the file's path above
  // the record button. It holds the keyboard until the streamer dismisses it
  // (a press anywhere or Escape); the window manager's close request below
  // brings no press, so Escape goes first.
  if (VisibleWindows(program->pid()).size() > 1)
    EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "key", "Escape"}, artifacts_), 0);
  ASSERT_TRUE(WaitFor([&] { return VisibleWindows(program->pid()).size() == 1; }, seconds(10))) << home_.ReadLog();

  // Closing while live and recording asks; OK with "quit" ends the program
  // in order. The test display has no tray, so the question does not offer
  // to hide the window there.
  ASSERT_TRUE(RequestClose(main_window));
  std::vector<unsigned long> with_dialog;
  ASSERT_TRUE(WaitFor([&] { return (with_dialog = VisibleWindows(program->pid())).size() >= 2; }, seconds(10)))
      << home_.ReadLog();
  Screenshot("mainwin_exit_dialog.png");
  EXPECT_TRUE(WaitLogged(*program, "No tray shows the icon: the close question offers no hiding to the tray"))
      << home_.ReadLog();
  const unsigned long dialog = with_dialog.back() == main_window ? with_dialog.front() : with_dialog.back();
  ASSERT_TRUE(orvelle_test::GiveKeyboard(dialog)) << "the exit dialog never took the keyboard";
  EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "key", "Return"}, artifacts_), 0);
  ASSERT_EQ(program->Wait(seconds(40)), 0) << home_.ReadLog();
  const std::string log = home_.ReadLog();
  EXPECT_TRUE(Logged(log, program->pid(), "Main window closed; shutting the application object down"));
  EXPECT_EQ(LiveStatus(), 0) << "the quit closes the room at the site";
  // Both recordings are whole, the one the stop ended and the one the quit
  // ended: a file cut short does not open.
  const std::vector<double> durations = RecordingDurations();
  ASSERT_EQ(durations.size(), 2u);
  for (double duration : durations)
    EXPECT_GT(duration, 0.0) << log;
  // A whole session fails no check and asks the site for nothing it lacks.
  EXPECT_FALSE(Logged(log, program->pid(), "Check failed")) << log;
  EXPECT_FALSE(Logged(log, program->pid(), "DownloadData failed")) << log;
  const std::string site_log = ReadFile(site_.log_path());
  EXPECT_EQ(site_log.find(" -> 404 "), std::string::npos) << site_log;
  const nlohmann::json prefs = nlohmann::json::parse(ReadFile(profile_dir() / "Preferences"), nullptr, false);
  EXPECT_EQ(prefs["kessamo"]["lastbounds"]["width"], kWindowWidth) << prefs.dump();
}

// The profile's second theme dresses the program's windows in its dark
// colours from the start.
TEST_F(MainWindowLiveTest, TheSecondThemePaintsTheWindowsDark) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  EditUserPrefs([](nlohmann::json& prefs) { prefs["kessamo"]["theme"]["id"] = 2; });
  auto program = Start();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(WaitForPreview(true, "mainwin_dark_theme.png"));
  EXPECT_EQ(PixelAt(artifacts_ / "mainwin_dark_theme.png", kTabBandX, kTabBandY),
            (std::array<int, 3>{0x28, 0x28, 0x28}));
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

// The title bar menu's last item shows the log folder in the desktop's
// folder handler: here a stand-in that writes down what it was given.
TEST_F(MainWindowLiveTest, TheTitleBarMenuShowsTheLogFolder) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  const fs::path opened = orvelle_test::InstallRecordingHandler(home_.root(), "inode/directory");

  auto program = Start();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(WaitForPreview(true, "mainwin_menu_before.png"));
  ASSERT_NE(PickLogFolderItem(*program), 0u) << "no menu";
  ASSERT_TRUE(WaitFor([&] { return fs::exists(opened) && fs::file_size(opened) > 0; }, seconds(20)))
      << home_.ReadLog();
  // GIO hands a local folder over as its path.
  EXPECT_EQ(ReadFile(opened), home_.user_data_dir().string() + "\n");
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

// Without a file manager or a folder handler on the desktop, the same menu
// item tells the streamer where the log is: a box whose default button
// puts the log file's path on the clipboard.
TEST_F(MainWindowLiveTest, WithoutAFolderHandlerTheMenuGivesTheLogPathToCopy) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  auto program = Start();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(WaitForPreview(true, "mainwin_menu_before.png"));
  const std::vector<unsigned long> before = VisibleWindows(program->pid());
  const unsigned long menu = PickLogFolderItem(*program);
  ASSERT_NE(menu, 0u) << "no menu";
  unsigned long notice = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (unsigned long window : VisibleWindows(program->pid())) {
          if (std::find(before.begin(), before.end(), window) == before.end() && window != menu)
            notice = window;
        }
        return notice != 0;
      },
      seconds(20)))
      << "nothing on screen\n" << home_.ReadLog();
  Screenshot("mainwin_log_path_notice.png");
  const std::string log_file = (home_.user_data_dir() / "orvelle_debug.log").string();
  EXPECT_TRUE(Logged(home_.ReadLog(), program->pid(), "Cannot show " + log_file));
  ASSERT_TRUE(orvelle_test::GiveKeyboard(notice)) << "the notice never took the keyboard";
  ASSERT_EQ(orvelle_test::Shell("xdotool key --clearmodifiers Return"), 0);
  std::string copied;
  EXPECT_TRUE(WaitFor(
      [&] {
        copied.clear();
        orvelle_test::Shell("xclip -o -selection clipboard", &copied);
        return copied == log_file;
      },
      seconds(10)))
      << "the clipboard holds: " << copied;
  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

// The scene hotkeys are grabbed on the whole display: Ctrl+3 switches to the
// empty third scene with its notice over the preview, Ctrl+1 back to the
// first; the collection keeps the scene that was current.
TEST_F(MainWindowLiveTest, SceneHotkeysSwitchScenesFromAnywhere) {
  ASSERT_NO_FATAL_FAILURE(PrepareProfile());
  // Hotkeys are stored as (modifier flags << 16) | virtual key; 2 is Ctrl.
  EditUserPrefs([](nlohmann::json& prefs) {
    prefs["hotkey"]["scene_1"] = (2 << 16) | '1';
    prefs["hotkey"]["scene_3"] = (2 << 16) | '3';
  });
  auto program = Start();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  std::vector<unsigned long> windows;
  ASSERT_TRUE(WaitFor([&] { return !(windows = VisibleWindows(program->pid())).empty(); }, seconds(10)));
  ASSERT_TRUE(WaitForPreview(true, "mainwin_scene1.png"));

  EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "key", "ctrl+3"}, artifacts_), 0);
  // The notice is a window of its own while it shows.
  EXPECT_TRUE(WaitFor([&] { return VisibleWindows(program->pid()).size() > windows.size(); }, seconds(5)))
      << home_.ReadLog();
  EXPECT_TRUE(WaitForPreview(false, "mainwin_scene3_hotkey.png"));

  EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "key", "ctrl+1"}, artifacts_), 0);
  EXPECT_TRUE(WaitForPreview(true, "mainwin_scene1_again.png"));
  EXPECT_EQ(RunCommand({"/usr/bin/xdotool", "key", "ctrl+3"}, artifacts_), 0);
  EXPECT_TRUE(WaitForPreview(false, "mainwin_scene3_again.png"));

  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  const nlohmann::json collection = nlohmann::json::parse(ReadFile(profile_dir() / "untitled.json"), nullptr, false);
  EXPECT_EQ(collection.value("current_scene", ""), "Scene 3");
}

}  // namespace
