// The lucky gift entry with a page address in the real program: the
// toolbar's button opens the information page in the bridged browser, and
// an award page the site answers with 404 shows its failure notice. A
// program of its own: after another program of the same test binary, the
// bridged browser's web processes could not start (they looked for the
// earlier program's accessibility bus).

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tests/luckygift/lucky_gift_program_test.h"

namespace {

using lucky_gift_test::LuckyGiftProgramTest;
using lucky_gift_test::Rect;
using orvelle_test::WaitFor;
using std::chrono::seconds;

// The middle of a page's button in |window| once the page has drawn it:
// the rows that hold a run of at least 24 equal light grey pixels starting
// in the window's left third, at least 8 of them one under another. No
// text draws such rows, nor the loading ring in the middle of the window.
std::optional<orvelle_test::Point> FindButtonFace(const Rect& window) {
  orvelle_test::ScreenImage screen;
  if (!screen.Capture())
    return std::nullopt;
  auto light_grey = [](uint32_t rgb) {
    return rgb != 0xFFFFFF && ((rgb >> 16) & 0xFF) >= 0xC0 && ((rgb >> 8) & 0xFF) >= 0xC0 && (rgb & 0xFF) >= 0xC0;
  };
  constexpr int kRun = 24;
  constexpr int kRows = 8;
  // The run of |y| that starts in the left third; its ends, or -1.
  auto face_row = [&](int y, int* left, int* right) {
    int run = 0;
    for (int x = window.x + 1; x < window.x + window.width; ++x) {
      const uint32_t rgb = screen.At(x, y);
      run = light_grey(rgb) && rgb == screen.At(x - 1, y) ? run + 1 : 0;
      if (run < kRun)
        continue;
      *left = x - run;
      while (x + 1 < window.x + window.width && screen.At(x + 1, y) == rgb)
        ++x;
      *right = x;
      return *left < window.x + window.width / 3;
    }
    return false;
  };
  int top = -1, left = 0, right = 0;
  for (int y = window.y; y < window.y + window.height; ++y) {
    int row_left = 0, row_right = 0;
    if (!face_row(y, &row_left, &row_right)) {
      if (top >= 0 && y - top >= kRows)
        return orvelle_test::Point{(left + right) / 2, (top + y - 1) / 2};
      top = -1;
      continue;
    }
    if (top < 0) {
      top = y;
      left = row_left;
      right = row_right;
    }
  }
  return std::nullopt;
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
  // Its close button, "关闭" under the heading and the line of text, once
  // the page has drawn it.
  std::optional<orvelle_test::Point> close;
  ASSERT_TRUE(WaitFor([&] { return (close = FindButtonFace(*window)).has_value(); }, seconds(60)))
      << "the information page drew no button";
  Screenshot("lucky_gift_info_page.png");
  Click(close->x, close->y);
  EXPECT_TRUE(WaitFor([&] { return !NewWindow(before).has_value(); }, seconds(15)))
      << "the information page's close button closes its window";

  PushBox(1, "/page/test/missing");
  ASSERT_TRUE(WaitFor([&] { return (window = NewWindow(before)).has_value(); }, seconds(30))) << home_.ReadLog();
  EXPECT_TRUE(WaitLogged(*program, "Lucky gift page failed to load (404)")) << home_.ReadLog();
  Screenshot("lucky_gift_page_404.png");

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace
