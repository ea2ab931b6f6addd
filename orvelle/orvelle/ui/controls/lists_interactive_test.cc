// The navigation bar and the list view in a real window on the test
// display, driven with xdotool: pages switched by click and keyboard, rows
// reordered by a pointer drag. Screenshots go to the test artifacts.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/files/file_path.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/floating_scroll_bar.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/listview.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_menu_item_view.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/background.h"
#include "ui/views/controls/menu/menu_controller.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_test_util.h"

namespace {

// Shows one host window per test and drives it from outside with xdotool. Input reaches the
// widgets through the UI loop, so the tests wait with RunUntil or RunFor after sending it and only
// then check.
class ListsInteractiveTest : public views::test::WidgetTest {
 protected:
  void SetUp() override {
    const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
    ASSERT_TRUE(build_dir);
    // The resource directory has to be known before the bundle loads from it, and the bundle is
    // set up before the window is shown.
    ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
    ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
    host_ = ShowHostWindow(gfx::Rect(100, 100, 420, 300), &contents_);
  }

  void TearDown() override {
    host_->CloseNow();
    // Lets tasks left by the close run while the resource bundle still exists.
    RunFor(20);
    ui::ResourceBundle::CleanupSharedInstance();
  }

  gfx::Point ScreenCenter(views::View* view) {
    return view->GetBoundsInScreen().CenterPoint();
  }

  static std::string At(const gfx::Point& p) {
    return std::to_string(p.x()) + " " + std::to_string(p.y());
  }

  // Clicks |view| after arriving from outside the window.
  void Click(views::View* view) {
    // The host window covers x 100 to 520 and y 100 to 400, so (1000, 700) is outside it and the
    // second move makes the pointer enter. A failed ASSERT leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(XdoTool("mousemove --sync 1000 700 mousemove --sync " + At(ScreenCenter(view))));
    RunFor(100);
    ASSERT_TRUE(XdoTool("click 1"));
  }

  void FocusWindow() {
    // Keys from xdotool go to the window with the X input focus, so this must come before the key
    // commands.
    XdoTool("windowfocus --sync " + WindowXid(host_->GetNativeWindow()));
    RunFor(50);
  }

  views::Widget* host_ = nullptr;
  views::View* contents_ = nullptr;
};

// Keeps the ids in the order they were reported, repeats included.
class RecordingDelegate : public NavigationBarDelegate {
 public:
  void OnTabSelected(int item_id) override { selected.push_back(item_id); }
  std::vector<int> selected;
};

views::View* Page(SkColor color) {
  auto* page = new views::View;
  page->set_background(views::Background::CreateSolidBackground(color));
  return page;
}

TEST_F(ListsInteractiveTest, NavigationBarSwitchesPagesByClickAndKeyboard) {
  RecordingDelegate delegate;
  auto* bar = new NavigationBar(&delegate, NavigationBar::kStripTop, false);
  KessamoNavigationBarItem* tabs[3] = {
      new KessamoNavigationBarItem(u"场景", nullptr),
      new KessamoNavigationBarItem(u"素材", nullptr),
      new KessamoNavigationBarItem(u"弹幕", nullptr),
  };
  views::View* pages[3] = {Page(0xFFE04040), Page(0xFF40C040), Page(0xFF4060E0)};
  int ids[3];
  // The ids returned by the bar are kept rather than assumed to equal the index. The text passed
  // here is empty because each tab item has its own label.
  for (int i = 0; i < 3; ++i)
    ids[i] = bar->AddTab(u"", tabs[i], pages[i], nullptr);
  contents_->AddChildView(bar);
  bar->SetBounds(10, 10, 400, 280);
  bar->Layout();
  RunFor(100);

  Click(tabs[1]);
  ASSERT_TRUE(RunUntil([&] { return bar->GetSelectedTabId() == ids[1]; }));
  EXPECT_TRUE(pages[1]->visible());
  EXPECT_FALSE(pages[0]->visible());
  RunFor(100);
  SaveScreenshot(host_->GetNativeWindow(), "navigation_bar_clicked");

  // The clicked tab has the keyboard: arrows walk along the strip.
  FocusWindow();
  ASSERT_TRUE(XdoTool("key Right"));
  ASSERT_TRUE(RunUntil([&] { return bar->GetSelectedTabId() == ids[2]; }));
  ASSERT_TRUE(XdoTool("key Left Left"));
  ASSERT_TRUE(RunUntil([&] { return bar->GetSelectedTabId() == ids[0]; }));
  EXPECT_TRUE(pages[0]->visible());
  // The first ids[0] stands for the initial tab, reported before any input. Then come the click
  // (1), Right (2) and the two Lefts (1, 0).
  EXPECT_EQ((std::vector<int>{ids[0], ids[1], ids[2], ids[1], ids[0]}), delegate.selected);
  RunFor(100);
  SaveScreenshot(host_->GetNativeWindow(), "navigation_bar_keyboard");
}

// Stores by_api for each move, so a test can count the moves and tell dragging, which passes
// false, from calls by the program.
class RecordingController : public ListViewController {
 public:
  void OnSelectionChanged(bool by_api) override {}
  void OnItemMoved(bool by_api) override { moves.push_back(by_api); }
  bool IsItemMatch(const base::string16& key, ListItemView* item) override { return false; }
  std::vector<bool> moves;
};

// Keeps GetClassName as inherited: ListView recognises its rows by that name.
class NamedRow : public ListItemView {
 public:
  NamedRow(ListView* list, const std::u16string& name) : ListItemView(list), name_(name) {
    SetLayoutManager(new views::FillLayout);
    AddChildView(new OrvelleLabel(name));
  }
  const std::u16string& name() const { return name_; }

