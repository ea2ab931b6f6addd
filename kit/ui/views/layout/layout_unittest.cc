/*
 * Checks the box, fill and grid layouts by giving a host view children of known size and comparing
 * exact rectangles. The layout manager is installed before children are added, and setting the
 * host's bounds is what makes it place them. Expected sizes are mostly written as sums, so that
 * each border, gap and child can be recognised in them.
 */
#include <gtest/gtest.h>

#include "ui/views/border.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/view.h"

namespace views {
namespace {

// A view with a fixed preferred size, and a height that grows when it is
// made narrower (like wrapped text): area stays pref.width * pref.height.
class SizedView : public View {
 public:
  SizedView(int w, int h, bool wraps = false) : pref_(w, h), wraps_(wraps) {}
  gfx::Size GetPreferredSize() override { return pref_; }
  int GetHeightForWidth(int width) override {
    // A width of 0 or less would break the division below, so the preferred height is returned.
    if (!wraps_ || width <= 0)
      return pref_.height();
    // Adding width - 1 rounds up, so a partly filled row counts: 40 x 10 at width 30 gives 14, not
    // 13.
    return (pref_.width() * pref_.height() + width - 1) / width;
  }

 private:
  gfx::Size pref_;
  bool wraps_;
};

TEST(BoxLayoutTest, HorizontalWithBordersAndSpacing) {
  // +----------------------------------+
  // | [a 20x10] 5 [b 30x20] 5 [c 10x5] |   inside border 4 x 2
  // +----------------------------------+
  View host;
  host.SetLayoutManager(new BoxLayout(BoxLayout::kHorizontal, 4, 2, 5));
  View* a = new SizedView(20, 10);
  View* b = new SizedView(30, 20);
  View* c = new SizedView(10, 5);
  host.AddChildView(a);
  host.AddChildView(b);
  host.AddChildView(c);
  EXPECT_EQ(gfx::Size(4 + 20 + 5 + 30 + 5 + 10 + 4, 2 + 20 + 2), host.GetPreferredSize());
  host.SetBounds(0, 0, 200, 30);
  // Children are stretched across to 30 - 2 * 2 = 26, whatever their own heights.
  EXPECT_EQ(gfx::Rect(4, 2, 20, 26), a->bounds());
  EXPECT_EQ(gfx::Rect(29, 2, 30, 26), b->bounds());
  // The free space stays after the last child: c starts at 4 + 20 + 5 + 30 + 5 = 64 and keeps its
  // width.
  EXPECT_EQ(gfx::Rect(64, 2, 10, 26), c->bounds());

  // Children never leave the area, even when it is too small.
  host.SetBounds(0, 0, 40, 30);
  // The inner area ends at 40 - 4 = 36, which leaves b 7 of its 30 pixels from 29 on, and c none.
  EXPECT_EQ(gfx::Rect(29, 2, 7, 26), b->bounds());
  EXPECT_TRUE(c->bounds().IsEmpty());
}

TEST(BoxLayoutTest, SpreadSharesFreeSpaceAmongVisibleChildrenOnly) {
  View host;
  BoxLayout* layout = new BoxLayout(BoxLayout::kHorizontal, 0, 0, 10);
  layout->set_spread_blank_space(true);
  host.SetLayoutManager(layout);
  View* a = new SizedView(20, 10);
  View* hidden = new SizedView(50, 10);
  View* b = new SizedView(30, 10);
  // Hidden before it is added; it must cost neither its 50 pixels nor a second gap of 10.
  hidden->SetVisible(false);
  host.AddChildView(a);
  host.AddChildView(hidden);
  host.AddChildView(b);
  // Free: 120 - (20 + 10 + 30) = 60, 30 each for the two visible children.
  host.SetBounds(0, 0, 120, 10);
  EXPECT_EQ(gfx::Rect(0, 0, 50, 10), a->bounds());
  // b starts after a's widened 50 and the gap of 10.
  EXPECT_EQ(gfx::Rect(60, 0, 60, 10), b->bounds());
  // Spreading changes the placement only; the preferred size holds no free space.
  EXPECT_EQ(gfx::Size(20 + 10 + 30, 10), host.GetPreferredSize());
}

TEST(BoxLayoutTest, VerticalUsesHeightForWidth) {
  View host;
  host.set_border(Border::CreateEmptyBorder(1, 1, 1, 1));
  host.SetLayoutManager(new BoxLayout(BoxLayout::kVertical, 0, 0, 2));
  View* text = new SizedView(40, 10, true);
  View* fixed = new SizedView(10, 5);
  host.AddChildView(text);
  host.AddChildView(fixed);
  // The width is the widest child's 40 plus a border of 1 on each side.
  EXPECT_EQ(gfx::Size(42, 1 + 10 + 2 + 5 + 1), host.GetPreferredSize());
  // At 20 wide the text needs 20 rows.
  EXPECT_EQ(1 + 20 + 2 + 5 + 1, host.GetHeightForWidth(22));
  // Much taller than needed, to show that the children keep their heights when spreading is off.
  host.SetBounds(0, 0, 22, 100);
  EXPECT_EQ(gfx::Rect(1, 1, 20, 20), text->bounds());
  // Starts at 1 + 20 + 2, and is stretched from 10 to the full 20 across.
  EXPECT_EQ(gfx::Rect(1, 23, 20, 5), fixed->bounds());
}

TEST(FillLayoutTest, FirstChildFillsContents) {
  View host;
  host.set_border(Border::CreateEmptyBorder(2, 3, 4, 5));
  host.SetLayoutManager(new FillLayout);
  View* child = new SizedView(10, 20);
  host.AddChildView(child);
  // The border is given as top, left, bottom, right, so the width is 10 + 3 + 5 and the height 20
  // + 2 + 4.
  EXPECT_EQ(gfx::Size(18, 26), host.GetPreferredSize());
  host.SetBounds(0, 0, 100, 50);
  EXPECT_EQ(gfx::Rect(3, 2, 92, 44), child->bounds());
}

// Installs an empty grid on the host; layout_ stays at hand so that each test can add its columns
// and rows afterwards.
class GridLayoutTest : public ::testing::Test {
 protected:
  GridLayoutTest() : layout_(new GridLayout(&host_)) { host_.SetLayoutManager(layout_); }

