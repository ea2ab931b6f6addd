/*
 * Surrounds a bubble's contents with margins and a border, and works out where the bubble's window
 * goes. GetUpdatedWindowBounds does the placing: it adds the margins to the client size, flips or
 * shifts the arrow if the bubble would leave the work area, then asks the border for the window's
 * bounds. The chosen arrow and offset live in the border, so one placement carries over into the
 * next. SetBubbleBorder comes first in normal use; without a border the size methods count the
 * margins alone.
 */
#include "ui/views/bubble/bubble_frame_view.h"

#include <algorithm>

#include "ui/gfx/screen.h"
#include "ui/views/window/client_view.h"
#include "ui/views/window/hit_test.h"

namespace views {
namespace {

// How far |bounds| reaches out of |area| on one axis (0 when inside).
int OffScreenLength(const gfx::Rect& area, const gfx::Rect& bounds, bool vertical) {
  // With no known area everything counts as fitting, so no arrow is flipped.
  if (area.IsEmpty())
    return 0;
  // Overhang at both ends adds up: an area of 0 to 1000 and bounds of -20 to 1010 give 20 + 10 =
  // 30.
  if (vertical)
    return std::max(0, area.y() - bounds.y()) + std::max(0, bounds.bottom() - area.bottom());
  return std::max(0, area.x() - bounds.x()) + std::max(0, bounds.right() - area.right());
}

}  // namespace

const char BubbleFrameView::kViewClassName[] = "BubbleFrameView";

BubbleFrameView::BubbleFrameView(const gfx::Insets& content_margins)
    : content_margins_(content_margins) {}

BubbleFrameView::~BubbleFrameView() = default;

void BubbleFrameView::SetBubbleBorder(BubbleBorder* border) {
  // Border and background share this one object, so a change of arrow or colour reaches both.
  bubble_border_ = border;
  set_border(border);
  set_background(new BubbleBackground(border));
}

gfx::Insets BubbleFrameView::GetInsets() const {
  gfx::Insets insets = bubble_border_ ? bubble_border_->GetInsets() : gfx::Insets();
  return insets + content_margins_;
}

gfx::Size BubbleFrameView::GetPreferredSize() {
  gfx::Size client;
  // Expects the parent, if there is one, to be the NonClientView. Without a client view the result
  // is just margins and border.
  if (const NonClientView* ncv = static_cast<const NonClientView*>(parent()))
    if (ncv->client_view())
      client = ncv->client_view()->GetPreferredSize();
  return GetWindowBoundsForClientBounds(gfx::Rect(client)).size();
}

// The reverse of GetPreferredSize: with border insets of 10 and margins of 6 on each side, a frame
// 200 wide leaves 168 for the client.
gfx::Rect BubbleFrameView::GetBoundsForClientView() const {
  gfx::Rect client = GetLocalBounds();
  client.Inset(GetInsets());
  return client;
}

// Only the size of |client_bounds| counts. The border is asked with an empty anchor, so the result
// is useful for its size, not its position.
gfx::Rect BubbleFrameView::GetWindowBoundsForClientBounds(const gfx::Rect& client_bounds) const {
  gfx::Size size(client_bounds.width() + content_margins_.width(),
                 client_bounds.height() + content_margins_.height());
  return bubble_border_ ? bubble_border_->GetBounds(gfx::Rect(), size) : gfx::Rect(size);
}

int BubbleFrameView::NonClientHitTest(const gfx::Point& point) {
  // Border and margins count as client area too; no part of the frame acts as a caption or a
  // resize edge.
  if (!GetLocalBounds().Contains(point))
    return HTNOWHERE;
  return HTCLIENT;
}

const char* BubbleFrameView::GetClassName() const {
  return kViewClassName;
}

gfx::Rect BubbleFrameView::GetAvailableScreenBounds(const gfx::Rect& rect) {
  // An anchor lying across two displays is judged by its centre, so the bubble is fitted to a
  // single display.
  return gfx::Screen::GetNativeScreen()->GetDisplayNearestPoint(rect.CenterPoint()).work_area();
}

gfx::Rect BubbleFrameView::GetUpdatedWindowBounds(const gfx::Rect& anchor_rect,
                                                  const gfx::Size& client_size,
                                                  bool adjust_if_offscreen) {
  gfx::Size size(client_size.width() + content_margins_.width(),
                 client_size.height() + content_margins_.height());
  if (!bubble_border_)
    return gfx::Rect(anchor_rect.origin(), size);
  // This may be an arrow flipped by an earlier placement; the one first asked for is not restored.
  const BubbleBorder::Arrow arrow = bubble_border_->arrow();
  if (adjust_if_offscreen && BubbleBorder::has_arrow(arrow)) {
    if (!BubbleBorder::is_arrow_at_center(arrow)) {
      // Each axis is tried on its own, the second starting from the arrow the first one left.
      MirrorArrowIfOffScreen(true, anchor_rect, size);
      MirrorArrowIfOffScreen(false, anchor_rect, size);
    } else {
      // A centred arrow can only flip across the anchor; along the edge the
      // bubble slides instead.
      MirrorArrowIfOffScreen(BubbleBorder::is_arrow_on_horizontal(arrow), anchor_rect, size);
      OffsetArrowIfOffScreen(anchor_rect, size);
    }
  }
  return bubble_border_->GetBounds(anchor_rect, size);
}

void BubbleFrameView::MirrorArrowIfOffScreen(bool vertical, const gfx::Rect& anchor_rect,
                                             const gfx::Size& size) {
  const gfx::Rect area = GetAvailableScreenBounds(anchor_rect);
  const gfx::Rect bounds = bubble_border_->GetBounds(anchor_rect, size);
  const int off = OffScreenLength(area, bounds, vertical);
  if (off == 0)
    return;
  // The flip is tried on the border itself, then undone unless it strictly helps: 40 pixels off
  // before and 40 or more after restores the old arrow.
  const BubbleBorder::Arrow arrow = bubble_border_->arrow();
  bubble_border_->set_arrow(vertical ? BubbleBorder::vertical_mirror(arrow)
                                     : BubbleBorder::horizontal_mirror(arrow));
  const gfx::Rect mirrored = bubble_border_->GetBounds(anchor_rect, size);
  if (OffScreenLength(area, mirrored, vertical) >= off)
    bubble_border_->set_arrow(arrow);
  else
    SchedulePaint();
}

void BubbleFrameView::OffsetArrowIfOffScreen(const gfx::Rect& anchor_rect,
                                             const gfx::Size& size) {
  const BubbleBorder::Arrow arrow = bubble_border_->arrow();
  // Clears the shift of the last placement, so the bounds are measured afresh; if they fit, the
  // offset stays 0.
  bubble_border_->set_arrow_offset(0);
  const gfx::Rect area = GetAvailableScreenBounds(anchor_rect);
  const gfx::Rect bounds = bubble_border_->GetBounds(anchor_rect, size);
  if (area.IsEmpty() || area.Contains(bounds))
    return;
  // Positive when the bubble must move towards the start of the edge.
  int shift = 0;
  if (BubbleBorder::is_arrow_on_horizontal(arrow)) {
    // The start edge is checked first, so a bubble too long for the area is aligned with its
    // start.
    if (bounds.x() < area.x())
      shift = bounds.x() - area.x();
    else if (bounds.right() > area.right())
      shift = bounds.right() - area.right();
  } else {
    if (bounds.y() < area.y())
      shift = bounds.y() - area.y();
    else if (bounds.bottom() > area.bottom())
      shift = bounds.bottom() - area.bottom();
  }
  // Moving the bubble by |shift| moves the arrow the other way inside it;
  // the border keeps the arrow away from the corners.
  const gfx::Size border_size = bounds.size();
  // For example, bounds of 900 to 1050 in an area ending at 1000 give a shift of 50. An arrow
  // offset of 75 becomes 125, so the bubble moves back by 50 while the arrow still points at the
  // anchor.
  bubble_border_->set_arrow_offset(bubble_border_->GetArrowOffset(border_size) + shift);
  SchedulePaint();
}

}  // namespace views
