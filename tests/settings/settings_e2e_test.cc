// The settings window in the real program, site and RTMP ingest: the title
// bar opens it; a bit rate chosen while idle is the one the ingest receives;
// a bit rate changed while live restarts the stream after the streamer
// agrees, with the room kept open; another streaming line while live opens
// the room again on that line; every OK reports the summary to the site.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::Geometry;
using orvelle_test::GeometryOf;
using orvelle_test::ProgramProcess;
using orvelle_test::Shell;
using orvelle_test::WaitFor;
using std::chrono::seconds;

// The main window's place: without a window manager it lands exactly there.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
// The title bar's settings button, left of the window buttons.
constexpr int kSettingsButtonX = kWindowWidth - 90 - 15 - 15;
constexpr int kTitleBarY = 17;
// The toolbar's live button.
constexpr int kLiveButtonX = kWindowWidth - 71;
constexpr int kLiveButtonY = kWindowHeight - 62;
// Inside the settings window, from its top-left corner: the tabs down the
// left, the first choice box of a page, and OK.
constexpr int kTabX = 85;
constexpr int kFirstTabY = 50;
constexpr int kTabSpacing = 40;
constexpr int kFirstBoxX = 435;
constexpr int kFirstBoxY = 95;
constexpr int kOkX = 298;
constexpr int kOkY = 601;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The room publishes to the ingest itself, not to a recommended node.
class SettingsProgramTest : public orvelle_test::ProgramTest {
 protected:
  SettingsProgramTest() : ProgramTest({.ingest = true}) {}

  void SetUp() override {
    ProgramTest::SetUp();
    profile_dir_ = profile_dir();
    artifacts_ = ArtifactsDir();
  }

  void Start() { program_ = StartProgram(); }

  bool WaitLogged(const std::string& text, seconds timeout = seconds(30)) {
    return ProgramTest::WaitLogged(*program_, text, timeout);
  }

  // The program's windows, without the shadows a compositor shows around
  // their frames.
  std::vector<unsigned long> VisibleWindows() { return orvelle_test::VisibleProgramWindows(program_->pid()); }

  void Click(int x, int y) {
    EXPECT_EQ(Shell("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1"), 0);
  }

  void Keys(const std::string& keys) { EXPECT_EQ(Shell("xdotool key --delay 80 " + keys), 0); }

  void Screenshot(const std::string& name) {
    EXPECT_EQ(Shell("import -window root " + (artifacts_ / name).string()), 0);
  }

  nlohmann::json Room() {
    return site_.Admin("GET", "/admin/rooms/" + std::to_string(site_.demo_room_id())).data();
  }

  std::string Query(const std::string& sql) {
    std::string out;
    Shell("sqlite3 " + site_.data_dir() + "/site.db \"" + sql + "\"", &out);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
      out.pop_back();
    return out;
  }

  std::string StreamKey() {
    return Query("SELECT stream_key FROM rooms WHERE room_id=" + std::to_string(site_.demo_room_id()));
  }

  // The video bit rate the ingest's stream announces, in kbit/s.
  int ProbedBitRate() {
    std::string probe;
    Shell("ffprobe -v error -rw_timeout 10000000 -select_streams v:0 -show_entries stream=bit_rate -of csv=p=0 " +
              ingest_->rtmp_url() + StreamKey(),
          &probe);
    const long long bits = std::atoll(probe.c_str());
    // The stream's metadata holds the rate in kbit/s; a reader scales it by
    // 1000 or 1024.
    return static_cast<int>(bits % 1024 == 0 ? bits / 1024 : bits / 1000);
  }

  // Opens the settings from the title bar; the window's place.
  Geometry OpenSettings() {
    Click(kSettingsButtonX, kTitleBarY);
    std::vector<unsigned long> windows;
    EXPECT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 2; }, seconds(10))) << home_.ReadLog();
    settings_window_ = windows.front() == main_window_ ? windows.back() : windows.front();
    return GeometryOf(settings_window_);
  }

  bool WaitClosed(size_t windows = 1) {
    return WaitFor([&] { return VisibleWindows().size() == windows; }, seconds(10));
  }

  // Opens the first choice box of the page and takes its row |row|: the
  // list opens without a row marked, the first Down marks the first row.
  void ChooseInFirstBox(const Geometry& settings, int row) {
    Click(settings.x + kFirstBoxX, settings.y + kFirstBoxY);
    std::string keys;
    for (int i = 0; i <= row; ++i)
      keys += " Down";
    Keys(keys + " Return");
  }

  void SelectTab(const Geometry& settings, int page) {
    Click(settings.x + kTabX, settings.y + kFirstTabY + page * kTabSpacing);
  }

  // OK, then the restart question (a window of its own) answered yes.
  void OkAndConfirmRestart(const Geometry& settings) {
    Click(settings.x + kOkX, settings.y + kOkY);
    std::vector<unsigned long> windows;
    ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 3; }, seconds(10))) << home_.ReadLog();
    Screenshot("settings_restart_question.png");
    unsigned long question = 0;
    for (unsigned long window : windows) {
      if (window != main_window_ && window != settings_window_)
        question = window;
    }
    ASSERT_TRUE(orvelle_test::GiveKeyboard(question)) << "the restart question never took the keyboard";
    EXPECT_EQ(Shell("xdotool key Return"), 0);
  }

  int SettingsReports() { return std::atoi(Query("SELECT COUNT(*) FROM events WHERE event_id=3").c_str()); }

  std::unique_ptr<ProgramProcess> program_;
  fs::path profile_dir_;
  fs::path artifacts_;
  unsigned long main_window_ = 0;
  unsigned long settings_window_ = 0;
};

