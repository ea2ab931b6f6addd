/*
 * Shows part of a larger view by moving that view to negative coordinates inside a clipping
 * viewport; GetVisibleRect turns its position back into a positive offset. Keys and the wheel go
 * to a bar, which reports the position it wants to ScrollToPosition, while
 * ScrollContentsRegionToBeVisible works out a position itself. Both end in MoveContentsTo, which
 * clamps, and then in UpdateScrollBarPositions, which tells the bars where the contents really
 * landed. Layout decides which bars show and brings offset and bars back into line after a size
 * change.
 */
#include "ui/views/controls/scroll_view.h"

#include <algorithm>

#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/views/controls/scrollbar/native_scroll_bar.h"

namespace views {

namespace {

// A line is this share of the viewport, so that steps feel the same in
// small and large views.
constexpr int kLinesPerViewport = 5;

}  // namespace

// Clips its one child and passes ScrollRectToVisible on to the scroll view
// in the child's coordinates.
class ScrollView::Viewport : public View {
 public:
  const char* GetClassName() const override { return "ScrollView::Viewport"; }

  // |rect| arrives in viewport coordinates, and subtracting the child's position gives child
  // coordinates. With the child at y = -100, a rectangle at y = 20 becomes y = 120.
  void ScrollRectToVisible(const gfx::Rect& rect) override {
    if (!has_children() || !parent())
      return;
    gfx::Rect in_child = rect;
    in_child.Offset(-child_at(0)->x(), -child_at(0)->y());
    static_cast<ScrollView*>(parent())->ScrollContentsRegionToBeVisible(in_child);
  }

