// The hotkey notice on the test display: centred over the preview's
// rectangle, never active, fading in ten steps after a second and then
// gone. The fade is followed by its state, one step at a time.
#include "orvelle/orvelle/ui/kessamo/hotkey_notice/hotkey_notify_view.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_observer.h"

namespace {

class DestroyWatcher : public views::WidgetObserver {
 public:
  explicit DestroyWatcher(views::Widget* widget) { widget->AddObserver(this); }
  void OnWidgetDestroying(views::Widget* widget) override { destroyed = true; }
  bool destroyed = false;
};

class HotkeyNotifyViewTest : public ProgramWindowTest {
 protected:
  bool Mapped(HotkeyNotifyView* view) {
    return gtk_widget_get_mapped(GTK_WIDGET(view->GetWidget()->GetNativeWindow()));
  }

  // Counts the bright pixels of the notice's window and reads the level of
  // its background near the left edge.
  void ReadPixels(HotkeyNotifyView* view, int* bright, int* edge_level) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view->GetWidget()->GetNativeWindow()));
    int width = gdk_window_get_width(window), height = gdk_window_get_height(window);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
    ASSERT_NE(nullptr, pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    *bright = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const guchar* p = pixels + y * stride + x * channels;
        if (p[0] > 200 && p[1] > 200 && p[2] > 200)
          ++*bright;
      }
    }
    *edge_level = pixels[(height / 2) * stride + 3 * channels];
    g_object_unref(pixbuf);
  }
};

TEST_F(HotkeyNotifyViewTest, ShowsCentredOverThePreviewWithoutTakingFocus) {
  views::View* contents = nullptr;
  views::Widget* host = ShowHostWindow(gfx::Rect(60, 60, 640, 360), &contents);
  host->Activate();
  RunUntil([host] { return host->IsActive(); }, 1000);
  bool host_was_active = host->IsActive();

  const gfx::Rect preview(60, 60, 640, 360);
  HotkeyNotifyView* view = HotkeyNotifyView::ShowNotify(HotkeyNotifyView::kStreamingStarted,
                                                        preview);
  ASSERT_TRUE(RunUntil([&] { return Mapped(view); }));
  RunFor(100);
  EXPECT_EQ(GetLocalizedString(IDS_HOTKEY_NOTICE_LIVE_STARTED), view->text());
  EXPECT_EQ(20, view->font().GetFontSize() - FontSizeDeltaForDisplayScale(1.0f));
  gfx::Rect bounds = view->GetWidget()->GetWindowBoundsInScreen();
  EXPECT_FALSE(bounds.IsEmpty());
  EXPECT_EQ(preview.x() + (preview.width() - bounds.width()) / 2, bounds.x());
  EXPECT_EQ(preview.y() + (preview.height() - bounds.height()) / 2, bounds.y());
  EXPECT_FALSE(view->GetWidget()->IsActive());
  EXPECT_EQ(host_was_active, host->IsActive());

  int bright = 0, edge = 255;
  ReadPixels(view, &bright, &edge);
  EXPECT_GT(bright, 20);  // the white text and icon
  // The half-transparent black background: without a compositor the
  // window's own pixels read as mid grey, never as the white of the text.
  EXPECT_LE(edge, 140);
  SaveScreenshot(host->GetNativeWindow(), "hotkey_notice_over_preview");
  SaveScreenshot(view->GetWidget()->GetNativeWindow(), "hotkey_notice");
  host->CloseNow();
}

TEST_F(HotkeyNotifyViewTest, FadesInTenStepsAfterASecondThenCloses) {
  HotkeyNotifyView* view =
      HotkeyNotifyView::ShowNotify(HotkeyNotifyView::kScene2, gfx::Rect(0, 0, 400, 300));
  DestroyWatcher watcher(view->GetWidget());
  EXPECT_EQ(250, view->opacity());
  EXPECT_FALSE(view->is_fading());
  ASSERT_TRUE(RunUntil([view] { return view->is_fading(); }, 5000));
  ASSERT_GE(view->opacity(), 225);  // at most one step ran on its own
  while (view->opacity() > 25) {
    int before = view->opacity();
    view->FadeStepForTesting();
    EXPECT_EQ(before - 25, view->opacity());
  }
  EXPECT_FALSE(watcher.destroyed);
  view->FadeStepForTesting();
  ASSERT_TRUE(RunUntil([&] { return watcher.destroyed; }));
}

TEST_F(HotkeyNotifyViewTest, UnknownKindShowsAnEmptyFrameThatStillCloses) {
  HotkeyNotifyView* view = HotkeyNotifyView::ShowNotify(42, gfx::Rect(0, 0, 400, 300));
  DestroyWatcher watcher(view->GetWidget());
  EXPECT_TRUE(view->text().empty());
  EXPECT_EQ(42, view->notify_type());
  // The real timers: a second shown, a second fading.
  ASSERT_TRUE(RunUntil([&] { return watcher.destroyed; }, 6000));
}

TEST_F(HotkeyNotifyViewTest, TextNoticeWithoutFontUsesTheDefaultTenPixelsLarger) {
  HotkeyNotifyView* view = HotkeyNotifyView::ShowTextNotify(u"画面已冻结", gfx::Rect(0, 0, 400, 300),
                                                            gfx::ImageSkia(), nullptr);
  EXPECT_EQ(HotkeyNotifyView::kTextNotice, view->notify_type());
  EXPECT_EQ(gfx::Font().GetFontSize() + 10, view->font().GetFontSize());
  gfx::Font font = GetFontBySize(16);
  HotkeyNotifyView* with_font = HotkeyNotifyView::ShowTextNotify(
      u"画面已冻结", gfx::Rect(0, 0, 400, 300), gfx::ImageSkia(), &font);
  EXPECT_EQ(font.GetFontSize(), with_font->font().GetFontSize());
  view->GetWidget()->CloseNow();
  with_font->GetWidget()->CloseNow();
}

}  // namespace