TEST_F(SettingsProgramTest, ChangesReachTheStreamAndTheRoom) {
  ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWindowWidth, kWindowHeight, 0xFF40C020u));
  Start();
  ASSERT_TRUE(WaitLogged("Main message loop running", seconds(60))) << home_.ReadLog();
  std::vector<unsigned long> windows;
  ASSERT_TRUE(WaitFor([&] { return (windows = VisibleWindows()).size() == 1; }, seconds(10)));
  main_window_ = windows.front();

  // Every page once, then 3000 kbit/s while idle.
  Geometry settings = OpenSettings();
  ASSERT_GT(settings.width, 600) << home_.ReadLog();
  for (int page = 0; page < 6; ++page) {
    SelectTab(settings, page);
    Screenshot("settings_e2e_page_" + std::to_string(page) + ".png");
  }
  SelectTab(settings, 0);
  ChooseInFirstBox(settings, 4);
  Screenshot("settings_e2e_bitrate_3000.png");
  Click(settings.x + kOkX, settings.y + kOkY);
  ASSERT_TRUE(WaitClosed()) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return SettingsReports() == 1; }, seconds(10)));
  EXPECT_NE(Query("SELECT text FROM events WHERE event_id=3").find("bitrate:3000;"), std::string::npos)
      << Query("SELECT text FROM events WHERE event_id=3");

  // The first broadcast of the run opens the live area chooser (the room's
  // information is not fresh); its confirm keeps the room's area.
  const std::vector<unsigned long> before_live = orvelle_test::AllVisibleWindows();
  Click(kLiveButtonX, kLiveButtonY);
  ASSERT_TRUE(orvelle_test::ConfirmLiveAreaChooser(before_live)) << home_.ReadLog();
  ASSERT_TRUE(WaitFor([&] { return Room()["live_status"] == 2; }, seconds(40))) << home_.ReadLog();
  EXPECT_EQ(ProbedBitRate(), 3000);
  const int publishes = Room()["publishes"];

  // 1500 while live: the streamer agrees, the stream starts again on the
  // same room.
  settings = OpenSettings();
  ChooseInFirstBox(settings, 2);
  ASSERT_NO_FATAL_FAILURE(OkAndConfirmRestart(settings));
  ASSERT_TRUE(WaitClosed()) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return Room()["publishes"] == publishes + 1; }, seconds(40))) << home_.ReadLog();
  EXPECT_EQ(Room()["live_status"], 2);
  EXPECT_EQ(ProbedBitRate(), 1500);

  // Another streaming line while live opens the room again on it.
  settings = OpenSettings();
  SelectTab(settings, 5);
  Screenshot("settings_e2e_lines.png");
  ChooseInFirstBox(settings, 1);
  ASSERT_NO_FATAL_FAILURE(OkAndConfirmRestart(settings));
  ASSERT_TRUE(WaitClosed()) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return Room()["publishes"] == publishes + 2; }, seconds(40))) << home_.ReadLog();
  EXPECT_EQ(Room()["live_status"], 2);
  EXPECT_EQ(Query("SELECT line FROM rooms WHERE room_id=" + std::to_string(site_.demo_room_id())), "2");
  EXPECT_EQ(SettingsReports(), 3);

  // A microphone choice applies at once: no question, no new publish.
  settings = OpenSettings();
  SelectTab(settings, 1);
  ChooseInFirstBox(settings, 1);
  Screenshot("settings_e2e_microphone.png");
  Click(settings.x + kOkX, settings.y + kOkY);
  ASSERT_TRUE(WaitClosed()) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return SettingsReports() == 4; }, seconds(10)));
  EXPECT_EQ(Room()["publishes"], publishes + 2);
  EXPECT_EQ(Room()["live_status"], 2);

  program_->Signal(SIGTERM);
  EXPECT_EQ(program_->Wait(seconds(40)), 0) << home_.ReadLog();
  const nlohmann::json prefs = nlohmann::json::parse(ReadFile(profile_dir_ / "Preferences"), nullptr, false);
  // 1500 is the default, which leaves the file.
  EXPECT_EQ(prefs.value(nlohmann::json::json_pointer("/core/video/bit_rate"), 1500), 1500) << prefs.dump();
  const nlohmann::json collection = nlohmann::json::parse(ReadFile(profile_dir_ / "untitled.json"), nullptr, false);
  // The microphone source is kept under its channel's name.
  const std::string mic_device =
      collection.value(nlohmann::json::json_pointer("/Mic~1Aux/settings/device_id"), std::string());
  const std::string chosen = prefs.value(nlohmann::json::json_pointer("/core/audio/micaux"), std::string());
  EXPECT_FALSE(chosen.empty()) << prefs.dump();
  EXPECT_EQ(mic_device, chosen) << collection.dump(1);
}

}  // namespace
