/*
 * Prepares a profile on disk, starts the program against the test's own site process and takes it
 * through going live. SetUp checks the site, starts the ingest when asked and writes the
 * preferences; saving the demo login fills uid_, which names the profile PrepareLiveProfile works
 * on. Preferences and the scene collection are edited as JSON files, the collection only after a
 * first complete run has left one. From then on a test follows the program through its log, its
 * windows and the room's state at the site.
 */
#include "tests/support/program_test.h"

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/desktop_tools.h"
#include "tests/support/saved_login.h"

namespace orvelle_test {

namespace fs = std::filesystem;
using std::chrono::seconds;

ProgramTest::ProgramTest() : ProgramTest(Options()) {}

ProgramTest::ProgramTest(const Options& options) : options_(options) {}

void ProgramTest::SetUp() {
  // Skipping in SetUp keeps the test body from running too, so a machine without a display reports
  // a skip, not a failure.
  if (!getenv("DISPLAY"))
    GTEST_SKIP() << "needs the test display";
  ASSERT_TRUE(site_.ok()) << site_.error();
  if (options_.ingest) {
    // The ingest needs the site's address to start, and the site is then told the ingest's
    // address, so this order cannot be turned round.
    ingest_ = std::make_unique<IngestProcess>(site_.base_url());
    ASSERT_TRUE(ingest_->ok()) << ingest_->error();
    ASSERT_TRUE(site_.SetRtmpUrl(ingest_->rtmp_url()));
    ASSERT_EQ(site_.Admin("POST", "/admin/rooms/" + std::to_string(site_.demo_room_id()), {{"cdn", false}}).code(),
              0);
  }
  // The demo user's profile, whether the login is saved or typed.
  const fs::path demo_profile = home_.user_data_dir() / std::to_string(site_.demo_uid());
  SetNoviceGuideShown(demo_profile, options_.novice_guide);
  if (!options_.comment_overlay)
    EditPrefsFile(demo_profile / "Preferences", [](nlohmann::json& prefs) { prefs["danmaku"]["show"] = false; });
  SetEngineVideo(demo_profile);
  if (options_.saved_login)
    SaveLogin(home_);
}

void ProgramTest::PrepareLiveProfile(int width, int height, uint32_t backdrop_abgr) {
  PrepareLiveProfile(home_, uid_, width, height, backdrop_abgr);
}

void ProgramTest::PrepareLiveProfile(const ProgramHome& home, int64_t uid, int width, int height,
                                     uint32_t backdrop_abgr) {
  // The run has to end before the edit: AddToScene needs the saved collection and fails when there
  // is none. An ASSERT here returns only from this function, so a caller that depends on the
  // result must check for a fatal failure.
  ASSERT_EQ(RunOnce(home), 0) << home.ReadLog();
  const fs::path profile = home.user_data_dir() / std::to_string(uid);
  ASSERT_TRUE(AddToScene(profile, {{"id", "color_source"},
                                   {"versioned_id", "color_source_v3"},
                                   {"name", "Backdrop"},
                                   {"settings", {{"color", backdrop_abgr}, {"width", 1280}, {"height", 720}}}}));
  PlaceMainWindow(profile, width, height);
}

void ProgramTest::PlaceMainWindow(int width, int height) {
  PlaceMainWindow(profile_dir(), width, height);
}

void ProgramTest::PlaceMainWindow(const fs::path& profile, int width, int height) {
  EditPrefsFile(profile / "Preferences", [&](nlohmann::json& prefs) {
    prefs["kessamo"]["lastbounds"] = {{"x", 0}, {"y", 0}, {"width", width}, {"height", height}};
    prefs["danmaku"]["show"] = false;
  });
}

void ProgramTest::EditUserPrefs(const std::function<void(nlohmann::json&)>& edit) {
  EditPrefsFile(profile_dir() / "Preferences", edit);
}

void ProgramTest::EditPrefsFile(const fs::path& path, const std::function<void(nlohmann::json&)>& edit) {
  // Before the first run there is no file yet: the program takes what is
  // written and adds its defaults.
  nlohmann::json prefs = fs::exists(path) ? nlohmann::json::parse(std::ifstream(path), nullptr, false)
                                          : nlohmann::json::object();
  // Parsing without exceptions turns broken text into a discarded value, which is no object;
  // stopping here leaves the unreadable file as it was.
  ASSERT_TRUE(prefs.is_object()) << "unreadable preferences at " << path;
  edit(prefs);
  fs::create_directories(path.parent_path());
  std::ofstream(path) << prefs.dump();
}

// Follows the steps by the number of the program's windows. With one open before the press, the
// chooser makes two and its search list three, and choosing an area brings it back to two before
// Confirm is clicked.
void ProgramTest::GoLiveThroughAreaChooser(const ProgramProcess& program, int live_x, int live_y,
                                           const std::string& shots, unsigned long* chooser) {
  const DesktopTools tools(ArtifactsDir());
  // Window counts are relative to those open before the press.
  const std::vector<unsigned long> before = VisibleProgramWindows(program.pid());
  auto count = [&] { return VisibleProgramWindows(program.pid()).size(); };
  tools.Click(live_x, live_y);
  ASSERT_TRUE(WaitLogged(program, "click start live button.")) << home_.ReadLog();
  unsigned long opened = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (unsigned long window : VisibleProgramWindows(program.pid())) {
          if (std::find(before.begin(), before.end(), window) == before.end())
            opened = window;
        }
        return opened != 0;
      },
      seconds(15)))
      << "no live area chooser\n" << home_.ReadLog();
  // Handed out before the later checks, so the caller has the id even when one of them ends the
  // function.
  if (chooser)
    *chooser = opened;
  const Geometry box = GeometryOf(opened);
  EXPECT_GE(box.height, 500) << "the chooser is 560 px high";
  tools.Screenshot(shots + "_live_partition.png");
  // The search box lies below the heading, the current and the recent row;
  // the initials open the search list under it.
  tools.Click(box.x + box.width / 2, box.y + 172);
  tools.Run({"/usr/bin/xdotool", "type", "--delay", "60", "dlyx"});
  ASSERT_TRUE(WaitFor([&] { return count() >= before.size() + 2; }, seconds(10))) << "the search list did not open";
  tools.Screenshot(shots + "_live_partition_search.png");
  tools.Click(box.x + 100, box.y + 203);
  ASSERT_TRUE(WaitFor([&] { return count() == before.size() + 1; }, seconds(10))) << "the search list did not close";
  tools.Screenshot(shots + "_live_partition_chosen.png");
  // Confirm, left of the centre at the bottom.
  tools.Click(box.x + box.width / 2 - 52, box.y + box.height - 40);
}

