// The room's comments in the real program: after the login the program
// listens to its room; comments and gifts pushed through the site's admin
// API reach the comment tab in order and the history (which outlives a
// restart), blocking an author from a comment's menu makes the site refuse
// that author, the search popup finds one of the comments, a mute started
// from the mute popup while live shows its time left, the name lists popup
// shows the blocked author, a room lock pushed while live stops the stream,
// a studio room the site closes while live ends the broadcast and can go
// live again, and a termination request while live closes the room at the
// site.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell/log_reading.h"
#include "tests/shell/program_process.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/ingest_process.h"
#include "tests/support/saved_login.h"
#include "tests/support/screen_image.h"
#include "tests/support/site_process.h"

namespace {

namespace fs = std::filesystem;
using shell_test::Logged;
using shell_test::ProgramHome;
using shell_test::ProgramProcess;
using shell_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;
using orvelle_test::Point;
using orvelle_test::ScreenImage;

// Where the program puts its window: without a window manager exactly
// there, frameless.
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
constexpr int kStatusBarHeight = 30;
// The toolbar's live button, 100 x 40, 21 from the right edge and 12 above
// the status bar.
constexpr Point kLiveButton = {kWindowWidth - 21 - 50, kWindowHeight - kStatusBarHeight - 12 - 20};
// The bar under the comment list: 12 + its 20 px buttons + 12.
constexpr int kBarHeight = 44;
// The mute switch when off: a 40 x 20 track of this colour, its white knob
// on the left.
constexpr uint32_t kSwitchOffTrack = 0xEDF1F5;
constexpr int kComments = 50;
constexpr int kGifts = 3;
constexpr int64_t kFirstViewer = 4000000001;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class RoomCommentsTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ASSERT_TRUE(site_.ok()) << site_.error();
    ASSERT_TRUE(ingest_.ok()) << ingest_.error();
    ASSERT_TRUE(site_.SetRtmpUrl(ingest_.rtmp_url()));
    ASSERT_EQ(site_.Admin("POST", RoomPath(), {{"cdn", false}}).code(), 0);
    std::string error;
    uid_ = orvelle_test::SaveDemoLogin(&site_, home_.user_data_dir(), &error);
    ASSERT_NE(uid_, 0) << error;
    fs::create_directories(ProfileDir());
    std::ofstream(ProfileDir() / "Preferences") << nlohmann::json{
        {"kessamo",
         {{"lastbounds", {{"x", 0}, {"y", 0}, {"width", kWindowWidth}, {"height", kWindowHeight}}},
          {"novice_guide_show", false}}}};
  }

  void TearDown() override {
    if (!HasFailure())
      return;
    ScreenImage::Keep("room_comments_failure");
    std::cout << "site log:\n" << ReadFile(site_.log_path()) << "ingest log:\n" << ReadFile(ingest_.log_path());
  }

  std::string RoomPath() const { return "/admin/rooms/" + std::to_string(site_.demo_room_id()); }
  fs::path ProfileDir() const { return home_.user_data_dir() / std::to_string(uid_); }

  void StartProgram() {
    program_ = std::make_unique<ProgramProcess>(home_, std::vector<std::string>{"--v=1"}, fs::path(),
                                                std::vector<std::string>{"ORVELLE_SITE_URL=" + site_.base_url()});
    ASSERT_TRUE(WaitLogged("Main message loop running", seconds(60))) << home_.ReadLog();
    // The title bar starts listening once the room's information is in.
    ASSERT_TRUE(WaitFor([&] { return site_.Admin("GET", RoomPath()).data().value("connections", 0) >= 1; },
                        seconds(30)))
        << home_.ReadLog();
    ASSERT_TRUE(WaitFor([&] { return FindTabArea(); }, seconds(20))) << "no tab area on the screen";
  }

  void StopProgram() {
    program_->Signal(SIGTERM);
    ASSERT_EQ(program_->Wait(seconds(40)), 0) << home_.ReadLog();
  }

  bool WaitLogged(const std::string& text, seconds timeout = seconds(30)) {
    return WaitFor([&] { return Logged(home_.ReadLog(), program_->pid(), text); }, timeout);
  }

  // The scenes tab's header shows a white underline under its half of the
  // column; the comment tab's header is the other half.
  bool FindTabArea() {
    ScreenImage screen;
    if (!screen.Capture())
      return false;
    const std::optional<orvelle_test::HeaderUnderline> underline = orvelle_test::FindHeaderUnderline(screen);
    if (!underline)
      return false;
    tab_left_ = underline->left;
    tab_width_ = 2 * (underline->right - underline->left);
    header_y_ = underline->y - 12;
    return true;
  }

  Point DanmakuHeader() const { return {tab_left_ + tab_width_ * 3 / 4, header_y_}; }
  // The bar under the comment list: four buttons spread across, 21 from the
  // column's edges, 12 + 20 / 2 above the status bar... at the bottom of the
  // tab area.
  Point BarButton(int index) const {
    const int inner = tab_width_ - 2 * 21 - 20;
    return {tab_left_ + 21 + 10 + inner * index / 3, kWindowHeight - kStatusBarHeight - 12 - 10};
  }

  // The newest row of the list, just above the bar.
  Point LastRow() const { return {tab_left_ + tab_width_ / 2, kWindowHeight - kStatusBarHeight - kBarHeight - 20}; }

  // Runs |action| and returns the program's window it opened (a menu, a
  // dialog, a popup), or 0 when none opened within 5 s.
  unsigned long OpenedWindow(const std::function<void()>& action) {
    const std::vector<unsigned long> before = orvelle_test::VisibleProgramWindows(program_->pid());
    action();
    unsigned long opened = 0;
    WaitFor(
        [&] {
          for (unsigned long window : orvelle_test::VisibleProgramWindows(program_->pid())) {
            if (std::find(before.begin(), before.end(), window) == before.end()) {
              opened = window;
              return true;
            }
          }
          return false;
        },
        seconds(5));
    return opened;
  }

  // The mute popup's switch while it is off: the middle of the track's run
  // right of the white knob, in the tab's column above the bar.
  bool FindMuteSwitch(Point* at) {
    ScreenImage screen;
    if (!screen.Capture())
      return false;
    for (int y = 0; y < kWindowHeight - kStatusBarHeight - kBarHeight; ++y) {
      for (int x = tab_left_; x < tab_left_ + tab_width_; ++x) {
        if (screen.At(x, y) != kSwitchOffTrack || !screen.IsWhite(x - 4, y))
          continue;
        int end = x;
        while (screen.At(end, y) == kSwitchOffTrack)
          ++end;
        if (end - x >= 14 && end - x <= 22) {
          *at = {(x + end) / 2, y};
          return true;
        }
        x = end;
      }
    }
    return false;
  }

  // The site's blacklist of the room, as the streamer reads it.
  bool SiteBlocks(const std::string& uname) {
    const auto reply = site_.Call("GET", "/api/room/blacklist?room_id=" + std::to_string(site_.demo_room_id()) +
                                  "&page=1", nullptr, token_);
    for (const auto& entry : reply.data().value("list", nlohmann::json::array())) {
      if (entry.value("uname", "") == uname)
        return true;
    }
    return false;
  }

  bool RoomLive() { return site_.Admin("GET", RoomPath()).data().value("live_status", -1) == 2; }

  // Live again once a broadcast ended: the empty scene asks first; the live
  // area chooser comes up only while the room's information is stale. A
  // notice bubble still over the toolbar takes the first click.
  void GoLive() {
    const std::vector<unsigned long> before = orvelle_test::AllVisibleWindows();
    const auto starts = [&] { return shell_test::Count(home_.ReadLog(), program_->pid(), "click start live button."); };
    const int clicked = starts();
    Click(kLiveButton);
    if (!WaitFor([&] { return starts() > clicked; }, seconds(3)))
      Click(kLiveButton);
    ASSERT_TRUE(WaitFor([&] { return starts() > clicked; }, seconds(3))) << home_.ReadLog();
    std::this_thread::sleep_for(milliseconds(1500));
    Xdo("key Return");
    if (!WaitFor([&] { return RoomLive(); }, seconds(10)))
      orvelle_test::ConfirmLiveAreaChooser(before);
    ASSERT_TRUE(WaitFor([&] { return RoomLive(); }, seconds(40))) << home_.ReadLog();
  }

  // The engine logs the end of a stream on its own thread, so the line is
  // counted over the whole log: one program runs at a time.
  int StreamStops() {
    const std::string log = home_.ReadLog();
    const std::string line = "'default_stream': stopping";
    int count = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
      ++count;
    return count;
  }

  void Xdo(const std::string& args, int settle_ms = 200) {
    ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
    std::this_thread::sleep_for(milliseconds(settle_ms));
  }
  void Click(Point p) { Xdo("mousemove " + p.Xy() + " click 1", 300); }

  // Rows of the program's history, read from its database file.
  int HistoryRows(const std::string& where = "") {
    orvelle_test::ChildProcess sqlite;
    const fs::path out = home_.root() / "sqlite.out";
    fs::remove(out);
    if (!sqlite.Start({"/usr/bin/sqlite3", (ProfileDir() / "orvelle.db").string(),
                       "SELECT count(id) FROM danmaku_ex" + where},
                      {}, out.string(), (home_.root() / "sqlite.err").string()))
      return -1;
    WaitFor([&] { return !sqlite.IsRunning(); }, seconds(10));
    sqlite.Stop();
    const std::string text = ReadFile(out);
    return text.empty() ? -1 : std::atoi(text.c_str());
  }

  void PushRoomTraffic() {
    for (int i = 0; i < kComments; ++i) {
      auto reply = site_.Admin("POST", RoomPath() + "/comment",
                               {{"uid", kFirstViewer + i},
                                {"uname", "viewer-" + std::to_string(i)},
                                {"text", "comment " + std::to_string(i)}});
      ASSERT_EQ(reply.data().value("refused", "?"), "") << reply.body;
    }
    for (int i = 0; i < kGifts; ++i) {
      nlohmann::json gift = {{"cmd", "SEND_GIFT"},
                             {"data",
                              {{"action", "投喂"}, {"uid", kFirstViewer + i}, {"uname", "viewer-" + std::to_string(i)},
                               {"giftId", 20000 + i}, {"giftName", "小花"}, {"num", 1}, {"timestamp", time(nullptr)},
                               {"super_gift_num", 0}, {"price", 100}, {"total_coin", 100}, {"coin_type", "gold"}}}};
      ASSERT_EQ(site_.Admin("POST", RoomPath() + "/command", gift).code(), 0);
    }
    nlohmann::json guard = {{"cmd", "GUARD_BUY"},
                            {"data",
                             {{"uid", kFirstViewer}, {"username", "viewer-0"}, {"guard_level", 3}, {"num", 1},
                              {"price", 198000}, {"gift_id", 10003}, {"gift_name", "舰长"},
                              {"start_time", time(nullptr)}, {"end_time", time(nullptr)}}}};
    ASSERT_EQ(site_.Admin("POST", RoomPath() + "/command", guard).code(), 0);
  }

  orvelle_test::SiteProcess site_;
  orvelle_test::IngestProcess ingest_{site_.base_url()};
  ProgramHome home_;
  int64_t uid_ = 0;
  std::unique_ptr<ProgramProcess> program_;
  std::string token_;
  int tab_left_ = 0;
  int tab_width_ = 0;
  int header_y_ = 0;
};

