/*
 * Scrolls a contents view by moving it to negative positions inside a clipping viewport, with a
 * second viewport above for a header that follows sideways. The scroll offset is not stored: it is
 * read back from the contents' position. Wheel, keys and scroll-into-view requests end in
 * MoveContentsTo, after which UpdateScrollBars passes the new lengths and offset to the bars. The
 * bars are not child views, so this class places and paints them and forwards mouse events to them
 * by hand. Layout decides which bars show and pulls offsets back into range.
 */
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/floating_scroll_bar.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"

namespace {

constexpr int kBar = FloatingScrollBarPart::kThickness;

// The offset range of a child of |child_length| seen through |viewport_length|.
int MaxOffset(int child_length, int viewport_length) {
  // For a child of 500 in a viewport of 200 the range ends at 300. A child that fits gives 0,
  // never a negative number, which keeps the std::clamp calls below valid.
  return std::max(0, child_length - viewport_length);
}

}  // namespace

// Clips its one child and passes ScrollRectToVisible on to the scroll view
// in the child's coordinates.
class ScrollViewWithFloatingScrollbar::Viewport : public views::View {
 public:
  Viewport() { set_notify_enter_exit_on_child(true); }

  const char* GetClassName() const override {
    return "ScrollViewWithFloatingScrollbar::Viewport";
  }

  void ScrollRectToVisible(const gfx::Rect& rect) override {
    if (!has_children() || !parent())
      return;
    // The rectangle arrives in viewport coordinates. With the child at y = -120, a rectangle at y
    // = 10 is at 130 in the child.
    gfx::Rect in_child = rect;
    in_child.Offset(-child_at(0)->x(), -child_at(0)->y());
    // The cast holds because viewports are made only by the scroll view, which adds them to
    // itself.
    static_cast<ScrollViewWithFloatingScrollbar*>(parent())->ScrollContentsRegionToBeVisible(
        in_child);
  }

  // Hands the change up to the scroll view, whose own ChildPreferredSizeChanged then lays
  // everything out again.
  void ChildPreferredSizeChanged(views::View* child) override {
    InvalidateLayout();
    PreferredSizeChanged();
  }
};

const char ScrollViewWithFloatingScrollbar::kViewClassName[] = "ScrollViewWithFloatingScrollbar";

// The view tree owns the viewports, while the bars belong to the unique_ptrs and are never added
// as children. No layout is run here, since the contents may itself still be under construction,
// as with OrvelleViewWithFloatingScrollbar.
ScrollViewWithFloatingScrollbar::ScrollViewWithFloatingScrollbar(views::View* contents)
    : header_viewport_(new Viewport),
      contents_viewport_(new Viewport),
      horizontal_bar_(std::make_unique<FloatingScrollBar>(FloatingScrollBar::kHorizontal)),
      vertical_bar_(std::make_unique<FloatingScrollBar>(FloatingScrollBar::kVertical)) {
  horizontal_bar_->SetScrollView(this);
  vertical_bar_->SetScrollView(this);
  set_notify_enter_exit_on_child(true);
  AddChildView(header_viewport_);
  AddChildView(contents_viewport_);
  if (contents) {
    contents_ = contents;
    contents_viewport_->AddChildView(contents);
  }
}

ScrollViewWithFloatingScrollbar::~ScrollViewWithFloatingScrollbar() = default;

void ScrollViewWithFloatingScrollbar::SetContents(views::View* contents, bool delete_old) {
  SetViewportChild(contents_viewport_, &contents_, contents, delete_old);
}

void ScrollViewWithFloatingScrollbar::SetHeader(views::View* header, bool delete_old) {
  SetViewportChild(header_viewport_, &header_, header, delete_old);
}

// Shared by SetContents and SetHeader; |slot| is the member that remembers the viewport's child.
// Setting the same view again does nothing, which also keeps it from being deleted as the old one.
// A null view leaves the viewport empty.
void ScrollViewWithFloatingScrollbar::SetViewportChild(views::View* viewport, views::View** slot,
                                                       views::View* view, bool delete_old) {
  if (*slot == view)
    return;
  viewport->RemoveAllChildViews(delete_old);
  *slot = view;
  if (view)
    viewport->AddChildView(view);
  Layout();
}

void ScrollViewWithFloatingScrollbar::SetVerticalScrollBar(FloatingScrollBar* bar) {
  // Resetting the pointer to the bar it already holds would delete that bar, so the same bar is
  // turned away here.
  if (!bar || bar == vertical_bar_.get())
    return;
  bar->SetScrollView(this);
  // Shown state and bounds must be copied before reset() deletes the old bar.
  bar->SetVisible(vertical_bar_->visible());
  bar->SetBounds(vertical_bar_->bounds());
  vertical_bar_.reset(bar);
  UpdateScrollBars();
}

