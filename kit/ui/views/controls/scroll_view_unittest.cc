#include "ui/views/controls/scroll_view.h"

#include <gtest/gtest.h>

#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/controls/scrollbar/base_scroll_bar.h"
#include "ui/views/controls/scrollbar/base_scroll_bar_thumb.h"

namespace views {
namespace {

constexpr int kBar = 10;

// A bar whose track is the whole bar, 10 pixels thick.
class TestThumb : public BaseScrollBarThumb {
 public:
  using BaseScrollBarThumb::BaseScrollBarThumb;
  gfx::Size GetPreferredSize() override { return gfx::Size(kBar, kBar); }
};

class TestScrollBar : public BaseScrollBar {
 public:
  explicit TestScrollBar(bool horizontal)
      : BaseScrollBar(horizontal, new TestThumb(this)) {}
  gfx::Rect GetTrackBounds() const override { return GetLocalBounds(); }
  int GetLayoutSize() const override { return kBar; }
};

// A scroll view 100x80 with test bars around contents of |content| size.
struct Fixture {
  explicit Fixture(const gfx::Size& content) {
    scroll_view.SetHorizontalScrollBar(new TestScrollBar(true));
    scroll_view.SetVerticalScrollBar(new TestScrollBar(false));
    contents = new View;
    contents->SetSize(content);
    scroll_view.SetContents(contents);
    scroll_view.SetBounds(0, 0, 100, 80);
    scroll_view.Layout();
  }
  gfx::Point Offset() const { return scroll_view.GetVisibleRect().origin(); }
  ScrollBar* vertical() { return scroll_view.vertical_scroll_bar(); }
  ScrollBar* horizontal() { return scroll_view.horizontal_scroll_bar(); }