  View host_;
  GridLayout* layout_;
};

TEST_F(GridLayoutTest, PreferredFixedAndPaddingColumns) {
  // | label(USE_PREF) | 10 | field(FIXED 100) |
  ColumnSet* columns = layout_->AddColumnSet(0);
  columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 10);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::FIXED, 100, 0);
  View* short_label = new SizedView(30, 10);
  View* long_label = new SizedView(50, 12);
  View* field1 = new SizedView(80, 20);
  View* field2 = new SizedView(80, 20);
  layout_->StartRow(0, 0);
  layout_->AddView(short_label);
  layout_->AddView(field1);
  // The arguments are the row's resize, the column set id, the padding's resize and the padding's
  // 6 pixels.
  layout_->StartRowWithPadding(0, 0, 0, 6);
  layout_->AddView(long_label);
  layout_->AddView(field2);
  // Insets may be set after the rows, because they are read only when sizes are computed.
  layout_->SetInsets(5, 5, 5, 5);

  // The first column takes the wider label's 50, while the FIXED one stays at 100 although its
  // views prefer 80.
  EXPECT_EQ(gfx::Size(5 + 50 + 10 + 100 + 5, 5 + 20 + 6 + 20 + 5), host_.GetPreferredSize());
  host_.SetBoundsRect(gfx::Rect(host_.GetPreferredSize()));
  // LEADING keeps the preferred width; CENTER centres 10 in the 20 row.
  EXPECT_EQ(gfx::Rect(5, 10, 30, 10), short_label->bounds());
  // The second row starts at 5 + 20 + 6 = 31, and centring 12 in its 20 adds 4.
  EXPECT_EQ(gfx::Rect(5, 35, 50, 12), long_label->bounds());
  EXPECT_EQ(gfx::Rect(65, 5, 100, 20), field1->bounds());
  EXPECT_EQ(gfx::Rect(65, 31, 100, 20), field2->bounds());
}

