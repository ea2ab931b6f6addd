// Bubbles as real pop-up windows on the test display, driven with xdotool.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "ui/views/background.h"
#include "ui/views/bubble/bubble_delegate.h"
#include "ui/views/bubble/bubble_frame_view.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_observer.h"
#include "ui/views/widget/widget_test_util.h"

namespace views {
namespace {

// A bubble with fixed-size contents that notes when its widget is gone.
class TestBubble : public BubbleDelegateView {
 public:
  TestBubble(View* anchor, BubbleBorder::Arrow arrow, bool* destroyed)
      : BubbleDelegateView(anchor, arrow), destroyed_(destroyed) {
    set_background(Background::CreateSolidBackground(SkColorSetRGB(0xF0, 0xF8, 0xFF)));
  }
  ~TestBubble() override { *destroyed_ = true; }

  gfx::Size GetPreferredSize() override { return gfx::Size(120, 40); }

 private:
  bool* destroyed_;
};

// A view that counts the presses it gets.
class PressCounter : public View {
 public:
  bool OnMousePressed(const ui::MouseEvent& event) override {
    ++presses_;
    return true;
  }
  int presses() const { return presses_; }

 private:
  int presses_ = 0;
};

class BubbleInteractiveTest : public test::WidgetTest {
 protected:
  void SetUp() override {
    View* contents = nullptr;
    host_ = ShowHostWindow(gfx::Rect(100, 100, 300, 200), &contents);
    anchor_ = new View;
    anchor_->set_background(Background::CreateSolidBackground(SkColorSetRGB(0x30, 0x90, 0xE0)));
    anchor_->SetBounds(60, 60, 80, 30);
    contents->AddChildView(anchor_);
  }

  void TearDown() override {
    host_->CloseNow();
    RunFor(20);
  }

  // Shows a bubble on the anchor and waits for its window.
  Widget* ShowBubble(BubbleDelegateView* bubble) {
    Widget* widget = BubbleDelegateView::CreateBubble(bubble);
    widget->Show();
    EXPECT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(widget->GetNativeWindow())); }));
    RunFor(100);
    return widget;
  }

  Widget* host_ = nullptr;
  View* anchor_ = nullptr;
};

TEST_F(BubbleInteractiveTest, OpensBesideItsAnchorAndClosesOnEscape) {
  bool destroyed = false;
  auto* bubble = new TestBubble(anchor_, BubbleBorder::TOP_LEFT, &destroyed);
  Widget* widget = ShowBubble(bubble);
  SaveScreenshot(widget->GetNativeWindow(), "bubble_top_left");

  // The anchor is at (160, 160, 80, 30) on screen: the arrow points at its
  // middle from below.
  const gfx::Rect anchor = anchor_->GetBoundsInScreen();
  EXPECT_EQ(gfx::Rect(160, 160, 80, 30), anchor);
  int x = 0, y = 0;
  gtk_window_get_position(widget->GetNativeWindow(), &x, &y);
  EXPECT_EQ(anchor.bottom(), y);
  EXPECT_EQ(anchor.x() + anchor.width() / 2 - BubbleBorder::kMinArrowOffset, x);
  // 120x40 contents with 6-pixel margins, the edge and the arrow.
  EXPECT_EQ(gfx::Size(120 + 12 + 2, 40 + 12 + 2 + BubbleBorder::kArrowHeight),
            widget->GetWindowBoundsInScreen().size());
  // The contents sit inside the margins, below the arrow.
  gfx::Point origin;
  View::ConvertPointToWidget(bubble, &origin);
  EXPECT_EQ(gfx::Point(7, 15), origin);
  EXPECT_EQ(gfx::Size(120, 40), bubble->size());
  EXPECT_TRUE(bubble->IsActive());

  ASSERT_TRUE(XdoTool("key Escape"));
  EXPECT_TRUE(RunUntil([&] { return destroyed; }));
}

