/*
 * Exercises a scroll view whose bars float over its contents, feeding it hand-built events and
 * direct calls with no widget around it. Apart from the last test, a Fixture puts a 200 x 100 view
 * into a plain root view, and the size of the contents mostly decides which bars there are. Events
 * go straight to the scroll view's handlers; results are read back as offsets, bar and thumb
 * bounds, part states, the last scroll reason and painted pixels. The Fixture lays out once, so a
 * test that resizes the contents calls Layout again before it reads the offset.
 */
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/floating_scroll_bar.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"

namespace {

using Reason = ScrollViewWithFloatingScrollbar::ScrollReason;
using State = FloatingScrollBarPart::State;

// Opaque and unlike the bar's own colours, so one pixel tells whether a bar part was painted over
// the contents.
constexpr SkColor kContentsColor = 0xFF3090E0;

// Moves, enters and exits carry no button flag; presses, drags and releases carry the left button.
// The same point serves as local and root location, which agree because the scroll view sits at
// the root's origin.
ui::MouseEvent Mouse(ui::EventType type, int x, int y) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y),
                        type == ui::ET_MOUSE_MOVED || type == ui::ET_MOUSE_ENTERED ||
                                type == ui::ET_MOUSE_EXITED
                            ? 0
                            : ui::EF_LEFT_MOUSE_BUTTON);
}

ui::KeyEvent Key(ui::KeyboardCode code) {
  return ui::KeyEvent(ui::ET_KEY_PRESSED, code, 0, false);
}

// The point (50, 50) lies inside the 200 x 100 view and off both bars. A negative dy scrolls
// towards the end of the contents.
ui::MouseWheelEvent Wheel(int dy) {
  return ui::MouseWheelEvent(gfx::Vector2d(0, dy), gfx::Point(50, 50), gfx::Point(50, 50), 0);
}

// A 200 x 100 scroll view (inside a root view) around contents of |size|.
struct Fixture {
  // The contents get their size, and the horizontal bar its setting, before Layout, because Layout
  // works out from them which bars are needed. The root is the parent of the scroll view and
  // deletes it; tests must not.
  explicit Fixture(const gfx::Size& size, bool no_horizontal_bar = false) {
    contents = new views::View;
    contents->set_background(views::Background::CreateSolidBackground(kContentsColor));
    contents->SetSize(size);
    scroll_view = new ScrollViewWithFloatingScrollbar(contents);
    scroll_view->set_no_horizontal_bar(no_horizontal_bar);
    root.AddChildView(scroll_view);
    root.SetBounds(0, 0, 200, 100);
    scroll_view->SetBounds(0, 0, 200, 100);
    scroll_view->Layout();
  }
  gfx::Point Offset() const { return scroll_view->GetScrollOffset(); }
  FloatingScrollBar* vertical() const { return scroll_view->vertical_bar(); }
  FloatingScrollBar* horizontal() const { return scroll_view->horizontal_bar(); }
  // Paints the whole tree off screen at scale 1, so a point in root coordinates is also the pixel
  // to look up in the bitmap.
  SkBitmap Paint() {
    gfx::Canvas canvas(root.size(), 1.0f, false);
    root.Paint(&canvas);
    return canvas.ExtractImageRep().sk_bitmap();
  }

  views::View root;
  ScrollViewWithFloatingScrollbar* scroll_view;
  views::View* contents;
};

// +--------------------------+--+
// |        viewport          |V |   bars are 17 thick, over the viewport
// |                          |  |
// +--------------------------+--+
// |        H                 |
// +--------------------------+
TEST(ScrollViewWithFloatingScrollbarTest, BarsShowByNeedOverTheViewport) {
  // Bounds are checked for hidden bars too. A bar gives up its last 17 pixels only when the other
  // one is visible: at 200 x 101 the vertical bar shows, so the hidden horizontal bar is 200 - 17
  // = 183 wide, while the vertical bar keeps its full height of 100.
  struct Case {
    gfx::Size content;
    bool no_horizontal;
    bool horizontal, vertical;
    gfx::Rect horizontal_bounds, vertical_bounds;
  } cases[] = {
      {{200, 100}, false, false, false, {0, 83, 200, 17}, {183, 0, 17, 100}},
      {{200, 101}, false, false, true, {0, 83, 183, 17}, {183, 0, 17, 100}},
      {{201, 100}, false, true, false, {0, 83, 200, 17}, {183, 0, 17, 83}},
      {{300, 300}, false, true, true, {0, 83, 183, 17}, {183, 0, 17, 83}},
      {{300, 300}, true, false, true, {0, 83, 183, 17}, {183, 0, 17, 100}},
  };
  // One pixel too many on one axis must not bring up the other bar: 200 x 101 still fits in width,
  // since the vertical bar lies over the contents instead of narrowing them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.ToString() + (c.no_horizontal ? " no horizontal" : ""));
    Fixture f(c.content, c.no_horizontal);
    EXPECT_EQ(c.horizontal, f.horizontal()->visible());
    EXPECT_EQ(c.vertical, f.vertical()->visible());
    EXPECT_EQ(c.horizontal_bounds, f.horizontal()->bounds());
    EXPECT_EQ(c.vertical_bounds, f.vertical()->bounds());
    // The bars take no room from the contents.
    EXPECT_EQ(gfx::Rect(0, 0, 200, 100), f.scroll_view->contents_viewport()->bounds());
  }
}