testing::AssertionResult ProgramTest::GoLive(const ProgramProcess& program, int width, int height, int x, int y) {
  DesktopTools tools(ArtifactsDir());
  // Taken before the first click, as the chooser is recognised as a window missing from this list.
  const std::vector<unsigned long> before = AllVisibleWindows();
  if (!WaitFor(
          [&] {
            // A click may be lost while the window is still coming up, so it is repeated until the
            // log shows one; each try waits two seconds for the line.
            tools.Click(x + LiveButtonX(width), y + LiveButtonY(height));
            return WaitLogged(program, "click start live button.", seconds(2));
          },
          seconds(30)))
    return testing::AssertionFailure() << "the live button took no click\n" << home_.ReadLog();
  if (!ConfirmLiveAreaChooser(before))
    return testing::AssertionFailure() << "no live area chooser\n" << home_.ReadLog();
  if (!WaitFor([&] { return LiveStatus() == 2; }, seconds(40)))
    return testing::AssertionFailure() << "the room did not go live\n" << home_.ReadLog();
  return testing::AssertionSuccess();
}

int ProgramTest::LiveStatus() {
  return site_.Admin("GET", "/admin/rooms/" + std::to_string(site_.demo_room_id())).data().value("live_status", -1);
}

// Takes one frame of the stream, scaled to |width| by |height|, and returns its middle pixel as
// 0xRRGGBB, or -1 when the frame is too short. Needs the ingest option, since ingest_ is otherwise
// null.
int64_t ProgramTest::IngestCentre(int width, int height) {
  const std::string key =
      site_.Admin("GET", "/admin/rooms/" + std::to_string(site_.demo_room_id())).data().value("stream_key", "");
  const fs::path frame = home_.root() / "ingest_frame.rgb";
  // The status of ffmpeg is not looked at, so an old frame left in place would be read as the new
  // one after a failure.
  fs::remove(frame);
  Shell("timeout 30 ffmpeg -v error -rw_timeout 10000000 -i '" + ingest_->rtmp_url() + key + "' -frames:v 1 -s " +
        std::to_string(width) + "x" + std::to_string(height) + " -f rawvideo -pix_fmt rgb24 -y '" + frame.string() +
        "' >/dev/null 2>&1");
  const std::string rgb = ReadFile(frame.string());
  // Three bytes a pixel, row by row: a 4 x 2 frame gives (1 * 4 + 2) * 3 = 18, the third pixel of
  // the second row.
  const size_t at = (static_cast<size_t>(height / 2) * width + width / 2) * 3;
  if (rgb.size() < at + 3)
    return -1;
  // The casts stop a byte above 127 from being sign-extended where char is signed; 255, 128, 0
  // gives 0xFF8000.
  return (static_cast<uint8_t>(rgb[at]) << 16) | (static_cast<uint8_t>(rgb[at + 1]) << 8) |
         static_cast<uint8_t>(rgb[at + 2]);
}