TEST_F(RoomCommentsTest, CommentsReachTheTabAndTheHistoryAndALockStopsTheStream) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_TRUE(WaitLogged("Room message service created"));
  EXPECT_FALSE(Logged(home_.ReadLog(), program_->pid(), "not in this build; skipped"));

  ASSERT_NO_FATAL_FAILURE(PushRoomTraffic());
  ASSERT_TRUE(WaitFor([&] { return HistoryRows() == kComments + kGifts; }, seconds(20))) << HistoryRows();

  // The tab shows the newest 50 rows in their order: the last gift last.
  Click(DanmakuHeader());
  ASSERT_TRUE(WaitLogged("Comment tab shows 50 rows, the last \"viewer-2 ")) << home_.ReadLog();
  ScreenImage::Keep("room_comments_tab");

  // A comment while the tab shows the newest rows joins them.
  site_.Admin("POST", RoomPath() + "/comment", {{"uid", kFirstViewer}, {"uname", "viewer-0"}, {"text", "one more"}});
  EXPECT_TRUE(WaitLogged("Comment tab shows 50 rows, the last \"one more\"")) << home_.ReadLog();

  // Its author blocked from the row's menu (its third entry) for 24 hours:
  // the site refuses that author's next comment.
  ASSERT_NE(OpenedWindow([&] { Xdo("mousemove " + LastRow().Xy() + " click 3", 300); }), 0u) << "no author menu";
  const unsigned long dialog = OpenedWindow([&] { Xdo("key --delay 80 Down Down Down Return", 300); });
  ASSERT_NE(dialog, 0u) << "no block dialog";
  ASSERT_TRUE(orvelle_test::GiveKeyboard(dialog)) << "the block dialog never took the keyboard";
  Xdo("type --delay 60 24", 300);
  ScreenImage::Keep("room_comments_block");
  Xdo("key Return");
  token_ = site_.Login();
  EXPECT_TRUE(WaitFor([&] { return SiteBlocks("viewer-0"); }, seconds(10))) << home_.ReadLog();
  EXPECT_EQ(site_.Admin("POST", RoomPath() + "/comment",
                        {{"uid", kFirstViewer}, {"uname", "viewer-0"}, {"text", "after the block"}})
                .data()
                .value("refused", "?"),
            "blocked");

  // The name lists popup (the bar's second button) shows the blocked
  // author on its blacklist tab, read from the site.
  ASSERT_NE(OpenedWindow([&] { Click(BarButton(1)); }), 0u) << "no name lists popup";
  EXPECT_TRUE(WaitLogged("Name list shows 1 rows, the first \"viewer-0\"")) << home_.ReadLog();
  ScreenImage::Keep("room_comments_name_lists");
  Xdo("key Escape");

  // The search popup finds the one comment.
  Click(BarButton(2));
  std::this_thread::sleep_for(milliseconds(500));
  Xdo("type --delay 40 'comment 7'");
  Xdo("key Return");
  EXPECT_TRUE(WaitLogged("History search found 1 comments")) << home_.ReadLog();
  ScreenImage::Keep("room_comments_search");
  Xdo("key Escape");

  // Live; a room lock pushed by the site stops the stream.
  const std::vector<unsigned long> before_live = orvelle_test::AllVisibleWindows();
  Click(kLiveButton);
  // The empty scene asks first; OK goes on to the live area chooser (the
  // room's information is not fresh), whose confirm keeps the room's area.
  std::this_thread::sleep_for(milliseconds(1500));
  Xdo("key Return");
  ASSERT_TRUE(orvelle_test::ConfirmLiveAreaChooser(before_live)) << home_.ReadLog();
  ASSERT_TRUE(WaitFor([&] { return site_.Admin("GET", RoomPath()).data().value("live_status", -1) == 2; },
                      seconds(40)))
      << home_.ReadLog();

  // A mute of the popup's first duration, 3 minutes; reopened a moment
  // later the popup shows the time left as the site counts it.
  const unsigned long mute_popup = OpenedWindow([&] { Click(BarButton(0)); });
  ASSERT_NE(mute_popup, 0u) << "no mute popup\n" << home_.ReadLog();
  Point mute_switch;
  ASSERT_TRUE(WaitFor([&] { return FindMuteSwitch(&mute_switch); }, seconds(10))) << "no mute switch";
  Click(mute_switch);
  EXPECT_TRUE(WaitLogged("Room mute popup shows \"3:00")) << home_.ReadLog();
  ASSERT_TRUE(orvelle_test::GiveKeyboard(mute_popup)) << "the mute popup never took the keyboard";
  Xdo("key Escape", 1500);
  Click(BarButton(0));
  EXPECT_TRUE(WaitLogged("Room mute popup shows \"2:5")) << home_.ReadLog();
  ScreenImage::Keep("room_comments_mute");
  Xdo("key Escape");

  ASSERT_EQ(site_.Admin("POST", RoomPath() + "/command", {{"cmd", "ROOM_LOCK"}}).code(), 0);
  EXPECT_TRUE(WaitLogged("live room is locked")) << home_.ReadLog();
  // The prompt says so; its OK stops the stream.
  std::this_thread::sleep_for(seconds(1));
  ScreenImage::Keep("room_comments_locked");
  Xdo("key Return");
  EXPECT_TRUE(WaitFor([&] { return !RoomLive(); }, seconds(30))) << home_.ReadLog();

  // A studio room, which the site opens and closes itself: closed by the
  // site while live, the program ends its stream without a prompt, and the
  // next live start works.
  ASSERT_EQ(site_.Admin("POST", RoomPath(), {{"live_kind", 5}}).code(), 0);
  ASSERT_NO_FATAL_FAILURE(GoLive());
  const int stops = StreamStops();
  ASSERT_EQ(site_.Admin("POST", RoomPath() + "/command", {{"cmd", "STUDIO_ROOM_CLOSE"}}).code(), 0);
  EXPECT_EQ(site_.Admin("GET", RoomPath()).data().value("live_status", -1), 0);
  EXPECT_TRUE(WaitFor([&] { return StreamStops() > stops; }, seconds(30))) << home_.ReadLog();
  ScreenImage::Keep("room_comments_studio_closed");

  // Live in the ordinary room again; a termination request while live ends
  // the broadcast at the site before the program exits.
  ASSERT_EQ(site_.Admin("POST", RoomPath(), {{"live_kind", 0}}).code(), 0);
  ASSERT_NO_FATAL_FAILURE(GoLive());
  ASSERT_NO_FATAL_FAILURE(StopProgram());
  EXPECT_EQ(site_.Admin("GET", RoomPath()).data().value("live_status", -1), 0) << home_.ReadLog();
  // The history outlives the program.
  EXPECT_EQ(kComments + kGifts + 1, HistoryRows());
  EXPECT_EQ(kGifts, HistoryRows(" WHERE type = 2"));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  Click(DanmakuHeader());
  EXPECT_TRUE(WaitLogged("Comment tab shows 50 rows, the last \"one more\"")) << home_.ReadLog();
  ASSERT_NO_FATAL_FAILURE(StopProgram());
}

}  // namespace