// The thumb takes the visible share of the track: for contents 600 high, 66 * 100 / 600 = 11. That
// leaves 55 free, so at the end of the range it starts at 17 + 55 = 72. For 100000 the share would
// be under one pixel; the minimum of 10 applies, leaving 56 free and a last position of 73.
TEST(ScrollViewWithFloatingScrollbarTest, ThumbFollowsTheRangeAndNeverShrinksBelowTenPixels) {
  struct Case {
    int content_height;
    int scroll_to;
    gfx::Rect thumb;
  } cases[] = {
      // Track 17..83 (66 long); the 10-pixel strip is 2 pixels from the edge.
      {101, 0, {188, 17, 10, 65}},
      {101, 1, {188, 18, 10, 65}},
      {600, 500, {188, 72, 10, 11}},
      {100000, 0, {188, 17, 10, 10}},
      {100000, 99900, {188, 73, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content_height);
    Fixture f(gfx::Size(200, c.content_height));
    // The first argument picks the axis, true for vertical. The values in the table lie within the
    // range, so the offset must come back unchanged.
    f.scroll_view->SetScrollBarOffset(true, c.scroll_to, Reason::kReasonKey);
    EXPECT_EQ(c.scroll_to, f.Offset().y());
    EXPECT_EQ(c.thumb, f.vertical()->thumb_bounds());
  }
}

// Contents of 400 x 300 in a 200 x 100 view can scroll by 200 on either axis, so a request for
// 1000 stops at 200.
TEST(ScrollViewWithFloatingScrollbarTest, LayoutPullsTheOffsetBackAfterTheContentsShrinks) {
  Fixture f(gfx::Size(400, 300));
  f.scroll_view->SetScrollBarOffset(true, 1000, Reason::kReasonKey);
  f.scroll_view->SetScrollBarOffset(false, 1000, Reason::kReasonKey);
  EXPECT_EQ(gfx::Point(200, 200), f.Offset());
  EXPECT_EQ(Reason::kReasonKey, f.scroll_view->last_scroll_reason());

  // The ranges fall to 250 - 200 = 50 and 150 - 100 = 50, and the old offset of 200 is cut to
  // that. The reason changes as well, so a listener can tell this correction from a user's scroll.
  f.contents->SetSize(gfx::Size(250, 150));
  f.scroll_view->Layout();
  EXPECT_EQ(gfx::Point(50, 50), f.Offset());
  EXPECT_EQ(Reason::kReasonLayout, f.scroll_view->last_scroll_reason());

  // Contents smaller than the view have no range at all; the offset must end at 0 and not go
  // negative.
  f.contents->SetSize(gfx::Size(100, 50));
  f.scroll_view->Layout();
  EXPECT_EQ(gfx::Point(0, 0), f.Offset());
  EXPECT_FALSE(f.vertical()->visible());
}

// Contents exactly as wide as the view have no horizontal bar. A direct call for that axis is
// ignored, and the Right key is reported as unhandled so that someone else may use it.
TEST(ScrollViewWithFloatingScrollbarTest, AnAxisWithoutItsBarDoesNotMove) {
  Fixture f(gfx::Size(200, 300));
  f.scroll_view->SetScrollBarOffset(false, 50, Reason::kReasonKey);
  EXPECT_EQ(gfx::Point(0, 0), f.Offset());
  EXPECT_FALSE(f.scroll_view->OnKeyPressed(Key(ui::VKEY_RIGHT)));
  EXPECT_EQ(gfx::Point(0, 0), f.Offset());
}

TEST(ScrollViewWithFloatingScrollbarTest, TrackPressPagesTowardsThePress) {
  // Only a horizontal bar: range 800, a step of 160; the track strip runs
  // from x 17 to 183 at y 88..98, the thumb 33 long.
  Fixture f(gfx::Size(1000, 100));
  // The numbers below need the horizontal bar at its full length of 200, which holds only without
  // a vertical bar; hence the assertions before going on.
  ASSERT_TRUE(f.horizontal()->visible());
  ASSERT_FALSE(f.vertical()->visible());
  // At offset 0 the thumb covers x 17 to 50, so 150 is on the track to its right and the view
  // moves one step of 800 / 5 = 160.
  EXPECT_TRUE(f.scroll_view->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 150, 92)));
  EXPECT_EQ(160, f.Offset().x());
  EXPECT_EQ(Reason::kReasonTrackClick, f.scroll_view->last_scroll_reason());
  f.scroll_view->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 150, 92));
  // By now the thumb has moved to about x 44 to 77, still left of 150, so a second press pages on
  // to 320.
  f.scroll_view->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 150, 92));
  EXPECT_EQ(320, f.Offset().x());
  // Left of the thumb pages back.
  f.scroll_view->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 20, 92));
  EXPECT_EQ(160, f.Offset().x());
  // The arrows step the same way.
  f.scroll_view->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 190, 92));
  EXPECT_EQ(320, f.Offset().x());
  EXPECT_EQ(Reason::kReasonArrowClick, f.scroll_view->last_scroll_reason());
  EXPECT_EQ(State::kPressed, f.horizontal()->part(FloatingScrollBarPart::kEndArrow)->state());
}

