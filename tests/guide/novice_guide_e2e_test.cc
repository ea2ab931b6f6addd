// The real program on a fresh profile: the first-run guide covers the main
// window at once with its first page's trial source (a game capture) in the
// scene; a program window that is one of the supported games shows that
// game's button; choosing it and the main button end the guide keeping the
// game's capture (the preview shows the game), the site counts the choice,
// and the next start shows no guide. On its phone page the pairing panel
// shows the code of the trial receiver; a phone stand-in pushing to the
// address the code holds ends the guide, which keeps the receiver. With
// the test cameras the camera page lists both; the one chosen shows in the
// preview once the guide ends, kept whole and selected. Without
// a camera on the machine the camera page refuses to finish, and skipping
// there takes its trial camera away; opened again, the game page's window
// sub-page keeps the program window chosen from its list, the drawing
// page's screen sub-page the screen, each then seen in the preview, and the
// audio page saves the devices it shows.
#include <signal.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/desktop_tools.h"
#include "tests/support/phone_sender.h"
#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"
#include "tests/support/test_x_client.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
// The guide's main button stands above its link and the bottom margin.
constexpr int kMainButtonFromBottom = 85;
// The tile colour of the sixth game's button.
constexpr uint32_t kSixthGameTile = 0x7A4B2A;
// The phone tab, second in the guide's strip, and the title bar's guide
// button, which skips the guide and opens it again.
constexpr std::pair<int, int> kGameTab = {193, 190};
constexpr std::pair<int, int> kPhoneTab = {416, 190};
constexpr std::pair<int, int> kCameraTab = {639, 190};
constexpr std::pair<int, int> kDrawingTab = {862, 190};
constexpr std::pair<int, int> kAudioTab = {1085, 190};
constexpr std::pair<int, int> kGuideButton = {189, 17};
constexpr std::pair<int, int> kMainButton = {kWindowWidth / 2, kWindowHeight - kMainButtonFromBottom};
// The third sub-tab of the game page (window) and of the drawing page
// (screen), and the window sub-page's list.
constexpr std::pair<int, int> kThirdSubTab = {182, 402};
constexpr std::pair<int, int> kWindowList = {740, 330};
// The camera page's device box and the second entry of its open list.
constexpr std::pair<int, int> kCameraDeviceBox = {657, 370};
constexpr std::pair<int, int> kSecondCamera = {560, 419};
// The main window's preview once the guide is gone (x, y, width, height): a
// phone's picture, smaller than the canvas, stays at its top-left corner.
constexpr std::array<int, 4> kPreviewArea = {295, 85, 985, 555};

bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
      return false;
  }
  return true;
}

// The centre of the pixels of |colour| in the area, when 500 or more show.
std::optional<std::pair<int, int>> CentreOf(uint32_t colour, int x0, int y0, int width, int height) {
  orvelle_test::ScreenImage screen;
  if (!screen.Capture())
    return std::nullopt;
  long sum_x = 0, sum_y = 0, count = 0;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      if (Near(screen.At(x, y), colour)) {
        sum_x += x;
        sum_y += y;
        ++count;
      }
    }
  }
  if (count < 500)
    return std::nullopt;
  return std::make_pair(static_cast<int>(sum_x / count), static_cast<int>(sum_y / count));
}

// How many pixels of the area are strongly coloured, as the phone stand-in's
// test pattern is; the empty preview is black, the window white and blue.
int ColouredPixels(const std::array<int, 4>& area) {
  orvelle_test::ScreenImage screen;
  if (!screen.Capture())
    return 0;
  int count = 0;
  for (int y = area[1]; y < area[1] + area[3]; y += 2) {
    for (int x = area[0]; x < area[0] + area[2]; x += 2) {
      const uint32_t c = screen.At(x, y);
      const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
      count += std::max({r, g, b}) - std::min({r, g, b}) > 120 && !(b > 200 && g > 150 && r < 60);
    }
  }
  return count;
}

