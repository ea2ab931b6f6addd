// The comment overlay in the real program through a broadcast: split into
// its comment and gift panes, it shows what the room's admin routes push
// (comments, welcomes, a notice of the room, gifts with and without combo,
// a combo's end, a guard purchase) each in the pane it belongs to, the
// quality strip shows the room's popularity and the stream's figures while
// live, and goes back to its resting state when the stream stops. Each
// step is checked on the screen by the part of the overlay it changes,
// after the overlay has come to rest. The gifts are the site's, with their
// own icons, which their list items and the gold gift's effect strip show,
// and their own configuration, which says how long that strip stays.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/overlay/overlay_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/private_display.h"
#include "tests/support/program_test.h"

namespace {

using overlay_test::Bounds;
using overlay_test::CaptureArea;
using overlay_test::DifferingPixels;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
// Fewer differing pixels than this are the same picture.
constexpr int kSamePicture = 20;

class OverlayLiveTest : public orvelle_test::ProgramTest {
 protected:
  OverlayLiveTest() : ProgramTest({.ingest = true}) {}

  // The overlay shown and split, every gift and the system messages
  // listed, the picture quality rated.
  void EditPrefs() {
    EditUserPrefs([](nlohmann::json& prefs) {
      prefs["danmaku"]["show"] = true;
      prefs["danmaku"]["enable_splitting_gift"] = true;
      prefs["danmaku"]["enable_gift_filter"] = false;
      prefs["danmaku"]["show_sysmsg"] = true;
      prefs["danmaku"]["enable_quality_checking"] = true;
    });
  }

  void Push(const nlohmann::json& command) {
    auto reply = site_.Admin("POST", room_ + "/command", command);
    ASSERT_EQ(reply.code(), 0) << reply.json.dump();
    ASSERT_EQ(reply.data().value("delivered", 0), 1);
  }

  void Comment(int64_t uid, const std::string& text) {
    auto reply = site_.Admin("POST", room_ + "/comment",
                             {{"uid", uid}, {"uname", "viewer-" + std::to_string(uid)}, {"text", text}});
    ASSERT_EQ(reply.code(), 0) << reply.json.dump();
  }

  static nlohmann::json Gift(int64_t uid, int gift_id, const std::string& name, const std::string& coin,
                             int price, int combo) {
    nlohmann::json data = {{"action", "投喂"},
                           {"uid", uid},
                           {"uname", "viewer-" + std::to_string(uid)},
                           {"giftId", gift_id},
                           {"giftName", name},
                           {"num", 1},
                           {"timestamp", time(nullptr)},
                           {"super_gift_num", combo ? combo : 1},
                           {"price", price},
                           {"total_coin", price},
                           {"coin_type", coin}};
    if (combo)
      data["combo_send"] = {{"combo_num", combo}};
    return {{"cmd", "SEND_GIFT"}, {"data", data}};
  }

  // The colour in the middle of the gift's icon as the site serves it
  // (a disc on a light ground), 0xRRGGBB.
  uint32_t IconColour(int gift_id) {
    const std::filesystem::path icon = home_.root() / ("gift_" + std::to_string(gift_id) + ".jpg");
    std::string text;
    orvelle_test::Shell("curl -sf -o '" + icon.string() + "' '" + site_.base_url() + "/static/gift/" +
                            std::to_string(gift_id) + ".jpg' && convert '" + icon.string() +
                            "' -gravity center -crop 1x1+0+0 -depth 8 txt:- | grep -o '#[0-9A-F]\\{6\\}'",
                        &text);
    return static_cast<uint32_t>(std::strtoul(text.c_str() + (text.empty() ? 0 : 1), nullptr, 16));
  }