TEST_F(GridLayoutTest, ResizePercentSharesExtraWidthAndHeight) {
  ColumnSet* columns = layout_->AddColumnSet(1);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 3, GridLayout::USE_PREF, 0, 0);
  columns->AddColumn(GridLayout::TRAILING, GridLayout::TRAILING, 0, GridLayout::USE_PREF, 0, 0);
  View* a = new SizedView(10, 10);
  View* b = new SizedView(10, 10);
  View* c = new SizedView(10, 10);
  // The first 1 lets the row take extra height, the second is the column set's id.
  layout_->StartRow(1, 1);
  layout_->AddView(a);
  layout_->AddView(b);
  // The explicit 6 x 4 replaces the view's own 10 x 10, so this column is 6 wide and 70 - 26 = 44
  // is left over.
  layout_->AddView(c, 1, 1, GridLayout::TRAILING, GridLayout::TRAILING, 6, 4);
  // 44 extra pixels by 1:3: 11 to a, 33 to b; 20 extra height to the row.
  host_.SetBounds(0, 0, 70, 30);
  EXPECT_EQ(gfx::Rect(0, 0, 21, 30), a->bounds());
  EXPECT_EQ(gfx::Rect(21, 0, 43, 30), b->bounds());
  // Bottom aligned in the stretched row: 30 - 4 = 26.
  EXPECT_EQ(gfx::Rect(64, 26, 6, 4), c->bounds());
}

TEST_F(GridLayoutTest, SpanningViewsWidenTheirColumnsAndRows) {
  ColumnSet* columns = layout_->AddColumnSet(0);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  View* wide = new SizedView(100, 10);
  View* left = new SizedView(20, 10);
  View* tall = new SizedView(10, 50);
  layout_->StartRow(0, 0);
  layout_->AddView(wide, 2, 1);
  layout_->StartRow(0, 0);
  layout_->AddView(left);
  // Spans into a row that has not been started yet.
  layout_->AddView(tall, 1, 2);
  layout_->StartRow(0, 0);
  layout_->SkipColumns(1);
  // Columns: 20 and 10 from the single views, then the 100-wide view adds
  // its missing 70 evenly (35 each). Rows: the tall view's missing 40 is
  // split over rows 1 and 2 (row 1 already has 10).
  host_.SetBoundsRect(gfx::Rect(host_.GetPreferredSize()));
  // The last row has no view of its own; its 20 comes only from the tall view.
  EXPECT_EQ(gfx::Size(100, 10 + 30 + 20), host_.size());
  EXPECT_EQ(gfx::Rect(0, 0, 100, 10), wide->bounds());
  EXPECT_EQ(gfx::Rect(0, 10, 55, 30), left->bounds());
  // The second column starts at 20 + 35 = 55 and is 10 + 35 = 45 wide.
  EXPECT_EQ(gfx::Rect(55, 10, 45, 50), tall->bounds());
}

TEST_F(GridLayoutTest, HiddenViewsTakeNoSpaceAndRemovedViewsLeave) {
  ColumnSet* columns = layout_->AddColumnSet(0);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  View* shown = new SizedView(20, 10);
  // Larger than the shown view both ways, so it would change the result if it were counted.
  View* hidden = new SizedView(80, 40);
  hidden->SetVisible(false);
  layout_->StartRow(0, 0);
  layout_->AddView(shown);
  layout_->StartRow(0, 0);
  layout_->AddView(hidden);
  EXPECT_EQ(gfx::Size(20, 10), host_.GetPreferredSize());
  // A removed view is no longer the host's to delete, so the test does it. The grid must have
  // dropped its record by then, or the next sizing would use a deleted view.
  host_.RemoveChildView(shown);
  delete shown;
  // Both rows still exist, but only the hidden view is left in them.
  EXPECT_EQ(gfx::Size(0, 0), host_.GetPreferredSize());
}

}  // namespace
}  // namespace views
