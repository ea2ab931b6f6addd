#include "orvelle/orvelle/ui/controls/orvelle_scroll_view.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/orvelle_scroll_bar.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"

namespace {

constexpr int kBar = 17;

// Its height for a width is |area| / width: narrower means taller.
class AreaView : public OrvelleViewWithScrollbar {
 public:
  explicit AreaView(int area) : OrvelleViewWithScrollbar(kVertical), area_(area) {}
  int GetHeightForWidth(int width) override { return width > 0 ? area_ / width : 0; }

 private:
  int area_;
};

TEST(OrvelleViewWithScrollbarTest, VerticalViewNarrowsItselfOnlyWhenItDoesNotFit) {
  struct Case {
    int area;
    gfx::Size expected;
  } cases[] = {
      // 183 wide it needs 50: it fits, so it keeps the full width.
      {183 * 50, {200, 50}},
      // 183 wide it needs 200 of the 100: the bar takes its room.
      {183 * 200, {183, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    views::View root;
    auto* view = new AreaView(c.area);
    OrvelleScrollView* scroll_view = view->GetScrollView();
    root.AddChildView(scroll_view);
    EXPECT_EQ(view, scroll_view->contents());
    scroll_view->SetBounds(0, 0, 200, 100);
    view->Layout();
    EXPECT_EQ(c.expected, view->size());
    EXPECT_STREQ("OrvelleScrollView", scroll_view->GetClassName());
  }
}

class LineController : public views::ScrollBarController {
 public:
  void ScrollToPosition(views::ScrollBar* source, int position) override {
    last_source = source;
    last_position = position;
  }
  int GetScrollIncrement(views::ScrollBar* source, bool is_page, bool is_positive) override {
    return is_page ? 100 : 10;
  }
  views::ScrollBar* last_source = nullptr;
  int last_position = -1;
};

// A vertical bar standing alone with its visible part, |length| long.
struct BarFixture {
  explicit BarFixture(int length) : bar(false), view(&bar) {
    bar.set_controller(&controller);
    view.set_controller(&controller);
    view.SetBounds(0, 0, kBar, length);
    view.Layout();
    view.Update(100, 1000, 0);
  }
  ui::MouseEvent Mouse(ui::EventType type, int x, int y) {
    return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), 0);
  }
  LineController controller;
  OrvelleScrollBar bar;
  OrvelleScrollBarView view;
};

TEST(OrvelleScrollBarViewTest, TrackLiesBetweenTheArrowsAndIsEmptyWhenTooShort) {
  BarFixture tall(200);
  EXPECT_EQ(gfx::Rect(0, kBar, kBar, 200 - 2 * kBar), tall.view.GetTrackBounds());
  EXPECT_EQ(gfx::Rect(0, 200 - kBar, kBar, kBar), tall.view.next_button()->bounds());

  BarFixture short_bar(2 * kBar - 4);
  EXPECT_TRUE(short_bar.view.GetTrackBounds().IsEmpty());
  // No track is painted: with a white track colour painted over red, red
  // would turn white where the track lies.
  gfx::Canvas canvas(gfx::Size(kBar, 2 * kBar - 4), 1.0f, false);
  canvas.DrawColor(SK_ColorRED);
  short_bar.view.OnPaint(&canvas);
  SkBitmap painted = canvas.ExtractImageRep().sk_bitmap();
  EXPECT_EQ(SK_ColorRED, painted.getColor(kBar / 2, kBar - 2));
}

TEST(OrvelleScrollBarViewTest, ArrowsShowOnlyWhileThePointerIsOverTheBar) {
  BarFixture f(200);
  EXPECT_FALSE(f.view.prev_button()->visible());
  EXPECT_FALSE(f.view.next_button()->visible());

  f.view.OnMouseEntered(f.Mouse(ui::ET_MOUSE_ENTERED, 8, 100));
  EXPECT_TRUE(f.view.prev_button()->visible());
  EXPECT_TRUE(f.view.next_button()->visible());
  // Leaving the bar for one of its own arrows keeps them.
  f.view.OnMouseExited(f.Mouse(ui::ET_MOUSE_EXITED, 8, 5));
  EXPECT_TRUE(f.view.prev_button()->visible());

  f.view.prev_button()->OnMouseExited(f.Mouse(ui::ET_MOUSE_EXITED, 30, 5));
  EXPECT_FALSE(f.view.prev_button()->visible());
  EXPECT_FALSE(f.view.next_button()->visible());
}

TEST(OrvelleScrollBarViewTest, ArrowsScrollByOneLineForTheirBar) {
  BarFixture f(200);
  f.view.ButtonPressed(static_cast<views::Button*>(f.view.next_button()),
                       f.Mouse(ui::ET_MOUSE_RELEASED, 8, 190));
  EXPECT_EQ(&f.bar, f.controller.last_source);
  EXPECT_EQ(10, f.controller.last_position);
}

}  // namespace