  ScrollView scroll_view;
  View* contents;
};

ui::MouseWheelEvent Wheel(int dx, int dy) {
  return ui::MouseWheelEvent(gfx::Vector2d(dx, dy), gfx::Point(50, 40), gfx::Point(50, 40), 0);
}

ui::KeyEvent Key(ui::KeyboardCode code) {
  return ui::KeyEvent(ui::ET_KEY_PRESSED, code, 0, false);
}

TEST(ScrollViewTest, BarsShowOnlyWhenTheContentsDoesNotFit) {
  struct Case {
    gfx::Size content;
    bool hide_horizontal;
    bool horizontal, vertical;
    gfx::Size viewport;
  } cases[] = {
      {{100, 80}, false, false, false, {100, 80}},
      {{60, 200}, false, false, true, {90, 80}},
      {{300, 50}, false, true, false, {100, 70}},
      {{300, 200}, false, true, true, {90, 70}},
      // The vertical bar takes the room the contents needed: both show.
      {{95, 200}, false, true, true, {90, 70}},
      // Likewise the horizontal bar.
      {{300, 75}, false, true, true, {90, 70}},
      {{300, 200}, true, false, true, {90, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.ToString() + (c.hide_horizontal ? " hidden" : ""));
    Fixture f(c.content);
    f.scroll_view.set_hide_horizontal_scrollbar(c.hide_horizontal);
    f.scroll_view.Layout();
    EXPECT_EQ(c.horizontal, f.horizontal()->visible());
    EXPECT_EQ(c.vertical, f.vertical()->visible());
    EXPECT_EQ(c.viewport, f.scroll_view.GetVisibleRect().size());
    if (c.vertical)
      EXPECT_EQ(gfx::Rect(c.viewport.width(), 0, kBar, c.viewport.height()), f.vertical()->bounds());
    if (c.horizontal)
      EXPECT_EQ(gfx::Rect(0, c.viewport.height(), c.viewport.width(), kBar),
                f.horizontal()->bounds());
    EXPECT_EQ(std::max(0, c.content.height() - c.viewport.height()), f.vertical()->GetMaxPosition());
  }
}

TEST(ScrollViewTest, PositionsAreClampedToTheRange) {
  Fixture f(gfx::Size(60, 300));  // vertical range 300 - 80 = 220
  f.scroll_view.ScrollToPosition(f.vertical(), 500);
  EXPECT_EQ(gfx::Point(0, 220), f.Offset());
  EXPECT_EQ(gfx::Point(0, -220), f.contents->bounds().origin());
  f.scroll_view.ScrollToPosition(f.vertical(), -5);
  EXPECT_EQ(gfx::Point(0, 0), f.Offset());
  // A hidden bar moves nothing.
  f.scroll_view.ScrollToPosition(f.horizontal(), 30);
  EXPECT_EQ(gfx::Point(0, 0), f.Offset());

  // Shrinking contents pulls the offset back into the new range.
  f.scroll_view.ScrollToPosition(f.vertical(), 200);
  f.contents->SetSize(gfx::Size(60, 150));
  f.scroll_view.Layout();
  EXPECT_EQ(gfx::Point(0, 70), f.Offset());
  f.contents->SetSize(gfx::Size(60, 50));
  f.scroll_view.Layout();
  EXPECT_EQ(gfx::Point(0, 0), f.Offset());
  EXPECT_FALSE(f.vertical()->visible());
}

TEST(ScrollViewTest, ScrollRectToVisibleMovesTheLeastNeeded) {
  struct Case {
    gfx::Point start;
    gfx::Rect rect;  // in the contents
    gfx::Point offset;
  } cases[] = {
      {{0, 0}, {10, 10, 20, 20}, {0, 0}},        // already visible
      {{0, 0}, {10, 100, 20, 20}, {0, 50}},      // below: its bottom at the viewport's
      {{0, 200}, {10, 100, 20, 20}, {0, 100}},   // above: its top at the viewport's
      {{0, 0}, {10, 100, 20, 500}, {0, 100}},    // taller than the viewport: its top
      {{0, 0}, {250, 10, 40, 10}, {200, 0}},     // right of it
      {{0, 0}, {10, 5000, 20, 20}, {0, 330}},    // past the end: clamped
      {{0, 100}, {-50, -50, 10, 10}, {0, 0}},    // before the start: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.ToString());
    Fixture f(gfx::Size(300, 400));  // viewport 90x70
    f.scroll_view.ScrollToPosition(f.horizontal(), c.start.x());
    f.scroll_view.ScrollToPosition(f.vertical(), c.start.y());
    f.scroll_view.ScrollContentsRegionToBeVisible(c.rect);
    EXPECT_EQ(c.offset, f.Offset());
  }

  // A view deep inside the contents asks through the tree.
  Fixture f(gfx::Size(60, 400));
  View* row = new View;
  row->SetBounds(0, 300, 60, 20);
  View* cell = new View;
  cell->SetBounds(5, 5, 10, 10);
  row->AddChildView(cell);
  f.contents->AddChildView(row);
  cell->ScrollRectToVisible(cell->GetLocalBounds());
  EXPECT_EQ(gfx::Point(0, 315 - 80), f.Offset());
}

TEST(ScrollViewTest, WheelAndKeysScrollByLinesAndPages) {
  Fixture f(gfx::Size(60, 1000));  // viewport 90x80, range 920
  // A notch down (negative offset) moves the contents up by its pixels.
  EXPECT_TRUE(f.scroll_view.OnMouseWheel(Wheel(0, -ui::MouseWheelEvent::kWheelDelta)));
  EXPECT_EQ(120, f.Offset().y());
  EXPECT_TRUE(f.scroll_view.OnKeyPressed(Key(ui::VKEY_NEXT)));
  EXPECT_EQ(200, f.Offset().y());
  EXPECT_TRUE(f.scroll_view.OnKeyPressed(Key(ui::VKEY_DOWN)));
  EXPECT_EQ(216, f.Offset().y());  // a line: a fifth of the viewport
  EXPECT_TRUE(f.scroll_view.OnKeyPressed(Key(ui::VKEY_UP)));
  EXPECT_EQ(200, f.Offset().y());
  EXPECT_TRUE(f.scroll_view.OnKeyPressed(Key(ui::VKEY_END)));
  EXPECT_EQ(920, f.Offset().y());
  // At the end the wheel is not taken, so it bubbles to the parents.
  EXPECT_FALSE(f.scroll_view.OnMouseWheel(Wheel(0, -ui::MouseWheelEvent::kWheelDelta)));
  EXPECT_TRUE(f.scroll_view.OnKeyPressed(Key(ui::VKEY_HOME)));
  EXPECT_EQ(0, f.Offset().y());
  EXPECT_FALSE(f.scroll_view.OnKeyPressed(Key(ui::VKEY_A)));

  // Contents that fits takes no wheel at all.
  Fixture small(gfx::Size(50, 50));
  EXPECT_FALSE(small.scroll_view.OnMouseWheel(Wheel(0, -120)));
}

TEST(ScrollViewTest, PaintsTheScrolledPartOfTheContents) {
  // Contents: red top half, blue bottom half.
  Fixture f(gfx::Size(90, 400));
  View* top = new View;
  top->set_background(Background::CreateSolidBackground(SK_ColorRED));
  top->SetBounds(0, 0, 90, 200);
  View* bottom = new View;
  bottom->set_background(Background::CreateSolidBackground(SK_ColorBLUE));
  bottom->SetBounds(0, 200, 90, 200);
  f.contents->AddChildView(top);
  f.contents->AddChildView(bottom);

  auto pixel = [&](int x, int y) {
    gfx::Canvas canvas(f.scroll_view.size(), 1.0f, false);
    f.scroll_view.Paint(&canvas);
    return canvas.ExtractImageRep().sk_bitmap().getColor(x, y);
  };
  EXPECT_EQ(SK_ColorRED, pixel(40, 10));
  f.scroll_view.OnMouseWheel(Wheel(0, -240));
  EXPECT_EQ(SK_ColorBLUE, pixel(40, 10));
  // The viewport clips: nothing of the contents under the bar.
  EXPECT_NE(SK_ColorBLUE, pixel(95, 10));
}

}  // namespace
}  // namespace views
