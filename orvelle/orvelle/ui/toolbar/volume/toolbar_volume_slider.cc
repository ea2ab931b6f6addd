/*
 * Draws a slider in two layers: its own capsule track with a level meter inside, then the base
 * slider's thumb on top. SetMutedLook and SetLevels only store state and schedule a repaint.
 * OnPaint then derives colours and meter width from that state, the enabled flag and the slider's
 * value. ApplyLook keeps the base slider's bar transparent, so it has to run again whenever the
 * base resets its colours.
 */
#include "orvelle/orvelle/ui/toolbar/volume/toolbar_volume_slider.h"

#include <algorithm>
#include <cmath>

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/gfx/skia/SkShader.h"

namespace {

// The track ends this far inside the contents on both sides.
constexpr int kTrackInset = 4;

}  // namespace

ToolBarVolumeSlider::ToolBarVolumeSlider(views::SliderListener* listener)
    : KessamoSlider(listener, views::Slider::HORIZONTAL, OrvelleSlider::kAlignCenter) {
  set_keyboard_increment(kKeyboardIncrement);
  ApplyLook();
}

ToolBarVolumeSlider::~ToolBarVolumeSlider() = default;

void ToolBarVolumeSlider::SetMutedLook(bool muted) {
  if (muted_look_ == muted)
    return;
  muted_look_ = muted;
  ApplyLook();
  SchedulePaint();
}

void ToolBarVolumeSlider::SetLevels(const std::vector<float>& peaks) {
  levels_ = MeterLevelsFromPeaks(peaks);
  SchedulePaint();
}

gfx::Size ToolBarVolumeSlider::GetPreferredSize() {
  return gfx::Size(GetLengthByDPIScale(100), KessamoSlider::GetPreferredSize().height());
}

// The base call comes first because it resets the bar colours; in the other order its bar would
// show up again over the track.
void ToolBarVolumeSlider::OnEnabledChanged() {
  KessamoSlider::OnEnabledChanged();
  // The program's slider puts its own bar colours back on every change.
  ApplyLook();
}

void ToolBarVolumeSlider::ApplyLook() {
  // The slider's own bar is invisible: this slider paints its track.
  SetColors(kTrackThickness, SK_ColorTRANSPARENT, SK_ColorTRANSPARENT, false);
  const gfx::ImageSkia* thumb = GetImageSkiaNamed(muted_look_ ? IDR_VOLUME_THUMB_MUTED : IDR_VOLUME_THUMB);
  SetThumbImages(thumb, thumb, GetImageSkiaNamed(IDR_VOLUME_THUMB_DISABLED));
}

void ToolBarVolumeSlider::OnPaint(gfx::Canvas* canvas) {
  const gfx::Rect content = GetContentsBounds();
  // Centres the track vertically, rounding halves away from zero: contents of 108 by 16 at the
  // origin give x 4, y 6, width 100. Contents narrower than both insets give width 0 instead of a
  // negative one.
  const gfx::Rect track(content.x() + kTrackInset,
                        content.y() + static_cast<int>(std::lround((content.height() - kTrackThickness) / 2.0)),
                        std::max(0, content.width() - 2 * kTrackInset), kTrackThickness);
  PaintTrack(canvas, track);
  // The thumb, over the track.
  KessamoSlider::OnPaint(canvas);
}

void ToolBarVolumeSlider::PaintTrack(gfx::Canvas* canvas, const gfx::Rect& track) {
  SkColor track_color = muted_look_ ? kMutedTrackColor : kTrackColor;
  if (!enabled())
    track_color = kDisabledTrackColor;
  SkPath capsule;
  capsule.addRoundRect(SkRect::MakeXYWH(track.x(), track.y(), track.width(), track.height()),
                       kTrackThickness / 2.f, kTrackThickness / 2.f);
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(track_color);
  canvas->DrawPath(capsule, paint);

  // At position 0 the track stays plain, however loud the stored levels are.
  if (value() == 0.f)
    return;
  const float fraction = MeterFraction(levels_);
  if (fraction <= 0.f)
    return;
  // Truncated to whole pixels: a fraction of 0.5 on a 100 px track gives 50, and less than one
  // pixel draws nothing.
  const int meter_width = static_cast<int>(track.width() * std::min(fraction, 1.f));
  if (meter_width <= 0)
    return;
  SkPoint ends[2] = {{static_cast<SkScalar>(track.x()), 0},
                     {static_cast<SkScalar>(track.x() + meter_width), 0}};
  // The gradient ends in the current track colour, so the meter fades into the track without a
  // hard edge in the normal, muted and disabled looks.
  const SkColor colors[2] = {muted_look_ ? kMutedMeterStartColor : kMeterStartColor, track_color};
  SkPaint meter;
  SkShader* shader = SkGradientShader::CreateLinear(ends, colors, nullptr, 2, SkShader::kClamp_TileMode);
  meter.setShader(shader);
  // The paint holds its own reference to the shader, so the one from creation is dropped here;
  // otherwise each repaint would leak a shader.
  shader->unref();
  canvas->Save();
  // The clip rounds the meter rectangle to the capsule. It must be undone by Restore, or the thumb
  // painted next on this canvas would be cut to the track.
  canvas->ClipPath(capsule, true);
  canvas->DrawRect(gfx::Rect(track.x(), track.y(), meter_width, track.height()), meter);
  canvas->Restore();
}
