/*
 * Builds menus in memory and checks their sizes, class names, pixels and log output without
 * running a menu. A typical test makes a root, appends items through it, sets limits or colours on
 * the root, then asks for preferred sizes or draws an item into a bitmap and reads single pixels.
 * CheckingDelegate supplies check marks and labels, and ChildItem lets an item be built directly
 * under a root of the plain kit class. Tests with a delegate declare it before the root, so it
 * outlives the menu that points to it.
 */
#include "orvelle/orvelle/ui/controls/orvelle_menu_item_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/logging.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"
#include "ui/views/border.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_scroll_view_container.h"
#include "ui/views/controls/menu/menu_separator.h"

namespace {

class CheckingDelegate : public views::MenuDelegate {
 public:
  bool IsItemChecked(int id) const override { return id == checked; }
  // The digit comes from adding id to '0', so only ids 0 to 9 give a readable label; id 4 gives
  // "delegate 4".
  base::string16 GetLabel(int id) const override { return u"delegate " + std::u16string(1, u'0' + id); }
  // -1 matches none of the ids used here, so nothing is checked until a test sets this.
  int checked = -1;
};

// An item of this class under a root of another.
class ChildItem : public OrvelleMenuItemView {
 public:
  ChildItem(views::MenuItemView* parent, int id, Type type) : OrvelleMenuItemView(parent, id, type) {}
};

// Sizes the item first, to at least 240 by exactly 30, so callers can read pixels up to x = 239
// and y = 29. Each call draws on a fresh canvas, so a repeated call shows the item's present state
// only.
SkBitmap PaintItem(views::View* item) {
  item->SetBounds(0, 0, std::max(item->width(), 240), 30);
  gfx::Canvas canvas(item->size(), 1.0f, false);
  item->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

std::vector<std::string>* g_log_lines = nullptr;

// The message proper begins at start, after the log prefix, so the stored line is the bare text.
// Returning true reports the message as handled, which lets a test go on past a failed check.
bool CaptureLog(int severity, const char* file, int line, size_t start, const std::string& str) {
  if (g_log_lines)
    g_log_lines->push_back(str.substr(start));
  return true;
}

using OrvelleMenuItemViewTest = ResourcesTest;

TEST_F(OrvelleMenuItemViewTest, ItemsAndSubmenusKeepTheRootsWidthLimits) {
  CheckingDelegate delegate;
  OrvelleMenuItemView root(&delegate);
  root.set_min_width(200);
  root.set_max_width(260);
  views::MenuItemView* short_item = root.AppendMenuItemWithType(1, u"短", views::MenuItemView::NORMAL);
  views::MenuItemView* long_item = root.AppendMenuItemWithType(
      2, u"一个非常非常长的菜单项标题，长得远远超过了菜单允许的最大宽度", views::MenuItemView::NORMAL);
  // The two titles probe both limits: the short one is widened to 200, the long one is held at
  // 260.
  EXPECT_EQ(200, short_item->GetPreferredSize().width());
  EXPECT_EQ(260, long_item->GetPreferredSize().width());
  gfx::Insets insets = root.GetSubmenu()->GetInsets();
  EXPECT_GE(root.GetSubmenu()->GetPreferredSize().width(), 200 - 2 * insets.width());
  // An exact sum: apart from the insets, nothing but the two items may take up height.
  EXPECT_EQ(insets.height() + short_item->GetPreferredSize().height() +
                long_item->GetPreferredSize().height(),
            root.GetSubmenu()->GetPreferredSize().height());
  // Items and submenus are of the program's kind all the way down.
  views::MenuItemView* sub = root.AppendMenuItemWithType(3, u"更多", views::MenuItemView::SUBMENU);
  EXPECT_STREQ("OrvelleMenuItemView", sub->GetClassName());
  ASSERT_TRUE(dynamic_cast<OrvelleSubmenuView*>(sub->GetSubmenu()));
  // A submenu without items asks for no room at all, not even for its insets.
  EXPECT_EQ(gfx::Size(), sub->GetSubmenu()->GetPreferredSize());
  EXPECT_EQ(u"delegate 4", root.AppendCheckItem(4, u"")->title());
}

TEST_F(OrvelleMenuItemViewTest, ItemsPaintWithTheRootsColoursAtPaintTime) {
  CheckingDelegate delegate;
  OrvelleMenuItemView root(&delegate);
  views::MenuItemView* item = root.AppendMenuItemWithType(1, u"项", views::MenuItemView::NORMAL);
  views::MenuItemView* disabled = root.AppendMenuItemWithType(2, u"项", views::MenuItemView::NORMAL);
  disabled->SetEnabled(false);
  root.SetBackgroundColor(OrvelleMenuItemView::kStateNormal, 0xFF102030);
  root.SetBackgroundColor(OrvelleMenuItemView::kStateDisabled, 0xFF405060);
  EXPECT_EQ(0xFF102030u, PaintItem(item).getColor(1, 1));
  EXPECT_EQ(0xFF405060u, PaintItem(disabled).getColor(1, 1));
  // Changing the colour again after a paint shows that the item has not kept the earlier one.
  root.SetBackgroundColor(OrvelleMenuItemView::kStateNormal, 0xFFFFEEDD);
  EXPECT_EQ(0xFFFFEEDDu, PaintItem(item).getColor(1, 1));
}

TEST_F(OrvelleMenuItemViewTest, CheckedItemsShowTheRootsMarkImages) {
  CheckingDelegate delegate;
  OrvelleMenuItemView root(&delegate);
  root.SetBackgroundColor(OrvelleMenuItemView::kStateNormal, SK_ColorWHITE);
  views::MenuItemView* check = root.AppendCheckItem(1, u"勾选");
  // Looks for any pixel that is not white in the leftmost 30 by 30, the full painted height. It
  // relies on the root's white background set above and on the title starting further right.
  auto has_ink_left = [](const SkBitmap& bitmap) {
    for (int x = 0; x < 30; ++x)
      for (int y = 0; y < 30; ++y)
        if (bitmap.getColor(x, y) != SK_ColorWHITE)
          return true;
    return false;
  };
  EXPECT_FALSE(has_ink_left(PaintItem(check)));
  delegate.checked = 1;
  EXPECT_TRUE(has_ink_left(PaintItem(check)));
  // An unchecked radio still shows its empty ring.
  views::MenuItemView* radio = root.AppendMenuItemWithType(2, u"单选", views::MenuItemView::RADIO);
  EXPECT_TRUE(has_ink_left(PaintItem(radio)));
}

TEST_F(OrvelleMenuItemViewTest, SeparatorTakesAnIndexAndReturnsNull) {
  OrvelleMenuItemView root(nullptr);
  root.AppendMenuItemWithType(1, u"一", views::MenuItemView::NORMAL);
  root.AppendMenuItemWithType(2, u"二", views::MenuItemView::NORMAL);
  // Index 1 puts the separator between the two items, so it becomes child 1 of three.
  EXPECT_EQ(nullptr, root.AddMenuItemAt(1, 0, u"", u"", gfx::ImageSkia(),
                                        views::MenuItemView::SEPARATOR, ui::NORMAL_SEPARATOR));
  ASSERT_EQ(3, root.GetSubmenu()->child_count());
  EXPECT_STREQ(views::MenuSeparator::kViewClassName, root.GetSubmenu()->child_at(1)->GetClassName());

  std::vector<std::string> lines;
  logging::SetDCheckEnabled(true);
  logging::SetLogMessageHandler(&CaptureLog);
  g_log_lines = &lines;
  // Index 9 lies past the three children, so the condition 3 >= 9 fails and exactly one line is
  // logged.
  views::MenuItemView* last = root.AddMenuItemAt(9, 3, u"三", u"", gfx::ImageSkia(),
                                                 views::MenuItemView::NORMAL, ui::NORMAL_SEPARATOR);
  // The vector is local to this test. Pointer and handler are cleared before the ASSERT below,
  // which would leave the function at once on failure.
  g_log_lines = nullptr;
  logging::SetLogMessageHandler(nullptr);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("Check failed: GetSubmenu()->child_count() >= index. "));
  // Still added, at the end.
  EXPECT_EQ(last, root.GetSubmenu()->child_at(3));
}

TEST_F(OrvelleMenuItemViewTest, UnderAPlainKitRootAnItemKeepsItsOwnLook) {
  CheckingDelegate delegate;
  views::MenuItemView plain_root(&delegate);
  plain_root.CreateSubmenu();
  auto* child = new ChildItem(&plain_root, 1, views::MenuItemView::CHECKBOX);
  plain_root.GetSubmenu()->AddChildView(child);
  // With no root of its own class above it, the item is its own source for the look.
  EXPECT_EQ(child, child->GetLookSource());
  const ui::NativeTheme* theme = ui::NativeTheme::instance();
  EXPECT_EQ(theme->GetSystemColor(ui::NativeTheme::kColorId_ButtonEnabledColor),
            child->text_color(OrvelleMenuItemView::kStateNormal));
  EXPECT_EQ(theme->GetSystemColor(ui::NativeTheme::kColorId_MenuBackgroundColor),
            PaintItem(child).getColor(200, 1));
  delegate.checked = 1;
  SkBitmap checked = PaintItem(child);
  bool ink = false;
  // Row 15 is the middle of the 30 pixel height, so a vertically centred mark crosses it; the scan
  // stops at the first differing pixel.
  for (int x = 0; x < 30 && !ink; ++x)
    ink = checked.getColor(x, 15) != theme->GetSystemColor(ui::NativeTheme::kColorId_MenuBackgroundColor);
  EXPECT_TRUE(ink);
}

TEST_F(OrvelleMenuItemViewTest, SubmenuIsFramedInTheRootsBorderColour) {
  OrvelleMenuItemView root(nullptr);
  root.SetBorderColor(0xFFD0D7DD);
  root.AppendMenuItemWithType(1, u"一", views::MenuItemView::NORMAL);
  views::SubmenuView* submenu = root.GetSubmenu();
  submenu->SetBounds(0, 0, 100, 40);
  views::View* container = submenu->GetScrollViewContainer();
  ASSERT_TRUE(container->border());
  container->SetBounds(0, 0, 100, 40);
  gfx::Canvas canvas(container->size(), 1.0f, false);
  // Only the border is drawn, so the pixel read at the left edge, half way down the 40 pixel
  // height, can come from nothing else.
  container->border()->Paint(*container, &canvas);
  EXPECT_EQ(0xFFD0D7DDu, canvas.ExtractImageRep().sk_bitmap().getColor(0, 20));
}

}  // namespace
