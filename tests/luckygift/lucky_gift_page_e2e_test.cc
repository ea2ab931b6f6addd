// The lucky gift entry with a page address in the real program: the
// toolbar's button opens the information page in the bridged browser, and
// an award page the site answers with 404 shows its failure notice. A
// program of its own: after another program of the same test binary, the
// bridged browser's web processes could not start (they looked for the
// earlier program's accessibility bus).

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "tests/luckygift/lucky_gift_program_test.h"

namespace {

using lucky_gift_test::LuckyGiftProgramTest;
using lucky_gift_test::Rect;
using orvelle_test::WaitFor;
using std::chrono::seconds;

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
