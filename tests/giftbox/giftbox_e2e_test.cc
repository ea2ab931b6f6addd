// The gift box in the real program: guard purchases and ended combos the
// site pushes into the room reach the gift box through the room message
// service; the toolbar's gift box button opens it with the ranking of the
// givers and every gift, and the open ranking follows a new gift while the
// records wait for their tab to be selected again. The button lights up for
// a gift paid in gold and goes dark when the box opens; the battle entrance
// beside it follows the room's entrance messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"

namespace {

using orvelle_test::WaitFor;
using std::chrono::seconds;

// The gift box button stands two buttons left of the lucky gift entry on
// the toolbar, this far from the entry's icon.
constexpr int kGiftboxButtonFromEntry = 145;

class GiftboxProgramTest : public orvelle_test::ProgramTest {
 protected:
  GiftboxProgramTest() : ProgramTest({.comment_overlay = false}) {}

  orvelle_test::DesktopTools tools() const { return orvelle_test::DesktopTools(ArtifactsDir()); }
  std::string RoomPath() const { return "/admin/rooms/" + std::to_string(site_.demo_room_id()); }

  void Push(const nlohmann::json& command) { ASSERT_EQ(site_.Admin("POST", RoomPath() + "/command", command).code(), 0); }

  static nlohmann::json GuardBuy(const std::string& uname, int price) {
    return {{"cmd", "GUARD_BUY"},
            {"data",
             {{"uid", 4100}, {"username", uname}, {"guard_level", 3}, {"num", 1}, {"price", price},
              {"gift_id", 10003}, {"gift_name", "舰长"}, {"start_time", time(nullptr)}, {"end_time", time(nullptr)}}}};
  }

  static nlohmann::json ComboEnd(const std::string& uname, int count, int price) {
    return {{"cmd", "COMBO_END"},
            {"data",
             {{"uname", uname}, {"r_uname", "演示主播"}, {"gift_name", "小花"}, {"combo_num", count}, {"price", price},
              {"gift_id", 20001}, {"start_time", time(nullptr) - 5}, {"end_time", time(nullptr)},
              {"guard_level", 0}}}};
  }

  int LogCount(const orvelle_test::ProgramProcess& program, const std::string& text) const {
    return orvelle_test::Count(home_.ReadLog(), program.pid(), text);
  }

  // Gives the toolbar's lucky gift entry a magenta icon, so the test finds
  // the toolbar on the screen.
  void MarkToolbar() {
    const std::string icon = (std::filesystem::path(site_.data_dir()) / "static" / "giftbox_probe.png").string();
    std::filesystem::create_directories(std::filesystem::path(icon).parent_path());
    tools().Run({"/usr/bin/convert", "-size", "32x32", "xc:#ff00ff", icon});
    ASSERT_EQ(site_.Admin("POST", RoomPath(),
                          {{"battle", false},
                           {"lucky_gift", {{"status", 2}, {"url", ""}, {"title", "幸运礼物"},
                                           {"icon", site_.base_url() + "/static/files/giftbox_probe.png"}}}})
                  .code(),
              0);
  }

