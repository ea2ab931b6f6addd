// Capture and web-page sources set up through their property windows in the
// real program, driven from outside:
// - window and monitor capture added from the materials view: another
//   program window is picked from the list (and shows in the preview), the
//   monitor is renamed, and the saved collection holds both choices;
// - a game capture: a program window that is one of the supported games
//   marks the game's button, the button sets the capture up (the preview
//   shows the game) and the site counts the game; a game that does not run
//   but that the game platform's records say is installed starts from its
//   button through the platform's address;
// - a web page on the local site: the address reaches the page when its
//   edit is left, Cancel of a later edit brings the first page back, a
//   click in the interaction window reaches the page, a click on the main
//   window while it is open only brings it to the front, and the program
//   ends cleanly with it open.
// Screenshots are kept.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"
#include "tests/support/test_x_client.h"

namespace {

namespace fs = std::filesystem;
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
// The game button (the first row's right), the web page button (the third
// row's right) and the scene's first row.
constexpr int kGameButtonX = 226;
constexpr int kBrowserButtonX = 226;
constexpr int kThirdMaterialRowY = 488;
constexpr int kFirstRowX = 150;
constexpr int kFirstRowY = 123;
// The scene item menu's "interact", counted from its top.
constexpr int kInteractMenuItem = 10;
// Inside the web page editor: the address and width edits, Cancel.
constexpr int kUrlEditX = 265;
constexpr int kUrlEditY = 112;
constexpr int kWidthEditY = 154;
constexpr int kHeightEditY = 196;
constexpr int kCancelX = 278;
constexpr int kCancelY = 466;
// Inside a capture property window: the name edit and the list.
constexpr int kNameEditX = 300;
constexpr int kNameEditY = 70;
constexpr int kListX = 300;
constexpr int kListY = 111;
// The second row of the list's drop-down, from the list.
constexpr int kSecondRowDy = 49;
// Inside the game capture window: the sixth game's button, the places of
// the fifth and sixth games' marks that their window was found, and OK.
constexpr int kThirdGameX = 313;
constexpr int kSixthGameX = 643;
constexpr int kGameImageY = 178;
constexpr int kFifthGameMarkX = 490;
constexpr int kSixthGameMarkX = 600;
constexpr int kGameMarkY = 240;
constexpr int kGameOkX = 316;
constexpr int kGameOkY = 437;
// Without a running game the window is shorter: OK from its bottom.
constexpr int kGameOkAboveBottom = 40;

void Pause(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
}

// The comment overlay stays closed: at its first place, above every window,
// it covers the right part of the property windows centred on the main one.
class CaptureSourcesTest : public orvelle_test::ProgramTest {
 protected:
  CaptureSourcesTest() : ProgramTest({.comment_overlay = false}) {}

