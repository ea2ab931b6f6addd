/*
 * Draws a slider as a two-coloured bar with an image for its thumb, while the value and the basic
 * mouse and key handling stay with views::Slider. The thumb image follows the hovered and enabled
 * state, and each such change schedules a repaint. OnPaint derives the whole picture from the
 * current thumb's size, the value and the inset contents area, so nothing has to be laid out
 * beforehand.
 */
#include "orvelle/orvelle/ui/controls/orvelle_slider.h"

#include <algorithm>
#include <cmath>

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/screen.h"

namespace {

int Round(double value) {
  return static_cast<int>(std::lround(value));
}

}  // namespace

OrvelleSlider::OrvelleSlider(views::SliderListener* listener, Orientation orientation,
                             int bar_alignment)
    : views::Slider(listener, orientation),
      bar_alignment_(bar_alignment),
      thumb_normal_(*GetImageSkiaNamed(IDR_SLIDER_THUMB)),
      thumb_hovered_(*GetImageSkiaNamed(IDR_SLIDER_THUMB_HOVER)),
      thumb_disabled_(*GetImageSkiaNamed(IDR_SLIDER_THUMB_DISABLED)) {
  current_thumb_ = thumb_normal_;
}

OrvelleSlider::~OrvelleSlider() = default;

void OrvelleSlider::SetColors(int thickness, SkColor fill, SkColor track, bool repaint) {
  bar_thickness_ = thickness;
  fill_color_ = fill;
  track_color_ = track;
  if (repaint)
    SchedulePaint();
}

void OrvelleSlider::SetThumbImages(const gfx::ImageSkia* normal, const gfx::ImageSkia* hovered,
                                   const gfx::ImageSkia* disabled) {
  DCHECK(normal && hovered && disabled) << "thumb_nor && thumb_hv && thumb_dis";
  // All three or none: a partial set leaves the old images in place.
  if (!normal || !hovered || !disabled)
    return;
  thumb_normal_ = *normal;
  thumb_hovered_ = *hovered;
  thumb_disabled_ = *disabled;
  // The thumb on show is a copy, so it must be picked again from the new set. Being disabled
  // outweighs being hovered.
  if (!enabled())
    SetCurrentThumb(thumb_disabled_);
  else if (hovered_)
    SetCurrentThumb(thumb_hovered_);
  else
    SetCurrentThumb(thumb_normal_);
}

gfx::Rect OrvelleSlider::GetContentsBoundsInsets() const {
  gfx::Rect area = GetContentsBounds();
  area.Inset(contents_insets_);
  return area;
}

gfx::Size OrvelleSlider::GetPreferredSize() {
  gfx::Size size = views::Slider::GetPreferredSize();
  // 0 keeps the base class's size; a negative length becomes 0. Only the side along the slider is
  // changed.
  if (preferred_length_ == 0)
    return size;
  if (orientation() == HORIZONTAL)
    size.set_width(std::max(0, preferred_length_));
  else
    size.set_height(std::max(0, preferred_length_));
  return size;
}

bool OrvelleSlider::HitTestRect(const gfx::Rect& rect) const {
  // A disabled slider reports no hit, whatever the point.
  return enabled() && views::Slider::HitTestRect(rect);
}

bool OrvelleSlider::OnMousePressed(const ui::MouseEvent& event) {
  bool handled = views::Slider::OnMousePressed(event);
  // Keys and the wheel go to the focused view, so a click makes both work on this slider. The base
  // class's answer is still the one returned.
  RequestFocus();
  return handled;
}

void OrvelleSlider::OnMouseEntered(const ui::MouseEvent& event) {
  // Noted even while disabled, so that SetThumbImages can tell where the pointer is; only the
  // picture waits for the slider to be enabled.
  hovered_ = true;
  if (enabled())
    SetCurrentThumb(thumb_hovered_);
}

void OrvelleSlider::OnMouseExited(const ui::MouseEvent& event) {
  hovered_ = false;
  if (enabled())
    SetCurrentThumb(thumb_normal_);
}

bool OrvelleSlider::OnKeyPressed(const ui::KeyEvent& event) {
  return keyboard_enabled_ && views::Slider::OnKeyPressed(event);
}

