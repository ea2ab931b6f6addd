// Menus as real pop-up windows on the test display: run in their nested
// loop, driven with xdotool from tasks posted into that loop.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "ui/views/background.h"
#include "ui/views/context_menu_controller.h"
#include "ui/views/controls/menu/menu_controller.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/controls/menu/submenu_view.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_test_util.h"

namespace views {
namespace {

using base::ASCIIToUTF16;

class RecordingDelegate : public MenuDelegate {
 public:
  void ExecuteCommand(int id, int flags) override { log.push_back("execute " + std::to_string(id)); }
  void WillShowMenu(MenuItemView* menu) override { log.push_back("show " + std::to_string(menu->GetCommand())); }
  void WillHideMenu(MenuItemView* menu) override { log.push_back("hide " + std::to_string(menu->GetCommand())); }
  std::vector<std::string> log;
};

// First, Second (disabled), a separator, Third, More > Inner.
MenuItemView* BuildMenu(MenuDelegate* delegate) {
  auto* root = new MenuItemView(delegate);
  root->AppendMenuItemWithLabel(1, ASCIIToUTF16("First"));
  root->AppendMenuItemWithLabel(2, ASCIIToUTF16("Second"))->SetEnabled(false);
  root->AppendSeparator();
  root->AppendMenuItemWithLabel(3, ASCIIToUTF16("Third"));
  MenuItemView* more = root->AppendSubMenu(4, ASCIIToUTF16("More"));
  more->AppendMenuItemWithLabel(5, ASCIIToUTF16("Inner"));
  return root;
}

using Steps = std::deque<std::function<void()>>;

class MenuInteractiveTest : public test::WidgetTest {
 protected:
  void SetUp() override { host_ = ShowHostWindow(gfx::Rect(100, 100, 300, 200), &contents_); }

  void TearDown() override {
    // The steps capture the test's locals: one left over from a menu that
    // closed early must not run once they are gone.
    steps_alive_.reset();
    host_->CloseNow();
    RunFor(20);
  }

  // Runs |steps| one after another inside the menu's loop. Each one starts
  // 150 ms after the previous one, and only while a menu runs and once the
  // display has no input left for the program to handle, so that a loaded
  // machine slows the steps down rather than sending keys to a menu that is
  // not up yet or has not handled the last ones.
  void PostSteps(std::vector<std::function<void()>> steps) {
    PostNextStep(std::make_shared<Steps>(steps.begin(), steps.end()), steps_alive_, 150);
  }

  static void PostNextStep(std::shared_ptr<Steps> steps,
                           std::weak_ptr<bool> alive,
                           int delay_ms,
                           int waits = 0) {
    if (steps->empty())
      return;
    std::function<void()> run = [steps, alive, waits] { RunStep(steps, alive, waits); };
    base::MessageLoop::current()->PostDelayedTask(
        FROM_HERE, base::Bind([](std::function<void()> f) { f(); }, run),
        base::TimeDelta::FromMilliseconds(delay_ms));
  }

  // Waits at most 3 s for the menu to settle; the step then runs anyway
  // and the test's own checks tell what went wrong.
  static void RunStep(std::shared_ptr<Steps> steps, std::weak_ptr<bool> alive, int waits) {
    if (alive.expired())
      return;
    gdk_display_sync(gdk_display_get_default());
    if (waits < 300 && (!controller() || gdk_events_pending())) {
      PostNextStep(steps, alive, 10, waits + 1);
      return;
    }
    std::function<void()> step = std::move(steps->front());
    steps->pop_front();
    step();
    PostNextStep(steps, alive, 150);
  }

  static MenuController* controller() { return MenuController::GetActiveInstance(); }
  static std::string Selected() {
    MenuItemView* item = controller() ? controller()->GetSelectedMenuItem() : nullptr;
    return item ? base::UTF16ToUTF8(item->title()) : "none";
  }
  // How many menus are open; 0 once the menu closed.
  static size_t OpenMenus() { return controller() ? controller()->open_menus().size() : 0; }

