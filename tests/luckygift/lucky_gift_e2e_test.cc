// The lucky gift windows in the real program: with an entry that has no
// page address the toolbar's lucky gift button opens the native window
// with the room's cards and ticker, which asks for the big awards again
// every 10 seconds; the ticker opens the normal records, which load more
// on scroll; the header's buttons open the own records and the rules. An award message with pc_status 1 opens the award page, whose
// close button closes it; with pc_status 0 the native notice shows.

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "tests/luckygift/lucky_gift_program_test.h"

namespace {

using lucky_gift_test::LuckyGiftProgramTest;
using lucky_gift_test::Rect;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST_F(LuckyGiftProgramTest, TheEntryOpensTheWindowAndAwardMessagesOpenTheirPages) {
  // Status 2: the entry shows without a page address.
  ASSERT_NO_FATAL_FAILURE(SetEntry(2, ""));
  nlohmann::json normal = nlohmann::json::array();
  for (int i = 0; i < 25; ++i)
    normal.push_back({{"text", "抽中小电视"}, {"amount", 100 + i}, {"uname", "观众" + std::to_string(i)}});
  nlohmann::json records = nlohmann::json::array();
  for (int i = 0; i < 25; ++i)
    records.push_back({{"type", 1}, {"time", 1700000000 + i}, {"gift_id", 1}, {"count", 1}, {"user_value", 10},
                       {"anchor_value", 1}, {"uname", "u" + std::to_string(i)}, {"anchor_name", "主播"}});
  ASSERT_EQ(site_.Admin("POST", "/admin/lucky-gift",
                        {{"room_id", site_.demo_room_id()},
                         {"big", {{{"type", 1}, {"img", site_.base_url() + "/static/gift/2.jpg"}, {"value_1", 12345},
                                   {"value_2", 3}, {"value_3", 500}, {"value_4", 50}, {"time", 1700000000}},
                                  {{"type", 2}, {"img", site_.base_url() + "/static/gift/3.jpg"}, {"value_3", 800},
                                   {"value_4", 80}, {"time", 1700000100}}}},
                         {"normal", normal},
                         {"records", {{"big", records}, {"normal", records}, {"own", records}}}})
                .code(),
            0);

  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(90))) << home_.ReadLog();
  std::optional<std::pair<int, int>> button;
  ASSERT_TRUE(WaitFor([&] { return (button = tools().FindMagenta()).has_value(); }, seconds(60))) << "no lucky gift entry";

  // The native window with two cards and the ticker.
  std::vector<Rect> before = Windows();
  const int awards_before = SiteCount("/api/lucky-gift/awards");
  Click(button->first, button->second);
  std::optional<Rect> window;
  ASSERT_TRUE(WaitFor([&] { return (window = NewWindow(before)).has_value(); }, seconds(20))) << home_.ReadLog();
  EXPECT_TRUE(WaitFor([&] { return SiteCount("/api/lucky-gift/awards") > awards_before; }, seconds(20)));
  std::this_thread::sleep_for(seconds(2));
  Screenshot("lucky_gift_window.png");
  // The big awards again after 10 seconds.
  EXPECT_TRUE(WaitFor([&] { return SiteCount("/api/lucky-gift/big-awards") >= 1; }, seconds(25)))
      << "no refresh of the big awards";

  // The ticker (above the bottom padding) opens the normal records; a
  // scroll to the end asks for page 2.
  Click(window->x + window->width / 2, window->y + window->height - 16 - 8);
  EXPECT_TRUE(WaitFor([&] { return SiteCount("award list: kind normal, page 1") >= 1; }, seconds(20)))
      << orvelle_test::ReadFile(site_.log_path());
  std::this_thread::sleep_for(seconds(1));
  Screenshot("lucky_gift_records.png");
  for (int i = 0; i < 20 && SiteCount("award list: kind normal, page 2") == 0; ++i) {
    Click(window->x + window->width / 2, window->y + window->height / 2 + 40, "5");
    std::this_thread::sleep_for(milliseconds(300));
  }
  Screenshot("lucky_gift_records_scrolled.png");
  EXPECT_GE(SiteCount("award list: kind normal, page 2"), 1) << "no next page on scroll";

  // The header's buttons, 24 px at y 21: the records button (x 12) goes
  // back to the main page and from there opens the records on the "own"
  // tab; the rules button (12 px left of the close button) shows the rules
  // and hides itself.
  const int buttons_y = window->y + 21 + 12;
  const Rect rules_button{0, window->x + window->width - 12 - 24 - 12 - 24, window->y + 21, 24, 24};
  Click(window->x + 12 + 12, buttons_y);
  std::this_thread::sleep_for(seconds(1));
  Click(window->x + 12 + 12, buttons_y);
  EXPECT_TRUE(WaitFor([&] { return SiteCount("award list: kind own, page 1") >= 1; }, seconds(20)))
      << "the records button did not open the own records";
  orvelle_test::ScreenImage records_page;
  ASSERT_TRUE(records_page.Capture());
  Click(rules_button.x + 12, buttons_y);
  const Rect content{0, window->x, window->y + 60, window->width, window->height - 60};
  EXPECT_TRUE(WaitFor(
      [&] {
        orvelle_test::ScreenImage now;
        return now.Capture() && DifferingPixels(now, records_page, rules_button) > 100 &&
               DifferingPixels(now, records_page, content) > content.width * content.height / 10;
      },
      seconds(10)))
      << "the rules page did not show, or its button stayed";
  Screenshot("lucky_gift_window_rules.png");
  // Closed by its close button, 12 px from the right edge at y 21.
  Click(window->x + window->width - 12 - 8, window->y + 21 + 8);
  EXPECT_TRUE(WaitFor([&] { return !NewWindow(before).has_value(); }, seconds(10))) << "the close button closes it";

  // An award with pc_status 1: the award page, 290 x 320, white.
  PushBox(1);
  ASSERT_TRUE(WaitFor([&] { return (window = NewWindow(before)).has_value(); }, seconds(30))) << home_.ReadLog();
  EXPECT_NEAR(window->width, 290, 2);
  EXPECT_NEAR(window->height, 320, 2);
  std::this_thread::sleep_for(seconds(3));
  Screenshot("lucky_gift_award_page.png");
  // The page's own close button ("关闭", under its heading).
  const std::string page_shot = (ArtifactsDir() / "lucky_gift_award_page.png").string();
  const std::string pixel = Run({"/usr/bin/convert", page_shot, "-crop",
                                 "1x1+" + std::to_string(window->x + 145) + "+" + std::to_string(window->y + 300),
                                 "-depth", "8", "txt:-"});
  EXPECT_NE(pixel.find("#FFFFFF"), std::string::npos) << "a white page: " << pixel;
  for (int i = 0; i < 3 && NewWindow(before).has_value(); ++i) {
    Click(window->x + 50, window->y + 90);
    std::this_thread::sleep_for(seconds(1));
  }
  EXPECT_FALSE(NewWindow(before).has_value()) << "the page's close button closes its window";

  // pc_status 0: the native notice.
  PushBox(0);
  ASSERT_TRUE(WaitFor([&] { return (window = NewWindow(before)).has_value(); }, seconds(30))) << home_.ReadLog();
  std::this_thread::sleep_for(seconds(1));
  Screenshot("lucky_gift_notice.png");
  Click(window->x + window->width - 16 - 8, window->y + 16 + 8);
  EXPECT_TRUE(WaitFor([&] { return !NewWindow(before).has_value(); }, seconds(10))) << "the notice's close button";

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
