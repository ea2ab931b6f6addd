/*
 * Drives the tip views in a real window with a real pointer. The first test moves the pointer
 * between two hover buttons and watches which of them anchors the open tip; the second opens a
 * text bubble and checks its text and place. Tips react to pointer events some time after the
 * move, so the tests poll with RunUntil.
 */
#include <gtest/gtest.h>

#include <string>

#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_hover_tip_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/text_bubble.h"
#include "ui/views/widget/widget.h"

namespace {

class TipControlsTest : public ProgramWindowTest {
 protected:
  // Takes screen coordinates. A failed ASSERT_TRUE leaves only this helper; the calling test goes
  // on.
  void MovePointerTo(const gfx::Point& point) {
    ASSERT_TRUE(XdoTool("mousemove " + std::to_string(point.x()) + " " +
                        std::to_string(point.y())));
  }
};

TEST_F(TipControlsTest, HoverTipFollowsThePointerFromButtonToButton) {
  views::View* contents = nullptr;
  views::Widget* host = ShowHostWindow(gfx::Rect(100, 100, 400, 200), &contents);
  auto* first = new KessamoHoverTipButton(u"推流码率", u"码率越高画面越清晰，也越占上行带宽。",
                                          views::BubbleBorder::TOP_LEFT);
  auto* second = new KessamoHoverTipButton(u"帧率", u"每秒画面数。", views::BubbleBorder::TOP_LEFT);
  contents->AddChildView(first);
  contents->AddChildView(second);
  first->SetBounds(40, 40, 24, 24);
  second->SetBounds(200, 40, 24, 24);
  EXPECT_STREQ("KessamoHoverTipButton", first->GetClassName());
  // Time for the window to settle before the pointer is sent to places on the screen.
  RunFor(150);

  MovePointerTo(first->GetBoundsInScreen().CenterPoint());
  ASSERT_TRUE(RunUntil([&] { return KessamoHoverTipButton::GetOpenTipAnchorForTesting() == first; }));
  // Lets the tip finish painting before the screenshots.
  RunFor(200);
  SaveScreenshot(host->GetNativeWindow(), "hover_tip_button");
  SaveScreenshot(KessamoHoverTipButton::GetOpenTipWidgetForTesting()->GetNativeWindow(),
                 "hover_tip_open");

  // From one button to the other: the first tip closes, the second opens.
  MovePointerTo(second->GetBoundsInScreen().CenterPoint());
  ASSERT_TRUE(
      RunUntil([&] { return KessamoHoverTipButton::GetOpenTipAnchorForTesting() == second; }));

  // Leaving the button closes its tip.
  MovePointerTo(gfx::Point(450, 250));
  ASSERT_TRUE(
      RunUntil([&] { return KessamoHoverTipButton::GetOpenTipAnchorForTesting() == nullptr; }));

  // A button taken away takes its open tip with it.
  MovePointerTo(first->GetBoundsInScreen().CenterPoint());
  ASSERT_TRUE(RunUntil([&] { return KessamoHoverTipButton::GetOpenTipAnchorForTesting() == first; }));
  contents->RemoveChildView(first);
  // No polling here: the tip has to be gone by the time RemoveChildView returns.
  EXPECT_EQ(nullptr, KessamoHoverTipButton::GetOpenTipAnchorForTesting());
  // Once removed, the button is no longer the parent's to delete.
  delete first;
  // Parks the pointer outside the host window, so that it does not rest on a button.
  MovePointerTo(gfx::Point(0, 0));
}

TEST_F(TipControlsTest, TextBubbleShowsGreyTextAtItsAnchor) {
  views::View* contents = nullptr;
  ShowHostWindow(gfx::Rect(100, 100, 400, 200), &contents);
  auto* anchor = new views::View;
  contents->AddChildView(anchor);
  anchor->SetBounds(50, 50, 100, 30);
  OrvelleBubbleView* bubble = ShowTextBubble(anchor, views::BubbleBorder::TOP_LEFT, u"已复制到剪贴板");
  views::Widget* widget = bubble->GetWidget();
  ASSERT_TRUE(RunUntil([widget] { return widget->IsVisible(); }));
  ASSERT_TRUE(bubble->label());
  EXPECT_EQ(u"已复制到剪贴板", bubble->label()->text());
  // Below the anchor, pointing up at it.
  EXPECT_GE(widget->GetWindowBoundsInScreen().y(), anchor->GetBoundsInScreen().bottom() - 10);
  RunFor(150);
  SaveScreenshot(widget->GetNativeWindow(), "text_bubble");
  // Closes at once instead of on a later turn of the loop; |bubble| and |widget| must not be used
  // after this.
  widget->CloseNow();
}

}  // namespace