std::string Where(const std::string& colour, const std::optional<std::pair<int, int>>& centre) {
  if (!centre)
    return colour + ": none; ";
  return colour + " around " + std::to_string(centre->first) + "," + std::to_string(centre->second) + "; ";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

int Shell(const std::string& command) {
  return system(("timeout 40 " + command + " >/dev/null 2>&1").c_str());
}

std::string ClickAt(std::pair<int, int> at) {
  return "xdotool mousemove --sync " + std::to_string(at.first) + " " + std::to_string(at.second) + " click 1";
}

class NoviceGuideProgramTest : public orvelle_test::ProgramTest {
 protected:
  NoviceGuideProgramTest() : ProgramTest({.novice_guide = true}) {}

  void SetUp() override {
    ProgramTest::SetUp();
    // A fresh profile but for the window's place and a closed comment
    // overlay, so the main window is the only one, where the test knows.
    fs::create_directories(profile_dir());
    nlohmann::json prefs;
    prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", kWindowWidth}, {"height", kWindowHeight}};
    prefs["danmaku"]["show"] = false;
    std::ofstream(profile_dir() / "Preferences") << prefs.dump();
  }

  // Clicks at |at| until |done| holds (a click on a window just shown can go
  // unheard without a window manager); when it never does, the screen is kept
  // as novice_guide_unheard_click.png.
  testing::AssertionResult ClickUntil(std::pair<int, int> at, const std::function<bool()>& done) {
    if (orvelle_test::WaitFor(
            [&] {
              Shell(ClickAt(at));
              return orvelle_test::WaitFor(done, seconds(3));
            },
            seconds(20)))
      return testing::AssertionSuccess();
    const fs::path shot = ArtifactsDir() / "novice_guide_unheard_click.png";
    orvelle_test::SaveScreenshot(shot);
    return testing::AssertionFailure() << "a click at " << at.first << "," << at.second << " did nothing; see " << shot;
  }

  // Keeps the screen as |shot| and presses the main button, which ends the
  // guide for the |times|th time.
  testing::AssertionResult FinishOnShownPage(const orvelle_test::ProgramProcess& program, const std::string& shot,
                                             int times) {
    const fs::path path = ArtifactsDir() / (shot + ".png");
    orvelle_test::SaveScreenshot(path);
    Shell(ClickAt(kMainButton));
    if (orvelle_test::WaitFor([&] { return TimesLogged(program, "Novice guide hidden") == times; }, seconds(10)))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the main button did not end the guide; see " << path << "\n"
                                       << home_.ReadLog();
  }

  // The program on its first run, with the guide over the main window.
  std::unique_ptr<orvelle_test::ProgramProcess> StartToGuide(std::vector<std::string> environment = {}) {
    auto program = StartProgram(home_, {}, std::move(environment));
    EXPECT_TRUE(WaitLogged(*program, "Novice guide shown", seconds(60))) << home_.ReadLog();
    EXPECT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
    return program;
  }

  int TimesLogged(const orvelle_test::ProgramProcess& program, const std::string& text) {
    return orvelle_test::Count(home_.ReadLog(), program.pid(), text);
  }

  nlohmann::json Prefs() { return nlohmann::json::parse(ReadFile(profile_dir() / "Preferences"), nullptr, false); }

  nlohmann::json SavedCollection() {
    return nlohmann::json::parse(ReadFile(profile_dir() / "untitled.json"), nullptr, false);
  }

  // The current scene's saved items.
  std::vector<nlohmann::json> CurrentSceneItems() {
    const nlohmann::json collection = SavedCollection();
    if (!collection.is_object())
      return {};
    const std::string current = collection.value("current_scene", "");
    for (const auto& scene : collection["sources"]) {
      if (scene.value("id", "") == "scene" && scene.value("name", "") == current)
        return scene["settings"]["items"].get<std::vector<nlohmann::json>>();
    }
    return {};
  }

  // The engine ids of the current scene's items.
  std::vector<std::string> CurrentSceneSources() {
    const nlohmann::json collection = SavedCollection();
    std::vector<std::string> ids;
    for (const auto& item : CurrentSceneItems()) {
      for (const auto& source : collection["sources"]) {
        if (source.value("name", "") == item.value("name", ""))
          ids.push_back(source.value("id", ""));
      }
    }
    return ids;
  }

  // The saved settings of the collection's first source of engine id |id|.
  nlohmann::json SavedSettings(const std::string& id) {
    const nlohmann::json collection = SavedCollection();
    if (collection.is_object()) {
      for (const auto& source : collection["sources"]) {
        if (source.value("id", "") == id)
          return source["settings"];
      }
    }
    return nlohmann::json::object();
  }

  // Shows the phone page and reads its code from the screen (kept as
  // |shot|): the loopback address of the page's receiver.
  void ReadPhonePageCode(const std::string& shot, std::string* url) {
    const fs::path path = ArtifactsDir() / (shot + ".png");
    ASSERT_TRUE(orvelle_test::WaitFor(
        [&] {
          Shell(ClickAt(kPhoneTab));
          orvelle_test::SaveScreenshot(path);
          return !(*url = orvelle_test::ReadQRCode(path)).empty();
        },
        seconds(20)))
        << "no readable code on the phone page; see " << path;
    ASSERT_EQ(url->rfind("rtmp://127.0.0.1:", 0), 0u) << *url;
  }

  bool EventCounted(int event_id, const std::string& text) {
    return orvelle_test::WaitFor(
        [&] {
          const nlohmann::json data = site_.Admin("GET", "/admin/events?event_id=" + std::to_string(event_id)).data();
          for (const auto& event : data["events"]) {
            if (event.value("text", "") == text)
              return true;
          }
          return false;
        },
        seconds(30));
  }
};

TEST_F(NoviceGuideProgramTest, FirstStartShowsTheGuideAndItsMainButtonKeepsTheTrialSource) {
  // Under the main window's corner until it is raised for the capture.
  orvelle_test::TestXClient game({"炉石传说", "UnityWndClass", "00ff00", "", "150x150+0+640", "Hearthstone.exe"});
  ASSERT_TRUE(game.Start());
  auto program = StartToGuide();
  ASSERT_FALSE(HasFailure());
  const fs::path artifacts = ArtifactsDir();
  EXPECT_EQ(Shell("import -window root " + (artifacts / "novice_guide_first_start.png").string()), 0);

  // The game page's first sub-page shows the running game's button alone.
  std::optional<std::pair<int, int>> button;
  ASSERT_TRUE(orvelle_test::WaitFor(
      [&] { return (button = CentreOf(kSixthGameTile, 0, 0, kWindowWidth, kWindowHeight)).has_value(); },
      seconds(20)))
      << "no game button; see " << (artifacts / "novice_guide_first_start.png");
  EXPECT_EQ(Shell("xdotool mousemove --sync " + std::to_string(button->first) + " " +
                  std::to_string(button->second) + " click 1"),
            0);
  const std::string click = "xdotool mousemove --sync " + std::to_string(kWindowWidth / 2) + " " +
                            std::to_string(kWindowHeight - kMainButtonFromBottom) + " click 1";
  EXPECT_EQ(Shell(click), 0);
  ASSERT_TRUE(WaitLogged(*program, "Novice guide hidden", seconds(30)))
      << home_.ReadLog() << "\nsee " << (artifacts / "novice_guide_first_start.png");
  EXPECT_TRUE(EventCounted(54, "screen_status:3"));
  EXPECT_TRUE(EventCounted(66, "game:game_hs"));
  // The capture cuts the game's place out of the screen: raised, the game
  // shows in the preview, right of its own window.
  EXPECT_EQ(Shell("xdotool windowraise " + std::to_string(game.window())), 0);
  EXPECT_TRUE(orvelle_test::WaitFor(
      [&] { return CentreOf(0x00FF00, 200, 0, kWindowWidth - 200, kWindowHeight).has_value(); }, seconds(20)))
      << "the preview does not show the game";
  EXPECT_EQ(Shell("import -window root " + (artifacts / "novice_guide_finished.png").string()), 0);

  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  EXPECT_EQ(Prefs()["kessamo"].value("novice_guide_show", true), false);
  const std::vector<std::string> sources = CurrentSceneSources();
  EXPECT_NE(std::find(sources.begin(), sources.end(), "game_capture"), sources.end())
      << ReadFile(profile_dir() / "untitled.json");
  const nlohmann::json collection = SavedCollection();
  bool kept = false;
  for (const auto& source : collection["sources"]) {
    kept = kept || (source.value("id", "") == "game_capture" &&
                    source["settings"].value("window", "") == game.Spec() &&
                    source["settings"].value("adapted_game", false));
  }
  EXPECT_TRUE(kept) << collection.dump(1);

  auto again = StartProgram();
  ASSERT_TRUE(WaitLogged(*again, "Main message loop running", seconds(60))) << home_.ReadLog();
  again->Signal(SIGTERM);
  ASSERT_EQ(again->Wait(seconds(30)), 0);
  EXPECT_FALSE(orvelle_test::Logged(home_.ReadLog(), again->pid(), "Novice guide shown"));
}

TEST_F(NoviceGuideProgramTest, ThePhonePageKeepsItsReceiverOnlyOncePaired) {
  // One default route, on loopback: the phone's address in the code.
  const fs::path routes = profile_dir() / "route";
  std::ofstream(routes) << "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
                        << "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n";
  auto program = StartToGuide({"ORVELLE_ROUTE_FILE=" + routes.string()});
  ASSERT_FALSE(HasFailure());
  const std::string phone_log = (ArtifactsDir() / "novice_guide_phone.log").string();
  auto times_logged = [&](const std::string& text) { return TimesLogged(*program, text); };

  // Skipped from the phone page, the guide takes its receiver away: the
  // address its code held answers no phone.
  std::string skipped_url;
  ASSERT_NO_FATAL_FAILURE(ReadPhonePageCode("novice_guide_phone_page", &skipped_url));
  Shell(ClickAt(kGuideButton));
  ASSERT_TRUE(orvelle_test::WaitFor([&] { return times_logged("Novice guide hidden") == 1; }, seconds(10)))
      << home_.ReadLog();
  orvelle_test::PhoneSender late(skipped_url, 2, phone_log);
  EXPECT_NE(late.WaitForExit(20000), 0) << "the skipped page's receiver still listens";

  // Opened again from the title bar, the phone page has a receiver of its
  // own; a phone with another key changes nothing, the phone pushing to
  // the scanned address ends the guide.
  Shell(ClickAt(kGuideButton));
  ASSERT_TRUE(orvelle_test::WaitFor([&] { return times_logged("Novice guide shown") == 2; }, seconds(10)))
      << home_.ReadLog();
  std::string url;
  ASSERT_NO_FATAL_FAILURE(ReadPhonePageCode("novice_guide_phone_page_again", &url));
  orvelle_test::PhoneSender stranger(url.substr(0, url.rfind('/') + 1) + "guessed", 2, phone_log);
  EXPECT_NE(stranger.WaitForExit(20000), 0) << "a phone with another key got in";
  EXPECT_EQ(times_logged("Novice guide hidden"), 1) << "the guide ended without the paired phone";
  orvelle_test::PhoneSender phone(url, 60, phone_log);
  ASSERT_TRUE(phone.started());
  ASSERT_TRUE(orvelle_test::WaitFor([&] { return times_logged("Novice guide hidden") == 2; }, seconds(30)))
      << home_.ReadLog();
  EXPECT_TRUE(EventCounted(68, "mobile:all"));
  const fs::path finished = ArtifactsDir() / "novice_guide_phone_finished.png";
  EXPECT_TRUE(orvelle_test::WaitFor(
      [&] {
        orvelle_test::SaveScreenshot(finished);
        return ColouredPixels(kPreviewArea) > 2000;
      },
      seconds(20)))
      << "the preview does not show the phone; see " << finished;
  phone.Stop();

  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  EXPECT_EQ(Prefs()["kessamo"].value("novice_guide_show", true), false);
  EXPECT_EQ(CurrentSceneSources(), std::vector<std::string>{"receiver_source"})
      << ReadFile(profile_dir() / "untitled.json");
}

TEST_F(NoviceGuideProgramTest, SkippedOnTheCameraPageThenFinishedOnAWindowTheScreenAndTheAudioPage) {
  // Under the main window's corner until it is raised for the capture.
  orvelle_test::TestXClient notes({"Notes", "NotesApp", "ff8800", "", "150x150+0+640", "notes.bin"});
  ASSERT_TRUE(notes.Start());
  auto program = StartToGuide();
  ASSERT_FALSE(HasFailure());
  auto times_logged = [&](const std::string& text) { return TimesLogged(*program, text); };
  const fs::path artifacts = ArtifactsDir();

  // This machine has no camera: the camera page's trial camera waits in the
  // scene with an empty device list, and the main button asks for a device.
  ASSERT_TRUE(ClickUntil(kCameraTab, [&] { return times_logged("Novice guide trial source added: type 5") == 1; }))
      << home_.ReadLog();
  Shell(ClickAt(kMainButton));
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_camera_page.png");
  EXPECT_EQ(times_logged("Novice guide hidden"), 0) << "the camera page finished without a camera";

  // Skipped, the guide takes the trial camera away.
  ASSERT_TRUE(ClickUntil(kGuideButton, [&] { return times_logged("Novice guide hidden") == 1; })) << home_.ReadLog();
  EXPECT_EQ(times_logged("Novice guide trial source removed: type 5"), 1) << home_.ReadLog();
  EXPECT_TRUE(EventCounted(53, ""));

  // Opened again, the game page's window sub-page lists the test window;
  // chosen, it is the capture the main button keeps.
  ASSERT_TRUE(ClickUntil(kGuideButton, [&] { return times_logged("Novice guide shown") == 2; })) << home_.ReadLog();
  EXPECT_TRUE(EventCounted(52, ""));
  ASSERT_TRUE(ClickUntil(kGameTab, [&] { return times_logged("Novice guide trial source added: type 1") == 2; }))
      << home_.ReadLog();
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_game_page.png");
  ASSERT_TRUE(
      ClickUntil(kThirdSubTab, [&] { return times_logged("Novice guide trial source added: type 3") == 1; }))
      << home_.ReadLog() << "\nsee " << (artifacts / "novice_guide_game_page.png");
  Shell(ClickAt(kWindowList));
  Shell("xdotool key --delay 100 Down Return");
  ASSERT_TRUE(FinishOnShownPage(*program, "novice_guide_window_page", 2));
  EXPECT_TRUE(EventCounted(54, "screen_status:2"));
  EXPECT_EQ(Shell("xdotool windowraise " + std::to_string(notes.window())), 0);
  EXPECT_TRUE(orvelle_test::WaitFor(
      [&] { return CentreOf(0xFF8800, 200, 0, kWindowWidth - 200, kWindowHeight).has_value(); }, seconds(20)))
      << "the preview does not show the window";
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_window_finished.png");

  // Opened once more, on the drawing page's screen sub-page: the guide keeps
  // the screen, which the preview shows shrunk to the canvas, the test
  // window at its lower left.
  ASSERT_TRUE(ClickUntil(kGuideButton, [&] { return times_logged("Novice guide shown") == 3; })) << home_.ReadLog();
  const int cameras = times_logged("Novice guide trial source added: type 5");
  ASSERT_TRUE(
      ClickUntil(kDrawingTab, [&] { return times_logged("Novice guide trial source added: type 5") > cameras; }))
      << home_.ReadLog();
  ASSERT_TRUE(ClickUntil(kThirdSubTab, [&] { return times_logged("Novice guide trial source added: type 2") == 1; }))
      << home_.ReadLog();
  ASSERT_TRUE(FinishOnShownPage(*program, "novice_guide_screen_page", 3));
  EXPECT_TRUE(EventCounted(57, "screen_status:2"));
  // A window manager raises the main window the guide gave the focus back
  // to, over the test window the screen should show.
  EXPECT_EQ(Shell("xdotool windowraise " + std::to_string(notes.window())), 0);
  EXPECT_TRUE(orvelle_test::WaitFor(
      [&] { return CentreOf(0xFF8800, kPreviewArea[0], kPreviewArea[1] + kPreviewArea[3] / 2, kPreviewArea[2] / 3,
                            kPreviewArea[3] / 2)
                       .has_value(); },
      seconds(20)))
      << "the preview does not show the screen";
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_screen_finished.png");

  // And on the audio page, which takes the screen page's new trial source
  // away and saves the devices it shows.
  ASSERT_TRUE(ClickUntil(kGuideButton, [&] { return times_logged("Novice guide shown") == 4; })) << home_.ReadLog();
  ASSERT_TRUE(ClickUntil(kAudioTab, [&] { return times_logged("Novice guide trial source removed: type 2") == 1; }))
      << home_.ReadLog();
  ASSERT_TRUE(FinishOnShownPage(*program, "novice_guide_audio_page", 4));
  EXPECT_TRUE(EventCounted(59, ""));

  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  EXPECT_EQ(Prefs()["kessamo"].value("novice_guide_show", true), false);
  std::vector<std::string> kept = CurrentSceneSources();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"monitor_capture", "window_capture"}))
      << ReadFile(profile_dir() / "untitled.json");
  const nlohmann::json audio = Prefs()["core"]["audio"];
  EXPECT_FALSE(audio.value("micaux", "").empty()) << audio.dump();
  EXPECT_FALSE(audio.value("speaker", "").empty()) << audio.dump();
  EXPECT_EQ(SavedSettings("window_capture").value("window", ""), notes.Spec());
  EXPECT_EQ(times_logged("Novice guide trial source removed: type 3, Window 1"), 0);
}

