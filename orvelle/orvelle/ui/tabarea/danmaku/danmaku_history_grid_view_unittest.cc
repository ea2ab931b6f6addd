// The comment tab's rows painted offscreen: a comment longer than the row
// is wide wraps within the row, and the row grows to hold every line.
#include "orvelle/orvelle/ui/tabarea/danmaku/danmaku_history_grid_view.h"

#include <gtest/gtest.h>

#include <string>

#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_item.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "ui/gfx/canvas.h"

namespace {

// The grid needs some model, but the test builds and fills its rows by hand, so this one reports
// no sections and ignores updates.
class EmptyModel : public GridViewModel {
 public:
  int GetSectionCount() override { return 0; }
  int GetSectionHeaderHeight(int) override { return 0; }
  int GetItemCount(int) override { return 0; }
  gfx::Size GetItemSize(int) override { return gfx::Size(1, 1); }
  int GetHeaderTypeId(int) override { return 0; }
  int GetItemTypeId(int, int) override { return 0; }
  void UpdateItemView(GridItemView*) override {}
};

// Both colours differ from white, which matters because InkOf counts a pixel as ink only when it
// is not pure white.
DanmakuHistoryItem Comment(const std::u16string& text) {
  DanmakuHistoryItem item;
  item.title = u" viewer";
  item.title_color = 0xFF8696A3;
  item.time_text = u"2026/12/17 01:02:03";
  item.time_color = 0xFF8696A3;
  item.text = u" " + text;
  item.text_color = 0xFF2C4457;
  return item;
}

// The rows of |bitmap| between |top| and |bottom| that hold ink (anything
// but the row's white) left of |right|, and whether any lies at or right
// of it.
struct Ink {
  int first_row = -1;
  int last_row = -1;
  bool beyond = false;
};

// Looks at rows from top up to, but not including, bottom. Pixels at or right of the limit only
// set the beyond flag and don't stretch the row span, so stray ink there can't raise the line
// count. Without ink left of the limit, both rows stay -1.
Ink InkOf(const SkBitmap& bitmap, int top, int bottom, int right) {
  Ink ink;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      if (bitmap.getColor(x, y) == 0xFFFFFFFF)
        continue;
      if (x >= right) {
        ink.beyond = true;
        continue;
      }
      if (ink.first_row < 0)
        ink.first_row = y;
      ink.last_row = y;
    }
  }
  return ink;
}

class DanmakuHistoryRowTest : public ResourcesTest {
 protected:
  base::MessageLoop loop_;
  EmptyModel model_;
};

TEST_F(DanmakuHistoryRowTest, ALongCommentWrapsWithinTheRowAndTheRowGrowsToHoldIt) {
  const int line = kFontPx12.GetHeight();
  const std::u16string long_text =
      u"这是一条很长很长的弹幕，主播今天的操作真的太厉害了，我从开播一直看到现在，每一局都很精彩，加油加油！";
  const struct {
    const char* name;
    std::u16string text;
    // A range instead of an exact count, since where the text breaks depends on the font's
    // metrics.
    int min_lines;
    int max_lines;
  } cases[] = {
      {"a short comment", u"你好", 1, 1},
      {"a long comment", long_text, 3, 6},
      {"a long word without breaks", std::u16string(120, u'w'), 3, 8},
  };
  DanmakuHistoryGridView grid(&model_, nullptr);
  for (const auto& c : cases) {
    const DanmakuHistoryItem item = Comment(c.text);
    const int height = DanmakuHistoryItemView::GetHeightForItem(item);
    if (c.max_lines == 1)
      EXPECT_EQ(height, 3 * line) << c.name << ": a one-line row keeps the list's row height";
    DanmakuHistoryItemView row(&grid);
    row.SetBounds(0, 0, kTabAreaWidth, height);
    row.Fill(item);
    OrvelleLabel* text = row.text_label();
    EXPECT_LE(text->bounds().bottom(), height - 5) << c.name << ": the text stays inside the row";
    // The label must be at least as tall as its text needs at the width it was given, or the last
    // lines would be cut off.
    EXPECT_GE(text->height(), text->GetHeightForWidth(text->width())) << c.name << ": every line shows";

    // At scale 1 a bitmap pixel equals a view unit, so the label's y can serve as a bitmap row
    // below.
    gfx::Canvas canvas(row.size(), 1.0f, false);
    row.Paint(&canvas);
    const SkBitmap painted = canvas.ExtractImageRep().sk_bitmap();
    const Ink ink = InkOf(painted, text->y(), height, kTabAreaWidth - 5);
    ASSERT_GE(ink.first_row, 0) << c.name << ": no text painted";
    // Rounds the ink's span up to whole lines. With a line of 16, ink on rows 20 to 31 gives (11 +
    // 15) / 16 = 1, and ink on rows 20 to 47 gives (27 + 15) / 16 = 2.
    const int lines = (ink.last_row - ink.first_row + line - 1) / line;
    EXPECT_GE(lines, c.min_lines) << c.name << ": the text spans " << ink.last_row - ink.first_row + 1 << " px";
    EXPECT_LE(lines, c.max_lines) << c.name;
    EXPECT_FALSE(ink.beyond) << c.name << ": text runs into the row's right edge";
  }
}

}  // namespace
