// The start-up every end-to-end test of the whole program shares: the local
// site (and, when asked, the RTMP ingest the site's rooms publish to), a
// private home with the demo user's login saved in it, and the program
// started against that site.
//
//   class MyTest : public orvelle_test::ProgramTest {};
//   TEST_F(MyTest, Runs) {
//     auto program = StartProgram();
//     ASSERT_TRUE(WaitLogged(*program, "Main message loop running")) << home_.ReadLog();
//   }
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ingest_process.h"
#include "tests/support/log_reading.h"
#include "tests/support/program_process.h"
#include "tests/support/site_process.h"

namespace orvelle_test {

class ProgramTest : public testing::Test {
 protected:
  struct Options {
    // Starts the ingest and points the demo room at it, without a
    // recommended node in between.
    bool ingest = false;
    // false: the program starts at its login window.
    bool saved_login = true;
    // false: the profile has seen the first-run guide, so it does not cover
    // the main window.
    bool novice_guide = false;
    // false: the demo user's profile keeps the comment overlay closed. Its
    // first place, the work area's top right, lies over the right part of
    // the main window's toolbar on the test display, so tests that click
    // the toolbar's entrances keep it out of the way.
    bool comment_overlay = true;
    // The engine's frame rate in the demo user's profile (and in every
    // profile SaveLogin makes). The program's own default is 30; a walk that
    // does not time the picture runs at 10, a third of the drawing and
    // encoding on a machine that draws on its processor. 0 keeps the
    // program's default.
    int frame_rate = 10;
    // The engine's canvas, which is also its output, in the same profiles;
    // 0 keeps the program's 1280x720. The engine draws and encodes on the
    // processor, at a cost by the pixel: a walk that only tells the
    // picture's colours apart, not where things stand in it, runs a
    // quarter of that (WithSmallCanvas).
    int canvas_width = 0;
    int canvas_height = 0;
  };
  static Options WithSmallCanvas(Options options) {
    options.canvas_width = 640;
    options.canvas_height = 360;
    return options;
  }

  ProgramTest();
  explicit ProgramTest(const Options& options);

  // Skips the test without a display; fails when a service does not start.
  void SetUp() override;

  // The program at the build's launcher, logging at verbose level 1,
  // against the local site; |extra_environment| holds "NAME=value" entries.
  std::unique_ptr<ProgramProcess> StartProgram(const ProgramHome& home, const std::filesystem::path& program = {},
                                               std::vector<std::string> extra_environment = {}) const;
  std::unique_ptr<ProgramProcess> StartProgram() const { return StartProgram(home_); }
  // Whether |program| logs |text| within |timeout|.
  bool WaitLogged(const ProgramProcess& program, const std::string& text,
                  std::chrono::seconds timeout = std::chrono::seconds(30)) const;
  // The same for a program run in |home|.
  static bool WaitLogged(const ProgramHome& home, const ProgramProcess& program, const std::string& text,
                         std::chrono::seconds timeout = std::chrono::seconds(30));
  // Runs the program until its main loop runs, then ends it as the desktop
  // would (SIGTERM); its exit code, or -1 when it did not end.
  int RunOnce(pid_t* pid = nullptr);
  // The same in |home|.
  int RunOnce(const ProgramHome& home);

  // A program of its own in |home| with a "features" file beside its main
  // library holding |features|: the launcher is copied (the program finds
  // its folder from the launcher's real path), the rest of the build's
  // output is linked.
  static std::filesystem::path InstallWithFeatures(const ProgramHome& home, const std::string& features);

  // Puts |source| (as the collection saves it: "id", "name", "settings")
  // into the current scene of the profile's saved collection, as a first
  // run leaves it ("untitled.json"), above the scene's other items.
  testing::AssertionResult AddToCurrentScene(const nlohmann::json& source) const;

  // Saves the demo login into |home| (SetUp does so for home_), the
  // first-run guide marked as the options say.
  void SaveLogin(const ProgramHome& home, int64_t expires_in_override = 0);
  // Saves the login of the site account |user| into |home|, the first-run
  // guide marked as seen; the account's uid (0 on failure).
  int64_t SaveLoginOf(const ProgramHome& home, const std::string& user, const std::string& password);

  // Runs the program once so that it makes its profile, then gives the
  // current scene a colour backdrop of |backdrop_abgr| (a scene without
  // sources asks before it goes live) and places the main window
  // (PlaceMainWindow).
  void PrepareLiveProfile(int width, int height, uint32_t backdrop_abgr = 0xFF604020);
  // The same for the profile of |uid| in |home| (a second program's).
  void PrepareLiveProfile(const ProgramHome& home, int64_t uid, int width, int height, uint32_t backdrop_abgr);
  // Places the main window at (0, 0) with |width| x |height| (without a
  // window manager it lands exactly there) and keeps the comment overlay
  // closed, so the main window is the program's only one.
  void PlaceMainWindow(int width, int height);
  // Rewrites the profile's preferences file as |edit| leaves it (before the
  // first run: writes the file with what |edit| puts in).
  void EditUserPrefs(const std::function<void(nlohmann::json&)>& edit);
  // The same for the preferences file at |path|.
  static void EditPrefsFile(const std::filesystem::path& path, const std::function<void(nlohmann::json&)>& edit);

  // Presses the live button at (|live_x|, |live_y|) while the room's
  // information is not fresh, so the live area chooser opens; picks the
  // area that typing "dlyx" finds and confirms, which starts the broadcast.
  // Screenshots "<shots>_live_partition*.png" are kept; |chooser| gets the
  // chooser's window.
  void GoLiveThroughAreaChooser(const ProgramProcess& program, int live_x, int live_y, const std::string& shots,
                                unsigned long* chooser = nullptr);

  // The toolbar's live button of a main window at (0, 0) with |width| x
  // |height| (PrepareLiveProfile): 100 x 40, 21 from the right edge and 12
  // above the 30 px status bar.
  static int LiveButtonX(int width) { return width - 21 - 50; }
  static int LiveButtonY(int height) { return height - 30 - 12 - 20; }
  // Clicks that button until the program takes it (it takes clicks once
  // the window is laid out), confirms the live area chooser (the room's
  // information is not fresh at start) and waits until the site has the
  // room live. A window the desktop placed elsewhere gives its place.
  testing::AssertionResult GoLive(const ProgramProcess& program, int width, int height, int x = 0, int y = 0);
  // The demo room's live status at the site (0 off, 1 starting, 2 live).
  int LiveStatus();
  // The centre pixel (0xRRGGBB) of a frame the ingest has of the demo room
  // (Options::ingest), scaled down to |width| x |height|; -1 when none came.
  int64_t IngestCentre(int width, int height);

  // The helpers above for any profile folder.
  static testing::AssertionResult AddToScene(const std::filesystem::path& profile, const nlohmann::json& source);
  static void PlaceMainWindow(const std::filesystem::path& profile, int width, int height);
  static int EndOnceRunning(const ProgramHome& home, ProgramProcess& program);
  // Writes the options' frame rate and canvas into the preferences of |profile|.
  void SetEngineVideo(const std::filesystem::path& profile) const;

  std::filesystem::path profile_dir() const { return home_.user_data_dir() / std::to_string(uid_); }
  // Where screenshots are kept: ORVELLE_TEST_ARTIFACTS, else
  // build/test-artifacts.
  static std::filesystem::path ArtifactsDir();

  const Options options_;
  SiteProcess site_;
  std::unique_ptr<IngestProcess> ingest_;
  ProgramHome home_;
  int64_t uid_ = 0;
};

}  // namespace orvelle_test