// Unlike SaveLogin it leaves uid_ alone and returns the id, 0 after a failure, so a test can save
// further users beside the demo one.
int64_t ProgramTest::SaveLoginOf(const ProgramHome& home, const std::string& user, const std::string& password) {
  std::string error;
  const int64_t uid = SaveSiteLogin(&site_, home.user_data_dir(), user, password, &error);
  EXPECT_NE(uid, 0) << error;
  if (uid != 0)
    SetEngineVideo(home.user_data_dir() / std::to_string(uid));
  return uid;
}

void ProgramTest::SaveLogin(const ProgramHome& home, int64_t expires_in_override) {
  std::string error;
  uid_ = SaveDemoLogin(&site_, home.user_data_dir(), &error, expires_in_override);
  ASSERT_NE(uid_, 0) << error;
  SetNoviceGuideShown(home.user_data_dir() / std::to_string(uid_), options_.novice_guide);
  SetEngineVideo(home.user_data_dir() / std::to_string(uid_));
}

void ProgramTest::SetEngineVideo(const fs::path& profile) const {
  // With neither option set the preferences file is not touched, and so not created either.
  if (options_.frame_rate <= 0 && options_.canvas_width <= 0)
    return;
  EditPrefsFile(profile / "Preferences", [&](nlohmann::json& prefs) {
    nlohmann::json& video = prefs["core"]["video"];
    if (options_.frame_rate > 0) {
      video["fps_type"] = 0;
      video["fps_common"] = std::to_string(options_.frame_rate);
    }
    if (options_.canvas_width > 0 && options_.canvas_height > 0) {
      video["output_cx"] = options_.canvas_width;
      video["output_cy"] = options_.canvas_height;
    }
  });
}

std::unique_ptr<ProgramProcess> ProgramTest::StartProgram(const ProgramHome& home, const fs::path& program,
                                                          std::vector<std::string> extra_environment) const {
  extra_environment.push_back("ORVELLE_SITE_URL=" + site_.base_url());
  return std::make_unique<ProgramProcess>(home, std::vector<std::string>{"--v=1"}, program,
                                          std::move(extra_environment));
}