 private:
  std::u16string name_;
};

TEST_F(ListsInteractiveTest, ListRowIsReorderedByAPointerDrag) {
  RecordingController controller;
  auto* list = new ListView(&controller);
  for (const char16_t* name : {u"A", u"B", u"C", u"D", u"E"})
    list->AppendItem(new NamedRow(list, name), false);
  list->SetReorderEnabled(true);
  contents_->AddChildView(list->GetScrollView());
  list->GetScrollView()->SetBounds(20, 20, 200, 220);
  list->GetScrollView()->Layout();
  RunFor(100);

  // Reads the names in child order, which is the order a drag changes.
  auto order = [&] {
    std::u16string names;
    for (ListItemView* item : list->GetItems(false))
      names += static_cast<NamedRow*>(item)->name();
    return names;
  };
  // Taken once, before the drag: the row moves under the pointer, while the offsets below are
  // measured from this fixed point.
  gfx::Point start = ScreenCenter(list->GetItemAt(0));
  ASSERT_TRUE(XdoTool("mousemove --sync 1000 700 mousemove --sync " + At(start)));
  RunFor(100);
  ASSERT_TRUE(XdoTool("mousedown 1"));
  RunFor(50);
  // Down by three and a half rows, in steps a row apart as a hand moves.
  for (int dy : {20, 44, 74, 96}) {
    // With rows 32 high the pointer starts at y 16 in the list and passes 36, 60, 90 and 112. At
    // 36 it is only 4 past the first slot, short of half a row; the other three are 28, 26 and 16
    // past the end of the current slot, so each moves the row one place.
    ASSERT_TRUE(XdoTool("mousemove --sync " + At(start + gfx::Vector2d(0, dy))));
    RunFor(60);
  }
  EXPECT_TRUE(list->is_dragging());
  SaveScreenshot(host_->GetNativeWindow(), "list_view_dragging");
  ASSERT_TRUE(XdoTool("mouseup 1"));
  // The release travels through the UI loop too; is_dragging() turns false in EndDrag.
  ASSERT_TRUE(RunUntil([&] { return !list->is_dragging(); }));

  EXPECT_EQ(u"BCDAE", order());
  EXPECT_EQ((std::vector<bool>{false, false, false}), controller.moves);
  // Rows must rest exactly in their slots, not where an animation left them.
  for (int i = 0; i < list->GetItemCount(); ++i)
    EXPECT_EQ(i * 32, list->GetItemAt(i)->y()) << i;
  // The selection belongs to the row, not to the index, so it went with A from 0 to 3.
  EXPECT_EQ(3, list->GetFirstSelectedIndex());
  RunFor(100);
  SaveScreenshot(host_->GetNativeWindow(), "list_view_reordered");
}

TEST_F(ListsInteractiveTest, FloatingBarAppearsWithThePointerAndTheWheelScrolls) {
  RecordingController controller;
  auto* list = new ListView(&controller);
  // Twelve rows of 32 make 384, more than the 160 high view, so there is something to scroll.
  for (int i = 0; i < 12; ++i)
    list->AppendItem(new NamedRow(list, u"行 " + std::u16string(1, u'A' + i)), false);
  ScrollViewWithFloatingScrollbar* scroll_view = list->GetScrollView();
  contents_->AddChildView(scroll_view);
  scroll_view->SetBounds(20, 20, 200, 160);
  scroll_view->Layout();
  RunFor(100);
  ASSERT_EQ(FloatingScrollBarPart::kHidden, scroll_view->GetScrollBarThumbState(true));

  ASSERT_TRUE(XdoTool("mousemove --sync 1000 700 mousemove --sync " +
                      At(ScreenCenter(list->GetItemAt(1)))));
  ASSERT_TRUE(RunUntil([&] {
    return scroll_view->GetScrollBarThumbState(true) == FloatingScrollBarPart::kShown;
  }));
  // One notch down.
  ASSERT_TRUE(XdoTool("click 5"));
  // X delivers the wheel as button presses, button 5 being one step down.
  ASSERT_TRUE(RunUntil([&] { return scroll_view->GetScrollOffset().y() > 0; }));
  EXPECT_EQ(ScrollViewWithFloatingScrollbar::kReasonWheel, scroll_view->last_scroll_reason());
  RunFor(100);
  SaveScreenshot(host_->GetNativeWindow(), "floating_scroll_bar_shown");

  ASSERT_TRUE(XdoTool("mousemove --sync 1000 700"));
  ASSERT_TRUE(RunUntil([&] {
    return scroll_view->GetScrollBarThumbState(true) == FloatingScrollBarPart::kHidden;
  }));
}

class ExecutingDelegate : public views::MenuDelegate {
 public:
  bool IsItemChecked(int id) const override { return id == 2; }
  void ExecuteCommand(int id, int flags) override { executed.push_back(id); }
  std::vector<int> executed;
};

// The menu is operated by tasks queued before it opens, since RunMenuAt returns only after the
// menu has closed.
TEST_F(ListsInteractiveTest, ProgramMenuOpensWithItsLookAndRunsTheChosenItem) {
  ExecutingDelegate delegate;
  auto* root = new OrvelleMenuItemView(&delegate);
  root->set_min_width(180);
  root->SetBorderColor(0xFFD0D7DD);
  root->SetBackgroundColor(OrvelleMenuItemView::kStateSelected, 0xFFEAF8FF);
  root->AppendMenuItemWithType(1, u"添加场景", views::MenuItemView::NORMAL);
  root->AppendCheckItem(2, u"锁定");
  root->AppendMenuItemWithType(0, u"", views::MenuItemView::SEPARATOR);
  views::MenuItemView* more = root->AppendMenuItemWithType(3, u"更多", views::MenuItemView::SUBMENU);
  ASSERT_TRUE(more);
  static_cast<OrvelleMenuItemView*>(more)->AddMenuItemAt(
      0, 4, u"内部", u"", gfx::ImageSkia(), views::MenuItemView::NORMAL, ui::NORMAL_SEPARATOR);
  views::MenuRunner runner(root);
  gfx::Rect menu_bounds;
  // The step, with its captures, is passed as a bound argument because base::Bind is given only a
  // lambda without captures.
  auto step = [](std::function<void()> f, int delay_ms) {
    base::MessageLoop::current()->PostDelayedTask(
        FROM_HERE, base::Bind([](std::function<void()> g) { g(); }, f),
        base::TimeDelta::FromMilliseconds(delay_ms));
  };
  // The first Down moves to item 1, the second to item 2, and Return at 700 ms runs it. The gaps
  // leave the menu time to open and to follow each key.
  step([&] { XdoTool("key Down"); }, 300);
  step([&] { XdoTool("key Down"); }, 450);
  step(
      [&] {
        // The menu's widget is on screen only while the menu is open, so its bounds and picture
        // are taken before Return closes it.
        views::Widget* menu = root->GetSubmenu()->GetHostWidget();
        menu_bounds = menu->GetWindowBoundsInScreen();
        SaveScreenshot(menu->GetNativeWindow(), "program_menu");
        XdoTool("key Return");
      },
      700);
  EXPECT_EQ(views::MenuRunner::NORMAL_EXIT,
            runner.RunMenuAt(host_, nullptr, gfx::Rect(gfx::Point(150, 150), gfx::Size()),
                             views::MenuItemView::TOPLEFT, ui::MENU_SOURCE_MOUSE,
                             views::MenuRunner::CONTEXT_MENU));
  EXPECT_GE(menu_bounds.width(), 180);
  EXPECT_EQ(std::vector<int>{2}, delegate.executed);
}

}  // namespace
