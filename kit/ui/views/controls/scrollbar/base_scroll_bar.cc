/*
 * Turns track clicks, keys, wheel turns and thumb moves into a contents offset and keeps the thumb
 * in proportion to the contents. Each of these scrolls through ScrollContentsTo, which clamps the
 * offset and, if it changed, moves the thumb and tells the controller. The owner reports sizes and
 * offset back through Update, which recomputes the thumb without calling the controller, so the
 * two do not loop. Lengths are measured along the bar's own direction, on the track that
 * GetTrackBounds gives.
 */
#include "ui/views/controls/scrollbar/base_scroll_bar.h"

#include <algorithm>

#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/views/controls/scrollbar/base_scroll_bar_thumb.h"

namespace views {

namespace {

// A thumb never shrinks below this, so it stays easy to grab.
constexpr int kMinimumThumbSize = 8;

}  // namespace

BaseScrollBar::BaseScrollBar(bool horizontal, BaseScrollBarThumb* thumb)
    : ScrollBar(horizontal), thumb_(thumb) {
  AddChildView(thumb_);
  set_focusable(false);
}

BaseScrollBar::~BaseScrollBar() = default;

void BaseScrollBar::ScrollByAmount(ScrollAmount amount) {
  int offset = contents_scroll_offset_;
  switch (amount) {
    case SCROLL_NONE:
      return;
    case SCROLL_START:
      offset = 0;
      break;
    case SCROLL_END:
      offset = GetMaxPosition();
      break;
    case SCROLL_PREV_LINE:
    case SCROLL_NEXT_LINE:
    case SCROLL_PREV_PAGE:
    case SCROLL_NEXT_PAGE: {
      bool page = amount == SCROLL_PREV_PAGE || amount == SCROLL_NEXT_PAGE;
      bool forward = amount == SCROLL_NEXT_LINE || amount == SCROLL_NEXT_PAGE;
      int step = GetScrollIncrement(page, forward);
      offset += forward ? step : -step;
      break;
    }
  }
  ScrollContentsTo(offset);
}

void BaseScrollBar::ScrollToThumbPosition(int thumb_position, bool scroll_to_middle) {
  ScrollContentsTo(CalculateContentsOffset(thumb_position, scroll_to_middle));
}

// The sign is that of the wheel: a notch down is negative and raises the offset, so -120 moves it
// from 0 to 120 if the range allows. The offsets are compared after the controller has answered,
// and false at the end of the range lets the wheel event go on to the parents.
bool BaseScrollBar::ScrollByContentsOffset(int contents_offset) {
  int before = contents_scroll_offset_;
  ScrollContentsTo(contents_scroll_offset_ - contents_offset);
  return contents_scroll_offset_ != before;
}

int BaseScrollBar::GetThumbSizeForTest() const {
  return thumb_->GetSize();
}

void BaseScrollBar::OnMouseEntered(const ui::MouseEvent& event) {
  SetThumbTrackState(CustomButton::STATE_HOVERED);
}

void BaseScrollBar::OnMouseExited(const ui::MouseEvent& event) {
  SetThumbTrackState(CustomButton::STATE_NORMAL);
}

bool BaseScrollBar::OnMousePressed(const ui::MouseEvent& event) {
  if (!event.IsOnlyLeftMouseButton())
    return false;
  SetThumbTrackState(CustomButton::STATE_PRESSED);
  TrackClicked(event.location());
  return true;
}

void BaseScrollBar::OnMouseReleased(const ui::MouseEvent& event) {
  SetThumbTrackState(HitTestPoint(event.location()) ? CustomButton::STATE_HOVERED
                                                    : CustomButton::STATE_NORMAL);
}

void BaseScrollBar::OnMouseCaptureLost() {
  SetThumbTrackState(CustomButton::STATE_NORMAL);
}

bool BaseScrollBar::OnKeyPressed(const ui::KeyEvent& event) {
  ScrollAmount amount = SCROLL_NONE;
  switch (event.key_code()) {
    case ui::VKEY_UP:
      amount = IsHorizontal() ? SCROLL_NONE : SCROLL_PREV_LINE;
      break;
    case ui::VKEY_DOWN:
      amount = IsHorizontal() ? SCROLL_NONE : SCROLL_NEXT_LINE;
      break;
    case ui::VKEY_LEFT:
      amount = IsHorizontal() ? SCROLL_PREV_LINE : SCROLL_NONE;
      break;
    case ui::VKEY_RIGHT:
      amount = IsHorizontal() ? SCROLL_NEXT_LINE : SCROLL_NONE;
      break;
    case ui::VKEY_PRIOR:
      amount = SCROLL_PREV_PAGE;
      break;
    case ui::VKEY_NEXT:
      amount = SCROLL_NEXT_PAGE;
      break;
    case ui::VKEY_HOME:
      amount = SCROLL_START;
      break;
    case ui::VKEY_END:
      amount = SCROLL_END;
      break;
    default:
      break;
  }
  // Arrow keys across the bar's direction end up here too, so the caller can offer them to the
  // other bar. A key that matches counts as handled even when the offset cannot move any further.
  if (amount == SCROLL_NONE)
    return false;
  ScrollByAmount(amount);
  return true;
}

bool BaseScrollBar::OnMouseWheel(const ui::MouseWheelEvent& event) {
  int offset = IsHorizontal() ? event.x_offset() : event.y_offset();
  // A plain wheel over a horizontal bar scrolls it too.
  if (IsHorizontal() && offset == 0)
    offset = event.y_offset();
  return ScrollByContentsOffset(offset);
}

void BaseScrollBar::Update(int viewport_size, int content_size, int contents_scroll_offset) {
  ScrollBar::Update(viewport_size, content_size, contents_scroll_offset);
  viewport_size_ = std::max(0, viewport_size);
  contents_size_ = std::max(0, content_size);
  contents_scroll_offset_ = std::clamp(contents_scroll_offset, 0, GetMaxPosition());

  int track = GetTrackSize();
  // The thumb takes the same share of the track as the viewport takes of the contents: track 80,
  // viewport 80 and contents 200 give 32. The product is 64-bit so that very long contents does
  // not overflow it.
  int thumb_size = contents_size_ > 0 ? static_cast<int>(static_cast<long long>(track) *
                                                         viewport_size_ / contents_size_)
                                      : track;
  // The minimum is itself capped by the track, so a 5-pixel track gets a 5-pixel thumb. Contents
  // shorter than the viewport gives a thumb that fills the track.
  thumb_size = std::min(track, std::max(thumb_size, std::min(track, kMinimumThumbSize)));
  thumb_->SetSize(thumb_size);
  // Must follow SetSize, because the free track is computed from the thumb's current size.
  thumb_->SetPosition(CalculateThumbPosition(contents_scroll_offset_));
  SchedulePaint();
}

int BaseScrollBar::GetPosition() const {
  return thumb_->GetPosition();
}

void BaseScrollBar::SetThumbTrackState(CustomButton::ButtonState state) {
  if (thumb_track_state_ == state)
    return;
  thumb_track_state_ = state;
  SchedulePaint();
}

// Works in the bar's coordinates, with the thumb's far edge counted as outside it. A point on the
// thumb itself scrolls nothing.
void BaseScrollBar::TrackClicked(const gfx::Point& point) {
  int along = IsHorizontal() ? point.x() : point.y();
  gfx::Rect thumb = thumb_->bounds();
  int thumb_start = IsHorizontal() ? thumb.x() : thumb.y();
  int thumb_end = IsHorizontal() ? thumb.right() : thumb.bottom();
  if (along < thumb_start)
    ScrollByAmount(SCROLL_PREV_PAGE);
  else if (along >= thumb_end)
    ScrollByAmount(SCROLL_NEXT_PAGE);
}

void BaseScrollBar::ScrollContentsTo(int offset) {
  offset = std::clamp(offset, 0, GetMaxPosition());
  if (offset == contents_scroll_offset_)
    return;
  // Stored before the controller is told, because a ScrollView answers with Update, which may
  // write a different offset here.
  contents_scroll_offset_ = offset;
  thumb_->SetPosition(CalculateThumbPosition(offset));
  ScrollToPosition(offset);
}

void BaseScrollBar::ScrollToPosition(int position) {
  if (controller())
    controller()->ScrollToPosition(this, position);
}

int BaseScrollBar::GetScrollIncrement(bool is_page, bool is_positive) {
  // Without a controller the step is 0, so line and page scrolls stay where they are.
  return controller() ? controller()->GetScrollIncrement(this, is_page, is_positive) : 0;
}

int BaseScrollBar::GetTrackSize() const {
  gfx::Rect track = GetTrackBounds();
  return std::max(0, IsHorizontal() ? track.width() : track.height());
}

int BaseScrollBar::CalculateThumbPosition(int contents_scroll_offset) const {
  int range = GetMaxPosition();
  int free_track = GetTrackSize() - thumb_->GetSize();
  // Contents that fits has no range to divide by, and a thumb that fills the track has nowhere to
  // go.
  if (range <= 0 || free_track <= 0)
    return 0;
  return static_cast<int>(static_cast<long long>(contents_scroll_offset) * free_track / range);
}

int BaseScrollBar::CalculateContentsOffset(int thumb_position, bool scroll_to_middle) const {
  if (scroll_to_middle)
    thumb_position -= thumb_->GetSize() / 2;
  int free_track = GetTrackSize() - thumb_->GetSize();
  if (free_track <= 0)
    return 0;
  thumb_position = std::clamp(thumb_position, 0, free_track);
  // Rounded, so that every thumb position reaches its own offset and the
  // far end reaches the range's end.
  long long range = GetMaxPosition();
  // The way back from CalculateThumbPosition. With a range of 920 and a free track of 72, thumb
  // position 1 gives (920 + 36) / 72 = 13, and position 72 gives 66276 / 72 = 920.
  return static_cast<int>((thumb_position * range + free_track / 2) / free_track);
}

}  // namespace views
