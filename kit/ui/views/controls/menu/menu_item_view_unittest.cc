/*
 * Builds menus from MenuItemView trees, delegates and models, then checks structure, layout,
 * painting and placement with no menu window on screen. The item tests read expected sizes from
 * MenuConfig, so they hold when its values change. The adapter test fills a menu from two nested
 * models and follows each call back to the model it belongs to. The placement test passes plain
 * rectangles to MenuController's static functions, so it needs no menu at all.
 */
#include "ui/views/controls/menu/menu_item_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/image/image_skia_rep.h"
#include "ui/views/controls/menu/menu_config.h"
#include "ui/views/controls/menu/menu_controller.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_model_adapter.h"
#include "ui/views/controls/menu/menu_separator.h"
#include "ui/views/controls/menu/simple_menu_model.h"
#include "ui/views/controls/menu/submenu_view.h"

namespace views {
namespace {

using base::ASCIIToUTF16;

// Answers for a whole menu from fixed rules. Tests change `checked` between paints to alter an
// item's state without touching the item.
class TestDelegate : public MenuDelegate {
 public:
  bool IsItemChecked(int id) const override { return id == checked; }
  base::string16 GetLabel(int id) const override { return ASCIIToUTF16("label " + std::to_string(id)); }
  bool GetAccelerator(int id, ui::Accelerator* accelerator) override {
    // Only item 1 has an accelerator, so any room for minor text in the other items must come from
    // sharing the widest one.
    if (id != 1)
      return false;
    *accelerator = ui::Accelerator(ui::VKEY_O, ui::EF_CONTROL_DOWN);
    return true;
  }
  // Matches none of the ids used here, so nothing is checked at first.
  int checked = -1;
};

//   +---------------------------+  <- 7 px border
//   | [ ]  Open         Ctrl+O  |  item 1
//   |---------------------------|  separator (9 px)
//   | [x]  Lock                 |  item 2, a checkbox
//   |      More               > |  item 3, a submenu
//   +---------------------------+
TEST(MenuItemViewTest, LaysItemsOutInOneColumnWithSharedLabelStart) {
  TestDelegate delegate;
  MenuItemView root(&delegate);
  MenuItemView* open = root.AppendMenuItemWithLabel(1, ASCIIToUTF16("Open"));
  root.AppendSeparator();
  MenuItemView* lock = root.AppendMenuItem(2, ASCIIToUTF16("Lock"), MenuItemView::CHECKBOX);
  MenuItemView* more = root.AppendSubMenu(3, ASCIIToUTF16("More"));
  // No label is passed here, so the title comes from the root's delegate as "label 4".
  more->AppendDelegateMenuItem(4);

  SubmenuView* submenu = root.GetSubmenu();
  ASSERT_TRUE(submenu);
  // The separator is a child view but not a menu item: Lock is child 2 yet item 1, and the counts
  // are four and three.
  EXPECT_EQ(4, submenu->child_count());
  EXPECT_EQ(3, submenu->GetMenuItemCount());
  EXPECT_EQ(lock, submenu->GetMenuItemAt(1));
  EXPECT_STREQ(MenuSeparator::kViewClassName, submenu->child_at(1)->GetClassName());
  // The lookup by id goes down into submenus, so the root finds item 4 one level below its own
  // entries.
  EXPECT_EQ(more->GetSubmenu()->GetMenuItemAt(0), root.GetMenuItemByID(4));
  EXPECT_EQ(ASCIIToUTF16("label 4"), root.GetMenuItemByID(4)->title());
  EXPECT_EQ(&root, root.GetMenuItemByID(4)->GetRootMenuItem());
  EXPECT_EQ(nullptr, root.GetMenuItemByID(99));

  const MenuConfig& config = MenuConfig::instance();
  // The checkbox makes room for a mark on every item of its level; the
  // deeper level has none.
  const int label_start = config.item_left_margin + config.check_width + config.icon_to_label_padding;
  EXPECT_EQ(label_start, open->GetLabelStart());
  EXPECT_EQ(config.item_left_margin, root.GetMenuItemByID(4)->GetLabelStart());
  EXPECT_EQ(ASCIIToUTF16("Ctrl+O"), open->GetMinorText());
  EXPECT_GT(submenu->GetMaxMinorTextWidth(), 0);
  // Every item leaves room for the widest accelerator.
  EXPECT_EQ(open->GetPreferredSize().width() - open->GetFontList().GetStringWidth(open->title()),
            lock->GetPreferredSize().width() - lock->GetFontList().GetStringWidth(lock->title()));

  const int item_height = open->GetPreferredSize().height();
  EXPECT_EQ(config.font_list.GetHeight() + config.item_top_margin + config.item_bottom_margin,
            item_height);
  // The height is two borders, three one-line items and one separator. With the sizes drawn above
  // that is 2 * 7 + 3 * item_height + 9.
  const gfx::Size size = submenu->GetPreferredSize();
  EXPECT_EQ(2 * config.menu_vertical_border_size + 3 * item_height + config.separator_height,
            size.height());
  submenu->SetBoundsRect(gfx::Rect(size));
  // Positions are only read after a layout, which places children from the top border down; Lock
  // starts at border + item + separator, or 16 px plus one item height.
  submenu->Layout();
  EXPECT_EQ(gfx::Rect(0, config.menu_vertical_border_size, size.width(), item_height),
            open->bounds());
  EXPECT_EQ(config.menu_vertical_border_size + item_height + config.separator_height, lock->y());

  // Hidden items take no room.
  lock->SetVisible(false);
  EXPECT_EQ(size.height() - item_height, submenu->GetPreferredSize().height());
  // Hiding Lock changes the preferred size at once, but the test lays out again before it reads
  // positions. More then takes the place Lock had.
  submenu->Layout();
  EXPECT_EQ(config.menu_vertical_border_size + item_height + config.separator_height, more->y());
}

// Follows the child order through each edit: one, two, three; then a separator in front and "last"
// at the end; then "one" removed. That leaves the separator, two, three and last, which is four
// children and three items.
TEST(MenuItemViewTest, InsertsAtIndexesAndRemoves) {
  TestDelegate delegate;
  MenuItemView root(&delegate);
  root.AppendMenuItemWithLabel(1, ASCIIToUTF16("one"));
  root.AppendMenuItemWithLabel(3, ASCIIToUTF16("three"));
  // Index 1 puts the item between "one" and "three", and the empty label makes the delegate supply
  // "label 2".
  MenuItemView* two = root.AddMenuItemAt(1, 2, base::string16(), ASCIIToUTF16("sub"),
                                         gfx::ImageSkia(), MenuItemView::RADIO,
                                         ui::NORMAL_SEPARATOR);
  EXPECT_EQ(two, root.GetSubmenu()->GetMenuItemAt(1));
  EXPECT_EQ(ASCIIToUTF16("label 2"), two->title());
  EXPECT_EQ(ASCIIToUTF16("sub"), two->sublabel());
  // A sublabel makes the item two lines high.
  EXPECT_EQ(2 * MenuConfig::instance().font_list.GetHeight(),
            two->GetPreferredSize().height() - MenuConfig::instance().item_top_margin -
                MenuConfig::instance().item_bottom_margin);
  // A separator returns no item; an index past the end appends.
  EXPECT_EQ(nullptr, root.AddMenuItemAt(0, 0, base::string16(), base::string16(),
                                        gfx::ImageSkia(), MenuItemView::SEPARATOR,
                                        ui::SPACING_SEPARATOR));
  MenuItemView* last = root.AddMenuItemAt(99, 9, ASCIIToUTF16("last"), base::string16(),
                                          gfx::ImageSkia(), MenuItemView::NORMAL,
                                          ui::NORMAL_SEPARATOR);
  EXPECT_EQ(last, root.GetSubmenu()->child_at(root.GetSubmenu()->child_count() - 1));
  // Indexes count separators too: the separator went in first.
  root.RemoveMenuItemAt(1);
  EXPECT_EQ(3, root.GetSubmenu()->GetMenuItemCount());
  EXPECT_EQ(nullptr, root.GetMenuItemByID(1));
  // An index past the end removes nothing, so the four children stay.
  root.RemoveMenuItemAt(42);
  EXPECT_EQ(4, root.GetSubmenu()->child_count());
}

TEST(MenuItemViewTest, PaintsTheCheckMarkOnlyWhenChecked) {
  TestDelegate delegate;
  MenuItemView root(&delegate);
  MenuItemView* item = root.AppendMenuItem(2, base::string16(), MenuItemView::CHECKBOX);
  // No submenu layout runs in this test, so the item gets its size by hand. The 24 px height is
  // also what centres the expected mark box below.
  item->SetBounds(0, 0, 120, 24);
  const MenuConfig& config = MenuConfig::instance();
  const gfx::Rect box(config.item_left_margin, (24 - config.check_height) / 2, config.check_width,
                      config.check_height);
  auto ink_in_box = [&] {
    // Each call starts with a fresh transparent canvas, so ink from an earlier paint can't be
    // counted. At scale 1 a view coordinate is also a pixel coordinate.
    gfx::Canvas canvas(gfx::Size(120, 24), 1.0f, false);
    item->Paint(&canvas);
    const gfx::ImageSkiaRep rep = canvas.ExtractImageRep();
    int ink = 0;
    // The top byte of a pixel is its alpha. Counting only values above 0x80 leaves out faint
    // antialiased edges. The title starts to the right of this box, so its text adds nothing.
    for (int y = box.y(); y < box.bottom(); ++y)
      for (int x = box.x(); x < box.right(); ++x)
        ink += (*rep.sk_bitmap().getAddr32(x, y) >> 24) > 0x80;
    return ink;
  };
  EXPECT_EQ(0, ink_in_box());
  // The item isn't told of the change: the mark appears because painting asks the delegate for the
  // state.
  delegate.checked = 2;
  EXPECT_GT(ink_in_box(), 10);
}

// Records what the menu asks and does through the model.
class RecordingModelDelegate : public ui::SimpleMenuModel::Delegate {
 public:
  // The special ids are 2 (checked), 5 (disabled) and 6 (hidden); every other id gets the plain
  // answers.
  bool IsCommandIdChecked(int id) const override { return id == 2; }
  bool IsCommandIdEnabled(int id) const override { return id != 5; }
  bool IsCommandIdVisible(int id) const override { return id != 6; }
  void ExecuteCommand(int id, int event_flags) override {
    log.push_back("execute " + std::to_string(id) + " flags " + std::to_string(event_flags));
  }
  void MenuWillShow(ui::SimpleMenuModel* source) override { log.push_back("show"); }
  void MenuClosed(ui::SimpleMenuModel* source) override { log.push_back("closed"); }
  std::vector<std::string> log;
};

TEST(MenuModelAdapterTest, BuildsItemsFromTheModelAndRoutesBack) {
  // One recorder per model, so the logs show which of the two received a call.
  RecordingModelDelegate top_delegate, sub_delegate;
  ui::SimpleMenuModel sub(&sub_delegate);
  sub.AddItem(4, ASCIIToUTF16("four"));
  ui::SimpleMenuModel model(&top_delegate);
  model.AddItem(1, ASCIIToUTF16("one"));
  model.AddCheckItem(2, ASCIIToUTF16("two"));
  model.AddSeparator(ui::NORMAL_SEPARATOR);
  model.AddSubMenu(3, ASCIIToUTF16("three"), &sub);
  model.AddRadioItem(5, ASCIIToUTF16("five"), 0);
  model.AddItem(6, ASCIIToUTF16("six"));
  // Model indexes count the separator, which sits at index 2, so command 3 is at index 3 here.
  EXPECT_EQ(3, model.GetIndexOfCommandId(3));
  EXPECT_EQ(-1, model.GetIndexOfCommandId(7));

  MenuModelAdapter adapter(&model);
  // The caller owns the menu. Declared after the adapter, it is destroyed first, while its
  // delegate still exists.
  std::unique_ptr<MenuItemView> menu(adapter.CreateMenu());
  SubmenuView* submenu = menu->GetSubmenu();
  // Hidden item 6 counts as an item, the separator doesn't, and item 4 belongs to the submenu.
  ASSERT_EQ(5, submenu->GetMenuItemCount());
  EXPECT_EQ(6, submenu->child_count());

  struct Expected {
    int id;
    MenuItemView::Type type;
    const char* title;
    bool enabled;
    bool visible;
  };
  const Expected expected[] = {
      {1, MenuItemView::NORMAL, "one", true, true},
      {2, MenuItemView::CHECKBOX, "two", true, true},
      {3, MenuItemView::SUBMENU, "three", true, true},
      {5, MenuItemView::RADIO, "five", false, true},
      {6, MenuItemView::NORMAL, "six", true, false},
  };
  for (const Expected& e : expected) {
    MenuItemView* item = menu->GetMenuItemByID(e.id);
    ASSERT_TRUE(item) << e.id;
    EXPECT_EQ(e.type, item->GetType()) << e.id;
    EXPECT_EQ(ASCIIToUTF16(e.title), item->title()) << e.id;
    EXPECT_EQ(e.enabled, item->enabled()) << e.id;
    EXPECT_EQ(e.visible, item->visible()) << e.id;
  }
  EXPECT_TRUE(adapter.IsItemChecked(2));
  EXPECT_FALSE(adapter.IsItemChecked(1));
  EXPECT_FALSE(adapter.IsCommandEnabled(5));

  // Commands and show/close notices reach the model each item came from.
  MenuItemView* three = menu->GetMenuItemByID(3);
  // Stops the test before the next line would follow a null pointer.
  ASSERT_TRUE(menu->GetMenuItemByID(4));
  EXPECT_EQ(three, menu->GetMenuItemByID(4)->GetParentMenuItem());
  // Show and hide notices are matched by the item that holds the submenu, commands by id. The
  // root's own notices aren't sent, so the top log holds only its command.
  adapter.WillShowMenu(three);
  adapter.ExecuteCommand(4, ui::EF_LEFT_MOUSE_BUTTON);
  adapter.WillHideMenu(three);
  adapter.ExecuteCommand(1);
  EXPECT_EQ((std::vector<std::string>{"show", "execute 4 flags 16", "closed"}), sub_delegate.log);
  EXPECT_EQ((std::vector<std::string>{"execute 1 flags 0"}), top_delegate.log);
}

// One anchor case. `expected` is only the top left corner, since every case uses the same menu
// size.
struct PlacementCase {
  const char* name;
  gfx::Rect anchor;
  MenuItemView::AnchorPosition position;
  gfx::Point expected;
};

TEST(MenuControllerTest, PlacesTheMenuAgainstItsAnchorOnScreen) {
  const gfx::Rect work_area(0, 0, 1280, 800);
  const gfx::Size size(120, 90);
  // With a 120x90 menu, right aligned gives x = 200 + 50 - 120 = 130, and centred gives x = 200 +
  // 25 - 60 = 165. Above an anchor at y = 10 the menu would start at -80, so it goes below, at 30.
  // At the right and bottom edges it flips to the other side of the point rather than sliding:
  // 1250 - 120 = 1130, not 1160.
  const PlacementCase cases[] = {
      {"at a point", {100, 100, 0, 0}, MenuItemView::TOPLEFT, {100, 100}},
      {"below a button", {200, 100, 50, 20}, MenuItemView::TOPLEFT, {200, 120}},
      {"right aligned", {200, 100, 50, 20}, MenuItemView::TOPRIGHT, {130, 120}},
      {"above, centred", {200, 300, 50, 20}, MenuItemView::BOTTOMCENTER, {165, 210}},
      {"no room above", {200, 10, 50, 20}, MenuItemView::BOTTOMCENTER, {165, 30}},
      {"right edge", {1250, 100, 0, 0}, MenuItemView::TOPLEFT, {1130, 100}},
      {"bottom edge", {100, 780, 0, 0}, MenuItemView::TOPLEFT, {100, 690}},
      {"corner", {1270, 790, 0, 0}, MenuItemView::TOPLEFT, {1150, 700}},
  };
  for (const PlacementCase& c : cases) {
    EXPECT_EQ(gfx::Rect(c.expected, size),
              MenuController::CalculateMenuBounds(c.anchor, c.position, size, work_area))
        << c.name;
  }

  const MenuConfig& config = MenuConfig::instance();
  // The submenu starts one border and 1 px above its item, so its first entry lies 1 px higher
  // than the item that opened it. On the left-opening case, the item ends at 1270 and 120 px more
  // would pass 1280.
  const int top = 100 - config.menu_vertical_border_size - 1;
  EXPECT_EQ(gfx::Rect(250 - config.submenu_horizontal_inset, top, 120, 90),
            MenuController::CalculateSubmenuBounds(gfx::Rect(100, 100, 150, 26), size, work_area,
                                                   config));
  // No room on the right: the submenu opens to the left of its item.
  EXPECT_EQ(gfx::Rect(1150 - 120 + config.submenu_horizontal_inset, top, 120, 90),
            MenuController::CalculateSubmenuBounds(gfx::Rect(1150, 100, 120, 26), size,
                                                   work_area, config));
}

}  // namespace
}  // namespace views