  // How many pixels of |area| show |colour| (within the decoder's and the
  // scaler's rounding).
  static int PixelsOfColour(const Bounds& area, uint32_t colour) {
    int count = 0;
    for (uint32_t pixel : CaptureArea(area)) {
      bool near = true;
      for (int shift = 0; shift < 24; shift += 8)
        near = near && std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)) <= 24;
      count += near;
    }
    return count;
  }

  // Waits until the whole overlay draws the same picture twice in a row,
  // half a second apart: scrolling and gift animations are over.
  bool Settle() {
    std::vector<uint32_t> last = CaptureArea(overlay_);
    return WaitFor(
        [&] {
          std::this_thread::sleep_for(milliseconds(500));
          std::vector<uint32_t> now = CaptureArea(overlay_);
          const bool same = !now.empty() && DifferingPixels(now, last) < kSamePicture;
          last = std::move(now);
          return same;
        },
        seconds(90));
  }

  // Whether |area| comes to differ from |before|.
  bool Changes(const Bounds& area, const std::vector<uint32_t>& before) {
    return WaitFor([&] { return DifferingPixels(CaptureArea(area), before) >= kSamePicture; }, seconds(20));
  }

  // Whether the gift effects have left the comment pane: its left edge,
  // where items never reach but every strip and the banner slide in, looks
  // as it did before the first message.
  bool EffectsGone() {
    return WaitFor([&] { return DifferingPixels(CaptureArea(edge_), edge_at_rest_) < kSamePicture; }, seconds(60));
  }

  Bounds overlay_;
  // The quality strip in the bar above the panes (its left part, clear of
  // the buttons), the comment pane and the bottom of the gift
  // pane, each clear of the splitter and of the resize bands; the comment
  // pane's left edge.
  Bounds strip_, comments_, gifts_, edge_;
  std::vector<uint32_t> edge_at_rest_;
  std::string room_ = "/admin/rooms/" + std::to_string(site_.demo_room_id());
};