// The thumb starts at y 17 and is 11 long, so a press at y 20 takes hold of it and must not scroll
// by itself.
TEST(ScrollViewWithFloatingScrollbarTest, DraggingTheThumbMovesByItsShareOfTheRange) {
  // Range 500; track 66, thumb 11: each pixel of the 55 free is 500/55.
  Fixture f(gfx::Size(200, 600));
  f.scroll_view->OnMouseEntered(Mouse(ui::ET_MOUSE_ENTERED, 193, 20));
  EXPECT_TRUE(f.scroll_view->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 193, 20)));
  EXPECT_EQ(State::kPressed, f.scroll_view->GetScrollBarThumbState(true));
  EXPECT_EQ(0, f.Offset().y());

  // 11 pixels down from the press at y 20 give 11 * 500 / 55 = 100. The sideways drift from 193 to
  // 190 has no effect on a vertical bar.
  f.scroll_view->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 190, 31));
  EXPECT_EQ(100, f.Offset().y());
  EXPECT_EQ(Reason::kReasonThumbDrag, f.scroll_view->last_scroll_reason());
  // The wheel leaves a dragged bar alone.
  f.scroll_view->OnMouseWheel(Wheel(-120));
  EXPECT_EQ(100, f.Offset().y());
  // Dragging far past the end of the track stops at the end of the range.
  f.scroll_view->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 190, 500));
  EXPECT_EQ(500, f.Offset().y());

  // The release falls outside the bar but inside the view, so the thumb goes back to shown and not
  // to hidden or hovered. The drag after it must find nothing held.
  f.scroll_view->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 50, 50));
  EXPECT_EQ(State::kShown, f.scroll_view->GetScrollBarThumbState(true));
  f.scroll_view->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 50, 10));
  EXPECT_EQ(500, f.Offset().y());
}

// With both bars present the wheel moves the vertical one; the horizontal one gets it only when it
// is alone. With no bar at all the wheel is still reported as handled, though nothing moves.
TEST(ScrollViewWithFloatingScrollbarTest, WheelScrollsVerticallyElseHorizontally) {
  Fixture vertical(gfx::Size(400, 300));
  EXPECT_TRUE(vertical.scroll_view->OnMouseWheel(Wheel(-120)));
  EXPECT_EQ(gfx::Point(0, 120), vertical.Offset());
  EXPECT_EQ(Reason::kReasonWheel, vertical.scroll_view->last_scroll_reason());

  Fixture horizontal(gfx::Size(1000, 100));
  EXPECT_TRUE(horizontal.scroll_view->OnMouseWheel(Wheel(-120)));
  EXPECT_EQ(gfx::Point(120, 0), horizontal.Offset());

  Fixture none(gfx::Size(100, 100));
  EXPECT_TRUE(none.scroll_view->OnMouseWheel(Wheel(-120)));
  EXPECT_EQ(gfx::Point(0, 0), none.Offset());
}

