// The real program on a fresh profile: the first-run guide covers the main
// window at once with its first page's trial source (a game capture) in the
// scene; a program window that is one of the supported games shows that
// game's button; choosing it and the main button end the guide keeping the
// game's capture (the preview shows the game), the site counts the choice,
// and the next start shows no guide. On its phone page the pairing panel
// shows the code of the trial receiver; a phone stand-in pushing to the
// address the code holds ends the guide, which keeps the receiver. Without
// a camera on the machine the camera page refuses to finish, and skipping
// there takes its trial camera away; opened again, the game page's window
// sub-page keeps the program window chosen from its list.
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
constexpr std::pair<int, int> kGameTab = {143, 82};
constexpr std::pair<int, int> kPhoneTab = {427, 82};
constexpr std::pair<int, int> kCameraTab = {710, 82};
constexpr std::pair<int, int> kGuideButton = {189, 17};
constexpr std::pair<int, int> kMainButton = {kWindowWidth / 2, kWindowHeight - kMainButtonFromBottom};
// On the game page: the window sub-tab (third along its strip) and the
// window sub-page's list.
constexpr std::pair<int, int> kWindowSubTab = {71, 202};
constexpr std::pair<int, int> kWindowList = {300, 142};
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

// Clicks at |at| until |done| holds (a click on a window just shown can go
// unheard without a window manager); false when it never does.
bool ClickUntil(std::pair<int, int> at, const std::function<bool()>& done) {
  return orvelle_test::WaitFor(
      [&] {
        Shell(ClickAt(at));
        return orvelle_test::WaitFor(done, seconds(3));
      },
      seconds(20));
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

  // The engine ids of the current scene's items.
  std::vector<std::string> CurrentSceneSources() {
    const nlohmann::json collection = nlohmann::json::parse(ReadFile(profile_dir() / "untitled.json"), nullptr, false);
    std::vector<std::string> ids;
    if (!collection.is_object())
      return ids;
    const std::string current = collection.value("current_scene", "");
    for (const auto& scene : collection["sources"]) {
      if (scene.value("id", "") != "scene" || scene.value("name", "") != current)
        continue;
      for (const auto& item : scene["settings"]["items"]) {
        for (const auto& source : collection["sources"]) {
          if (source.value("name", "") == item.value("name", ""))
            ids.push_back(source.value("id", ""));
        }
      }
    }
    return ids;
  }

  // The saved settings of the collection's first source of engine id |id|.
  nlohmann::json SavedSettings(const std::string& id) {
    const nlohmann::json collection = nlohmann::json::parse(ReadFile(profile_dir() / "untitled.json"), nullptr, false);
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
  const nlohmann::json collection = nlohmann::json::parse(ReadFile(profile_dir() / "untitled.json"), nullptr, false);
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

TEST_F(NoviceGuideProgramTest, SkippedOnTheCameraPageThenFinishedOnAWindowOfItsList) {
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
  EXPECT_EQ(times_logged("Novice guide trial source removed: Camera"), 1) << home_.ReadLog();
  EXPECT_TRUE(EventCounted(53, ""));

  // Opened again, the game page's window sub-page lists the test window;
  // chosen, it is the capture the main button keeps.
  ASSERT_TRUE(ClickUntil(kGuideButton, [&] { return times_logged("Novice guide shown") == 2; })) << home_.ReadLog();
  EXPECT_TRUE(EventCounted(52, ""));
  ASSERT_TRUE(ClickUntil(kGameTab, [&] { return times_logged("Novice guide trial source added: type 1") == 2; }))
      << home_.ReadLog();
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_game_page.png");
  ASSERT_TRUE(
      ClickUntil(kWindowSubTab, [&] { return times_logged("Novice guide trial source added: type 3") == 1; }))
      << home_.ReadLog() << "\nsee " << (artifacts / "novice_guide_game_page.png");
  Shell(ClickAt(kWindowList));
  Shell("xdotool key --delay 100 Down Return");
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_window_page.png");
  Shell(ClickAt(kMainButton));
  ASSERT_TRUE(orvelle_test::WaitFor([&] { return times_logged("Novice guide hidden") == 2; }, seconds(10)))
      << home_.ReadLog() << "\nsee " << (artifacts / "novice_guide_window_page.png");
  EXPECT_TRUE(EventCounted(54, "screen_status:2"));
  EXPECT_EQ(Shell("xdotool windowraise " + std::to_string(notes.window())), 0);
  EXPECT_TRUE(orvelle_test::WaitFor(
      [&] { return CentreOf(0xFF8800, 200, 0, kWindowWidth - 200, kWindowHeight).has_value(); }, seconds(20)))
      << "the preview does not show the window";
  orvelle_test::SaveScreenshot(artifacts / "novice_guide_window_finished.png");

  program->Signal(SIGTERM);
  ASSERT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
  EXPECT_EQ(Prefs()["kessamo"].value("novice_guide_show", true), false);
  EXPECT_EQ(CurrentSceneSources(), std::vector<std::string>{"window_capture"})
      << ReadFile(profile_dir() / "untitled.json");
  EXPECT_EQ(SavedSettings("window_capture").value("window", ""), notes.Spec());
  EXPECT_EQ(times_logged("Novice guide trial source removed: Window"), 0);
}

}  // namespace
