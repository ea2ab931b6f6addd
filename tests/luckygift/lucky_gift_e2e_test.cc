// The lucky gift windows in the real program: with an entry that has no
// page address the toolbar's lucky gift button opens the native window
// with the room's cards and ticker, which asks for the big awards again
// every 10 seconds; the ticker opens the normal records, which load more
// on scroll. An award message with pc_status 1 opens the award page, whose
// close button closes it; with pc_status 0 the native notice shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/program_test.h"

namespace {

namespace fs = std::filesystem;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

struct Rect {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

class LuckyGiftProgramTest : public orvelle_test::ProgramTest {
 protected:
  std::string Run(const std::vector<std::string>& argv) { return tools().Run(argv); }
  void Screenshot(const std::string& name) { tools().Screenshot(name); }
  void Click(int x, int y, const char* button = "1") { tools().Click(x, y, button); }
  orvelle_test::DesktopTools tools() const { return orvelle_test::DesktopTools(ArtifactsDir()); }

  // The program's visible windows of at least 200 x 200 (not the frames'
  // shadows), by id.
  std::vector<Rect> Windows() {
    std::vector<Rect> found;
    std::istringstream ids(Run({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "Tarkami_Kessamo"}));
    for (unsigned long id; ids >> id;) {
      Rect r;
      r.id = id;
      const std::string g = Run({"/usr/bin/xdotool", "getwindowgeometry", "--shell", std::to_string(id)});
      std::sscanf(g.c_str(), "WINDOW=%*d X=%d Y=%d WIDTH=%d HEIGHT=%d", &r.x, &r.y, &r.width, &r.height);
      if (r.width >= 200 && r.height >= 200)
        found.push_back(r);
    }
    return found;
  }

  // The window that is new since |before|; the smallest when a shadow
  // came up with it.
  std::optional<Rect> NewWindow(const std::vector<Rect>& before) {
    std::optional<Rect> found;
    for (const Rect& r : Windows()) {
      bool old = false;
      for (const Rect& b : before)
        old = old || b.id == r.id;
      if (!old && (!found || r.width * r.height < found->width * found->height))
        found = r;
    }
    return found;
  }

  int SiteCount(const std::string& path) {
    const std::string log = orvelle_test::ReadFile(site_.log_path());
    int count = 0;
    for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1))
      ++count;
    return count;
  }

  // The room's lucky gift entry, with a magenta icon the test finds on the
  // screen.
  void SetEntry(int status, const std::string& url) {
    const std::string icon = (fs::path(site_.data_dir()) / "static" / "lucky_probe.png").string();
    fs::create_directories(fs::path(icon).parent_path());
    Run({"/usr/bin/convert", "-size", "32x32", "xc:#ff00ff", icon});
    ASSERT_EQ(site_.Admin("POST", "/admin/rooms/" + std::to_string(site_.demo_room_id()),
                          {{"battle", false},
                           {"lucky_gift", {{"status", status}, {"url", url}, {"title", "幸运礼物"},
                                           {"icon", site_.base_url() + "/static/files/lucky_probe.png"}}}})
                  .code(),
              0);
  }

  void PushBox(int pc_status, const std::string& page = "/page/lucky-gift/award") {
    const std::string room = std::to_string(site_.demo_room_id());
    nlohmann::json box = {{"cmd", "ROOM_BOX_MASTER"},
                          {"data",
                           {{"type", 3},
                            {"h5_url", site_.base_url() + page + "?pc_ui=290,320,ffffff,0"},
                            {"data",
                             {{"gift_name", "幸运盒子"}, {"coin", "520"}, {"user_uname", "幸运观众"},
                              {"gift_icon", site_.base_url() + "/static/gift/2.jpg"}, {"start_time", "20:00"},
                              {"end_time", "20:05"}, {"pc_status", pc_status}}}}}};
    ASSERT_EQ(site_.Admin("POST", "/admin/rooms/" + room + "/command", box).code(), 0);
  }

};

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

// With a page address (status 1) the entry opens the information page in
// the bridged browser, 290 x 320 as its pc_ui says, and the page's own close
// button closes it; an award page the site answers with 404 shows the
// window's failure notice.
TEST_F(LuckyGiftProgramTest, WithAnAddressTheEntryOpensTheInformationPageAndA404PageShowsItsFailure) {
  ASSERT_NO_FATAL_FAILURE(SetEntry(1, site_.base_url() + "/page/lucky-gift?pc_ui=290,320,ffffff,0"));
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(90))) << home_.ReadLog();
  std::optional<std::pair<int, int>> button;
  ASSERT_TRUE(WaitFor([&] { return (button = tools().FindMagenta()).has_value(); }, seconds(60))) << "no entry";

  const std::vector<Rect> before = Windows();
  Click(button->first, button->second);
  std::optional<Rect> window;
  ASSERT_TRUE(WaitFor([&] { return (window = NewWindow(before)).has_value(); }, seconds(30))) << home_.ReadLog();
  EXPECT_NEAR(window->width, 290, 2);
  EXPECT_NEAR(window->height, 320, 2);
  std::this_thread::sleep_for(seconds(3));
  Screenshot("lucky_gift_info_page.png");
  // Its close button, "关闭" under the heading and the line of text.
  for (int y = 80; y <= 170 && NewWindow(before).has_value(); y += 15) {
    Click(window->x + 50, window->y + y);
    std::this_thread::sleep_for(seconds(1));
  }
  EXPECT_FALSE(NewWindow(before).has_value()) << "the information page's close button closes its window";

  PushBox(1, "/page/test/missing");
  ASSERT_TRUE(WaitFor([&] { return (window = NewWindow(before)).has_value(); }, seconds(30))) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Lucky gift page failed to load (404)")) << home_.ReadLog();
  Screenshot("lucky_gift_page_404.png");

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