TEST(ScrollViewWithFloatingScrollbarTest, KeysStepByAFifthOfTheRange) {
  // Range 500 vertically: a step of 100.
  Fixture f(gfx::Size(200, 600));
  // The steps share one view, so each row starts at the offset the row before left. Down at the
  // end stays at 500 yet counts as handled, while Left has no bar to move and A is no scrolling
  // key.
  struct Step {
    ui::KeyboardCode key;
    bool handled;
    int offset;
  } steps[] = {
      {ui::VKEY_DOWN, true, 100}, {ui::VKEY_END, true, 500},  {ui::VKEY_DOWN, true, 500},
      {ui::VKEY_UP, true, 400},   {ui::VKEY_NEXT, true, 400}, {ui::VKEY_HOME, true, 0},
      {ui::VKEY_LEFT, false, 0},  {ui::VKEY_A, false, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(s.handled, f.scroll_view->OnKeyPressed(Key(s.key)));
    EXPECT_EQ(s.offset, f.Offset().y());
  }
  EXPECT_EQ(Reason::kReasonKey, f.scroll_view->last_scroll_reason());

  // Without bars the keys are refused, unlike the wheel, which is taken even then.
  Fixture none(gfx::Size(100, 100));
  EXPECT_FALSE(none.scroll_view->OnKeyPressed(Key(ui::VKEY_NEXT)));
  EXPECT_FALSE(none.scroll_view->OnKeyPressed(Key(ui::VKEY_HOME)));
}

TEST(ScrollViewWithFloatingScrollbarTest, PartsAppearWithThePointerAndAreDrawnOverTheContents) {
  Fixture f(gfx::Size(200, 600));
  // With contents 600 high the thumb is (188, 17) and 10 x 11, so the sampled pixel is (193, 22).
  const gfx::Point thumb = f.vertical()->thumb_bounds().CenterPoint();
  EXPECT_EQ(State::kHidden, f.scroll_view->GetScrollBarThumbState(true));
  // Visible for layout, but not painted while the pointer is outside.
  EXPECT_EQ(kContentsColor, f.Paint().getColor(thumb.x(), thumb.y()));

  f.scroll_view->OnMouseEntered(Mouse(ui::ET_MOUSE_ENTERED, 50, 50));
  EXPECT_EQ(State::kShown, f.scroll_view->GetScrollBarThumbState(true));
  SkColor shown = f.Paint().getColor(thumb.x(), thumb.y());
  EXPECT_NE(kContentsColor, shown);

  f.scroll_view->OnMouseMoved(Mouse(ui::ET_MOUSE_MOVED, thumb.x(), thumb.y()));
  EXPECT_EQ(State::kHovered, f.scroll_view->GetScrollBarThumbState(true));
  SkColor hovered = f.Paint().getColor(thumb.x(), thumb.y());
  // Hovering darkens the thumb; the blue channel stands in for the whole colour.
  EXPECT_LT(SkColorGetB(hovered), SkColorGetB(shown));
  // The pointer over the arrow hovers only the arrow.
  f.scroll_view->OnMouseMoved(Mouse(ui::ET_MOUSE_MOVED, 193, 10));
  EXPECT_EQ(State::kShown, f.scroll_view->GetScrollBarThumbState(true));
  EXPECT_EQ(State::kHovered, f.vertical()->part(FloatingScrollBarPart::kStartArrow)->state());

  f.scroll_view->OnMouseExited(Mouse(ui::ET_MOUSE_EXITED, 300, 50));
  EXPECT_EQ(State::kHidden, f.scroll_view->GetScrollBarThumbState(true));
  EXPECT_EQ(kContentsColor, f.Paint().getColor(thumb.x(), thumb.y()));
  // A hidden bar answers "shown".
  Fixture none(gfx::Size(100, 100));
  EXPECT_EQ(State::kShown, none.scroll_view->GetScrollBarThumbState(true));
}

// No pointer has entered, so the bar's parts are not painted yet, but the bar's area already
// belongs to the scroll view and not to the contents beneath it.
TEST(ScrollViewWithFloatingScrollbarTest, PointsOnAShownBarGoToTheScrollView) {
  Fixture f(gfx::Size(200, 600));
  EXPECT_EQ(f.scroll_view, f.root.GetEventHandlerForPoint(gfx::Point(190, 50)));
  EXPECT_EQ(f.contents, f.root.GetEventHandlerForPoint(gfx::Point(100, 50)));
  // No horizontal bar: its area belongs to the contents.
  EXPECT_EQ(f.contents, f.root.GetEventHandlerForPoint(gfx::Point(100, 95)));
}

TEST(ScrollViewWithFloatingScrollbarTest, ChildScrollRectToVisibleBringsItIntoSight) {
  Fixture f(gfx::Size(200, 600));
  auto* row = new views::View;
  row->SetBounds(0, 400, 200, 30);
  f.contents->AddChildView(row);
  // The row ends at 430 and the view is 100 high, so the least movement that shows it whole is 430
  // - 100 = 330. The rectangle is in the row's own coordinates, so its place within the contents
  // has to be added on the way up.
  row->ScrollRectToVisible(row->GetLocalBounds());
  EXPECT_EQ(330, f.Offset().y());
  EXPECT_EQ(Reason::kReasonScrollIntoView, f.scroll_view->last_scroll_reason());
  // Already visible: nothing moves.
  row->ScrollRectToVisible(gfx::Rect(0, 0, 10, 10));
  EXPECT_EQ(330, f.Offset().y());
  // This rectangle is in contents coordinates. It lies above the visible part, so its top edge is
  // brought to the top of the view: offset 10.
  f.scroll_view->ScrollContentsRegionToBeVisible(gfx::Rect(0, 10, 200, 30));
  EXPECT_EQ(10, f.Offset().y());
}

class TallHeader : public views::View {
 public:
  int GetHeightForWidth(int width) override { return 20; }
};

// The header takes its 20 pixels from the viewport, leaving 80, and is as wide as the view, not as
// the contents. It moves left with a horizontal scroll of 70 but stays put on a vertical one.
TEST(ScrollViewWithFloatingScrollbarTest, HeaderSitsAboveAndFollowsHorizontally) {
  Fixture f(gfx::Size(1000, 300));
  auto* header = new TallHeader;
  f.scroll_view->SetHeader(header, true);
  EXPECT_EQ(gfx::Rect(0, 20, 200, 80), f.scroll_view->contents_viewport()->bounds());
  EXPECT_EQ(gfx::Size(200, 20), header->size());
  f.scroll_view->SetScrollBarOffset(false, 70, Reason::kReasonKey);
  EXPECT_EQ(-70, header->x());
  f.scroll_view->SetScrollBarOffset(true, 70, Reason::kReasonKey);
  EXPECT_EQ(0, header->y());
}

// With false the old view is detached and handed back to the caller, which has to delete it. The
// bar disappears without a call to Layout here, since the 50 x 50 replacement fits.
TEST(ScrollViewWithFloatingScrollbarTest, SetContentsKeepsOrDeletesTheOldView) {
  Fixture f(gfx::Size(200, 600));
  views::View* old = f.contents;
  auto* replacement = new views::View;
  replacement->SetSize(gfx::Size(50, 50));
  f.scroll_view->SetContents(replacement, false);
  EXPECT_EQ(nullptr, old->parent());
  EXPECT_EQ(replacement, f.scroll_view->contents());
  EXPECT_FALSE(f.vertical()->visible());
  delete old;
}

// The new bar must be ready without another Layout: visible, in place, and with the range, as End
// reaching 500 shows.
TEST(ScrollViewWithFloatingScrollbarTest, ReplacedVerticalBarTakesOverStateAndBounds) {
  Fixture f(gfx::Size(200, 600));
  auto* bar = new FloatingScrollBar(FloatingScrollBar::kVertical);
  f.scroll_view->SetVerticalScrollBar(bar);
  EXPECT_EQ(bar, f.vertical());
  EXPECT_TRUE(bar->visible());
  EXPECT_EQ(gfx::Rect(183, 0, 17, 100), bar->bounds());
  f.scroll_view->OnKeyPressed(Key(ui::VKEY_END));
  EXPECT_EQ(500, f.Offset().y());
}

class TallContents : public OrvelleViewWithFloatingScrollbar {
 public:
  TallContents() : OrvelleViewWithFloatingScrollbar(true) {}
  int GetHeightForWidth(int width) override { return width * 3; }
};

// The contents are never sized by hand. They get the scroll view's full 120, not reduced by the
// bar's 17, and their own height for it, 3 * 120 = 360.
TEST(ScrollViewWithFloatingScrollbarTest, ViewWithFloatingScrollbarTakesTheScrollViewsWidth) {
  views::View root;
  auto* contents = new TallContents;
  root.AddChildView(contents->GetScrollView());
  contents->GetScrollView()->SetBounds(0, 0, 120, 100);
  contents->GetScrollView()->Layout();
  EXPECT_EQ(gfx::Size(120, 360), contents->size());
  EXPECT_TRUE(contents->GetScrollView()->vertical_bar()->visible());
  EXPECT_STREQ("OrvelleViewWithFloatingScrollbar", contents->GetClassName());
}

}  // namespace