// Records the reason even if nothing moves in the end. With contents of 500 in a viewport of 200,
// a position of 350 is clamped to 300; a second such call finds the offset already there and
// returns early. While the bar is hidden the position is ignored and the bars are just refreshed.
void ScrollViewWithFloatingScrollbar::SetScrollBarOffset(bool vertical, int position,
                                                         int reason) {
  if (!contents_)
    return;
  last_scroll_reason_ = reason;
  FloatingScrollBar* bar = vertical ? vertical_bar_.get() : horizontal_bar_.get();
  if (bar->visible()) {
    int max = vertical ? MaxOffset(contents_->height(), contents_viewport_->height())
                       : MaxOffset(contents_->width(), contents_viewport_->width());
    position = std::clamp(position, 0, max);
    gfx::Point offset = GetScrollOffset();
    if (position == (vertical ? offset.y() : offset.x()))
      return;
    if (vertical)
      MoveContentsTo(offset.x(), position);
    else
      MoveContentsTo(position, offset.y());
  }
  UpdateScrollBars();
}

int ScrollViewWithFloatingScrollbar::GetScrollBarThumbState(bool vertical) const {
  FloatingScrollBar* bar = vertical ? vertical_bar_.get() : horizontal_bar_.get();
  return bar->visible() ? bar->thumb_state() : FloatingScrollBarPart::kShown;
}

gfx::Point ScrollViewWithFloatingScrollbar::GetScrollOffset() const {
  return contents_ ? gfx::Point(-contents_->x(), -contents_->y()) : gfx::Point();
}

gfx::Rect ScrollViewWithFloatingScrollbar::GetVisibleRect() const {
  if (!contents_)
    return gfx::Rect();
  return gfx::Rect(GetScrollOffset(), contents_viewport_->size());
}

// The rectangle is first cut to the contents and to the viewport's size. Take a viewport 200 high,
// contents of 500 and offset 100: a row at 350 to 390 lies below, so the new offset is 390 - 200 =
// 190, while a row at 60 lies above and gives 60. A rectangle at 250 that is 400 high is cut to
// end at 450, so offset 250 shows its top.
void ScrollViewWithFloatingScrollbar::ScrollContentsRegionToBeVisible(const gfx::Rect& rect) {
  if (!contents_)
    return;
  gfx::Rect visible = GetVisibleRect();
  int max_x = std::max(visible.width(), contents_->width());
  int max_y = std::max(visible.height(), contents_->height());
  int x = std::clamp(rect.x(), 0, max_x);
  int y = std::clamp(rect.y(), 0, max_y);
  int right = std::min(max_x, x + std::min(rect.width(), visible.width()));
  int bottom = std::min(max_y, y + std::min(rect.height(), visible.height()));
  if (visible.Contains(gfx::Rect(x, y, right - x, bottom - y)))
    return;
  int new_x = visible.x() > x ? x : std::max(0, right - visible.width());
  int new_y = visible.y() > y ? y : std::max(0, bottom - visible.height());
  MoveContentsTo(new_x, new_y);
  last_scroll_reason_ = kReasonScrollIntoView;
  UpdateScrollBars();
}

void ScrollViewWithFloatingScrollbar::Layout() {
  gfx::Rect r = GetContentsBounds();
  // With no room there is nothing to place; bars and offsets stay as they were.
  if (r.IsEmpty())
    return;
  int header_height = header_ ? std::min(header_->GetHeightForWidth(r.width()), r.height()) : 0;
  contents_viewport_->SetBounds(r.x(), r.y() + header_height, r.width(),
                                std::max(0, r.height() - header_height));
  // The contents may size itself in its own Layout, so this has to run before its size is compared
  // with the viewport below.
  if (contents_)
    contents_->Layout();

  const gfx::Rect& viewport = contents_viewport_->bounds();
  gfx::Size content = contents_ ? contents_->size() : gfx::Size();
  // Both bars' visibility is settled before either gets bounds, because each bar is kBar shorter
  // when the other is shown, leaving the corner free. The viewport itself does not shrink, as the
  // bars lie over it.
  horizontal_bar_->SetVisible(!no_horizontal_bar_ && viewport.width() < content.width());
  vertical_bar_->SetVisible(viewport.height() < content.height());
  horizontal_bar_->SetBounds(gfx::Rect(
      viewport.x(), viewport.bottom() - kBar,
      std::max(0, vertical_bar_->visible() ? viewport.width() - kBar : viewport.width()), kBar));
  vertical_bar_->SetBounds(gfx::Rect(
      viewport.right() - kBar, viewport.y(), kBar,
      std::max(0, horizontal_bar_->visible() ? viewport.height() - kBar : viewport.height())));

  header_viewport_->SetBounds(r.x(), r.y(), r.width(), header_height);
  if (header_)
    header_->SetSize(header_viewport_->size());

  ClampChildPosition(header_viewport_);
  // Needed when the contents shrank or the viewport grew: at offset 300, contents cut to 250 in a
  // viewport of 200 come back to offset 50.
  ClampChildPosition(contents_viewport_);
  UpdateScrollBars();
  last_scroll_reason_ = kReasonLayout;
}

