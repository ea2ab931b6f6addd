/*
 * Checks where a list opens around its box, and how the list sizes, selects and scrolls its rows.
 * The placement cases compare exact rectangles on both sides of each limit. The list cases build
 * real rows with a listener that ignores presses, then read the selection and the visible
 * rectangle back after each move.
 */
#include "orvelle/orvelle/ui/controls/drop_down_placement.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/drop_down_list.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/views/controls/button/button.h"

namespace {

TEST(DropDownPlacementTest, OpensBelowUnlessTheWorkAreaEndsTooSoon) {
  const gfx::Rect work_area(0, 0, 1280, 760);
  struct Case {
    gfx::Rect box;
    gfx::Size preferred;
    int direction;
    gfx::Rect expected;
  };
  // The work area ends at 760, so a box at y 573 with height 30 leaves 760 - 603 = 157 pixels
  // below it, and one at 574 leaves 156. Above the box the room is simply its y, as the work area
  // starts at 0.
  const Case kCases[] = {
      // Room below: under the box, at its preferred height.
      {{100, 100, 200, 30}, {200, 120}, kDropDownBelow, {100, 130, 200, 120}},
      // Never taller than 300, however long the list.
      {{100, 100, 200, 30}, {200, 900}, kDropDownBelow, {100, 130, 200, 300}},
      // 157 pixels left below are enough; the list is cut to the room.
      {{100, 573, 200, 30}, {200, 200}, kDropDownBelow, {100, 603, 200, 157}},
      // 156 are not: above, cut to the 300 limit.
      {{100, 574, 200, 30}, {200, 400}, kDropDownBelow, {100, 274, 200, 300}},
      {{100, 574, 200, 30}, {200, 120}, kDropDownBelow, {100, 454, 200, 120}},
      // Asked for above: above with 157 pixels of room, else below.
      {{100, 157, 200, 30}, {200, 120}, kDropDownAbove, {100, 37, 200, 120}},
      {{100, 156, 200, 30}, {200, 120}, kDropDownAbove, {100, 186, 200, 120}},
      {{100, 200, 200, 30}, {200, 400}, kDropDownAbove, {100, 0, 200, 200}},
  };
  for (const Case& c : kCases) {
    std::optional<gfx::Rect> placed = PlaceDropDown(c.box, work_area, c.preferred, c.direction);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(c.expected, *placed) << "box " << c.box.ToString() << " direction " << c.direction;
  }
  EXPECT_FALSE(PlaceDropDown({0, 0, 10, 10}, work_area, {10, 10}, 1).has_value());
}

class NullListener : public views::ButtonListener {
 public:
  void ButtonPressed(views::Button*, const ui::Event&) override {}
};

TEST(DropDownListTest, LongListsScrollAndKeysStayOnTheRows) {
  NullListener listener;
  // The list holds a reference to the style and a pointer to the listener, so both are declared
  // before it and outlive it.
  DropDownListStyle style;
  style.tall_rows = true;
  DropDownList list(&listener, style);
  std::vector<DropDownItem> items;
  for (int i = 0; i < 40; ++i)
    items.push_back({i + 1, u"房间 " + base::string16(1, char16_t(u'A' + i % 26)), true});
  list.SetItems(items);
  list.set_min_width(240);
  gfx::Size size = list.GetPreferredSize();
  EXPECT_EQ(300, size.height());
  EXPECT_EQ(240, size.width());
  list.set_fixed_width(180);
  EXPECT_EQ(180, list.GetPreferredSize().width());

  // Tall rows are half as high again as their text.
  gfx::Size plain = DropDownRow(&listener, items[0], DropDownListStyle()).GetPreferredSize();
  EXPECT_EQ(plain.height() + plain.height() / 2, list.row(0)->GetPreferredSize().height());

  // size was taken before the fixed width was set, so the list is laid out at 240 x 300. The
  // scroll checks below depend on this viewport.
  list.SetBoundsRect(gfx::Rect(size));
  list.Layout();
  EXPECT_EQ(-1, list.selected_index());
  // With no selection the index is -1, and a step up from there must still land on row 0.
  list.MoveSelection(-1);
  EXPECT_EQ(0, list.selected_index());
  list.MoveSelection(1);
  EXPECT_EQ(1, list.selected_index());
  EXPECT_TRUE(list.row(1)->key_selected());
  EXPECT_FALSE(list.row(0)->key_selected());
  EXPECT_EQ(style.highlight_color, list.row(1)->GetTextColor());
  EXPECT_EQ(style.text_color, list.row(0)->GetTextColor());

  // Walking past the visible rows scrolls just enough to show the row.
  for (int i = 0; i < 60; ++i)
    list.MoveSelection(1);
  // Sixty steps from row 1 run past the end, so the selection must stop at index 39, the last of
  // the 40 rows.
  EXPECT_EQ(39, list.selected_index());
  EXPECT_TRUE(list.row(39)->key_selected());
  gfx::Rect visible = list.rows_view()->GetScrollView()->GetVisibleRect();
  EXPECT_TRUE(visible.Contains(list.row(39)->bounds())) << visible.ToString();
  // Equal bottoms show that the list scrolled no further than needed.
  EXPECT_EQ(list.row(39)->bounds().bottom(), visible.bottom());
  // 39 - 30 = 9, a row above the visible part, so this time the tops must meet.
  list.MoveSelection(-30);
  visible = list.rows_view()->GetScrollView()->GetVisibleRect();
  EXPECT_EQ(list.row(9)->bounds().y(), visible.y());
}

TEST(DropDownListTest, DisabledRowsAreDrawnFaint) {
  NullListener listener;
  DropDownListStyle style;
  DropDownRow row(&listener, {7, u"不可选", false}, style);
  // Only the alpha differs from the style's text colour: 0x4C is 76 of 255, about 30 percent.
  EXPECT_EQ(SkColorSetA(style.text_color, 0x4C), row.GetTextColor());
}

}  // namespace