  MenuRunner::RunResult RunAt(MenuRunner* runner, const gfx::Point& screen_point) {
    return runner->RunMenuAt(host_, nullptr, gfx::Rect(screen_point, gfx::Size()),
                             MenuItemView::TOPLEFT, ui::MENU_SOURCE_MOUSE,
                             MenuRunner::CONTEXT_MENU);
  }

  Widget* host_ = nullptr;
  View* contents_ = nullptr;
  std::shared_ptr<bool> steps_alive_ = std::make_shared<bool>(true);
};

TEST_F(MenuInteractiveTest, KeysMoveOverDisabledItemsAndEnterPicks) {
  RecordingDelegate delegate;
  MenuRunner runner(BuildMenu(&delegate));
  gfx::Rect menu_bounds;
  std::vector<std::string> selected;
  PostSteps({
      [&] {
        ASSERT_TRUE(controller());
        menu_bounds = runner.GetMenu()->GetSubmenu()->GetHostWidget()->GetWindowBoundsInScreen();
        SaveScreenshot(runner.GetMenu()->GetSubmenu()->GetHostWidget()->GetNativeWindow(), "menu");
        XdoTool("key Down");
      },
      [&] {
        selected.push_back(Selected());
        XdoTool("key Down");
      },
      [&] {
        selected.push_back(Selected());
        XdoTool("key Up Up");
      },
      [&] {
        selected.push_back(Selected());
        XdoTool("key Down Down Return");
      },
  });
  EXPECT_EQ(MenuRunner::NORMAL_EXIT, RunAt(&runner, gfx::Point(150, 150)));
  EXPECT_EQ(gfx::Point(150, 150), menu_bounds.origin());
  // Second is disabled and skipped; Up from the top wraps to the bottom.
  EXPECT_EQ((std::vector<std::string>{"First", "Third", "More"}), selected);
  EXPECT_EQ((std::vector<std::string>{"show 0", "hide 0", "execute 3"}), delegate.log);
  EXPECT_FALSE(runner.IsRunning());
  EXPECT_EQ(nullptr, controller());
}

TEST_F(MenuInteractiveTest, RightOpensASubmenuLeftAndEscapeCloseLevelByLevel) {
  RecordingDelegate delegate;
  MenuRunner runner(BuildMenu(&delegate));
  std::vector<std::string> seen;
  auto note = [&] {
    seen.push_back(Selected() + " " + std::to_string(OpenMenus()));
  };
  PostSteps({
      [&] { XdoTool("key End Right"); },
      [&] { note(); XdoTool("key Left"); },
      [&] { note(); XdoTool("key Right"); },
      [&] { note(); XdoTool("key Escape"); },
      [&] { note(); XdoTool("key Escape"); },
  });
  EXPECT_EQ(MenuRunner::NORMAL_EXIT, RunAt(&runner, gfx::Point(150, 150)));
  EXPECT_EQ((std::vector<std::string>{"Inner 2", "More 1", "Inner 2", "More 1"}), seen);
  EXPECT_EQ((std::vector<std::string>{"show 0", "show 4", "hide 4", "show 4", "hide 4", "hide 0"}),
            delegate.log);
}

TEST_F(MenuInteractiveTest, LettersPickItemsAndOpenSubmenus) {
  RecordingDelegate delegate;
  MenuRunner runner(BuildMenu(&delegate));
  std::vector<std::string> seen;
  // "s" is the key of the disabled Second only; "m" opens More.
  PostSteps({
      [&] { XdoTool("key s m"); },
      [&] {
        seen.push_back(Selected() + " " + std::to_string(OpenMenus()));
        XdoTool("key i");
      },
  });
  EXPECT_EQ(MenuRunner::NORMAL_EXIT, RunAt(&runner, gfx::Point(150, 150)));
  EXPECT_EQ((std::vector<std::string>{"Inner 2"}), seen);
  EXPECT_EQ("execute 5", delegate.log.back());
}

TEST_F(MenuInteractiveTest, MouseHotTracksAndClickPicksSubmenuItem) {
  RecordingDelegate delegate;
  MenuRunner runner(BuildMenu(&delegate));
  std::vector<std::string> seen;
  auto center_of = [&](int id) {
    return runner.GetMenu()->GetMenuItemByID(id)->GetBoundsInScreen().CenterPoint();
  };
  auto move_to = [&](gfx::Point p) {
    XdoTool("mousemove " + std::to_string(p.x()) + " " + std::to_string(p.y()));
  };
  PostSteps({
      [&] { move_to(center_of(3)); },
      [&] { seen.push_back(Selected()); move_to(center_of(4)); },
      // The submenu opens after the hover delay.
      [&] { seen.push_back(Selected()); },
      [&] {},
      [&] {},
      [&] {
        seen.push_back(std::to_string(OpenMenus()));
        move_to(center_of(5));
      },
      [&] { seen.push_back(Selected()); XdoTool("click 1"); },
  });
  EXPECT_EQ(MenuRunner::NORMAL_EXIT, RunAt(&runner, gfx::Point(150, 150)));
  EXPECT_EQ((std::vector<std::string>{"Third", "More", "2", "Inner"}), seen);
  EXPECT_EQ("execute 5", delegate.log.back());
}

TEST_F(MenuInteractiveTest, ClickOutsideClosesWithoutCommand) {
  RecordingDelegate delegate;
  MenuRunner runner(BuildMenu(&delegate));
  PostSteps({[&] { XdoTool("mousemove 40 40 click 1"); }});
  EXPECT_EQ(MenuRunner::NORMAL_EXIT, RunAt(&runner, gfx::Point(150, 150)));
  EXPECT_EQ((std::vector<std::string>{"show 0", "hide 0"}), delegate.log);
}

TEST_F(MenuInteractiveTest, CancelAndDeletionDuringTheRun) {
  RecordingDelegate delegate;
  MenuRunner runner(BuildMenu(&delegate));
  PostSteps({[&] { runner.Cancel(); }});
  EXPECT_EQ(MenuRunner::NORMAL_EXIT, RunAt(&runner, gfx::Point(150, 150)));
  EXPECT_EQ((std::vector<std::string>{"show 0", "hide 0"}), delegate.log);

  // Deleting the runner inside the loop leaves the menu to the end of the
  // run, and nothing is executed.
  auto* doomed = new MenuRunner(BuildMenu(&delegate));
  PostSteps({[&] { XdoTool("key Down"); }, [&] { delete doomed; }});
  EXPECT_EQ(MenuRunner::MENU_DELETED, RunAt(doomed, gfx::Point(150, 150)));
  EXPECT_EQ("hide 0", delegate.log.back());
}

// Opens a menu where the view was right-clicked.
class ContextMenuView : public View, public ContextMenuController {
 public:
  explicit ContextMenuView(MenuDelegate* delegate) : runner_(BuildMenu(delegate)) {
    set_context_menu_controller(this);
  }
  void ShowContextMenuForView(View* source, const gfx::Point& point,
                              ui::MenuSourceType source_type) override {
    shown_at = point;
    runner_.RunMenuAt(source->GetWidget(), nullptr, gfx::Rect(point, gfx::Size()),
                      MenuItemView::TOPLEFT, source_type, MenuRunner::CONTEXT_MENU);
  }
  gfx::Point shown_at;

 private:
  MenuRunner runner_;
};

TEST_F(MenuInteractiveTest, RightClickOpensTheContextMenuAtThePointer) {
  RecordingDelegate delegate;
  auto* view = new ContextMenuView(&delegate);
  view->SetBounds(20, 20, 200, 100);
  contents_->AddChildView(view);
  PostSteps({[&] {}, [&] { XdoTool("key Down Return"); }});
  ASSERT_TRUE(XdoTool("mousemove 200 170 click 3"));
  EXPECT_TRUE(RunUntil([&] { return !delegate.log.empty() && delegate.log.back() == "execute 1"; }));
  EXPECT_EQ(gfx::Point(200, 170), view->shown_at);
}

}  // namespace
}  // namespace views
