/*
 * Maps a value in 0..1 to a thumb position and back. Mouse, keyboard and program changes all pass
 * through SetValueInternal, which stores the value, schedules a repaint and then tells the
 * listener. MoveButtonTo and OnPaint both work from the span, the content length less the thumb
 * length, so the pointer and the drawn thumb agree. A drag runs from OnMousePressed to EndDrag,
 * with dragging_ as the state they share.
 */
#include "ui/views/controls/slider.h"

#include <algorithm>
#include <cmath>

#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"

namespace views {
namespace {

constexpr int kThumbLength = 10;   // along the track
constexpr int kThumbBreadth = 16;  // across it
constexpr int kTrackThickness = 2;
constexpr int kPreferredLength = 100;
constexpr SkColor kTrackColor = 0xFFC8C8C8;
constexpr SkColor kFillColor = 0xFF4A7BD0;
constexpr SkColor kThumbColor = 0xFFF4F4F4;
constexpr SkColor kThumbFrameColor = 0xFF8A8A8A;
constexpr SkColor kDisabledColor = 0xFFBDBDBD;

}  // namespace

const char Slider::kViewClassName[] = "Slider";

Slider::Slider(SliderListener* listener, Orientation orientation)
    : listener_(listener), orientation_(orientation) {
  set_focusable(true);
}

Slider::~Slider() = default;

void Slider::SetValue(float value) { SetValueInternal(value, VALUE_CHANGED_BY_API); }

void Slider::SetValueInternal(float value, SliderChangeReason reason) {
  // NaN would pass through std::clamp and differ from any stored value, so it has to be dropped
  // before both tests.
  if (std::isnan(value))
    return;
  value = std::clamp(value, 0.0f, 1.0f);
  if (value == value_)
    return;
  float old_value = value_;
  // Stored before the listener is called, so a listener that reads value() sees the new one.
  value_ = value;
  SchedulePaint();
  if (listener_)
    listener_->SliderValueChanged(this, value_, old_value, reason);
}

// Half the thumb's length is taken off so that its centre lands on the point. With a width of 110
// and a thumb of 10 the span is 100, and x = 55 gives (55 - 5) / 100 = 0.5. Points beyond the ends
// give results outside 0..1, which SetValueInternal clamps.
void Slider::MoveButtonTo(const gfx::Point& point) {
  gfx::Rect content = GetContentsBounds();
  gfx::Size thumb = GetThumbSize();
  if (orientation_ == HORIZONTAL) {
    // Without room for the thumb to move there is no value to derive, and a zero span would divide
    // by zero.
    int span = content.width() - thumb.width();
    if (span <= 0)
      return;
    SetValueInternal(static_cast<float>(point.x() - content.x() - thumb.width() / 2) / span,
                     VALUE_CHANGED_BY_USER);
    return;
  }
  int span = content.height() - thumb.height();
  if (span <= 0)
    return;
  // y grows downwards but the value grows upwards, hence the subtraction from 1.
  SetValueInternal(1.0f - static_cast<float>(point.y() - content.y() - thumb.height() / 2) / span,
                   VALUE_CHANGED_BY_USER);
}

gfx::Size Slider::GetThumbSize() const {
  return orientation_ == HORIZONTAL ? gfx::Size(kThumbLength, kThumbBreadth)
                                    : gfx::Size(kThumbBreadth, kThumbLength);
}

gfx::Size Slider::GetPreferredSize() {
  gfx::Insets insets = GetInsets();
  gfx::Size thumb = GetThumbSize();
  // The length follows a subclass's thumb when that is longer than the preferred length.
  gfx::Size size = orientation_ == HORIZONTAL
                       ? gfx::Size(std::max(kPreferredLength, thumb.width()), thumb.height())
                       : gfx::Size(thumb.width(), std::max(kPreferredLength, thumb.height()));
  size.Enlarge(insets.width(), insets.height());
  return size;
}

const char* Slider::GetClassName() const { return kViewClassName; }

bool Slider::OnMousePressed(const ui::MouseEvent& event) {
  if (!enabled() || !event.IsOnlyLeftMouseButton())
    return false;
  dragging_ = true;
  // The listener hears of the drag before the press itself moves the value.
  if (listener_)
    listener_->SliderDragStarted(this);
  MoveButtonTo(event.location());
  return true;
}

bool Slider::OnMouseDragged(const ui::MouseEvent& event) {
  if (dragging_)
    MoveButtonTo(event.location());
  return true;
}

void Slider::OnMouseReleased(const ui::MouseEvent& event) { EndDrag(); }

void Slider::OnMouseCaptureLost() { EndDrag(); }

// Reached from both release and capture loss; the flag lets the listener hear one end per drag,
// whichever comes first.
void Slider::EndDrag() {
  if (!dragging_)
    return;
  dragging_ = false;
  if (listener_)
    listener_->SliderDragEnded(this);
}

bool Slider::OnKeyPressed(const ui::KeyEvent& event) {
  if (!enabled())
    return false;
  switch (event.key_code()) {
    case ui::VKEY_LEFT:
    case ui::VKEY_DOWN:
      // Stepping past an end is clamped: at 0 the value stays put and the listener hears nothing,
      // yet the key still counts as handled.
      SetValueInternal(value_ - keyboard_increment_, VALUE_CHANGED_BY_USER);
      return true;
    case ui::VKEY_RIGHT:
    case ui::VKEY_UP:
      SetValueInternal(value_ + keyboard_increment_, VALUE_CHANGED_BY_USER);
      return true;
    case ui::VKEY_HOME:
      SetValueInternal(0.0f, VALUE_CHANGED_BY_USER);
      return true;
    case ui::VKEY_END:
      SetValueInternal(1.0f, VALUE_CHANGED_BY_USER);
      return true;
    default:
      return false;
  }
}

void Slider::OnPaint(gfx::Canvas* canvas) {
  View::OnPaint(canvas);
  gfx::Rect content = GetContentsBounds();
  gfx::Size thumb = GetThumbSize();
  SkColor fill = enabled() ? kFillColor : kDisabledColor;
  if (orientation_ == HORIZONTAL) {
    int span = std::max(0, content.width() - thumb.width());
    // With span 100 and value 0.25 the thumb starts 25 pixels in; the fill ends at its centre, 5
    // further on.
    int offset = static_cast<int>(std::floor(span * value_));
    int track_y = content.y() + (content.height() - kTrackThickness) / 2;
    int thumb_y = content.y() + (content.height() - thumb.height()) / 2;
    canvas->FillRect(gfx::Rect(content.x(), track_y, content.width(), kTrackThickness), kTrackColor);
    canvas->FillRect(gfx::Rect(content.x(), track_y, offset + thumb.width() / 2, kTrackThickness), fill);
    gfx::Rect thumb_rect(content.x() + offset, thumb_y, thumb.width(), thumb.height());
    canvas->FillRect(thumb_rect, kThumbColor);
    canvas->DrawRect(thumb_rect, kThumbFrameColor);
    return;
  }
  int span = std::max(0, content.height() - thumb.height());
  // Measured from the top, so value 1 gives offset 0 and value 0 gives the whole span.
  int offset = span - static_cast<int>(std::floor(span * value_));
  int track_x = content.x() + (content.width() - kTrackThickness) / 2;
  int thumb_x = content.x() + (content.width() - thumb.width()) / 2;
  canvas->FillRect(gfx::Rect(track_x, content.y(), kTrackThickness, content.height()), kTrackColor);
  int fill_top = content.y() + offset + thumb.height() / 2;
  canvas->FillRect(gfx::Rect(track_x, fill_top, kTrackThickness, content.bottom() - fill_top), fill);
  gfx::Rect thumb_rect(thumb_x, content.y() + offset, thumb.width(), thumb.height());
  canvas->FillRect(thumb_rect, kThumbColor);
  canvas->DrawRect(thumb_rect, kThumbFrameColor);
}

}  // namespace views
