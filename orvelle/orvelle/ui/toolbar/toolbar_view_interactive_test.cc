// The bottom toolbar in a real window on the test display: what its
// buttons show on the screen.
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_giftbox_button.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_view.h"
#include "ui/views/widget/widget.h"

namespace {

class IdlePresenter : public ToolBarPresenter {
 public:
  void RequestColiveEntrance() override {}
  void RequestLuckyGiftInfo() override {}
  void RequestBattleEntrance() override {}
  void RequestActivityInfo() override {}
  void RequestBattleStartInfo() override {}
  void RequestBattlePanelEntry() override {}
};

// The window's pixels as the display shows them.
class WindowPixels {
 public:
  explicit WindowPixels(views::Widget* widget) {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget->GetNativeWindow()));
    if (window)
      pixbuf_ = gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  }
  ~WindowPixels() {
    if (pixbuf_)
      g_object_unref(pixbuf_);
  }
  bool ok() const { return pixbuf_ != nullptr; }
  // 0xRRGGBB.
  uint32_t At(int x, int y) const {
    const guchar* p = gdk_pixbuf_get_pixels(pixbuf_) + y * gdk_pixbuf_get_rowstride(pixbuf_) +
                      x * gdk_pixbuf_get_n_channels(pixbuf_);
    return (p[0] << 16) | (p[1] << 8) | p[2];
  }

 private:
  GdkPixbuf* pixbuf_ = nullptr;
};

class ToolBarWindowTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ProgramWindowTest::SetUp();
    widget_ = ShowHostWindow(gfx::Rect(0, 0, 900, 160), &contents_);
    toolbar_ = new ToolBarView(std::make_unique<IdlePresenter>());
    contents_->AddChildView(toolbar_);
    toolbar_->SetBoundsRect(gfx::Rect(toolbar_->GetPreferredSize()));
    toolbar_->Layout();
    RunFor(200);
  }

  NotificationService notifications_;
  views::Widget* widget_ = nullptr;
  views::View* contents_ = nullptr;
  ToolBarView* toolbar_ = nullptr;
};

// The framed buttons keep a white margin between their frame and their
// icon on the left and their text on the right, so neither touches it.
TEST_F(ToolBarWindowTest, FeatureButtonsKeepTheirIconAndTextOffTheFrame) {
  WindowPixels pixels(widget_);
  ASSERT_TRUE(pixels.ok());
  SaveScreenshot(widget_->GetNativeWindow(), "toolbar_feature_buttons");
  OrvelleLabelButton* const buttons[] = {toolbar_->settings_button(), toolbar_->giftbox_button()};
  for (OrvelleLabelButton* button : buttons) {
    const gfx::Rect box = button->ConvertRectToWidget(button->GetLocalBounds());
    SCOPED_TRACE(base::UTF16ToUTF8(button->GetText()) + " at " + box.ToString());
    ASSERT_GT(box.width(), 20);
    // Inside the one-pixel frame and its anti-aliased neighbour, clear of
    // the rounded corners.
    std::vector<std::string> marked;
    for (int y = box.y() + 5; y < box.bottom() - 5; ++y) {
      for (int x : {box.x() + 2, box.x() + 3, box.x() + 4, box.right() - 5, box.right() - 4, box.right() - 3}) {
        if (pixels.At(x, y) != 0xFFFFFF)
          marked.push_back(std::to_string(x - box.x()) + "," + std::to_string(y - box.y()));
      }
    }
    EXPECT_TRUE(marked.empty()) << "drawn next to the frame at " << marked.front() << " and "
                                << marked.size() - 1 << " more";
  }
}

}  // namespace
