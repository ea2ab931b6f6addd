/*
 * Drives the scene pane and its rows against a running test engine. Some tests change engine items
 * and check that the rows follow; others hand mouse, key and button events straight to a row or
 * pane and check the commands and usage events that host_ records. Engine news reaches the rows
 * through the message loop, so a test pumps between acting and checking. host_ keeps its records
 * until Clear, so tests clear it once their items are in place.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_scene_content_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/menu/sceneitem_menu.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_engine_test.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace {

using obs_proxy::Scene;
using obs_proxy::SceneItem;
using obs_proxy::SceneItemType;
using tabarea::test::Mouse;
using tabarea::test::RecordedCommand;

// Two panes side by side, as the scenes tab stacks them: "Scene 1" shown,
// "Scene 2" hidden.
class Panes : public views::WidgetDelegateView {
 public:
  // The second pane is hidden before it joins the tree, yet it still lists its scene's items. An
  // added child belongs to its parent view, so the two pointers below are good only while this
  // view lives.
  Panes() {
    SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, 0));
    first_ = new TabAreaSceneContentView(0, u"Scene 1");
    second_ = new TabAreaSceneContentView(1, u"Scene 2");
    second_->SetVisible(false);
    AddChildView(first_);
    AddChildView(second_);
  }
  gfx::Size GetPreferredSize() override { return gfx::Size(300, 400); }
  // Both panes get the same rectangle, the size of the window made in SetUp, so whichever is
  // visible fills it.
  void Layout() override {
    first_->SetBounds(0, 0, 300, 400);
    second_->SetBounds(0, 0, 300, 400);
  }

  TabAreaSceneContentView* first_;
  TabAreaSceneContentView* second_;
};

// scene_ is the engine's side of "Scene 1" and pane() the view's side; a test changes one and
// reads the other. Both pointers stay null until the base class has set up the engine.
class SceneContentViewTest : public tabarea::test::TabAreaEngineTest {
 protected:
  void SetUp() override {
    TabAreaEngineTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function; without this check the
    // lines below would still run and use a collection that may not be there.
    if (HasFatalFailure())
      return;
    scene_ = collection()->GetScene("Scene 1");
    panes_ = new Panes;
    ShowInWindow(panes_, gfx::Rect(0, 0, 300, 400));
  }

  // Adds colour items bottom first and waits until the pane lists them.
  void AddItems(Scene* scene, const std::vector<std::string>& names) {
    // Each new item lands on top, so the last name becomes row 0: {"bottom", "middle", "top"} is
    // listed as top, middle, bottom.
    for (const std::string& name : names)
      AddColour(scene, name, 0xFF0000FF, 16, 16);
    Pump(100);
  }

  TabAreaSceneContentView* pane() { return panes_->first_; }

  // Index 0 is the top row, so the result is top first and compares directly with EngineTopFirst.
  std::vector<std::string> RowNames(TabAreaSceneContentView* view) {
    std::vector<std::string> names;
    for (int i = 0; i < view->list_view()->GetItemCount(); ++i)
      names.push_back(base::WideToUTF8(view->GetRow(i)->GetName()));
    return names;
  }

  // GetItems runs from the bottom item up, and inserting at the front turns that round: items c,
  // b, a give {c}, then {b, c}, then {a, b, c}.
  std::vector<std::string> EngineTopFirst(Scene* scene) {
    std::vector<std::string> names;
    for (SceneItem* item : scene->GetItems())
      names.insert(names.begin(), item->name());
    return names;
  }

  Scene* scene_ = nullptr;
  Panes* panes_ = nullptr;
};

TEST_F(SceneContentViewTest, RowsMirrorTheEnginesEvents) {
  AddItems(scene_, {"bottom", "middle", "top"});
  AddItems(collection()->GetScene("Scene 2"), {"elsewhere"});
  EXPECT_EQ(RowNames(pane()), (std::vector<std::string>{"top", "middle", "bottom"}));
  EXPECT_EQ(RowNames(panes_->second_), (std::vector<std::string>{"elsewhere"}));

  scene_->GetItem("middle")->SetSelected(true);
  scene_->GetItem("bottom")->SetVisible(false);
  scene_->GetItem("top")->SetLocked(true);
  // The lock change is announced by a call of its own here, while the selection and visibility
  // changes above need none.
  scene_->NotifyItemLockChanged("top");
  Pump(150);
  EXPECT_TRUE(pane()->FindRow(L"middle")->IsSelected());
  EXPECT_FALSE(pane()->FindRow(L"bottom")->visible_state());
  EXPECT_TRUE(pane()->FindRow(L"top")->lock_state());

  // A rename must keep the row's place: "renamed" stays at index 1 instead of coming back as a new
  // row on top.
  ASSERT_TRUE(scene_->GetItem("middle")->Rename("renamed"));
  Pump(100);
  EXPECT_EQ(RowNames(pane()), (std::vector<std::string>{"top", "renamed", "bottom"}));

  // Order counts from 0 at the bottom, so 2 is the top of three. The other two keep their order
  // and each drops one row.
  scene_->GetItem("bottom")->SetOrder(2);  // to the top
  Pump(150);
  EXPECT_EQ(RowNames(pane()), (std::vector<std::string>{"bottom", "top", "renamed"}));

  // The selected row goes: the row that moves up into its place is
  // selected through the engine.
  scene_->RemoveItem("top");
  Pump(100);
  ASSERT_TRUE(RunUntil([&] {
    Pump(10);
    return pane()->FindRow(L"renamed") && pane()->FindRow(L"renamed")->IsSelected();
  }));
  EXPECT_EQ(RowNames(pane()), (std::vector<std::string>{"bottom", "renamed"}));
  EXPECT_TRUE(scene_->GetItem("renamed")->IsSelected());
}

// A screen capture in a Wayland session starts through the desktop portal,
// whose answer comes after the row was made. A start that failed (the
// streamer cancelled the portal's window, or, as in the headless test
// session, the portal cannot share the screen) marks the capture's row,
// with the property window's words in its tooltip; a capture whose start
// went through, or that is no portal's (under X11), keeps a plain row.
TEST_F(SceneContentViewTest, AFailedPortalCaptureIsMarkedInItsRow) {
  // The portal's answer reaches the row through the UI thread's queue.
  OrvelleThreadImpl ui_thread(OrvelleThread::UI, base::MessageLoop::current());
  ASSERT_NE(scene_->AddItem(SceneItemType::DisplayCapture, "screen", true), nullptr);
  AddItems(scene_, {"colour"});
  TabAreaSceneItemView* screen = pane()->FindRow(L"screen");
  ASSERT_NE(screen, nullptr);
  TabAreaSceneItemView* colour = pane()->FindRow(L"colour");
  // Without this variable the capture is expected to be an ordinary one, and the pump gives an
  // unwanted mark time to show up. Setting it promises a portal that answers, since the wait
  // further down fails otherwise.
  if (!getenv("ORVELLE_TEST_PORTAL")) {
    Pump(300);
    EXPECT_FALSE(screen->portal_failed()) << "no portal capture here";
    EXPECT_FALSE(colour->portal_failed());
    return;
  }
  // Failure and success texts both count as an answer, so the wait ends whichever way the start
  // goes; the success text alone then decides what the row must show.
  auto answered = [] {
    return obs_proxy::test::CapturedLogContains("[pipewire] Failed to") ||
           obs_proxy::test::CapturedLogContains("[pipewire] Error") ||
           obs_proxy::test::CapturedLogContains("selected, setting up screencast");
  };
  ASSERT_TRUE(PumpUntil(answered, 30000)) << "the portal did not answer the screen capture's start";
  if (obs_proxy::test::CapturedLogContains("selected, setting up screencast")) {
    // Nothing signals that no mark will come. Checking at once could pass while a mark was still
    // on its way.
    Pump(300);
    EXPECT_FALSE(screen->portal_failed()) << "a start that went through marks nothing";
    return;
  }
  // The log line can appear before the row hears of the failure, so the mark gets a wait of its
  // own.
  ASSERT_TRUE(PumpUntil([screen] { return screen->portal_failed(); }, 5000)) << "the failed start left the row plain";
  EXPECT_FALSE(colour->portal_failed());
  base::string16 tooltip;
  ASSERT_EQ(screen->name_container()->child_count(), 2);
  screen->name_container()->child_at(0)->GetTooltipText(gfx::Point(), &tooltip);
  EXPECT_EQ(tooltip, GetLocalizedString(IDS_CAPTURE_PORTAL_START_FAILED));
  SaveScreenshot("scene_list_failed_portal_capture");
}

TEST_F(SceneContentViewTest, RemovingTheSelectedBottomRowSelectsNothing) {
  AddItems(scene_, {"bottom", "top"});
  scene_->GetItem("bottom")->SetSelected(true);
  Pump(100);
  host_.Clear();
  // No row lies below this one to move up into its place, so the selection ends at -1 and no
  // command may be sent to select "top" instead.
  scene_->RemoveItem("bottom");
  Pump(150);
  EXPECT_EQ(RowNames(pane()), (std::vector<std::string>{"top"}));
  EXPECT_EQ(pane()->list_view()->GetFirstSelectedIndex(), -1);
  EXPECT_TRUE(host_.commands().empty());
}

TEST_F(SceneContentViewTest, DraggingTheBottomRowToTheTopSendsOneReorderPerPlace) {
  AddItems(scene_, {"c", "b", "a"});
  ASSERT_EQ(RowNames(pane()), (std::vector<std::string>{"a", "b", "c"}));
  host_.Clear();
  TabAreaSceneItemView* row = pane()->FindRow(L"c");
  const int h = row->height();
  // Drag points are local to the row, which moves during the drag, so the loop reads y() afresh at
  // each step. With rows of height h, the pointer's place in the list is h/2 + 2h * (8 - step) /
  // 8: 2.25h at step 1, in the last row; 1.5h at step 4, the middle row's centre; h/2 at step 8,
  // the first row's centre.
  row->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 30, h / 2));
  // The pointer climbs to the first row, in the row's own coordinates.
  for (int step = 1; step <= 8; ++step)
    row->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 30, h / 2 - (row->y() - (2 * h * (8 - step)) / 8)));
  EXPECT_TRUE(pane()->list_view()->is_dragging());
  row->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 30, h / 2));
  Pump(150);

  std::vector<RecordedCommand> reorders;
  for (const RecordedCommand& command : host_.commands()) {
    if (command.id == IDC_SCENEITEM_REORDER)
      reorders.push_back(command);
  }
  // One command for each place climbed: a, b, c becomes a, c, b and then c, a, b. The names are
  // sent bottom first, hence {b, c, a} and {b, a, c}.
  ASSERT_EQ(reorders.size(), 2u);
  EXPECT_EQ(reorders[0].item_names, (std::vector<std::wstring>{L"b", L"c", L"a"}));
  EXPECT_EQ(reorders[1].item_names, (std::vector<std::wstring>{L"b", L"a", L"c"}));
  // The command's item is the first name in the list sent, not the dragged row c.
  EXPECT_EQ(reorders[1].item, L"b");
  EXPECT_EQ(reorders[1].scene, L"Scene 1");
  EXPECT_EQ(RowNames(pane()), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(EngineTopFirst(scene_), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(SceneContentViewTest, TheDeleteKeyDeletesOncePerPress) {
  AddItems(scene_, {"only"});
  // With forwarding off the delete is only recorded, so the row is still there to receive the key
  // release.
  host_.set_forward_to_engine(false);
  host_.Clear();
  TabAreaSceneItemView* row = pane()->FindRow(L"only");
  const ui::KeyEvent press(ui::ET_KEY_PRESSED, ui::VKEY_DELETE, 0, false);
  const ui::KeyEvent release(ui::ET_KEY_RELEASED, ui::VKEY_DELETE, 0, false);
  EXPECT_TRUE(row->OnKeyPressed(press));
  row->OnKeyReleased(release);
  ASSERT_EQ(host_.CommandIds(), std::vector<int>{IDC_SCENEITEM_DELETE});
  EXPECT_EQ(host_.commands()[0].item, L"only");
}

TEST_F(SceneContentViewTest, RowButtonsReportOnlyHidingAndLocking) {
  AddItems(scene_, {"item"});
  host_.Clear();
  TabAreaSceneItemView* row = pane()->FindRow(L"item");
  auto* show = static_cast<views::Button*>(row->GetViewByID(TabAreaSceneItemView::kShowButton));
  auto* lock = static_cast<views::Button*>(row->GetViewByID(TabAreaSceneItemView::kLockButton));
  const ui::MouseEvent click = Mouse(ui::ET_MOUSE_RELEASED, 1, 1);
  row->ButtonPressed(show, click);
  row->ButtonPressed(lock, click);
  Pump(150);
  EXPECT_FALSE(row->visible_state());
  EXPECT_TRUE(row->lock_state());
  EXPECT_FALSE(scene_->GetItem("item")->IsVisible());
  EXPECT_TRUE(scene_->GetItem("item")->IsLocked());
  // The second pair of clicks undoes the first, so four commands go out but only two usage events.
  // The pump before it matters because the row learns its new state from the engine.
  row->ButtonPressed(show, click);
  row->ButtonPressed(lock, click);
  Pump(150);
  EXPECT_TRUE(scene_->GetItem("item")->IsVisible());
  EXPECT_FALSE(scene_->GetItem("item")->IsLocked());
  EXPECT_EQ(host_.usage_events(),
            (std::vector<int>{orvelle::USAGE_EVENT_SCENE_ITEM_HIDDEN, orvelle::USAGE_EVENT_SCENE_ITEM_LOCKED}));
  EXPECT_EQ(host_.CommandIds(), (std::vector<int>{IDC_SCENEITEM_TOGGLE_VISIBLE, IDC_SCENEITEM_TOGGLE_LOCK,
                                                  IDC_SCENEITEM_TOGGLE_VISIBLE, IDC_SCENEITEM_TOGGLE_LOCK}));
}

TEST_F(SceneContentViewTest, OrderButtonsActOnTheSelectedRowOnly) {
  AddItems(scene_, {"lower", "upper"});
  host_.Clear();
  auto* down = static_cast<views::Button*>(pane()->GetViewByID(TabAreaSceneContentView::kMoveDownButton));
  const ui::MouseEvent click = Mouse(ui::ET_MOUSE_RELEASED, 1, 1);
  // With no row selected the click is still counted as a use, but no command is sent.
  pane()->ButtonPressed(down, click);
  EXPECT_EQ(host_.usage_events(), std::vector<int>{orvelle::USAGE_EVENT_SCENE_ITEM_MOVED_DOWN});
  EXPECT_TRUE(host_.commands().empty());

  // A click selects through the engine; the engine then moves the item.
  TabAreaSceneItemView* upper = pane()->FindRow(L"upper");
  upper->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 200, 10));
  upper->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 200, 10));
  // The row counts as selected only after the engine reports it, so pressing the button before
  // this pump would find no row to move.
  Pump(100);
  EXPECT_TRUE(scene_->GetItem("upper")->IsSelected());
  pane()->ButtonPressed(down, click);
  Pump(150);
  EXPECT_EQ(RowNames(pane()), (std::vector<std::string>{"lower", "upper"}));
  EXPECT_EQ(EngineTopFirst(scene_), (std::vector<std::string>{"lower", "upper"}));
}

TEST_F(SceneContentViewTest, MenuCommandsReachTheShownScenesSelectedRow) {
  AddItems(scene_, {"shown"});
  AddItems(collection()->GetScene("Scene 2"), {"hidden"});
  scene_->GetItem("shown")->SetSelected(true);
  // Both scenes have a selected item, so a command that went to the hidden pane would show up
  // under the wrong name.
  collection()->GetScene("Scene 2")->GetItem("hidden")->SetSelected(true);
  Pump(100);
  host_.Clear();

  // The menu flips the flag itself, once; the list then fits the item.
  SceneItem* shown = scene_->GetItem("shown");
  ASSERT_FALSE(shown->IsFitToScreen());
  SceneItemMenu menu(pane());
  // The command toggles the flag, so a second flip along the way would turn it back to false.
  menu.ExecuteCommand(IDC_SCENEITEM_TRANSFORM_2);
  EXPECT_TRUE(shown->IsFitToScreen());
  EXPECT_TRUE(menu.IsItemChecked(IDC_SCENEITEM_TRANSFORM_2));
  ASSERT_EQ(host_.CommandIds(), std::vector<int>{IDC_SCENEITEM_TRANSFORM_2});
  EXPECT_EQ(host_.commands()[0].item, L"shown");
  EXPECT_EQ(host_.usage_events(), std::vector<int>{orvelle::USAGE_EVENT_MENU_TRANSFORM_2});

  // The forwarding command deletes (after asking, in the program).
  host_.set_forward_to_engine(false);
  host_.Clear();
  const orvelle::SceneItemCommandDetails notify{IDC_SCENEITEM_NOTIFY, nullptr};
  // Both panes exist when this goes out, so a single delete for "Scene 1" shows that the hidden
  // one keeps out of it. There is no pump before the check: the command must be sent while Notify
  // runs.
  orvelle::Notify<orvelle::NOTIFICATION_SCENEITEM_COMMAND>(&notify);
  ASSERT_EQ(host_.CommandIds(), std::vector<int>{IDC_SCENEITEM_DELETE});
  EXPECT_EQ(host_.commands()[0].scene, L"Scene 1");
}

TEST_F(SceneContentViewTest, ASecondClickOnTheSelectedNameRenamesADoubleClickOpensProperties) {
  AddItems(scene_, {"item"});
  scene_->GetItem("item")->SetSelected(true);
  Pump(100);
  // Commands are now only recorded, yet the rename below still reaches the engine, because it does
  // not travel as one of them.
  host_.set_forward_to_engine(false);
  host_.Clear();
  TabAreaSceneItemView* row = pane()->FindRow(L"item");
  const gfx::Point name = row->name_container()->bounds().CenterPoint();
  row->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, name.x(), name.y()));
  row->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, name.x(), name.y()));
  EXPECT_TRUE(row->rename_timer_running());
  // The editor opens only when the timer runs out, which leaves room for the second press of a
  // double click to call the rename off.
  ASSERT_TRUE(RunUntil([&] {
    Pump(10);
    return row->editing();
  }));
  EXPECT_EQ(host_.usage_events(), std::vector<int>{orvelle::USAGE_EVENT_SCENE_LIST_69});
  EXPECT_FALSE(row->action_box_shown());

  // Enter keeps the new name; the engine renames, the row follows.
  row->name_edit()->SetText(u"new name");
  row->name_edit()->OnKeyPressed(ui::KeyEvent(ui::ET_KEY_PRESSED, ui::VKEY_RETURN, 0, false));
  ASSERT_TRUE(RunUntil([&] {
    Pump(10);
    return !row->editing();
  }));
  EXPECT_NE(scene_->GetItem("new name"), nullptr);
  EXPECT_EQ(row->GetName(), L"new name");

  // Press, release, press again with a click count of 2.
  host_.Clear();
  ui::MouseEvent second = Mouse(ui::ET_MOUSE_PRESSED, name.x(), name.y());
  second.SetClickCount(2);
  row->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, name.x(), name.y()));
  row->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, name.x(), name.y()));
  // The click before this one could start a rename by itself; this press must stop the timer and
  // ask for the properties exactly once.
  row->OnMousePressed(second);
  row->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, name.x(), name.y()));
  EXPECT_FALSE(row->rename_timer_running());
  Pump(50);
  EXPECT_EQ(host_.CommandIds(), std::vector<int>{IDC_SCENEITEM_PROPERTIES});
  EXPECT_FALSE(row->editing());
}

TEST_F(SceneContentViewTest, RenameRules) {
  AddItems(scene_, {"first"});
  AddItems(collection()->GetScene("Scene 3"), {"taken"});
  struct Case {
    std::u16string typed;
    bool wanted;
  };
  // An unchanged, empty or all-spaces name is not wanted. Only spaces count as blank: " x " passes
  // with its spaces, and so does a lone tab.
  const Case cases[] = {
      {u"first", false}, {u"   ", false}, {u"", false}, {u" x ", true}, {u"\t", true}, {u"second", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tabarea::IsRenameWanted(u"first", c.typed), c.wanted) << base::UTF16ToUTF8(c.typed);

  using tabarea::RenameResult;
  // "taken" belongs to Scene 3, so a name in use in another scene is refused too. The calls that
  // must fail come first, while the item is still called "first".
  EXPECT_EQ(tabarea::RenameSceneItem(L"Scene 1", L"first", u"taken"), RenameResult::kRefused);
  EXPECT_EQ(tabarea::RenameSceneItem(L"Scene 1", L"missing", u"free"), RenameResult::kItemGone);
  // An unknown scene gives the same result as an unknown item.
  EXPECT_EQ(tabarea::RenameSceneItem(L"Scene 9", L"first", u"free"), RenameResult::kItemGone);
  EXPECT_EQ(tabarea::RenameSceneItem(L"Scene 1", L"first", u"free"), RenameResult::kRenamed);
  Pump(100);
  EXPECT_EQ(RowNames(pane()), std::vector<std::string>{"free"});
}

}  // namespace
