// The real program with a saved login against the local site, whose
// scripted peer room (/admin/pk/rooms/<id>/act) plays the other host: both
// rooms are live and the streamer's room takes invitations.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"

namespace orvelle_test {

class ColivePeerTest : public ProgramTest {
 protected:
  // The walks tell the two hosts' pictures apart by their colours alone.
  ColivePeerTest() : ColivePeerTest(Options()) {}
  explicit ColivePeerTest(const Options& options) : ProgramTest(WithSmallCanvas(options)) {}

  struct Point {
    int x = -1;
    int y = -1;
  };

  // Runs a desktop tool to its end (at most 30 s); its exit status.
  int Run(const std::vector<std::string>& argv) {
    ChildProcess process;
    if (!process.Start(argv, {}, (artifacts_ / "colive_cmd.out").string(), (artifacts_ / "colive_cmd.err").string()))
      return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (process.IsRunning() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return process.Stop();
  }

  void Click(Point p, int button = 1) {
    EXPECT_EQ(Run({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click",
                   std::to_string(button)}),
              0);
  }

  void Screenshot(const std::string& name) { Run({"/usr/bin/import", "-window", "root", (artifacts_ / name).string()}); }

  // The last "<prefix>X,Y" of the program's log.
  Point LoggedPoint(const std::string& prefix) {
    const std::string log = logs_->ReadLog();
    const std::regex pattern(prefix + "(-?\\d+),(-?\\d+)");
    Point point;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), pattern); it != std::sregex_iterator(); ++it) {
      point.x = std::stoi((*it)[1]);
      point.y = std::stoi((*it)[2]);
    }
    return point;
  }

  // How often |text| stands in the program's log so far.
  int LogCount(const std::string& text) {
    const std::string log = logs_->ReadLog();
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
      ++count;
    return count;
  }
  // Waits until |text| stands |count| times in the program's log.
  bool WaitLogCount(const std::string& text, int count, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    return WaitFor([&] { return LogCount(text) >= count; }, timeout);
  }

  // Goes live from the toolbar's live button of a |width| x |height| main
  // window: the stale room information opens the area chooser, whose
  // confirm goes live.
  void GoLiveFromToolbar(int width, int height, int64_t room_id = 0) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::vector<unsigned long> before_live = AllVisibleWindows();
    Click({width - 71, height - 62});
    ASSERT_TRUE(ConfirmLiveAreaChooser(before_live)) << logs_->ReadLog();
    const std::string room = "/admin/rooms/" + std::to_string(room_id ? room_id : site_.demo_room_id());
    ASSERT_TRUE(WaitFor([&] { return site_.Admin("GET", room).data()["live_status"] == 2; }, std::chrono::seconds(40)))
        << logs_->ReadLog();
  }

  // Clicks the toolbar's co-streaming entrance until the window shows (a
  // click right after start-up can come before the toolbar takes clicks).
  bool OpenColiveWindow() {
    const int shown = LogCount("Co-streaming window shown at ");
    for (int attempt = 0; attempt < 3; ++attempt) {
      Click(LoggedPoint("Co-streaming entrance shown at "));
      if (WaitLogCount("Co-streaming window shown at ", shown + 1, std::chrono::seconds(10)))
        return true;
    }
    return false;
  }

  // The co-streaming window stands over the middle of the screen, not in
  // its top left corner over the main window's title bar.
  void ExpectColiveWindowCentred() {
    const DesktopTools tools(artifacts_);
    std::vector<ScreenWindow> windows;
    // xdotool lists nothing when a window goes while it searches (a tooltip,
    // the guide bubble): ask again.
    ASSERT_TRUE(WaitFor(
        [&] { return (windows = tools.VisibleWindows({"--name", "^主播连线$"}, 400, 300)).size() == 1; },
        std::chrono::seconds(10)))
        << windows.size() << " co-streaming windows";
    const ScreenWindow& window = windows[0];
    int screen_width = 0, screen_height = 0;
    std::sscanf(tools.Run({"/usr/bin/xdotool", "getdisplaygeometry"}).c_str(), "%d %d", &screen_width,
                &screen_height);
    EXPECT_NEAR(window.x + window.width / 2, screen_width / 2, 40) << window.x << "," << window.y;
    EXPECT_NEAR(window.y + window.height / 2, screen_height / 2, 40) << window.x << "," << window.y;
  }

  // The program on a |width| x |height| main window, live, with the
  // co-streaming window open from the toolbar on its start page.
  void StartLiveWithColiveWindow(int width, int height, std::unique_ptr<ProgramProcess>* program,
                                 uint32_t backdrop_abgr = 0xFF604020) {
    ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(width, height, backdrop_abgr));
    *program = StartProgram();
    ASSERT_TRUE(WaitLogged(**program, "Main message loop running", std::chrono::seconds(60))) << home_.ReadLog();
    ASSERT_TRUE(WaitLogged(**program, "Co-streaming entrance shown at ")) << home_.ReadLog();
    ASSERT_NO_FATAL_FAILURE(GoLiveFromToolbar(width, height));
    ASSERT_TRUE(WaitLogged(**program, "Co-streaming UI state 2")) << home_.ReadLog();
    ASSERT_TRUE(OpenColiveWindow()) << home_.ReadLog();
    ASSERT_TRUE(WaitLogged(**program, "Co-streaming match button at ")) << home_.ReadLog();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }

  // The main window of the co-streaming walks, and the PK clock they set.
  static constexpr int kWindowWidth = 1280;
  static constexpr int kWindowHeight = 780;
  static constexpr int64_t kClock = 1900000000;

  // An admin call of the site that must succeed; its reply's data.
  nlohmann::json AdminOk(const std::string& path, const nlohmann::json& body = nlohmann::json::object()) {
    auto reply = site_.Admin("POST", path, body);
    EXPECT_EQ(reply.code(), 0) << path << " " << reply.body;
    return reply.data();
  }

  static std::string RoomPath(int64_t room) { return "/admin/pk/rooms/" + std::to_string(room) + "/act"; }

  // A second host whose room is live, and the streamer's room live with its
  // invitation switch on; the peer's room id, 0 on failure.
  int64_t SetUpPeer(const std::string& username, const std::string& uname) {
    auto peer = site_.Admin("POST", "/admin/users", {{"username", username}, {"password", "peer-pass-2"},
                                                     {"uname", uname}});
    EXPECT_EQ(peer.code(), 0) << peer.body;
    if (peer.code() != 0)
      return 0;
    const int64_t peer_room = peer.data()["room_id"];
    for (int64_t live : {site_.demo_room_id(), peer_room})
      EXPECT_EQ(site_.Admin("POST", "/admin/rooms/" + std::to_string(live), {{"live_status", 1}}).code(), 0);
    EXPECT_EQ(site_.Admin("POST", RoomPath(site_.demo_room_id()), {{"action", "switch"}, {"on", 1}}).code(), 0);
    return peer_room;
  }

  // While it lives, the desktop tools (clicks, screenshots, window lists)
  // work on |display| and the log helpers read |home|'s log: a second
  // program of the test is driven like the first.
  class OnDisplay {
   public:
    OnDisplay(ColivePeerTest* test, const std::string& display, const ProgramHome& home)
        : test_(test), previous_home_(test->logs_) {
      if (const char* current = getenv("DISPLAY"))
        previous_display_ = current;
      setenv("DISPLAY", display.c_str(), 1);
      test->logs_ = &home;
    }
    ~OnDisplay() {
      setenv("DISPLAY", previous_display_.c_str(), 1);
      test_->logs_ = previous_home_;
    }

   private:
    ColivePeerTest* test_;
    const ProgramHome* previous_home_;
    std::string previous_display_;
  };

  const std::filesystem::path artifacts_ = ArtifactsDir();
  // The home whose log the log helpers read.
  const ProgramHome* logs_ = &home_;
};

}  // namespace orvelle_test
