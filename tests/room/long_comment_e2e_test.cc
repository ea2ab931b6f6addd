// A comment longer than the comment tab is wide, pushed to the room through
// the site's admin API, reaches the tab of the real program wrapped over
// several lines of its row, its end included, instead of cut at the tab's
// right edge.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/program_test.h"
#include "tests/support/screen_image.h"

namespace {

using orvelle_test::ScreenImage;
using orvelle_test::WaitFor;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 1280;
constexpr int kHeight = 780;
constexpr int kStatusBarHeight = 30;
// The bar under the comment list: 12 + its 20 px buttons + 12.
constexpr int kBarHeight = 44;
constexpr int kListBottom = kHeight - kStatusBarHeight - kBarHeight;
// A comment's text is 0x2C4457; titles and times are a lighter grey.
bool IsCommentInk(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF;
  const int g = rgb >> 8 & 0xFF;
  const int b = rgb & 0xFF;
  return r < 0x70 && g < 0x80 && b < 0x90 && b >= r;
}

class LongCommentTest : public orvelle_test::ProgramTest {
 protected:
  std::string RoomPath() const { return "/admin/rooms/" + std::to_string(site_.demo_room_id()); }

  bool Push(const std::string& uname, const std::string& text) {
    auto reply = site_.Admin("POST", RoomPath() + "/comment", {{"uid", 4000000101}, {"uname", uname}, {"text", text}});
    return reply.code() == 0 && reply.data().value("refused", "?").empty();
  }

  // The comments the program's history holds.
  int StoredComments() {
    const std::string command =
        "sqlite3 '" + (profile_dir() / "orvelle.db").string() + "' 'SELECT count(id) FROM danmaku_ex' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
      return -1;
    char out[32] = {};
    const bool read = fgets(out, sizeof out, pipe) != nullptr;
    pclose(pipe);
    return read ? std::atoi(out) : -1;
  }

  // The pixel rows of the newest comment's text: the lowest run of rows
  // holding comment ink in the tab's column below |list_top|, with gaps of
  // at most 6 rows.
  std::optional<std::pair<int, int>> NewestTextRows(const ScreenImage& screen, int left, int right, int list_top) {
    int bottom = -1;
    int top = -1;
    for (int y = kListBottom - 1; y > list_top; --y) {
      bool ink = false;
      for (int x = left; x < right && !ink; ++x)
        ink = IsCommentInk(screen.At(x, y));
      if (ink) {
        if (bottom < 0)
          bottom = y;
        top = y;
      } else if (bottom >= 0 && top - y > 6) {
        break;
      }
    }
    if (bottom < 0)
      return std::nullopt;
    return std::make_pair(top, bottom);
  }
};

TEST_F(LongCommentTest, ALongCommentWrapsInTheCommentTab) {
  PlaceMainWindow(kWidth, kHeight);
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(WaitFor([&] { return site_.Admin("GET", RoomPath()).data().value("connections", 0) >= 1; },
                      seconds(30)))
      << home_.ReadLog();
  std::optional<orvelle_test::HeaderUnderline> underline;
  ASSERT_TRUE(WaitFor(
      [&] {
        ScreenImage screen;
        return screen.Capture() && (underline = orvelle_test::FindHeaderUnderline(screen)).has_value();
      },
      seconds(20)))
      << "no tab area on the screen";
  const int tab_left = underline->left;
  const int tab_width = 2 * (underline->right - underline->left);

  ASSERT_TRUE(Push("short", "一条短弹幕"));
  std::string long_text;
  for (int i = 0; i < 6; ++i)
    long_text += "主播今天的操作真的太厉害了，";
  long_text += "结尾";
  ASSERT_TRUE(Push("long", long_text));
  ASSERT_TRUE(WaitFor([&] { return StoredComments() >= 2; }, seconds(20)))
      << "the comments did not reach the history\n" << home_.ReadLog();

  // The comment tab's header: the right half of the column's header.
  const int header_x = tab_left + tab_width * 3 / 4;
  const int header_y = underline->y - 12;
  const std::string click = "xdotool mousemove " + std::to_string(header_x) + " " + std::to_string(header_y) +
                            " click 1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(click.c_str()), 0);
  std::optional<std::pair<int, int>> rows;
  ASSERT_TRUE(WaitFor(
      [&] {
        ScreenImage screen;
        if (!screen.Capture())
          return false;
        rows = NewestTextRows(screen, tab_left + 1, tab_left + tab_width - 1, underline->y + 2);
        return rows && rows->second - rows->first > 28;
      },
      seconds(20)))
      << (ScreenImage::Keep("long_comment_tab_failure"), "the newest comment shows on one line only")
      << (rows ? " (" + std::to_string(rows->second - rows->first + 1) + " px)" : std::string(" (no text)"));
  ScreenImage::Keep("long_comment_tab");
  // A short comment is one line: the wrapped text spans at least three.
  EXPECT_GT(rows->second - rows->first, 2 * 14) << rows->first << ".." << rows->second;
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(40)), 0) << home_.ReadLog();
}

}  // namespace