  static nlohmann::json Gift(const std::string& coin_type) {
    return {{"cmd", "SEND_GIFT"},
            {"data",
             {{"action", "投喂"}, {"uid", 6100}, {"uname", "viewer-6100"}, {"giftId", 20001}, {"giftName", "小花"},
              {"num", 1}, {"timestamp", time(nullptr)}, {"super_gift_num", 1}, {"price", 1000},
              {"total_coin", 1000}, {"coin_type", coin_type}}}};
  }
};

// How many pixels of the box around (x, y) differ between two screens.
int ChangedPixelsAround(const orvelle_test::ScreenImage& a, const orvelle_test::ScreenImage& b, int x, int y) {
  int changed = 0;
  for (int dy = -14; dy <= 14; ++dy) {
    for (int dx = -50; dx <= 50; ++dx)
      changed += a.At(x + dx, y + dy) != b.At(x + dx, y + dy);
  }
  return changed;
}

TEST_F(GiftboxProgramTest, PushedGiftsReachTheRankingAndTheRecords) {
  ASSERT_NO_FATAL_FAILURE(MarkToolbar());

  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(90))) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Room message service created"));
  std::optional<std::pair<int, int>> entry;
  ASSERT_TRUE(WaitFor([&] { return (entry = tools().FindMagenta()).has_value(); }, seconds(60)))
      << "no lucky gift entry on the toolbar";

  // 198000 + 10 x 100 for viewer-A, 5 x 100 for viewer-B.
  ASSERT_NO_FATAL_FAILURE(Push(GuardBuy("viewer-A", 198000)));
  ASSERT_NO_FATAL_FAILURE(Push(ComboEnd("viewer-B", 5, 100)));
  ASSERT_NO_FATAL_FAILURE(Push(ComboEnd("viewer-A", 10, 100)));
  // A comment is no paid gift.
  site_.Admin("POST", RoomPath() + "/comment", {{"uid", 4200}, {"uname", "viewer-C"}, {"text", "hello"}});
  std::this_thread::sleep_for(seconds(2));

  const std::vector<unsigned long> before = orvelle_test::AllVisibleWindows();
  tools().Click(entry->first - kGiftboxButtonFromEntry, entry->second);
  ASSERT_TRUE(WaitLogged(*program, "Gift box ranking shows 2 givers, total 199500, first \"viewer-A\"", seconds(20)))
      << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Gift box records show 3 gifts"));
  EXPECT_TRUE(WaitFor([&] { return orvelle_test::AllVisibleWindows().size() > before.size(); }, seconds(10)))
      << "the gift box window";
  std::this_thread::sleep_for(seconds(1));
  tools().Screenshot("giftbox_program_ranking.png");

  // The open ranking follows a new gift; the records wait for a refresh.
  ASSERT_NO_FATAL_FAILURE(Push(ComboEnd("viewer-B", 3000, 100)));
  EXPECT_TRUE(WaitLogged(*program, "Gift box ranking shows 2 givers, total 499500, first \"viewer-B\"", seconds(20)))
      << home_.ReadLog();
  EXPECT_EQ(LogCount(*program, "Gift box records show"), 1) << "the records refresh only on demand";
  tools().Screenshot("giftbox_program_followed.png");

  // Selecting the records tab (the right half of the tab strip under the
  // title bar) refreshes them.
  // The box is the smaller of its new windows: its frame's shadow comes
  // up with it.
  int x = 0, y = 0, width = 0, height = 0;
  std::string geometries;
  for (unsigned long id : orvelle_test::AllVisibleWindows()) {
    if (std::find(before.begin(), before.end(), id) != before.end())
      continue;
    const std::string shell = tools().Run({"/usr/bin/xdotool", "getwindowgeometry", "--shell", std::to_string(id)});
    geometries += shell;
    int wx = 0, wy = 0, ww = 0, wh = 0;
    std::sscanf(shell.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &wx, &wy, &ww, &wh);
    if (ww >= 200 && wh >= 200 && (width == 0 || ww * wh < width * height)) {
      x = wx, y = wy, width = ww, height = wh;
    }
  }
  ASSERT_GT(width, 0) << geometries;
  // Over the middle of the screen, not in its top left corner over the
  // main window's title bar.
  int screen_width = 0, screen_height = 0;
  std::sscanf(tools().Run({"/usr/bin/xdotool", "getdisplaygeometry"}).c_str(), "%d %d", &screen_width,
              &screen_height);
  EXPECT_NEAR(x + width / 2, screen_width / 2, 40) << geometries;
  EXPECT_NEAR(y + height / 2, screen_height / 2, 40) << geometries;
  tools().Click(x + width * 3 / 4, y + 50);
  EXPECT_TRUE(WaitLogged(*program, "Gift box records show 4 gifts", seconds(20))) << geometries;
  tools().Screenshot("giftbox_program_records.png");

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

TEST_F(GiftboxProgramTest, TheToolbarLightsForGoldGiftsAndFollowsTheBattleEntrance) {
  ASSERT_NO_FATAL_FAILURE(MarkToolbar());
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(90))) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*program, "Room message service created"));
  std::optional<std::pair<int, int>> entry;
  ASSERT_TRUE(WaitFor([&] { return (entry = tools().FindMagenta()).has_value(); }, seconds(60)))
      << "no lucky gift entry on the toolbar";
  const int button_x = entry->first - kGiftboxButtonFromEntry, button_y = entry->second;
  orvelle_test::ScreenImage dark;
  ASSERT_TRUE(dark.Capture());

  // A silver gift reaches the room but leaves the button dark.
  ASSERT_NO_FATAL_FAILURE(Push(Gift("silver")));
  ASSERT_NO_FATAL_FAILURE(Push(Gift("gold")));
  ASSERT_TRUE(WaitLogged(*program, "Gift box button lit by a gold gift", seconds(20))) << home_.ReadLog();
  EXPECT_EQ(LogCount(*program, "Gift box button lit by a gold gift"), 1);
  std::this_thread::sleep_for(seconds(1));
  orvelle_test::ScreenImage lit;
  ASSERT_TRUE(lit.Capture());
  tools().Screenshot("giftbox_button_lit.png");
  EXPECT_GT(ChangedPixelsAround(dark, lit, button_x, button_y), 20) << "the button shows no light";

  tools().Click(button_x, button_y);
  ASSERT_TRUE(WaitLogged(*program, "Gift box button dark again", seconds(20))) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Gift box records show"));

  // The room opens the battle entrance, says so again, and closes it.
  for (const bool open : {true, true, false}) {
    const std::string said = std::string("## MELEE ## BC_ENTRANCE: ") + (open ? "1" : "0");
    const int before = LogCount(*program, said);
    ASSERT_NO_FATAL_FAILURE(Push({{"cmd", "PK_BATTLE_ENTRANCE"}, {"data", {{"is_open", open}}}}));
    ASSERT_TRUE(WaitFor([&] { return LogCount(*program, said) == before + 1; }, seconds(20))) << home_.ReadLog();
  }
  EXPECT_EQ(LogCount(*program, "Battle entrance shown at"), 1) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return !site_.Admin("GET", "/admin/events?event_id=74").data()["events"].empty(); },
                      seconds(30)))
      << "the shown battle entrance was not reported";

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