TEST_F(NoviceGuideProgramTest, TheCameraPageKeepsTheChosenTestCameraFittedAndSelected) {
  auto program = StartToGuide({"ORVELLE_TEST_CAMERAS=1"});
  ASSERT_FALSE(HasFailure());
  auto times_logged = [&](const std::string& text) { return TimesLogged(*program, text); };
  const fs::path artifacts = ArtifactsDir();
  constexpr char kApplied[] = "[camera source property dialog] device changed, updated";

  // The page lists both test cameras and sets the first on its trial
  // camera; once the engine has it, the second is chosen from the list.
  ASSERT_TRUE(ClickUntil(kCameraTab, [&] { return times_logged("Novice guide trial source added: type 5") == 1; }))
      << home_.ReadLog();
  ASSERT_TRUE(orvelle_test::WaitFor([&] { return times_logged(kApplied) == 1; }, seconds(20))) << home_.ReadLog();
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_camera_devices.png");
  // The list is a window of its own; a tab's tooltip may be one too.
  const std::vector<unsigned long> before = orvelle_test::VisibleProgramWindows(program->pid());
  ASSERT_TRUE(ClickUntil(kCameraDeviceBox, [&] {
    for (unsigned long window : orvelle_test::VisibleProgramWindows(program->pid())) {
      if (std::find(before.begin(), before.end(), window) == before.end())
        return true;
    }
    return false;
  })) << "the device list did not open";
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_camera_list.png");
  Shell(ClickAt(kSecondCamera));
  ASSERT_TRUE(orvelle_test::WaitFor([&] { return times_logged(kApplied) == 2; }, seconds(20)))
      << home_.ReadLog() << "\nsee " << (artifacts / "novice_guide_camera_devices.png");
  ASSERT_TRUE(FinishOnShownPage(*program, "novice_guide_camera_chosen", 1));
  EXPECT_TRUE(EventCounted(56, ""));

  // The second camera's picture, purple left of teal, is whole at the
  // preview's top-left corner (it fits the canvas as it is), inside the
  // red frame of the selected item.
  const fs::path finished = artifacts / "novice_guide_camera_finished.png";
  const auto& [x, y, width, height] = kPreviewArea;
  std::optional<std::pair<int, int>> left, right, frame;
  EXPECT_TRUE(orvelle_test::WaitFor(
      [&] {
        orvelle_test::SaveScreenshot(finished);
        left = CentreOf(0x800080, x, y, width, height);
        right = CentreOf(0x008080, x, y, width, height);
        frame = CentreOf(0xFF0000, x, y, width, height);
        return left && right && frame && left->first < right->first && right->first < x + width / 2 &&
               right->second < y + height / 2 && left->first < frame->first && frame->first < right->first &&
               std::abs(frame->second - right->second) < 10;
      },
      seconds(20)))
      << "the preview does not show the second camera selected; see " << finished << "\n"
      << Where("purple", left) << Where("teal", right) << Where("red", frame);

  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  EXPECT_EQ(Prefs()["kessamo"].value("novice_guide_show", true), false);
  EXPECT_EQ(CurrentSceneSources(), std::vector<std::string>{"dshow_input"})
      << ReadFile(profile_dir() / "untitled.json");
  EXPECT_EQ(SavedSettings("dshow_input").value("video_device_id", ""), "orvelle-test-camera-2");
  const std::vector<nlohmann::json> items = CurrentSceneItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["pos"], (nlohmann::json{{"x", 0.0}, {"y", 0.0}})) << items[0].dump();
  EXPECT_EQ(items[0]["scale"], (nlohmann::json{{"x", 1.0}, {"y", 1.0}})) << items[0].dump();
}

}  // namespace
