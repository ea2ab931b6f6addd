/*
 * Lets the user drag the thumb and turns pointer moves into scrolling. A press records the grab
 * point and the start position; each drag works out a new position and hands it to the bar's
 * ScrollToThumbPosition, so the drag code does not move the thumb itself. Positions count from the
 * track's start, while view bounds count from the bar's corner; SetPosition and GetPosition
 * convert between them.
 */
#include "ui/views/controls/scrollbar/base_scroll_bar_thumb.h"

#include "ui/base/events/event.h"
#include "ui/views/controls/scrollbar/base_scroll_bar.h"

namespace views {

namespace {

// How far across the bar the pointer may stray before the thumb snaps back
// to where the drag began.
constexpr int kScrollThumbDragOutSnap = 100;

}  // namespace

BaseScrollBarThumb::BaseScrollBarThumb(BaseScrollBar* scroll_bar) : scroll_bar_(scroll_bar) {}

BaseScrollBarThumb::~BaseScrollBarThumb() = default;

void BaseScrollBarThumb::SetSize(int size) {
  gfx::Size preferred = GetPreferredSize();
  if (IsHorizontal())
    SetBounds(x(), y(), size, preferred.height());
  else
    SetBounds(x(), y(), preferred.width(), size);
}

int BaseScrollBarThumb::GetSize() const {
  return IsHorizontal() ? width() : height();
}

void BaseScrollBarThumb::SetPosition(int position) {
  // With a vertical track starting at y 10, position 37 puts the thumb at y 47.
  gfx::Rect track = scroll_bar_->GetTrackBounds();
  if (IsHorizontal())
    SetBounds(track.x() + position, track.y(), width(), height());
  else
    SetBounds(track.x(), track.y() + position, width(), height());
}

int BaseScrollBarThumb::GetPosition() const {
  gfx::Rect track = scroll_bar_->GetTrackBounds();
  return IsHorizontal() ? x() - track.x() : y() - track.y();
}

void BaseScrollBarThumb::OnMouseEntered(const ui::MouseEvent& event) {
  SetState(CustomButton::STATE_HOVERED);
}

void BaseScrollBarThumb::OnMouseExited(const ui::MouseEvent& event) {
  SetState(CustomButton::STATE_NORMAL);
}

bool BaseScrollBarThumb::OnMousePressed(const ui::MouseEvent& event) {
  mouse_offset_ = IsHorizontal() ? event.x() : event.y();
  drag_start_position_ = GetPosition();
  SetState(CustomButton::STATE_PRESSED);
  return true;
}

bool BaseScrollBarThumb::OnMouseDragged(const ui::MouseEvent& event) {
  // Far off the bar the thumb goes back to where it was, as desktop bars do.
  int across = IsHorizontal() ? event.y() : event.x();
  int thickness = IsHorizontal() ? height() : width();
  // A thumb 10 thick drags while the pointer is from -100 to 110 across it. Beyond that the
  // contents go back too, and coming back into range resumes the drag.
  if (across < -kScrollThumbDragOutSnap || across > thickness + kScrollThumbDragOutSnap) {
    scroll_bar_->ScrollToThumbPosition(drag_start_position_, false);
    return true;
  }
  // Event coordinates are the thumb's own and move with it, so the grab offset stays fixed: at
  // position 0, grabbed at 5 and dragged to 20, the new position is 15.
  int along = IsHorizontal() ? event.x() : event.y();
  scroll_bar_->ScrollToThumbPosition(GetPosition() + along - mouse_offset_, false);
  return true;
}

void BaseScrollBarThumb::OnMouseReleased(const ui::MouseEvent& event) {
  SetState(HitTestPoint(event.location()) ? CustomButton::STATE_HOVERED
                                          : CustomButton::STATE_NORMAL);
}

void BaseScrollBarThumb::OnMouseCaptureLost() {
  SetState(CustomButton::STATE_HOVERED);
}

bool BaseScrollBarThumb::IsHorizontal() const {
  return scroll_bar_->IsHorizontal();
}

void BaseScrollBarThumb::SetState(CustomButton::ButtonState state) {
  if (state_ == state)
    return;
  state_ = state;
  SchedulePaint();
}

}  // namespace views