  void ChildPreferredSizeChanged(View* child) override {
    if (parent())
      parent()->Layout();
  }
};

const char ScrollView::kViewClassName[] = "ScrollView";

ScrollView::ScrollView()
    : contents_viewport_(new Viewport), header_viewport_(new Viewport) {
  AddChildView(contents_viewport_);
  AddChildView(header_viewport_);
  SetHorizontalScrollBar(new NativeScrollBar(true));
  SetVerticalScrollBar(new NativeScrollBar(false));
}

ScrollView::~ScrollView() = default;

void ScrollView::SetContents(View* contents) {
  SetChild(contents_viewport_, &contents_, contents);
}

void ScrollView::SetHeader(View* header) {
  SetChild(header_viewport_, &header_, header);
}

// Passing the view already in place does nothing, which keeps it from being deleted and then added
// again. A null |view| empties the slot, so other methods test contents_ and header_ before use.
void ScrollView::SetChild(View* viewport, View** slot, View* view) {
  if (*slot == view)
    return;
  delete *slot;
  *slot = view;
  if (view)
    viewport->AddChildView(view);
  InvalidateLayout();
}

void ScrollView::SetHorizontalScrollBar(ScrollBar* horiz_sb) {
  SetScrollBar(&horiz_sb_, horiz_sb);
}

void ScrollView::SetVerticalScrollBar(ScrollBar* vert_sb) {
  SetScrollBar(&vert_sb_, vert_sb);
}

// A null bar is ignored, so horiz_sb_ and vert_sb_ stay set once the constructor has run; Layout
// and the event handlers use them without a check. The new bar keeps the old one's visibility
// until the next Layout.
void ScrollView::SetScrollBar(ScrollBar** slot, ScrollBar* bar) {
  if (!bar || *slot == bar)
    return;
  bool visible = *slot ? (*slot)->visible() : false;
  delete *slot;
  *slot = bar;
  bar->SetVisible(visible);
  bar->set_controller(this);
  AddChildView(bar);
  InvalidateLayout();
}

// |min_height| must not exceed |max_height| when both are in force, because GetHeightForWidth
// hands them to std::clamp, which needs ordered bounds. A negative value in either turns the
// limits off.
void ScrollView::ClipHeightTo(int min_height, int max_height) {
  min_height_ = min_height;
  max_height_ = max_height;
}

gfx::Rect ScrollView::GetVisibleRect() const {
  if (!contents_)
    return gfx::Rect();
  return gfx::Rect(-contents_->x(), -contents_->y(), contents_viewport_->width(),
                   contents_viewport_->height());
}

int ScrollView::GetScrollBarWidth() const {
  return vert_sb_ ? vert_sb_->GetLayoutSize() : 0;
}

int ScrollView::GetScrollBarHeight() const {
  return horiz_sb_ ? horiz_sb_->GetLayoutSize() : 0;
}

void ScrollView::ScrollContentsRegionToBeVisible(const gfx::Rect& rect) {
  // Hidden bars normally mean that the contents fits. With the horizontal bar hidden by request
  // that no longer holds, so the work goes on.
  if (!contents_ || (!horiz_sb_->visible() && !vert_sb_->visible() && !hide_horizontal_scrollbar_))
    return;
  gfx::Rect visible = GetVisibleRect();
  int max_x = std::max(visible.width(), contents_->width());
  int max_y = std::max(visible.height(), contents_->height());
  int x = std::clamp(rect.x(), 0, max_x);
  int y = std::clamp(rect.y(), 0, max_y);
  // As much of the rectangle as fits, from its top left.
  int right = std::min(max_x, x + std::min(rect.width(), visible.width()));
  // A rectangle larger than the viewport is first cut to the viewport's size. From offset 0 in a
  // 70-pixel viewport, y = 100 and height 500 give bottom = 170, so new_y is 170 - 70 = 100 and
  // the rectangle's top shows.
  int bottom = std::min(max_y, y + std::min(rect.height(), visible.height()));
  if (visible.Contains(gfx::Rect(x, y, right - x, bottom - y)))
    return;
  int new_x = visible.x() > x ? x : std::max(0, right - visible.width());
  int new_y = visible.y() > y ? y : std::max(0, bottom - visible.height());
  MoveContentsTo(new_x, new_y);
  UpdateScrollBarPositions();
}

gfx::Size ScrollView::GetPreferredSize() {
  if (!is_bounded())
    return View::GetPreferredSize();
  gfx::Size size = contents_ ? contents_->GetPreferredSize() : gfx::Size();
  size.SetToMax(gfx::Size(size.width(), min_height_));
  size.SetToMin(gfx::Size(size.width(), max_height_));
  gfx::Insets insets = GetInsets();
  size.Enlarge(insets.width(), insets.height());
  return size;
}

int ScrollView::GetHeightForWidth(int width) {
  if (!is_bounded())
    return View::GetHeightForWidth(width);
  gfx::Insets insets = GetInsets();
  int contents_height = contents_ ? contents_->GetHeightForWidth(width - insets.width()) : 0;
  return std::clamp(contents_height, min_height_, max_height_) + insets.height();
}

void ScrollView::Layout() {
  gfx::Rect available = GetContentsBounds();
  // Capped at the available height, so the viewport below never gets a negative height from a tall
  // header.
  int header_height = header_ ? std::min(available.height(),
                                         header_->GetPreferredSize().height())
                              : 0;
  gfx::Rect viewport(available.x(), available.y() + header_height, available.width(),
                     available.height() - header_height);
  // The contents may size itself from the viewport (a vertical list takes
  // its width): lay it out once the viewport is known, and again when the
  // bars narrowed it.
  contents_viewport_->SetBoundsRect(viewport);
  if (contents_)
    contents_->Layout();

  bool horiz_is_shown = false, vert_is_shown = false;
  gfx::Size content = contents_ ? contents_->size() : gfx::Size();
  ComputeScrollBarsVisibility(viewport.size(), content, &horiz_is_shown, &vert_is_shown);
  int bar_width = vert_is_shown ? GetScrollBarWidth() : 0;
  int bar_height = horiz_is_shown ? GetScrollBarHeight() : 0;
  gfx::Rect narrowed(viewport.x(), viewport.y(), std::max(0, viewport.width() - bar_width),
                     std::max(0, viewport.height() - bar_height));
  contents_viewport_->SetBoundsRect(narrowed);
  if (contents_ && narrowed.size() != viewport.size())
    contents_->Layout();

  horiz_sb_->SetVisible(horiz_is_shown);
  vert_sb_->SetVisible(vert_is_shown);
  if (horiz_is_shown)
    horiz_sb_->SetBounds(narrowed.x(), narrowed.bottom(), narrowed.width(), bar_height);
  if (vert_is_shown)
    vert_sb_->SetBounds(narrowed.right(), narrowed.y(), bar_width, narrowed.height());
  header_viewport_->SetBounds(available.x(), available.y(), narrowed.width(), header_height);
  if (header_)
    header_->SetSize(gfx::Size(std::max(header_->width(), narrowed.width()), header_height));

  // Order matters: the offset is clamped against the final viewport and contents sizes, and the
  // bars, whose bounds are already set, then read the clamped offset.
  ClampContentsPosition();
  UpdateScrollBarPositions();
  for (View* child : {static_cast<View*>(horiz_sb_), static_cast<View*>(vert_sb_)})
    child->Layout();
  SchedulePaint();
}

bool ScrollView::OnKeyPressed(const ui::KeyEvent& event) {
  // The vertical bar has first claim. A vertical BaseScrollBar takes Page Up, Page Down, Home and
  // End, but refuses Left and Right, which then fall through to the horizontal bar.
  if (vert_sb_->visible() && vert_sb_->OnKeyPressed(event))
    return true;
  return horiz_sb_->visible() && horiz_sb_->OnKeyPressed(event);
}

bool ScrollView::OnMouseWheel(const ui::MouseWheelEvent& event) {
  bool scrolled = false;
  if (vert_sb_->visible())
    scrolled = vert_sb_->OnMouseWheel(event);
  else if (horiz_sb_->visible())
    scrolled = horiz_sb_->OnMouseWheel(event);
  return scrolled;
}

const char* ScrollView::GetClassName() const {
  return kViewClassName;
}

void ScrollView::ScrollToPosition(ScrollBar* source, int position) {
  if (!contents_)
    return;
  gfx::Rect visible = GetVisibleRect();
  if (source == horiz_sb_ && horiz_sb_->visible()) {
    int max_x = std::max(0, contents_->width() - contents_viewport_->width());
    MoveContentsTo(std::clamp(position, 0, max_x), visible.y());
  } else if (source == vert_sb_ && vert_sb_->visible()) {
    int max_y = std::max(0, contents_->height() - contents_viewport_->height());
    MoveContentsTo(visible.x(), std::clamp(position, 0, max_y));
  }
  // Runs even when the request was clamped or ignored: a BaseScrollBar moves its thumb before it
  // calls here, and this sets the thumb back to the real offset.
  UpdateScrollBarPositions();
}

int ScrollView::GetScrollIncrement(ScrollBar* source, bool is_page, bool is_positive) {
  bool horizontal = source == horiz_sb_;
  int viewport = horizontal ? contents_viewport_->width() : contents_viewport_->height();
  if (is_page)
    return viewport;
  return std::max(1, viewport / kLinesPerViewport);
}

void ScrollView::ComputeScrollBarsVisibility(const gfx::Size& available,
                                             const gfx::Size& content, bool* horiz_is_shown,
                                             bool* vert_is_shown) const {
  // Example with 10-pixel bars in a 100x80 area: contents of 95x200 needs the vertical bar, which
  // leaves 90 for a width of 95, so the horizontal bar is needed as well.
  bool horiz = content.width() > available.width();
  bool vert = content.height() > available.height();
  // One bar can make room short enough to need the other.
  if (vert && !horiz)
    horiz = content.width() > available.width() - GetScrollBarWidth();
  if (horiz && !vert)
    vert = content.height() > available.height() - GetScrollBarHeight();
  *horiz_is_shown = horiz && !hide_horizontal_scrollbar_;
  *vert_is_shown = vert;
}

// Asks for the current position, but MoveContentsTo clamps it: at offset 200, contents shrunk from
// 300 to 150 in an 80-pixel viewport ends at 150 - 80 = 70.
void ScrollView::ClampContentsPosition() {
  if (!contents_)
    return;
  gfx::Rect visible = GetVisibleRect();
  MoveContentsTo(visible.x(), visible.y());
}

void ScrollView::UpdateScrollBarPositions() {
  if (!contents_)
    return;
  gfx::Rect visible = GetVisibleRect();
  horiz_sb_->Update(contents_viewport_->width(), contents_->width(), visible.x());
  vert_sb_->Update(contents_viewport_->height(), contents_->height(), visible.y());
}

// Requires contents_ to be set, which the callers check. Contents smaller than the viewport has a
// range of 0 and so goes to the origin. The bars are not told here; callers follow up with
// UpdateScrollBarPositions.
void ScrollView::MoveContentsTo(int x, int y) {
  int max_x = std::max(0, contents_->width() - contents_viewport_->width());
  int max_y = std::max(0, contents_->height() - contents_viewport_->height());
  x = std::clamp(x, 0, max_x);
  y = std::clamp(y, 0, max_y);
  if (contents_->x() == -x && contents_->y() == -y)
    return;
  contents_->SetPosition(gfx::Point(-x, -y));
  if (header_)
    header_->SetX(-x);
  SchedulePaint();
}

}  // namespace views