void ScrollViewWithFloatingScrollbar::ClampChildPosition(views::View* viewport) {
  if (!viewport->has_children())
    return;
  views::View* child = viewport->child_at(0);
  int x = std::clamp(-child->x(), 0, MaxOffset(child->width(), viewport->width()));
  int y = std::clamp(-child->y(), 0, MaxOffset(child->height(), viewport->height()));
  child->SetPosition(gfx::Point(-x, -y));
}

// Needs a contents view, which both callers check. The header follows on x alone, so it stays in
// place during vertical scrolling.
void ScrollViewWithFloatingScrollbar::MoveContentsTo(int offset_x, int offset_y) {
  contents_->SetPosition(gfx::Point(-offset_x, -offset_y));
  if (header_)
    header_->SetX(-offset_x);
}

void ScrollViewWithFloatingScrollbar::UpdateScrollBars() {
  if (!contents_)
    return;
  const gfx::Rect& viewport = contents_viewport_->bounds();
  horizontal_bar_->Update(viewport.width(), contents_->width(), -contents_->x());
  vertical_bar_->Update(viewport.height(), contents_->height(), -contents_->y());
}

const char* ScrollViewWithFloatingScrollbar::GetClassName() const {
  return kViewClassName;
}

// Lays out at once and does not tell the parent, since a change in the contents alters the scroll
// range and not the room this view has.
void ScrollViewWithFloatingScrollbar::ChildPreferredSizeChanged(views::View* child) {
  InvalidateLayout();
  Layout();
}

// The bars are not in the view tree, so without this a press over a visible bar would go to the
// contents beneath it.
views::View* ScrollViewWithFloatingScrollbar::GetEventHandlerForRect(const gfx::Rect& rect) {
  for (FloatingScrollBar* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
    if (bar->visible() && bar->bounds().Contains(rect.origin()))
      return this;
  }
  return views::View::GetEventHandlerForRect(rect);
}

// The vertical bar is asked first, the horizontal one only if it declines. Returning true in
// either case keeps the following drag and release events coming to this view.
bool ScrollViewWithFloatingScrollbar::OnMousePressed(const ui::MouseEvent& event) {
  if (!vertical_bar_->OnMousePressed(event))
    horizontal_bar_->OnMousePressed(event);
  return true;
}

bool ScrollViewWithFloatingScrollbar::OnMouseDragged(const ui::MouseEvent& event) {
  if (!vertical_bar_->OnMouseDragged(event))
    horizontal_bar_->OnMouseDragged(event);
  return true;
}

void ScrollViewWithFloatingScrollbar::OnMouseReleased(const ui::MouseEvent& event) {
  OnMouseMoved(event);
}

void ScrollViewWithFloatingScrollbar::OnMouseMoved(const ui::MouseEvent& event) {
  // Both bars hear of the move, so the one the pointer has left can update as well as the one it
  // is on.
  horizontal_bar_->OnMouseMoved(event);
  vertical_bar_->OnMouseMoved(event);
}

// Thanks to set_notify_enter_exit_on_child, moving between this view and its children does not
// count as leaving, so the bars stay shown.
void ScrollViewWithFloatingScrollbar::OnMouseEntered(const ui::MouseEvent& event) {
  horizontal_bar_->SetAllPartsState(FloatingScrollBarPart::kShown);
  vertical_bar_->SetAllPartsState(FloatingScrollBarPart::kShown);
}

void ScrollViewWithFloatingScrollbar::OnMouseExited(const ui::MouseEvent& event) {
  horizontal_bar_->SetAllPartsState(FloatingScrollBarPart::kHidden);
  vertical_bar_->SetAllPartsState(FloatingScrollBarPart::kHidden);
}

