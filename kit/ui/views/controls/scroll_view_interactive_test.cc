// A scroll view with the kit's own bars in a real window, scrolled with
// the wheel and the arrows through xdotool.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>

#include "ui/views/background.h"
#include "ui/views/controls/scroll_view.h"
#include "ui/views/controls/scrollbar/native_scroll_bar.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_test_util.h"

namespace views {
namespace {

constexpr int kLeft = 20;
constexpr int kTop = 20;

class ScrollViewInteractiveTest : public test::WidgetTest {
 protected:
  void TearDown() override {
    if (widget_)
      widget_->CloseNow();
    RunFor(20);
  }

  // Moves to |x|, |y| of the window from outside it, then clicks |button|
  // |count| times.
  void ClickAt(int x, int y, int button, int count = 1) {
    ASSERT_TRUE(XdoTool("mousemove --sync 1000 700 mousemove --sync " + std::to_string(x) + " " +
                        std::to_string(y)));
    // Let GTK see the pointer arrive before the buttons.
    RunFor(100);
    ASSERT_TRUE(XdoTool("click --repeat " + std::to_string(count) + " --delay 30 " +
                        std::to_string(button)));
  }

  Widget* widget_ = nullptr;
};

TEST_F(ScrollViewInteractiveTest, WheelAndArrowsScrollTheContents) {
  widget_ = new Widget;
  Widget::InitParams params(Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.bounds = gfx::Rect(0, 0, 300, 200);
  widget_->Init(params);
  auto* scroll_view = new ScrollView;
  scroll_view->set_background(Background::CreateSolidBackground(SK_ColorWHITE));
  View* contents = new View;
  contents->set_background(Background::CreateSolidBackground(SkColorSetRGB(0x30, 0x90, 0xE0)));
  contents->SetSize(gfx::Size(200, 2000));
  scroll_view->SetContents(contents);
  // Away from the window's edges, which resize the window.
  View* root = new View;
  root->AddChildView(scroll_view);
  scroll_view->SetBounds(kLeft, kTop, 260, 160);
  widget_->SetContentsView(root);
  widget_->Show();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(widget_->GetNativeWindow())); }));
  scroll_view->Layout();

  // Only the vertical bar is needed; it got the kit's drawn bar inside.
  ScrollBar* vertical = scroll_view->vertical_scroll_bar();
  ASSERT_TRUE(vertical->visible());
  EXPECT_FALSE(scroll_view->horizontal_scroll_bar()->visible());
  ASSERT_EQ(1, vertical->child_count());
  EXPECT_STREQ("NativeScrollBarViews", vertical->child_at(0)->GetClassName());
  int bar_width = scroll_view->GetScrollBarWidth();
  EXPECT_EQ(gfx::Rect(260 - bar_width, 0, bar_width, 160), vertical->bounds());
  int bar_x = kLeft + 260 - bar_width / 2;

  // The down arrow moves a line (a fifth of the 160-pixel viewport), the
  // up arrow takes it back.
  ClickAt(bar_x, kTop + 160 - bar_width / 2, 1);
  EXPECT_TRUE(RunUntil([&] { return scroll_view->GetVisibleRect().y() == 32; }))
      << scroll_view->GetVisibleRect().ToString();
  ClickAt(bar_x, kTop + bar_width / 2, 1);
  EXPECT_TRUE(RunUntil([&] { return scroll_view->GetVisibleRect().y() == 0; }))
      << scroll_view->GetVisibleRect().ToString();

  // A click on the track below the thumb pages down.
  ClickAt(bar_x, kTop + 160 - bar_width - 5, 1);
  EXPECT_TRUE(RunUntil([&] { return scroll_view->GetVisibleRect().y() == 160; }))
      << scroll_view->GetVisibleRect().ToString();

  // Three notches down over the contents, 120 pixels each.
  ClickAt(100, 100, 5, 3);
  EXPECT_TRUE(RunUntil([&] { return scroll_view->GetVisibleRect().y() == 520; }))
      << scroll_view->GetVisibleRect().ToString();
  RunFor(50);
  SaveScreenshot(widget_->GetNativeWindow(), "scroll_view_scrolled");
}

}  // namespace
}  // namespace views
