/*
 * Runs the tab area in a 300 by 640 window on the engine and checks the scene switch, the header
 * and its menu, the materials buttons and the toasts. The fixture creates the prefs, lets a
 * subclass fill the scene collection, and only then shows the window, which makes the tab area
 * build itself. The commands that the views send are read back from host_, and the tests play the
 * program's handler themselves by switching the engine's scene. Engine events and window changes
 * arrive through the loop, so checks on them follow a Pump or PumpUntil.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/obs/sources/source_item.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_engine_test.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_materials_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_scene_content_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_toast_view.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/root_view.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace {

using tabarea::test::Mouse;

// Gives the test window a contents view that the tab area fills completely. The view hierarchy
// owns tab_area_, so the pointer lasts as long as this view does.
class TabAreaContents : public views::WidgetDelegateView {
 public:
  TabAreaContents() {
    SetLayoutManager(new views::FillLayout);
    tab_area_ = new TabAreaView;
    AddChildView(tab_area_);
  }
  TabAreaView* tab_area_;
};

// Every notification of the comment tab's popups, in order.
class PopupNotifications : public NotificationObserver {
 public:
  // Listening starts here, so an instance hears only what is sent after its construction. The
  // fixture's own instance exists before SetUp and therefore catches what Build sends.
  PopupNotifications() {
    for (int type : {orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_54, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_56,
                     orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_58})
      registrar_.Add(this, type, NotificationService::AllSources());
  }
  void Observe(int type, const NotificationSource&, const NotificationDetails&) override { types.push_back(type); }
  std::vector<int> types;

 private:
  // Declared after types, so it is destroyed first and no notification can reach a list that is
  // already gone.
  NotificationRegistrar registrar_;
};

// Samples the header from a task that runs while the menu is open, because the state of interest
// is over once the menu closes. The task holds a bare pointer to the probe, so the probe has to
// stay alive until looked is true.
struct MenuProbe {
  void Look() {
    looked = true;
    open = header->menu_open() && header->IsMenuRunning();
    disabled = !header->enabled();
    // The three flags are taken before this, since cancelling changes what they describe. It also
    // ends the menu's loop, which would otherwise wait for a user.
    if (header->menu_runner())
      header->menu_runner()->Cancel();
  }
  TabAreaTabStripView* header;
  bool looked = false;
  bool open = false;
  bool disabled = false;
};

// Holds the window and short helpers for all tests here. Its pointers into the view tree are
// borrowed from the window that ShowInWindow opened.
class TabAreaViewTest : public tabarea::test::TabAreaEngineTest {
 protected:
  void SetUp() override {
    TabAreaEngineTest::SetUp();
    // A fatal assertion leaves only the function it is in, so a failed base setup has to be
    // noticed here before anything uses the engine.
    if (HasFatalFailure())
      return;
    host_.CreateUserPrefs();
    // Called from SetUp and not from a constructor, so a subclass's override is the one that runs.
    FillSavedCollection();
    contents_ = new TabAreaContents;
    // Joining the window makes TabAreaView build its children; before this the accessors for its
    // header and scenes view give null.
    ShowInWindow(contents_, gfx::Rect(0, 0, 300, 640));
  }
  // What the collection holds before the tab area hears it announced.
  virtual void FillSavedCollection() {}

  TabAreaView* tab_area() { return contents_->tab_area_; }
  bool CommentTabShown() {
    return tab_area()->navigation_bar()->GetSelectedTabId() == tab_area()->danmaku_tab_id();
  }
  void ShowCommentTab() { tab_area()->navigation_bar()->SelectTabById(tab_area()->danmaku_tab_id()); }
  // The tab area keeps an id only for the comment tab, so the scenes tab is selected through its
  // header view.
  void ShowScenesTab() { tab_area()->navigation_bar()->SelectTab(header()); }
  TabAreaTabStripView* header() { return tab_area()->scenes_header(); }
  std::string HeaderText() { return base::UTF16ToUTF8(header()->GetText()); }
  std::vector<bool> PanesShown() {
    std::vector<bool> shown;
    for (int i = 0; i < TabAreaScenesView::kSceneCount; ++i)
      shown.push_back(tab_area()->scenes_view()->pane(i)->visible());
    return shown;
  }
  int CountUsage(int event) {
    int count = 0;
    for (int e : host_.usage_events())
      count += e == event;
    return count;
  }
  // A click as the window delivers it: the press goes to the view that
  // takes it, and only that view gets the release.
  void ClickHeaderAt(gfx::Point point) {
    // The point comes in header coordinates, while the root view dispatches in those of the
    // widget.
    views::View::ConvertPointToWidget(header(), &point);
    auto* root = static_cast<views::internal::RootView*>(widget_->GetRootView());
    root->DispatchMousePressed(Mouse(ui::ET_MOUSE_PRESSED, point.x(), point.y()));
    root->DispatchMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, point.x(), point.y()));
  }

  // What the program's handler does with a scene switch.
  void SwitchLikeTheHandler(int command) {
    // Relies on consecutive command ids: for IDC_SWITCH_SCENE_2 the difference is 1, plus 1 gives
    // "Scene 2", the name that the second pane was made with.
    collection()->SwitchScene("Scene " + std::to_string(command - IDC_SWITCH_SCENE_1 + 1));
    // The engine announces the switch through the loop, so the header and panes follow only after
    // some pumping.
    Pump(100);
  }

  PopupNotifications popups_;
  TabAreaContents* contents_ = nullptr;
};

// Follows one scene switch from the menu, one by hotkey and one to the scene already shown,
// checking the header text, the visible pane and the usage count after the switches.
TEST_F(TabAreaViewTest, StartsOnTheFirstSceneAndFollowsEverySwitch) {
  EXPECT_FALSE(CommentTabShown());
  EXPECT_EQ(HeaderText(), "场景1");
  EXPECT_EQ(PanesShown(), (std::vector<bool>{true, false, false}));
  // Building the tab area selects the scenes tab, which sends the three closing notifications
  // once, in this order.
  EXPECT_EQ(popups_.types, (std::vector<int>{54, 56, 58}));
  AddColour(collection()->GetScene("Scene 1"), "色块", 0xFF00FF00, 16, 16);
  AddColour(collection()->GetScene("Scene 1"), "文字", 0xFF00FF00, 16, 16);
  Pump(100);
  // Fatal, since the screenshot below is meant to show both rows.
  ASSERT_EQ(tab_area()->scenes_view()->pane(0)->list_view()->GetItemCount(), 2);
  SaveScreenshot("tabarea_scenes_tab");

  // From the menu: the command goes out, the engine's event moves the tab.
  host_.Clear();
  // Menu items count from 0, so 1 is the second scene.
  header()->ExecuteCommand(1);
  ASSERT_EQ(host_.CommandIds(), std::vector<int>{IDC_SWITCH_SCENE_2});
  SwitchLikeTheHandler(IDC_SWITCH_SCENE_2);
  EXPECT_EQ(HeaderText(), "场景2");
  EXPECT_EQ(PanesShown(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(header()->IsItemChecked(1));
  EXPECT_FALSE(header()->IsItemChecked(0));
  EXPECT_EQ(CountUsage(orvelle::USAGE_EVENT_SCENE_TAB_CHANGED), 1);

  // By hotkey, from elsewhere: the same.
  SwitchLikeTheHandler(IDC_SWITCH_SCENE_3);
  EXPECT_EQ(HeaderText(), "场景3");
  EXPECT_EQ(PanesShown(), (std::vector<bool>{false, false, true}));
  // Nothing was cleared since the menu switch, so this total holds that switch and the hotkey's.
  EXPECT_EQ(CountUsage(orvelle::USAGE_EVENT_SCENE_TAB_CHANGED), 2);

  // The current scene again: the command still goes, nothing else changes.
  host_.Clear();
  header()->ExecuteCommand(2);
  SwitchLikeTheHandler(IDC_SWITCH_SCENE_3);
  EXPECT_EQ(host_.CommandIds(), std::vector<int>{IDC_SWITCH_SCENE_3});
  // Counted from the last Clear: choosing the third scene again reports no change of tab.
  EXPECT_EQ(CountUsage(orvelle::USAGE_EVENT_SCENE_TAB_CHANGED), 0);
}

// A saved collection with an item in each of the first two scenes, loaded
// once the tab area is in its window, as at the program's start.
class TabAreaLoadedCollectionTest : public TabAreaViewTest {
 protected:
  // Runs before contents_ is created, so these items are in the collection before there is a tab
  // area. Scene 3 stays empty on purpose for the last check of the test.
  void FillSavedCollection() override {
    AddColour(collection()->GetScene("Scene 1"), "Box", 0xFF0000FF, 16, 16);
    AddColour(collection()->GetScene("Scene 2"), "Board", 0xFF00FF00, 16, 16);
  }

  TabAreaSceneContentView* pane(int index) { return tab_area()->scenes_view()->pane(index); }
  // The names of the rows that the pane's list shows, top first.
  std::vector<std::string> ShownRows(TabAreaSceneContentView* view) {
    std::vector<std::string> names;
    // The visible part is in the coordinates of the scrolled contents, where the rows' bounds are
    // too. An empty rectangle intersects nothing, so a row without a laid-out size is not counted
    // even though the list holds it.
    const gfx::Rect visible = view->list_view()->GetScrollView()->GetVisibleRect();
    for (int i = 0; i < view->list_view()->GetItemCount(); ++i) {
      TabAreaSceneItemView* row = view->GetRow(i);
      if (row->visible() && visible.Intersects(row->bounds()))
        names.push_back(base::WideToUTF8(row->GetName()));
    }
    return names;
  }
};

// Scene 2 gets its row while its pane is hidden. The test would fail if a hidden pane were left
// without a size, as its row would then exist but lie outside the visible part.
TEST_F(TabAreaLoadedCollectionTest, EachSceneListsItsItemsOnceSwitchedTo) {
  EXPECT_EQ(ShownRows(pane(0)), std::vector<std::string>{"Box"});
  SwitchLikeTheHandler(IDC_SWITCH_SCENE_2);
  ASSERT_TRUE(pane(1)->visible());
  EXPECT_EQ(ShownRows(pane(1)), std::vector<std::string>{"Board"});
  SaveScreenshot("tabarea_second_scene_loaded");
  SwitchLikeTheHandler(IDC_SWITCH_SCENE_1);
  EXPECT_EQ(ShownRows(pane(0)), std::vector<std::string>{"Box"});
  SwitchLikeTheHandler(IDC_SWITCH_SCENE_3);
  // Shows that rows of the other scenes do not leak into an empty one.
  EXPECT_TRUE(ShownRows(pane(2)).empty());
}

TEST_F(TabAreaViewTest, OnlyTheScenesTabClosesTheCommentPopups) {
  // Building selected the scenes tab once.
  PopupNotifications later;
  // The popup list made above missed the notifications from building, so it must still be empty
  // after this switch.
  ShowCommentTab();
  EXPECT_TRUE(later.types.empty());
  EXPECT_FALSE(tab_area()->scenes_view()->visible());
  // Selecting the comment tab a second time must not send anything either; the single set of three
  // expected below would show it.
  ShowCommentTab();
  ShowScenesTab();
  EXPECT_EQ(later.types, (std::vector<int>{54, 56, 58}));
  EXPECT_TRUE(tab_area()->scenes_view()->visible());
}

// A header has the full theme colour while its tab is selected or it is pressed, and otherwise the
// same colour at alpha 0xB3, which is 179 of 255 or about 70 percent.
TEST_F(TabAreaViewTest, HeaderDimsItsTextUnlessPressedOrSelected) {
  const SkColor full = GetThemeColor(3);
  TabAreaTabStripView* comments = tab_area()->danmaku_header();
  EXPECT_EQ(header()->GetLabelColor(), full);
  EXPECT_EQ(comments->GetLabelColor(), SkColorSetA(full, 0xB3));
  comments->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5));
  // The press alone brightens the text; the tab changes only with the release, after which the
  // scenes header is the dimmed one.
  EXPECT_EQ(comments->GetLabelColor(), full);
  comments->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 5));
  EXPECT_TRUE(CommentTabShown());
  EXPECT_EQ(header()->GetLabelColor(), SkColorSetA(full, 0xB3));
}

// Clicks the arrow once from each tab and expects the same result: the scenes tab shown, its menu
// running and the header disabled until the menu closes.
TEST_F(TabAreaViewTest, TheArrowOpensTheSceneMenuWhileTheHeaderWaits) {
  const gfx::Point arrow = header()->GetArrowBounds().CenterPoint();
  // The centre of an empty rectangle would be no place on the arrow, and the clicks below would
  // prove nothing.
  ASSERT_FALSE(header()->GetArrowBounds().IsEmpty());
  // From either tab: the scenes tab is shown the usual way, and takes no
  // press of its own while it is selected.
  for (bool from_comment_tab : {true, false}) {
    SCOPED_TRACE(from_comment_tab ? "from the comment tab" : "from the scenes tab");
    if (from_comment_tab)
      ShowCommentTab();
    // Looks at the header from inside the menu's loop, then closes the menu.
    MenuProbe probe{header()};
    // Posted before the click, because the menu runs a loop of its own and code after the click
    // may not run until it closes. The delay gives the menu time to open.
    base::MessageLoop::current()->PostDelayedTask(FROM_HERE, base::Bind(&MenuProbe::Look, base::Unretained(&probe)),
                                                  base::TimeDelta::FromMilliseconds(300));
    ClickHeaderAt(arrow);
    EXPECT_FALSE(CommentTabShown());
    // Fatal on timeout: the probe is local to this round, and its flags mean nothing until it has
    // looked.
    ASSERT_TRUE(PumpUntil([&] { return probe.looked; }, 3000));
    EXPECT_TRUE(probe.open);
    EXPECT_TRUE(probe.disabled);
    // The header is enabled again and forgets the menu only after the menu's loop has unwound, so
    // this waits instead of checking at once.
    EXPECT_TRUE(PumpUntil([&] { return header()->enabled() && !header()->menu_open(); }));
  }

  // A click on the text selects the tab and opens nothing.
  ShowCommentTab();
  // Close to the header's top left corner, on the text and away from the arrow.
  ClickHeaderAt(gfx::Point(3, 3));
  Pump(100);
  EXPECT_FALSE(CommentTabShown());
  EXPECT_FALSE(header()->menu_open());
}

// Presses each button except the picture one and checks that it sends exactly one add command
// carrying the expected source id. The picture button is tested through its menu commands.
TEST_F(TabAreaViewTest, MaterialsAddEachKindOfSource) {
  TabAreaMaterialsView* materials = tab_area()->scenes_view()->materials();
  const ui::MouseEvent click = Mouse(ui::ET_MOUSE_RELEASED, 1, 1);
  // Indexed by button kind: kind 0 has to send 2 and kind 3 has to send 5. The entry at
  // kPictureKind is never compared, but it keeps the later ones in place.
  const int adds[] = {2, 3, 1, 5, -1, 0, 4, 9, 10};
  for (int kind = 0; kind < TabAreaMaterialButton::kKindCount; ++kind) {
    if (kind == TabAreaMaterialButton::kPictureKind)
      continue;
    // Cleared in each round, so that the check below sees the commands of this button alone.
    host_.Clear();
    materials->ButtonPressed(materials->GetButton(kind), click);
    ASSERT_EQ(host_.CommandIds(), std::vector<int>{IDC_ADD_SOURCE}) << "kind " << kind;
    EXPECT_EQ(host_.commands()[0].source_item_id, adds[kind]) << "kind " << kind;
  }
  // The picture button's menu adds the other three.
  host_.Clear();
  // IDC_ADD_SOURCE is sent in as well, and the expected list lacks it: the menu must ignore a
  // command that is not one of its items.
  for (int id : {IDC_ADD_ALBUM, IDC_ADD_IMAGE, IDC_ADD_COLOR, IDC_ADD_SOURCE})
    materials->ExecuteCommand(id);
  EXPECT_EQ(host_.CommandIds(), (std::vector<int>{IDC_ADD_ALBUM, IDC_ADD_IMAGE, IDC_ADD_COLOR}));
}

// The press both takes the tag off the button and stores false in the pref. Setting the pref again
// afterwards must not bring the tag back.
TEST_F(TabAreaViewTest, ThePhoneButtonLosesItsTagOnceUsed) {
  TabAreaMaterialsView* materials = tab_area()->scenes_view()->materials();
  TabAreaMaterialButton* phone = materials->GetButton(TabAreaMaterialButton::kReceiverKind);
  EXPECT_TRUE(phone->special_tag());
  materials->ButtonPressed(phone, Mouse(ui::ET_MOUSE_RELEASED, 1, 1));
  EXPECT_FALSE(phone->special_tag());
  EXPECT_FALSE(host_.GetUserPrefs()->GetBoolean(prefs::kControlSpecialTag));
  // Set again from elsewhere: the tag stays off in this view.
  host_.GetUserPrefs()->SetBoolean(prefs::kControlSpecialTag, true);
  EXPECT_FALSE(phone->special_tag());
}

// Checks a toast of kind 0 from its look and place to its end. The fade is stepped by hand, so the
// test does not wait the three seconds; the timer's delay is checked instead.
TEST_F(TabAreaViewTest, AToastFadesInTenStepsAfterThreeSeconds) {
  ShowTabAreaToast(0, u"已保存");
  TabAreaToastView* toast = TabAreaToastView::current();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->has_icon());
  EXPECT_EQ(toast->background_color(), 0xFF47D279u);
  EXPECT_EQ(toast->alpha(), 255);
  ASSERT_TRUE(toast->fade_timer().IsRunning());
  EXPECT_EQ(toast->fade_timer().GetCurrentDelay().InMilliseconds(), TabAreaToastView::kShowMs);

  // Over the pane: its left edge, centred vertically, as wide as the pane.
  const gfx::Rect pane = tab_area()->GetPaneBounds();
  gfx::Point origin = pane.origin();
  views::View::ConvertPointToScreen(tab_area(), &origin);
  const gfx::Rect shown = toast->GetWidget()->GetWindowBoundsInScreen();
  EXPECT_EQ(shown.x(), origin.x());
  EXPECT_EQ(shown.width(), pane.width());
  // With a pane 500 high and a toast of 40, the top lies 230 below the pane's top.
  EXPECT_EQ(shown.y(), origin.y() + (pane.height() - shown.height()) / 2);

  for (int step = 1; step <= 10; ++step) {
    toast->FadeOut();
    // Each step takes 25 off: 230 after the first, 5 after the tenth. The eleventh call below
    // finds nearly nothing left and closes the toast.
    EXPECT_EQ(toast->alpha(), 255 - 25 * step);
    EXPECT_EQ(toast->fade_timer().GetCurrentDelay().InMilliseconds(), TabAreaToastView::kFadeStepMs);
  }
  toast->FadeOut();
  // The toast's window goes away through the loop, so current() is polled until it is null.
  EXPECT_TRUE(PumpUntil([] { return TabAreaToastView::current() == nullptr; }));
}

// Showing a second toast must put a new view in place of the first. The second one uses kind 7,
// which has no icon and gets the same background as kind 0.
TEST_F(TabAreaViewTest, ANewToastReplacesTheLastAndFollowsTheWindow) {
  ShowTabAreaToast(1, u"失败");
  TabAreaToastView* first = TabAreaToastView::current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->background_color(), 0xFFFF6464u);
  // Measured now, because the first toast is replaced by the next call.
  const int short_height = first->GetPreferredSize().height();
  ShowTabAreaToast(7, std::u16string(400, u'长'));
  TabAreaToastView* second = TabAreaToastView::current();
  ASSERT_NE(second, first);
  EXPECT_FALSE(second->has_icon());
  EXPECT_EQ(second->background_color(), 0xFF47D279u);
  // The 400 characters do not fit one line of a 300 wide window, so the text has to wrap and make
  // the toast taller.
  EXPECT_GT(second->GetPreferredSize().height(), short_height);

  const gfx::Rect before = second->GetWidget()->GetWindowBoundsInScreen();
  // The window was opened at 0, 0 and keeps its size, so the toast should move by exactly 40 and
  // 30.
  widget_->SetBounds(gfx::Rect(40, 30, 300, 640));
  EXPECT_TRUE(PumpUntil([&] { return second->GetWidget()->GetWindowBoundsInScreen().x() == before.x() + 40; }));
  EXPECT_EQ(second->GetWidget()->GetWindowBoundsInScreen().y(), before.y() + 30);
}

}  // namespace