bool ScrollViewWithFloatingScrollbar::OnKeyPressed(const ui::KeyEvent& event) {
  FloatingScrollBar* bar = nullptr;
  int position = 0;
  switch (event.key_code()) {
    case ui::VKEY_HOME:
    case ui::VKEY_END:
      // Home and End prefer the vertical bar. If neither is shown this picks the hidden horizontal
      // one, and the visibility check below lets the key go unhandled.
      bar = vertical_bar_->visible() ? vertical_bar_.get() : horizontal_bar_.get();
      position = event.key_code() == ui::VKEY_HOME ? 0 : bar->max_position();
      break;
    case ui::VKEY_UP:
    case ui::VKEY_DOWN:
      bar = vertical_bar_.get();
      position = bar->GetPosition() + (event.key_code() == ui::VKEY_UP ? -1 : 1) * bar->GetStep();
      break;
    case ui::VKEY_LEFT:
    case ui::VKEY_RIGHT:
      bar = horizontal_bar_.get();
      position =
          bar->GetPosition() + (event.key_code() == ui::VKEY_LEFT ? -1 : 1) * bar->GetStep();
      break;
    case ui::VKEY_PRIOR:
    case ui::VKEY_NEXT:
      return vertical_bar_->visible() || horizontal_bar_->visible();
    default:
      return false;
  }
  if (!bar->visible())
    return false;
  // The position may be out of range here, such as -20 for Up near the top; SetScrollBarOffset
  // clamps it.
  SetScrollBarOffset(bar->IsVertical(), position, kReasonKey);
  return true;
}

bool ScrollViewWithFloatingScrollbar::OnMouseWheel(const ui::MouseWheelEvent& event) {
  // The vertical offset wins if it is not zero. A positive offset moves towards the start: 50 at
  // position 200 gives 150.
  int offset = event.y_offset() ? event.y_offset() : event.x_offset();
  if (vertical_bar_->visible()) {
    // The wheel is ignored while the thumb is held, so it does not fight the drag.
    if (vertical_bar_->thumb_state() != FloatingScrollBarPart::kPressed)
      SetScrollBarOffset(true, vertical_bar_->GetPosition() - offset, kReasonWheel);
  } else if (horizontal_bar_->visible() &&
             horizontal_bar_->thumb_state() != FloatingScrollBarPart::kPressed) {
    SetScrollBarOffset(false, horizontal_bar_->GetPosition() - offset, kReasonWheel);
  }
  return true;
}

// Painting the bars last puts them on top of the contents.
void ScrollViewWithFloatingScrollbar::PaintChildren(gfx::Canvas* canvas) {
  views::View::PaintChildren(canvas);
  horizontal_bar_->Paint(canvas);
  vertical_bar_->Paint(canvas);
}

void ScrollViewWithFloatingScrollbar::ViewHierarchyChanged(
    const ViewHierarchyChangedDetails& details) {
  // Taken out of a window, the pointer is no longer over it.
  if (!details.is_add && details.child == this) {
    horizontal_bar_->SetAllPartsState(FloatingScrollBarPart::kHidden);
    vertical_bar_->SetAllPartsState(FloatingScrollBarPart::kHidden);
  }
}

// OrvelleViewWithFloatingScrollbar ---------------------------------------

const char OrvelleViewWithFloatingScrollbar::kViewClassName[] = "OrvelleViewWithFloatingScrollbar";

// Passes itself as the contents while still being constructed; the scroll view merely adds it as a
// child at this point. The bar flag is therefore set before the first Layout reads it.
OrvelleViewWithFloatingScrollbar::OrvelleViewWithFloatingScrollbar(bool no_horizontal_bar)
    : scroll_view_(new ScrollViewWithFloatingScrollbar(this)) {
  scroll_view_->set_no_horizontal_bar(no_horizontal_bar);
  set_notify_enter_exit_on_child(true);
}

OrvelleViewWithFloatingScrollbar::~OrvelleViewWithFloatingScrollbar() = default;

// Called from the scroll view's Layout, which reads this view's size straight afterwards. The
// width comes from the scroll view and the height follows from that width, and the size is set
// before the base class lays out the children within it.
void OrvelleViewWithFloatingScrollbar::Layout() {
  int width = std::max(0, scroll_view_->GetContentsBounds().width());
  SetSize(gfx::Size(width, std::max(0, GetHeightForWidth(width))));
  views::View::Layout();
}

const char* OrvelleViewWithFloatingScrollbar::GetClassName() const {
  return kViewClassName;
}