bool ProgramTest::WaitLogged(const ProgramProcess& program, const std::string& text, seconds timeout) const {
  return WaitLogged(home_, program, text, timeout);
}

bool ProgramTest::WaitLogged(const ProgramHome& home, const ProgramProcess& program, const std::string& text,
                             seconds timeout) {
  // Each poll reads the whole log again, so a line written before the call counts as well. A
  // program that has died is not noticed: the wait then lasts the full timeout.
  return WaitFor([&] { return Logged(home.ReadLog(), program.pid(), text); }, timeout);
}

int ProgramTest::RunOnce(pid_t* pid) {
  auto program = StartProgram();
  if (pid)
    *pid = program->pid();
  return EndOnceRunning(home_, *program);
}

int ProgramTest::RunOnce(const ProgramHome& home) {
  auto program = StartProgram(home);
  return EndOnceRunning(home, *program);
}

int ProgramTest::EndOnceRunning(const ProgramHome& home, ProgramProcess& program) {
  // Waiting for the message loop lets the signal meet a program that is up. One that dies of
  // SIGTERM gives 143 and one still running after 30 seconds -1, so 0 means it handled the signal
  // and exited normally.
  EXPECT_TRUE(WaitLogged(home, program, "Main message loop running", seconds(60))) << home.ReadLog();
  program.Signal(SIGTERM);
  return program.Wait(seconds(30)).value_or(-1);
}

testing::AssertionResult ProgramTest::AddToCurrentScene(const nlohmann::json& source) const {
  return AddToScene(profile_dir(), source);
}

// |source| must have a "name", as operator[] on a const object requires the key to exist; the
// scene's item refers to the source by that name.
testing::AssertionResult ProgramTest::AddToScene(const fs::path& profile, const nlohmann::json& source) {
  const fs::path path = profile / "untitled.json";
  nlohmann::json collection = nlohmann::json::parse(std::ifstream(path), nullptr, false);
  if (!collection.is_object())
    return testing::AssertionFailure() << "no saved collection at " << path;
  const std::string current = collection.value("current_scene", "");
  // In a collection without sources this makes a null value, the loop body does not run and the
  // failure below is returned.
  for (auto& scene : collection["sources"]) {
    if (scene.value("id", "") != "scene" || scene.value("name", "") != current)
      continue;
    scene["settings"]["items"].push_back({{"name", source["name"]}, {"id", 100}, {"visible", true}});
    // Growing the array may invalidate |scene| and the loop's iterators, so the scene's item is
    // added first and the function returns without another turn.
    collection["sources"].push_back(source);
    std::ofstream(path) << collection.dump();
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "no current scene in " << collection.dump(1);
}

fs::path ProgramTest::InstallWithFeatures(const ProgramHome& home, const std::string& features) {
  const fs::path launcher = ProgramProcess::LauncherPath();
  const fs::path app = home.root() / "app";
  fs::create_directories(app);
  for (const fs::directory_entry& entry : fs::directory_iterator(launcher.parent_path())) {
    const fs::path name = entry.path().filename();
    // Through a link to the build's features file the write below would change the build itself,
    // so that file is left out. The launcher is copied further down, which puts a real file into
    // this folder.
    if (name != launcher.filename() && name != "features")
      fs::create_symlink(entry.path(), app / name);
  }
  fs::copy_file(launcher, app / launcher.filename());
  std::ofstream(app / "features") << features;
  return app / launcher.filename();
}

fs::path ProgramTest::ArtifactsDir() {
  // Where ScreenImage::Keep puts the screenshots, so a test reads back the
  // very picture it kept.
  const char* artifacts = getenv("ORVELLE_TEST_ARTIFACTS");
  const char* build = getenv("ORVELLE_BUILD_DIR");
  const fs::path dir = artifacts ? fs::path(artifacts) : fs::path(build ? build : ".") / "test-artifacts";
  fs::create_directories(dir);
  return dir;
}

}  // namespace orvelle_test
