// The overlay window on the test display: its preference setters, the
// close refusal, the close button, and lock's click-through driven with
// xdotool over a window beneath it.
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_frame_view.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/files/scoped_temp_dir.h"
#include "base/notification/notification_service.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/threading/thread.h"
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_prefs.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_render_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_split_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/widget/widget.h"

namespace {

class DanmakuQinaWindowTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    ASSERT_TRUE(file_thread_.Start());
    scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
    RegisterDanmakuPrefs(registry.get(), false);
    prefs_ = std::make_unique<PrefService>(
        new JsonPrefStore(temp_.path().Append("Preferences"), file_thread_.task_runner()), registry);
  }
  void TearDown() override {
    bridge_.reset();
    ProgramWindowTest::TearDown();
    prefs_.reset();
    file_thread_.Stop();
  }

  DmkqinaBridge* MakeBridge() {
    bridge_ = std::make_unique<DmkqinaBridge>(prefs_.get(), &fetcher_, 42, [] { return 1001; },
                                              DmkqinaBridge::Listening());
    return bridge_.get();
  }

  NotificationService service_;
  base::ScopedTempDir temp_;
  base::Thread file_thread_{"FileThread"};
  std::unique_ptr<PrefService> prefs_;
  FakeImageFetcher fetcher_;
  std::unique_ptr<DmkqinaBridge> bridge_;
};

TEST_F(DanmakuQinaWindowTest, SettersClampAndSkipEqualValues) {
  DmkqinaBridge* bridge = MakeBridge();
  DanmakuQinaFrameView* view = bridge->frame_view();
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(RunUntil([bridge] { return bridge->IsVisible(); }));
  EXPECT_EQ(u"Orvelle DanmakuQina", view->GetWindowTitle());
  // The preferences' defaults: 14 px, 60 % (153), theme 0.
  EXPECT_EQ(14, view->settings().font_size);
  EXPECT_EQ(153, view->settings().opacity);
  EXPECT_TRUE(view->split_view()->IsSplittingGift());
  EXPECT_TRUE(view->split_view()->comment_pane()->threads_running());

  struct Case {
    int size, stored;
    bool redraw;
  } cases[] = {{25, 20, true}, {20, 20, false}, {5, 13, true}, {13, 13, false}, {16, 16, true}};
  for (const Case& c : cases) {
    const int before = view->redraw_count();
    bridge->SetFontSize(c.size);
    EXPECT_EQ(c.stored, view->settings().font_size) << c.size;
    EXPECT_EQ(c.redraw, view->redraw_count() > before) << c.size;
  }
  prefs_->SetInteger("danmaku.show_trans", 100);
  view->ApplyPrefs();
  EXPECT_EQ(255, view->settings().opacity);
  prefs_->SetInteger("danmaku.show_trans", 60);
  view->ApplyPrefs();
  EXPECT_EQ(153, view->settings().opacity);
  EXPECT_EQ(0x99u, view->split_view()->GetPaneColor() >> 24);

  const int before = view->redraw_count();
  bridge->SetTheme(5, true);
  EXPECT_EQ(0, view->settings().theme);
  EXPECT_EQ(before, view->redraw_count());
  bridge->SetTheme(2, false);
  EXPECT_EQ(2, view->settings().theme);
  EXPECT_EQ(0x99FFFFFFu, view->split_view()->GetPaneColor());
  EXPECT_EQ(30, DanmakuQinaFrameView::FluencyFps(1));
  EXPECT_EQ(0, DanmakuQinaFrameView::FluencyFps(4));
}

TEST_F(DanmakuQinaWindowTest, CloseRequestsAreRefusedAndTheCloseButtonHides) {
  DmkqinaBridge* bridge = MakeBridge();
  ASSERT_TRUE(RunUntil([bridge] { return bridge->IsVisible(); }));
  views::Widget* widget = bridge->frame_view()->GetWidget();
  // What Alt+F4 sends: the window manager's close request.
  gtk_window_close(widget->GetNativeWindow());
  RunFor(200);
  ASSERT_NE(nullptr, bridge->frame_view());
  EXPECT_TRUE(bridge->IsVisible());

  bridge->Hide();
  EXPECT_FALSE(bridge->IsVisible());
  bridge->Show();
  EXPECT_TRUE(bridge->IsVisible());
  // The close button hides the window and turns "danmaku.show" off.
  bridge->frame_view()->ButtonPressed(
      static_cast<views::Button*>(bridge->frame_view()->top_bar()->child_at(3)),
      ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), ui::EF_LEFT_MOUSE_BUTTON));
  EXPECT_FALSE(bridge->IsVisible());
  EXPECT_FALSE(prefs_->GetBoolean("danmaku.show"));
  // A destroyed window is made anew by Show.
  widget->CloseNow();
  EXPECT_EQ(nullptr, bridge->frame_view());
  bridge->SetFontSize(18);  // nothing to set: no crash
  bridge->Show();
  ASSERT_NE(nullptr, bridge->frame_view());
  EXPECT_TRUE(bridge->IsVisible());
}

TEST_F(DanmakuQinaWindowTest, LockedClicksFallThroughExceptOnTheLockButton) {
  // A window beneath the overlay that counts the presses it gets.
  GtkWidget* beneath = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(beneath), FALSE);
  gtk_window_move(GTK_WINDOW(beneath), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(beneath), 1280, 800);
  gtk_widget_add_events(beneath, GDK_BUTTON_PRESS_MASK);
  int presses = 0;
  g_signal_connect(beneath, "button-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventButton*, gpointer count) -> gboolean {
                     ++*static_cast<int*>(count);
                     return TRUE;
                   }),
                   &presses);
  gtk_widget_show_all(beneath);
  RunFor(300);

  DmkqinaBridge* bridge = MakeBridge();
  ASSERT_TRUE(RunUntil([bridge] { return bridge->IsVisible(); }));
  RunFor(300);
  DanmakuQinaFrameView* view = bridge->frame_view();
  const gfx::Rect window = view->GetWidget()->GetWindowBoundsInScreen();
  const gfx::Point middle(window.x() + window.width() / 2, window.y() + window.height() / 2);
  auto click = [&](gfx::Point at) {
    ASSERT_TRUE(XdoTool("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1"));
    RunFor(300);
  };

  click(middle);
  EXPECT_EQ(0, presses);  // unlocked: the overlay takes it

  view->SetLocked(true);
  RunFor(100);
  click(middle);
  EXPECT_EQ(1, presses);  // locked: it reaches the window beneath

  const gfx::Rect lock = view->LockButtonBoundsInWindow();
  click(gfx::Point(window.x() + lock.CenterPoint().x(), window.y() + lock.CenterPoint().y()));
  EXPECT_EQ(1, presses);
  EXPECT_FALSE(view->locked());  // the lock button took the click and unlocked
  gtk_widget_destroy(beneath);
}

}  // namespace