bool OrvelleSlider::OnMouseWheel(const ui::MouseWheelEvent& event) {
  if (!enabled() || !wheel_enabled_)
    return false;
  // The wheel goes to the focused view: only a pointer over the slider
  // steps it.
  gfx::Point cursor =
      gfx::ScreenToDIPPoint(gfx::Screen::GetNativeScreen()->GetCursorScreenPoint());
  // The cursor position was converted to DIPs first, since these bounds are in DIPs: at 150%
  // scaling, pixel (300, 150) is (200, 100) here.
  if (!GetBoundsInScreen().Contains(cursor))
    return false;
  float step = event.y_offset() > 0 ? wheel_step_ : -wheel_step_;
  SetValueInternal(value() + step, views::VALUE_CHANGED_BY_USER);
  return true;
}

void OrvelleSlider::OnEnabledChanged() {
  views::Slider::OnEnabledChanged();
  SetCurrentThumb(enabled() ? thumb_normal_ : thumb_disabled_);
}

void OrvelleSlider::OnPaint(gfx::Canvas* canvas) {
  OnPaintBackground(canvas);
  gfx::Rect r = GetContentsBoundsInsets();
  int tw = current_thumb_.width();
  int th = current_thumb_.height();
  int t = bar_thickness_;
  float v = value();
  if (orientation() == HORIZONTAL) {
    // Any alignment other than centre and end keeps the thumb at the start of the area.
    int thumb_y = r.y();
    if (bar_alignment_ == kAlignCenter)
      thumb_y = r.y() + Round((r.height() - th) * 0.5);
    else if (bar_alignment_ == kAlignEnd)
      thumb_y = r.y() + r.height() - th;
    // The bar is centred on the thumb, not on the area, so it follows the thumb's alignment. A
    // thumb 16 high centred in 30 starts at 7, and a bar 4 thick then starts at 13.
    int bar_y = thumb_y + Round((th - t) * 0.5);
    int span = r.width() - tw;
    int f = static_cast<int>(std::floor(span * v));
    // With 100 of width, a thumb 10 wide and value 0.5, |span| is 90 and |f| 45: the fill runs
    // from 1 to 50, the track from 50 to 99, and the thumb covers the joint from 45 to 55. The
    // clamps to 0 prevent negative widths when the area is too small.
    canvas->FillRect(gfx::Rect(r.x() + 1, bar_y, std::max(0, f + tw / 2 - 1), t), fill_color_);
    canvas->FillRect(gfx::Rect(r.x() + tw / 2 + f, bar_y, std::max(0, span - f + tw / 2 - 1), t),
                     track_color_);
    canvas->DrawImageInt(current_thumb_, r.x() + f, thumb_y);
  } else {
    int thumb_x = r.x();
    if (bar_alignment_ == kAlignCenter)
      thumb_x = r.x() + Round((r.width() - tw) * 0.5);
    else if (bar_alignment_ == kAlignEnd)
      thumb_x = r.x() + r.width() - tw;
    int bar_x = thumb_x + Round((tw - t) * 0.5);
    int span = r.height() - th;
    int f = static_cast<int>(std::floor(span * v));
    // Upright, the value grows from the bottom, so the thumb's offset is counted from the top.
    // With 100 of height, a thumb 10 high and value 0.25, |f| is 22 and |c| 68: the track runs
    // from 1 to 73 and the fill from 73 to 99.
    int c = span - f;
    canvas->FillRect(gfx::Rect(bar_x, r.y() + 1, t, std::max(0, c + th / 2 - 1)), track_color_);
    canvas->FillRect(gfx::Rect(bar_x, r.y() + th / 2 + c, t, std::max(0, f + th / 2 - 1)),
                     fill_color_);
    canvas->DrawImageInt(current_thumb_, thumb_x, r.y() + c);
  }
  // Painted last, so the border lies over the bar and the thumb.
  OnPaintBorder(canvas);
}

gfx::Size OrvelleSlider::GetThumbSize() const {
  // Follows the image on show, so it can change with the state if the three images differ in size.
  return current_thumb_.size();
}

void OrvelleSlider::SetCurrentThumb(const gfx::ImageSkia& image) {
  current_thumb_ = image;
  SchedulePaint();
}
