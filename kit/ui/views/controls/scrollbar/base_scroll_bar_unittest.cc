#include "ui/views/controls/scrollbar/base_scroll_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/base/events/event.h"
#include "ui/views/controls/scrollbar/base_scroll_bar_thumb.h"

namespace views {
namespace {

class TestThumb : public BaseScrollBarThumb {
 public:
  using BaseScrollBarThumb::BaseScrollBarThumb;
  gfx::Size GetPreferredSize() override { return gfx::Size(10, 10); }
};

// A vertical bar 10x120 whose track leaves 10 pixels for an arrow at each
// end: track (0, 10, 10, 100).
class TestScrollBar : public BaseScrollBar {
 public:
  TestScrollBar() : BaseScrollBar(false, new TestThumb(this)) { SetBounds(0, 0, 10, 120); }
  gfx::Rect GetTrackBounds() const override { return gfx::Rect(0, 10, 10, 100); }
  int GetLayoutSize() const override { return 10; }
  using BaseScrollBar::GetThumb;
  using BaseScrollBar::GetThumbTrackState;
};

class RecordingController : public ScrollBarController {
 public:
  void ScrollToPosition(ScrollBar* source, int position) override {
    positions.push_back(position);
    // A scroll view answers by updating the bar.
    source->Update(viewport, content, position);
  }
  int GetScrollIncrement(ScrollBar* source, bool is_page, bool is_positive) override {
    return is_page ? viewport : 7;
  }
  std::vector<int> positions;
  int viewport = 100, content = 400;
};

ui::MouseEvent Mouse(ui::EventType type, int x, int y) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), ui::EF_LEFT_MOUSE_BUTTON);
}

TEST(BaseScrollBarTest, ThumbSizeAndPositionFollowTheVisiblePart) {
  struct Case {
    int viewport, content, offset;
    int thumb_size, thumb_y;
  } cases[] = {
      {100, 400, 0, 25, 10},
      {100, 400, 300, 25, 85},   // at the end: thumb at the track's end
      {100, 400, 150, 25, 47},
      {100, 100, 0, 100, 10},    // all visible: the whole track
      {10, 100000, 0, 8, 10},    // never below the minimum
      {100, 400, 999, 25, 85},   // clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewport << "/" << c.content << "@" << c.offset);
    TestScrollBar bar;
    bar.Update(c.viewport, c.content, c.offset);
    EXPECT_EQ(c.thumb_size, bar.GetThumbSizeForTest());
    EXPECT_EQ(c.thumb_y, bar.GetThumb()->y());
    EXPECT_EQ(0, bar.GetThumb()->x());
  }
}

TEST(BaseScrollBarTest, TrackClicksPageAndTheThumbDrags) {
  TestScrollBar bar;
  RecordingController controller;
  bar.set_controller(&controller);
  bar.Update(100, 400, 0);  // thumb 10..35

  // Below the thumb: a page forward; above it: a page back. The track is
  // hot while the pointer is over the bar and pressed while it pages.
  bar.OnMouseEntered(Mouse(ui::ET_MOUSE_ENTERED, 5, 90));
  EXPECT_EQ(CustomButton::STATE_HOVERED, bar.GetThumbTrackState());
  EXPECT_TRUE(bar.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 90)));
  EXPECT_EQ(CustomButton::STATE_PRESSED, bar.GetThumbTrackState());
  bar.OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 90));
  EXPECT_EQ(CustomButton::STATE_HOVERED, bar.GetThumbTrackState());
  bar.OnMouseExited(Mouse(ui::ET_MOUSE_EXITED, 500, 90));
  EXPECT_EQ(CustomButton::STATE_NORMAL, bar.GetThumbTrackState());
  EXPECT_EQ((std::vector<int>{100}), controller.positions);
  bar.OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 12));
  EXPECT_EQ(0, controller.positions.back());

  // Dragging the thumb by 15 of its 75 free pixels moves a fifth of 300.
  TestThumb* thumb = static_cast<TestThumb*>(bar.GetThumb());
  EXPECT_TRUE(thumb->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 5, 5)));
  thumb->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 5, 20));
  EXPECT_EQ(60, controller.positions.back());
  // Far off to the side it snaps back to where it began.
  thumb->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 500, 20));
  EXPECT_EQ(0, controller.positions.back());
  // Past the end: the end, never beyond.
  thumb->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 5, 500));
  EXPECT_EQ(300, controller.positions.back());

  // Lines and the wheel go through the same clamp; no move, no call.
  size_t calls = controller.positions.size();
  bar.ScrollByAmount(BaseScrollBar::SCROLL_NEXT_LINE);
  EXPECT_EQ(calls, controller.positions.size());
  bar.ScrollByAmount(BaseScrollBar::SCROLL_PREV_LINE);
  EXPECT_EQ(293, controller.positions.back());
  EXPECT_TRUE(bar.ScrollByContentsOffset(-100));
  EXPECT_EQ(300, controller.positions.back());
  EXPECT_FALSE(bar.ScrollByContentsOffset(-1));
}

}  // namespace
}  // namespace views