  void TearDown() override {
    if (!HasFailure())
      return;
    Screenshot("capture_sources_failure");
    std::ofstream(ArtifactsDir() / "capture_sources_failure.log") << home_.ReadLog();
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

  // Pixels of |colour| (0xRRGGBB, each part within 16) in |area|.
  static int PixelsIn(const Geometry& area, uint32_t colour) {
    orvelle_test::ScreenImage screen;
    if (!screen.Capture())
      return 0;
    auto near = [](uint32_t a, uint32_t b, int shift) {
      return std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) < 16;
    };
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        const uint32_t pixel = screen.At(x, y);
        count += near(pixel, colour, 16) && near(pixel, colour, 8) && near(pixel, colour, 0);
      }
    }
    return count;
  }
  static int GreenPixelsIn(const Geometry& area) { return PixelsIn(area, 0x00FF00); }

  // Whether the site counted the usage event |event_id| with |text|.
  bool WaitEventReported(int event_id, const std::string& text) {
    return WaitFor(
        [&] {
          const orvelle_test::SiteProcess::Response reply =
              site_.Admin("GET", "/admin/events?event_id=" + std::to_string(event_id));
          for (const nlohmann::json& event : reply.data()["events"]) {
            if (event.value("text", "") == text)
              return true;
          }
          return false;
        },
        seconds(30));
  }

  // The program's first visible window whose name starts with |prefix|, or 0.
  unsigned long WindowNamedFrom(const std::string& prefix) {
    for (unsigned long id : VisibleWindows()) {
      std::string out;
      Shell("xdotool getwindowname " + std::to_string(id), &out);
      if (out.rfind(prefix, 0) == 0)
        return id;
    }
    return 0;
  }

  // Opens the interaction window from the first row's menu; its id, or 0.
  unsigned long OpenInteractionWindow(const Geometry& main) {
    Xdo("mousemove --sync " + std::to_string(main.x + kFirstRowX) + " " + std::to_string(main.y + kFirstRowY) +
        " click 3");
    Pause(500);
    std::string keys;
    for (int i = 0; i < kInteractMenuItem; ++i)
      keys += " Down";
    Xdo("key --delay 80" + keys + " Return");
    unsigned long interaction = 0;
    if (!WaitFor([&] { return (interaction = WindowNamedFrom("与'")) != 0; }, seconds(10)))
      return 0;
    Pause(1000);
    return interaction;
  }

  std::string ColourPage(const std::string& colour) const {
    return "http://127.0.0.1:" + std::to_string(site_.port()) + "/page/test/colour?colour=" + colour +
           "&clicked=ffff00";
  }
  int ColourPageLoads() {
    const orvelle_test::SiteProcess::Response reply = site_.Admin("GET", "/admin/page-requests");
    int loads = 0;
    for (const nlohmann::json& request : reply.data()["requests"])
      loads += request.value("path", "") == "/page/test/colour";
    return loads;
  }
  bool WaitColourPageLoads(int loads) {
    return WaitFor([&] { return ColourPageLoads() == loads; }, seconds(20));
  }

  // Replaces the text of the edit at |x|, |y| and leaves it for the edit
  // below it.
  void TypeIntoEdit(const Geometry& window, int x, int y, const std::string& text, int next_y) {
    Click(window.x + x, window.y + y);
    Xdo("key --clearmodifiers ctrl+a");
    Xdo("type --delay 20 '" + text + "'");
    Click(window.x + x, window.y + next_y);
  }

  Geometry StartToMainWindow() {
    program_ = StartProgram();
    EXPECT_TRUE(WaitLogged(*program_, "Main message loop running", seconds(60))) << home_.ReadLog();
    std::vector<unsigned long> windows;
    EXPECT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 1; }, seconds(20)));
    const Geometry main = windows.empty() ? Geometry() : GeometryOf(windows.front());
    EXPECT_GT(main.width, 800);
    Pause(1000);
    return main;
  }

  nlohmann::json ExitAndReadCollection() {
    program_->Signal(SIGTERM);
    EXPECT_EQ(program_->Wait(seconds(30)), 0) << home_.ReadLog();
    std::ifstream file(profile_dir() / "untitled.json");
    return nlohmann::json::parse(file, nullptr, false);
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

  const Geometry main = StartToMainWindow();
  ASSERT_FALSE(HasFailure());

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

  const nlohmann::json collection = ExitAndReadCollection();
  ASSERT_TRUE(collection.is_object());
  const nlohmann::json saved_monitor = SavedSource(collection, "monitor_capture");
  EXPECT_EQ(saved_monitor.value("name", ""), "Desk") << collection.dump(1);
  EXPECT_EQ(saved_monitor["settings"].value("monitor", -1), 0) << collection.dump(1);
  EXPECT_FALSE(saved_monitor["settings"].value("compatibility", true)) << collection.dump(1);
  const nlohmann::json saved_window = SavedSource(collection, "window_capture");
  EXPECT_EQ(saved_window["settings"].value("window", ""), board.Spec()) << collection.dump(1);
}

// The game capture's window marks a running game by the small grey text
// under its button, in the labels' colour.
TEST_F(CaptureSourcesTest, AGameCaptureIsSetUpByTheButtonOfTheRunningGame) {
  TestXClient game({"炉石传说", "UnityWndClass", "00ff00", "", "150x150+0+640", "Hearthstone.exe"});
  ASSERT_TRUE(game.Start());
  const Geometry main = StartToMainWindow();
  ASSERT_FALSE(HasFailure());

  Click(main.x + kGameButtonX, main.y + kFirstMaterialRowY);
  const unsigned long window = WaitWindowNamed("游戏");
  ASSERT_NE(window, 0u);
  const Geometry box = GeometryOf(window);
  Screenshot("game_capture_window");
  constexpr uint32_t kMarkColour = 0xA1B2BF;
  const auto mark_pixels = [&](int x) { return PixelsIn(Geometry{box.x + x, box.y + kGameMarkY, 90, 18}, kMarkColour); };
  EXPECT_GT(mark_pixels(kSixthGameMarkX), 5) << "the running game is not marked";
  EXPECT_EQ(mark_pixels(kFifthGameMarkX), 0) << "a game that does not run is marked";

  Click(box.x + kSixthGameX, box.y + kGameImageY);
  Screenshot("game_capture_chosen");
  Click(box.x + kGameOkX, box.y + kGameOkY);
  WaitClosed(window);
  EXPECT_TRUE(WaitFor([&] { return GreenPixelsIn(main) > 1500; }, seconds(10))) << "no game in the preview";
  Screenshot("game_capture_added");
  EXPECT_TRUE(WaitEventReported(65, "game:game_hs"));

  const nlohmann::json collection = ExitAndReadCollection();
  ASSERT_TRUE(collection.is_object());
  const nlohmann::json saved = SavedSource(collection, "game_capture");
  EXPECT_EQ(saved["settings"].value("window", ""), game.Spec()) << collection.dump(1);
  EXPECT_TRUE(saved["settings"].value("adapted_game", false)) << collection.dump(1);
}