TEST_F(BubbleInteractiveTest, ClosesWhenTheOwnerWindowIsClicked) {
  bool destroyed = false;
  auto* bubble = new TestBubble(anchor_, BubbleBorder::BOTTOM_CENTER, &destroyed);
  Widget* widget = ShowBubble(bubble);
  // Above the anchor, centred on it.
  const gfx::Rect bounds = widget->GetWindowBoundsInScreen();
  EXPECT_EQ(160, bounds.bottom());
  EXPECT_EQ(200, bounds.x() + bounds.width() / 2);

  ASSERT_TRUE(XdoTool("mousemove 120 280 click 1"));
  EXPECT_TRUE(RunUntil([&] { return destroyed; }));
}

// The press that closes a bubble still reaches the window under the
// pointer, also when the pointer has rested in that window since before
// the bubble took the keyboard, or the window opened under it.
TEST_F(BubbleInteractiveTest, ThePressThatClosesTheBubbleReachesTheWindowUnderThePointer) {
  const struct {
    const char* name;
    bool window_opens_under_pointer;
  } cases[] = {{"pointer resting in the window", false}, {"window opened under the pointer", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.window_opens_under_pointer)
      ASSERT_TRUE(XdoTool("mousemove --sync 600 250"));
    View* contents = nullptr;
    Widget* window = ShowHostWindow(gfx::Rect(420, 100, 300, 200), &contents);
    auto* counter = new PressCounter;
    counter->SetBounds(0, 0, 300, 200);
    contents->AddChildView(counter);
    if (!c.window_opens_under_pointer)
      ASSERT_TRUE(XdoTool("mousemove --sync 600 250"));
    RunFor(100);
    bool destroyed = false;
    ShowBubble(new TestBubble(anchor_, BubbleBorder::TOP_LEFT, &destroyed));
    ASSERT_TRUE(XdoTool("mousemove --sync 580 240 click 1"));
    EXPECT_TRUE(RunUntil([&] { return destroyed; }));
    EXPECT_TRUE(RunUntil([&] { return counter->presses() == 1; })) << counter->presses();
    window->CloseNow();
    RunFor(50);
  }
}

TEST_F(BubbleInteractiveTest, InactiveAndSturdyBubblesStayOpen) {
  // Shown inactive: the keyboard stays where it was, Escape does not close it.
  bool destroyed = false;
  auto* bubble = new TestBubble(anchor_, BubbleBorder::LEFT_CENTER, &destroyed);
  Widget* widget = BubbleDelegateView::CreateBubble(bubble);
  widget->ShowInactive();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(widget->GetNativeWindow())); }));
  RunFor(100);
  EXPECT_FALSE(bubble->IsActive());
  EXPECT_EQ(240, widget->GetWindowBoundsInScreen().x());

  // A bubble that closes on neither stays through Escape and outside clicks.
  bool sturdy_destroyed = false;
  auto* sturdy = new TestBubble(anchor_, BubbleBorder::TOP_RIGHT, &sturdy_destroyed);
  sturdy->set_close_on_esc(false);
  sturdy->set_close_on_deactivate(false);
  Widget* sturdy_widget = ShowBubble(sturdy);
  ASSERT_TRUE(XdoTool("key Escape"));
  ASSERT_TRUE(XdoTool("mousemove 120 280 click 1"));
  RunFor(200);
  EXPECT_FALSE(destroyed);
  EXPECT_FALSE(sturdy_destroyed);
  EXPECT_FALSE(sturdy->IsActive());

  // Fading out closes the bubble at the end.
  sturdy->StartFade(false);
  EXPECT_TRUE(RunUntil([&] { return sturdy_destroyed; }));
  widget->CloseNow();
  EXPECT_TRUE(destroyed);
  (void)sturdy_widget;
}

TEST_F(BubbleInteractiveTest, ClosesWithItsAnchorWindow) {
  bool destroyed = false;
  ShowBubble(new TestBubble(anchor_, BubbleBorder::TOP_LEFT, &destroyed));
  host_->CloseNow();
  EXPECT_TRUE(RunUntil([&] { return destroyed; }));
  // TearDown closes a fresh host.
  SetUp();
}

}  // namespace
}  // namespace views
