/*
 * Drives the scene item menu and the comment author's menu by calling them directly and checks
 * what they mark, report and open. MenusTest puts an empty view into a window for the menus to
 * belong to. The test host records usage events and commands, while AuthorNotifications and
 * OpenBlacklistDialogs() catch the effects that show up elsewhere, a notification and a new
 * toplevel window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/prefs/pref_service.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/menu/danmaku_user_context_menu.h"
#include "orvelle/orvelle/ui/menu/sceneitem_menu.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_engine_test.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "ui/views/widget/widget_delegate.h"
#include "orvelle/orvelle/ui/menu/danmaku_author_dialogs.h"
#include "ui/views/widget/widget.h"
#include <gtk/gtk.h>

namespace {

class MenusTest : public tabarea::test::TabAreaEngineTest {
 protected:
  void SetUp() override {
    TabAreaEngineTest::SetUp();
    // A fatal failure in the base SetUp() returns only from that function. Without this check the
    // lines below would go on with a half-built fixture.
    if (HasFatalFailure())
      return;
    host_.CreateUserPrefs();
    contents_ = new views::WidgetDelegateView;
    ShowInWindow(contents_, gfx::Rect(0, 0, 200, 200));
  }

  views::WidgetDelegateView* contents_ = nullptr;
};

// One menu serves all cases while the preference changes under it, so a mode remembered when the
// menu was made would fail. The unknown mode "other" must check none of the three items.
TEST_F(MenusTest, DragModeItemsCheckTheStoredModeOnly) {
  SceneItemMenu menu(contents_);
  struct Case {
    const char* mode;
    bool zoom, stretch, cut;
  };
  const Case cases[] = {
      {"zoom", true, false, false}, {"stretch", false, true, false}, {"cut", false, false, true},
      {"other", false, false, false},
  };
  for (const Case& c : cases) {
    host_.GetUserPrefs()->SetString("source.drag_mode", c.mode);
    EXPECT_EQ(menu.IsItemChecked(IDC_DRAG_MODE_ZOOM), c.zoom) << c.mode;
    EXPECT_EQ(menu.IsItemChecked(IDC_DRAG_MODE_STRETCH), c.stretch) << c.mode;
    EXPECT_EQ(menu.IsItemChecked(IDC_DRAG_MODE_CUT), c.cut) << c.mode;
  }
}

TEST_F(MenusTest, WithoutASelectedItemTheMenuStaysClosedAndChecksNothing) {
  SceneItemMenu menu(contents_);
  // The scene holds an item that isn't selected, so the test covers a missing selection and not
  // just an empty scene.
  AddColour(collection()->current_scene(), "unselected", 0xFF0000FF, 16, 16);
  menu.ShowContextMenuForView(contents_, gfx::Point(10, 10), ui::MENU_SOURCE_MOUSE);
  EXPECT_FALSE(menu.IsRunning());
  EXPECT_FALSE(menu.IsItemChecked(IDC_SCENEITEM_TOGGLE_LOCK));
  EXPECT_FALSE(menu.IsItemChecked(IDC_SCENEITEM_TRANSFORM_2));
  // Every item reports its own usage event; delete and interact share one.
  EXPECT_EQ(SceneItemMenu::UsageEventFor(IDC_SCENEITEM_DELETE), SceneItemMenu::UsageEventFor(IDC_SCENEITEM_INTERACT));
  EXPECT_EQ(SceneItemMenu::UsageEventFor(IDC_SCENEITEM_TOGGLE_LOCK), orvelle::USAGE_EVENT_SCENE_ITEM_LOCKED);
  EXPECT_EQ(SceneItemMenu::UsageEventFor(IDC_SCENEITEM_MOVE_UP), 0);
}

// The comment tab's request to appoint the author.
class AuthorNotifications : public NotificationObserver {
 public:
  AuthorNotifications() {
    // Listens from construction on; the registrar member ends the registration when the object
    // goes.
    registrar_.Add(this, orvelle::NOTIFICATION_DANMAKU_USER_SELECTED, NotificationService::AllSources());
  }
  void Observe(int type, const NotificationSource&, const NotificationDetails& details) override {
    const DanmakuUserInfo* info = orvelle::GetDetails<orvelle::NOTIFICATION_DANMAKU_USER_SELECTED>(details);
    if (info)
      received.push_back(*info);
  }
  // Copies, so that the test can look at them after the notification has ended.
  std::vector<DanmakuUserInfo> received;

 private:
  NotificationRegistrar registrar_;
};

// The windows open now whose contents are a blacklist dialog.
std::vector<views::Widget*> OpenBlacklistDialogs() {
  std::vector<views::Widget*> dialogs;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    // Toplevels that don't belong to a views widget give null and are skipped.
    views::Widget* widget = views::Widget::GetWidgetForNativeWindow(GTK_WINDOW(l->data));
    if (widget && dynamic_cast<BlacklistAddDialog*>(widget->widget_delegate()))
      dialogs.push_back(widget);
  }
  // Frees the list only; the windows in it belong to GTK.
  g_list_free(toplevels);
  return dialogs;
}

TEST_F(MenusTest, TheAuthorMenuCarriesTheLastAuthorGiven) {
  AuthorNotifications notifications;
  DanmakuUserContextMenu menu(contents_);
  // The second call must replace all three values of the first, and the non-ASCII text must arrive
  // unchanged.
  menu.SetUserInfo("first", 1, "hello");
  menu.SetUserInfo("观众", 4242, "你好");
  // Drops what the setup recorded, so the lists compared below hold only this menu's events.
  host_.Clear();
  menu.ExecuteCommand(IDC_DANMAKU_USER_NOTIFY);
  ASSERT_EQ(notifications.received.size(), 1u);
  EXPECT_EQ(notifications.received[0].user_id, 4242);
  EXPECT_EQ(notifications.received[0].user_name, "观众");
  EXPECT_EQ(notifications.received[0].text, "你好");
  // The blacklist item opens its dialog over the owner's window.
  menu.ExecuteCommand(IDC_DANMAKU_USER_BLACKLIST);
  std::vector<views::Widget*> dialogs = OpenBlacklistDialogs();
  // Not an ASSERT, so the loop below still closes whatever did open. CloseNow() destroys each
  // dialog at once and leaves none for later tests.
  EXPECT_EQ(dialogs.size(), 1u);
  for (views::Widget* dialog : dialogs)
    dialog->CloseNow();
  // A scene item's command means nothing to this menu: it must add neither a usage event nor a
  // command.
  menu.ExecuteCommand(IDC_SCENEITEM_DELETE);
  EXPECT_EQ(host_.usage_events(),
            (std::vector<int>{orvelle::USAGE_EVENT_USER_MENU_SELECT, orvelle::USAGE_EVENT_USER_MENU_BLACKLIST}));
  EXPECT_TRUE(host_.commands().empty());

  // The base ends in a slash, and the result must not double it. The variable applies to the whole
  // process, so it is removed again afterwards.
  setenv("ORVELLE_SITE_URL", "http://127.0.0.1:9/", 1);
  EXPECT_EQ(DanmakuUserContextMenu::UserSpaceUrl(4242), "http://127.0.0.1:9/space/4242/#/");
  unsetenv("ORVELLE_SITE_URL");
}

}  // namespace