// The platform's record of an installed Dota 2 is all the machine has; the
// platform's address goes to its scheme's handler, here a stand-in that
// writes down what it was given, and the capture waits for the game's window.
TEST_F(CaptureSourcesTest, AnInstalledGameStartsFromItsButtonThroughThePlatformsRecords) {
  const fs::path apps = home_.root() / "data" / "Steam" / "steamapps";
  fs::create_directories(apps);
  std::ofstream(apps / "appmanifest_570.acf")
      << "\"AppState\"\n{\n\t\"appid\"\t\t\"570\"\n\t\"installdir\"\t\t\"dota 2 beta\"\n}\n";
  const fs::path opened = orvelle_test::InstallRecordingHandler(home_.root(), "x-scheme-handler/steam");
  const Geometry main = StartToMainWindow();
  ASSERT_FALSE(HasFailure());

  Click(main.x + kGameButtonX, main.y + kFirstMaterialRowY);
  const unsigned long window = WaitWindowNamed("游戏");
  ASSERT_NE(window, 0u);
  const Geometry box = GeometryOf(window);
  Click(box.x + kThirdGameX, box.y + kGameImageY);
  Click(box.x + kGameOkX, box.y + box.height - kGameOkAboveBottom);
  WaitClosed(window);
  Screenshot("game_capture_launched");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(opened) && fs::file_size(opened) > 0; }, seconds(20)))
      << home_.ReadLog();
  std::string url;
  std::getline(std::ifstream(opened), url);
  EXPECT_EQ(url, "steam://rungameid/570");
  EXPECT_TRUE(WaitEventReported(65, "game:game_dota2"));

  const nlohmann::json collection = ExitAndReadCollection();
  ASSERT_TRUE(collection.is_object());
  const nlohmann::json saved = SavedSource(collection, "game_capture");
  EXPECT_EQ(saved["settings"].value("window", ""), "Dota 2:SDL_app:dota2.exe") << collection.dump(1);
  EXPECT_TRUE(saved["settings"].value("adapted_game", false)) << collection.dump(1);
}

