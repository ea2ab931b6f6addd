// The overlay window on the test display: its preference setters, the
// close refusal, the close button, and lock's click-through driven with
// xdotool over a window beneath it.
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_frame_view.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "base/files/scoped_temp_dir.h"
#include "base/notification/notification_service.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/threading/thread.h"
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_prefs.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_render_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_split_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "ui/gfx/screen.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/widget/widget.h"

namespace {

// A program window: the main window, or a modal dialog over it.
class ProgramWindow : public OrvelleWidgetDelegate {
 public:
  explicit ProgramWindow(ui::ModalType modal_type)
      : OrvelleWidgetDelegate(gfx::ImageSkia(), u"窗口", 7), modal_type_(modal_type) {}
  ui::ModalType GetModalType() const override { return modal_type_; }
  gfx::Size GetPreferredSize() override { return gfx::Size(240, 160); }

 private:
  ui::ModalType modal_type_;
};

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
    OrvelleWidgetDelegate::SetMainWindowProvider(nullptr);
    ProgramWindowTest::TearDown();
    prefs_.reset();
    file_thread_.Stop();
  }

  DmkqinaBridge* MakeBridge() {
    bridge_ = std::make_unique<DmkqinaBridge>(prefs_.get(), &fetcher_, 42, [] { return 1001; },
                                              DmkqinaBridge::Listening());
    return bridge_.get();
  }

  // Shows a program window at |bounds|, modal over |owner| when given.
  views::Widget* ShowProgramWindow(const gfx::Rect& bounds, views::Widget* owner = nullptr) {
    auto* window = new ProgramWindow(owner ? ui::MODAL_TYPE_WINDOW : ui::MODAL_TYPE_NONE);
    auto* widget = new views::Widget;
    views::Widget::InitParams params;
    params.bounds = bounds;
    params.native_widget = new OrvelleNativeWidget(widget);
    if (owner) {
      params.parent = owner->GetNativeView();
      OrvelleWidgetDelegate::ShowModalWindow(window, widget, params);
    } else {
      OrvelleWidgetDelegate::ShowWindow(window, widget, params, true, false);
      widget->Show();
    }
    EXPECT_TRUE(RunUntil([widget] { return widget->IsVisible() && OnScreen(widget->GetNativeWindow()); }));
    return widget;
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
  // The light theme's panes stay nearly opaque at 60 %; the dark ones take it.
  EXPECT_EQ(0xE6FFFFFFu, view->split_view()->GetPaneColor());
  bridge->SetTheme(0, false);
  EXPECT_EQ(0x99151515u, view->split_view()->GetPaneColor());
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

// Dragged by its bar towards and past the screen's right edge, the
// overlay stops with its whole width on the screen; the next overlay (the
// next start) opens where the streamer left it.
TEST_F(DanmakuQinaWindowTest, ADragKeepsTheWholeWindowOnTheScreenAndItsPlaceIsKept) {
  DmkqinaBridge* bridge = MakeBridge();
  ASSERT_TRUE(RunUntil([bridge] { return bridge->IsVisible() && OnScreen(bridge->frame_view()->GetWidget()->GetNativeWindow()); }));
  RunFor(300);
  views::Widget* widget = bridge->frame_view()->GetWidget();
  const gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area();
  gfx::Rect window = widget->GetWindowBoundsInScreen();
  // Grabbed by the bar's left end, below the top resize band.
  const gfx::Point grab(window.x() + 20, window.y() + 15);
  ASSERT_EQ(0, XdoToolWhileRunning({"mousemove", "--sync", std::to_string(grab.x()), std::to_string(grab.y()),
                                    "mousedown", "1", "sleep", "0.1", "mousemove", "--sync",
                                    std::to_string(grab.x() - 100), std::to_string(grab.y() + 30), "sleep", "0.1",
                                    "mousemove", "--sync", std::to_string(work_area.right() - 1),
                                    std::to_string(grab.y() + 60), "sleep", "0.1", "mouseup", "1"}));
  ASSERT_TRUE(RunUntil([&] { return widget->GetWindowBoundsInScreen().y() == window.y() + 60; }))
      << widget->GetWindowBoundsInScreen().ToString();
  window = widget->GetWindowBoundsInScreen();
  EXPECT_EQ(work_area.right(), window.right()) << window.ToString();

  bridge_.reset();
  bridge = MakeBridge();
  ASSERT_TRUE(RunUntil([bridge] { return bridge->IsVisible(); }));
  EXPECT_EQ(window.origin(), bridge->frame_view()->GetWidget()->GetWindowBoundsInScreen().origin());
}

// A main window in the work area's top right corner, where the overlay
// used to open over its title-bar buttons: the overlay opens beside it
// instead. While a modal dialog blocks the main window the overlay is not
// kept above it, and it is again once the dialog closed: it then stands
// over the main window, which the dialog brought to the front as it opened
// and closed, also on a display where no window manager keeps it above.
TEST_F(DanmakuQinaWindowTest, OpensBesideTheMainWindowAndStandsBelowItsModalDialogs) {
  const gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area();
  views::Widget* main = ShowProgramWindow(gfx::Rect(work_area.right() - 640, work_area.y(), 640, 420));
  OrvelleWidgetDelegate::SetMainWindowProvider([main] { return main->GetNativeWindow(); });
  DmkqinaBridge* bridge = MakeBridge();
  ASSERT_TRUE(RunUntil([bridge] { return bridge->IsVisible(); }));
  views::Widget* overlay = bridge->frame_view()->GetWidget();
  EXPECT_FALSE(overlay->GetWindowBoundsInScreen().Intersects(main->GetWindowBoundsInScreen()))
      << overlay->GetWindowBoundsInScreen().ToString() << " over " << main->GetWindowBoundsInScreen().ToString();
  EXPECT_TRUE(overlay->IsAlwaysOnTop());

  EXPECT_TRUE(RunUntil([&] { return StackingIndex(overlay) > StackingIndex(main); }));

  views::Widget* dialog = ShowProgramWindow(gfx::Rect(), main);
  EXPECT_TRUE(RunUntil([overlay] { return !overlay->IsAlwaysOnTop(); }));
  EXPECT_TRUE(RunUntil([&] { return StackingIndex(dialog) > StackingIndex(overlay); }))
      << "the overlay stood over the dialog";
  dialog->Close();
  EXPECT_TRUE(RunUntil([overlay] { return overlay->IsAlwaysOnTop(); }));
  EXPECT_TRUE(RunUntil([&] { return StackingIndex(overlay) > StackingIndex(main); }))
      << "the main window covered the overlay once the dialog closed";

  // Not kept above by the streamer's choice, it stays so after a dialog.
  bridge->frame_view()->ButtonPressed(
      static_cast<views::Button*>(bridge->frame_view()->top_bar()->child_at(2)),
      ui::MouseEvent(ui::ET_MOUSE_RELEASED, gfx::Point(), gfx::Point(), ui::EF_LEFT_MOUSE_BUTTON));
  EXPECT_FALSE(overlay->IsAlwaysOnTop());
  dialog = ShowProgramWindow(gfx::Rect(), main);
  dialog->Close();
  RunFor(200);
  EXPECT_FALSE(overlay->IsAlwaysOnTop());
}

// The light theme at the default opacity, as a dark desktop shows it
// through: a system message, drawn in the window's own pixels, stands out
// from the pane around it.
TEST_F(DanmakuQinaWindowTest, TheLightThemeStaysReadableOverADarkDesktop) {
  prefs_->SetInteger("danmaku.theme", 2);
  DmkqinaBridge* bridge = MakeBridge();
  ASSERT_TRUE(RunUntil([bridge] { return bridge->IsVisible(); }));
  DanmakuQinaFrameView* view = bridge->frame_view();
  ASSERT_EQ(153, view->settings().opacity);
  DanmakuStampData message;
  message.type = 1;
  message.text = u"房间已开启弹幕审核模式";
  bridge->AddDanmaku(message);
  DanmakuRenderView* pane = view->split_view()->comment_pane();
  ASSERT_TRUE(RunUntil([pane] { return static_cast<bool>(pane->bitmap()); }));
  RunFor(300);

  gfx::Point origin;
  views::View::ConvertPointToWidget(pane, &origin);
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view->GetWidget()->GetNativeWindow()));
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, origin.x(), origin.y(), pane->width(), 60);
  ASSERT_TRUE(shot);
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(shot));
  const int channels = gdk_pixbuf_get_n_channels(shot), stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  // Each pixel over black, as luminance.
  auto luminance = [&](int x, int y) {
    const guchar* p = pixels + y * stride + x * channels;
    auto linear = [&](int i) {
      const double c = p[i] / 255.0 * p[3] / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(0) + 0.7152 * linear(1) + 0.0722 * linear(2);
  };
  const double ground = luminance(pane->width() - 4, 56);
  double best = 1;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < pane->width(); ++x)
      best = std::max(best, (std::max(ground, luminance(x, y)) + 0.05) / (std::min(ground, luminance(x, y)) + 0.05));
  g_object_unref(shot);
  EXPECT_GE(best, 3.0);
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