TEST_F(OverlayLiveTest, LiveTheOverlayShowsEachRoomMessageInItsPaneAndTheStripFollowsTheStream) {
  orvelle_test::PrivateDisplay display(home_.root() / "display", {.geometry = "1920x1000"});
  ASSERT_TRUE(display.ok());
  ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWindowWidth, kWindowHeight));
  ASSERT_NO_FATAL_FAILURE(EditPrefs());
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  orvelle_test::DesktopTools tools(ArtifactsDir());
  ASSERT_TRUE(overlay_test::FindOverlay(&overlay_)) << "the overlay window never mapped";
  const int x = overlay_.x, y = overlay_.y, w = overlay_.width, h = overlay_.height;
  ASSERT_GT(h, 400) << "split, the overlay takes the work area's height";
  ASSERT_LT(x, 1920 - 20) << "the overlay is clear of the main window";
  strip_ = {x + 4, y + 34, w * 2 / 3, 28};
  comments_ = {x + 4, y + 70, w - 8, h - 230};
  gifts_ = {x + 4, y + h - 130, w - 8, 110};
  edge_ = {x + 4, y + 70, 8, h - 230};
  ASSERT_TRUE(WaitFor([&] { return site_.Admin("GET", room_).data().value("connections", 0) >= 1; }, seconds(30)))
      << home_.ReadLog();
  ASSERT_TRUE(Settle());
  edge_at_rest_ = CaptureArea(edge_);

  // Popularity goes to the strip.
  std::vector<uint32_t> strip = CaptureArea(strip_);
  ASSERT_EQ(site_.Admin("POST", room_ + "/popularity", {{"popularity", 12345}}).code(), 0);
  EXPECT_TRUE(Changes(strip_, strip)) << "the strip did not show the popularity";
  ASSERT_TRUE(Settle());

  // Comments, welcomes, a system message and the room's notice: the
  // comment pane only.
  struct Step {
    const char* what;
    std::function<void()> push;
    bool in_comments;
    bool in_gifts;
  };
  const int64_t room_id = site_.demo_room_id();
  const std::vector<Step> steps = {
      {"comments",
       [&] {
         Comment(7101, "直播间的第一条弹幕");
         Comment(7102, "second comment of the walk");
       },
       true, false},
      {"welcomes",
       [&] {
         Push({{"cmd", "WELCOME"}, {"data", {{"uname", "vip-viewer"}, {"vip", 1}, {"svip", 0}}}});
         Push({{"cmd", "WELCOME_GUARD"}, {"data", {{"username", "guard-viewer"}, {"guard_level", 3}}}});
       },
       true, false},
      {"system message", [&] { Push({{"cmd", "SYS_MSG"}, {"msg", "系统消息：直播间开始抽奖"}}); }, true, false},
      // A notice of this room shows its own-room text; the common text is
      // empty, so the wrong choice would draw nothing.
      {"notice of this room",
       [&] {
         Push({{"cmd", "NOTICE_MSG"},
               {"msg_type", 9},
               {"real_roomid", room_id},
               {"msg_common", ""},
               {"msg_self", "<%本直播间%> 开启了抽奖"}});
       },
       true, false},
      // A silver gift without combo and a combo's end are listed in the
      // gift pane.
      {"silver gift", [&] { Push(Gift(7103, 1, "辣条", "silver", 100, 0)); }, false, true},
      {"combo end",
       [&] {
         Push({{"cmd", "COMBO_END"},
               {"data",
                {{"uname", "viewer-7104"}, {"r_uname", "streamer"}, {"gift_name", "干杯"}, {"combo_num", 5},
                 {"price", 1000}, {"gift_id", 3}, {"start_time", time(nullptr) - 5},
                 {"end_time", time(nullptr)}, {"guard_level", 0}}}});
       },
       false, true},
      // A gold gift in a combo is listed with the comments and runs its
      // effect strip over them.
      {"gold combo gift", [&] { Push(Gift(7105, 3, "干杯", "gold", 1000, 3)); }, true, false},
      // A guard purchase is listed in the gift pane and shows its banner
      // over the comments.
      {"guard purchase",
       [&] {
         Push({{"cmd", "GUARD_BUY"},
               {"data",
                {{"username", "viewer-7106"}, {"num", 1}, {"price", 198000}, {"gift_id", 10003},
                 {"gift_name", "舰长"}, {"guard_level", 3}, {"start_time", time(nullptr)},
                 {"end_time", time(nullptr)}}}});
       },
       true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const std::vector<uint32_t> comments = CaptureArea(comments_), gifts = CaptureArea(gifts_);
    ASSERT_NO_FATAL_FAILURE(step.push());
    if (step.in_comments)
      EXPECT_TRUE(Changes(comments_, comments)) << "the comment pane did not show it";
    if (step.in_gifts)
      EXPECT_TRUE(Changes(gifts_, gifts)) << "the gift pane did not show it";
    ASSERT_TRUE(Settle());
    if (!step.in_comments)
      EXPECT_LT(DifferingPixels(CaptureArea(comments_), comments), kSamePicture) << "it reached the comment pane";
    if (!step.in_gifts)
      EXPECT_LT(DifferingPixels(CaptureArea(gifts_), gifts), kSamePicture) << "it reached the gift pane";
  }
  tools.Screenshot("overlay_live_split.png");

  // The gold gift's own icon: in its list item, and while a second one's
  // effect strip runs, in the strip too (three icons for two items). The
  // first combo's strip stays for the seconds the gift's configuration
  // gives, the guard's banner for its level's: both have gone first.
  ASSERT_TRUE(EffectsGone()) << "a gift effect stayed beyond its time";
  ASSERT_TRUE(Settle());
  const uint32_t icon = IconColour(3);
  ASSERT_NE(icon, 0u) << "the site serves no icon for the gift";
  const int listed = PixelsOfColour(comments_, icon);
  EXPECT_GE(listed, 30) << "the gift's list item does not show its icon " << std::hex << icon;
  ASSERT_NO_FATAL_FAILURE(Push(Gift(7107, 3, "干杯", "gold", 1000, 5)));
  int during = 0;
  EXPECT_TRUE(WaitFor([&] { return (during = PixelsOfColour(comments_, icon)) >= 2 * listed + 30; }, seconds(10)))
      << "the effect strip does not show the gift's icon: " << listed << " -> " << during;
  tools.Screenshot("overlay_gift_effect.png");
  // The strip rests on the screen for its display seconds before it fades,
  // so a still picture does not mean it has gone: wait for its icon.
  int after = during;
  EXPECT_TRUE(WaitFor([&] { return (after = PixelsOfColour(comments_, icon)) < during - 15; }, seconds(60)))
      << "the strip's icon did not leave with the strip: " << during << " -> " << after;
  ASSERT_TRUE(Settle());

  // Live: the strip shows the stream's bit rate and drops.
  const std::vector<uint32_t> resting = CaptureArea(strip_);
  ASSERT_TRUE(GoLive(*program, kWindowWidth, kWindowHeight));
  EXPECT_TRUE(Changes(strip_, resting)) << "the strip did not follow the stream";
  tools.Screenshot("overlay_strip_live.png");

  // Stopped: the strip rests again, as it was before the stream.
  tools.Click(LiveButtonX(kWindowWidth), LiveButtonY(kWindowHeight));
  ASSERT_TRUE(WaitFor([&] { return LiveStatus() == 0; }, seconds(30))) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return DifferingPixels(CaptureArea(strip_), resting) < kSamePicture; }, seconds(20)))
      << "the strip kept the stream's figures";
  tools.Screenshot("overlay_strip_stopped.png");

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