TEST_F(CaptureSourcesTest, WebPageIsSetUpThroughItsWindowAndAnswersClicksFromTheInteractionWindow) {
  const Geometry main = StartToMainWindow();
  ASSERT_FALSE(HasFailure());
  constexpr uint32_t kBlue = 0x0000FF, kCyan = 0x00FFFF, kYellow = 0xFFFF00;

  // Added: the new item stays hidden while its window is open, but the
  // address reaches the page once its edit is left; OK shows it.
  Click(main.x + kBrowserButtonX, main.y + kThirdMaterialRowY);
  unsigned long editor = WaitWindowNamed("浏览器源");
  ASSERT_NE(editor, 0u);
  Geometry editor_box = GeometryOf(editor);
  TypeIntoEdit(editor_box, kUrlEditX, kUrlEditY, ColourPage("0000ff"), kWidthEditY);
  EXPECT_TRUE(WaitColourPageLoads(1)) << "the address did not load when its edit was left";
  Screenshot("web_page_added");
  Xdo("key --clearmodifiers Return");
  WaitClosed(editor);
  // The whole 800 x 600 page, at the top left of the preview.
  constexpr int kWholePage = 100000;
  EXPECT_TRUE(WaitFor([&] { return PixelsIn(main, kBlue) > kWholePage; }, seconds(20))) << "the page is not shown";

  // Opened again from its row: a new address and height apply when their
  // edits are left, and Cancel brings the first page (loaded once more)
  // back at its old size.
  EXPECT_EQ(Shell("xdotool mousemove --sync " + std::to_string(main.x + kFirstRowX) + " " +
                  std::to_string(main.y + kFirstRowY) + " click --repeat 2 --delay 80 1"),
            0);
  editor = WaitWindowNamed("浏览器源");
  ASSERT_NE(editor, 0u);
  editor_box = GeometryOf(editor);
  TypeIntoEdit(editor_box, kUrlEditX, kUrlEditY, ColourPage("00ffff"), kWidthEditY);
  EXPECT_TRUE(WaitColourPageLoads(2)) << "the new address did not load when its edit was left";
  TypeIntoEdit(editor_box, kUrlEditX, kHeightEditY, "300", kWidthEditY);
  Screenshot("web_page_edited");
  Click(editor_box.x + kCancelX, editor_box.y + kCancelY);
  WaitClosed(editor);
  EXPECT_TRUE(WaitFor([&] { return PixelsIn(main, kBlue) > kWholePage && PixelsIn(main, kCyan) == 0; }, seconds(20)))
      << "Cancel did not bring the first page back at its size";
  EXPECT_EQ(ColourPageLoads(), 3);

  // The row's menu: interact. A click in the window recolours the page,
  // in the window and in the preview.
  const unsigned long interaction = OpenInteractionWindow(main);
  ASSERT_NE(interaction, 0u) << "no interaction window";
  const Geometry interaction_box = GeometryOf(interaction);
  EXPECT_TRUE(WaitFor([&] { return PixelsIn(interaction_box, kBlue) > 5000; }, seconds(20)))
      << "the interaction window does not show the page";
  Screenshot("web_page_interaction");
  Click(interaction_box.x + interaction_box.width / 2, interaction_box.y + interaction_box.height / 2);
  EXPECT_TRUE(WaitFor([&] { return PixelsIn(interaction_box, kYellow) > 5000; }, seconds(20)))
      << "the click did not reach the page";
  Screenshot("web_page_clicked");

  // Asked for again while it is open: the main window takes no input, so
  // the row's menu does not open, and the click brings the window, hidden
  // under another program's window meanwhile, to the front.
  constexpr uint32_t kCoverColour = 0xFF00FF;
  const Geometry inner = {interaction_box.x + 100, interaction_box.y + 100, interaction_box.width - 200,
                          interaction_box.height - 200};
  TestXClient cover({"Cover", "CoverApp", "ff00ff", "",
                     std::to_string(inner.width) + "x" + std::to_string(inner.height) + "+" +
                         std::to_string(inner.x) + "+" + std::to_string(inner.y),
                     "cover.bin"});
  ASSERT_TRUE(cover.Start());
  ASSERT_TRUE(WaitFor([&] { return PixelsIn(inner, kCoverColour) > inner.width * inner.height / 2; }, seconds(10)))
      << "the other window does not cover the interaction window";
  const size_t windows = VisibleWindows().size();
  Xdo("mousemove --sync " + std::to_string(main.x + kFirstRowX) + " " + std::to_string(main.y + kFirstRowY) +
      " click 3");
  EXPECT_TRUE(WaitFor([&] { return PixelsIn(inner, kYellow) > inner.width * inner.height / 2; }, seconds(10)))
      << "the interaction window did not come to the front";
  Screenshot("web_page_interaction_raised");
  EXPECT_EQ(VisibleWindows().size(), windows) << "the blocked click opened a window";
  ASSERT_TRUE(orvelle_test::GiveKeyboard(interaction)) << "the interaction window never took the keyboard";
  Xdo("key Escape");
  WaitClosed(interaction);
  EXPECT_GT(PixelsIn(main, kYellow), 5000) << "the preview does not show the clicked page";

  // Closed, it opens afresh; the program then ends with it open: the
  // window lets the page go before the engine does.
  const unsigned long reopened = OpenInteractionWindow(main);
  ASSERT_NE(reopened, 0u) << "interact did not open a new window after the first closed";
  EXPECT_TRUE(WaitFor([&] { return PixelsIn(GeometryOf(reopened), kYellow) > 5000; }, seconds(20)))
      << "the new interaction window does not show the page";

  const nlohmann::json collection = ExitAndReadCollection();
  ASSERT_TRUE(collection.is_object());
  const nlohmann::json page = SavedSource(collection, "browser_source");
  EXPECT_EQ(page["settings"].value("url", ""), ColourPage("0000ff")) << collection.dump(1);
  EXPECT_EQ(page["settings"].value("height", 600), 600) << collection.dump(1);
}

}  // namespace
