/*
 * Keeps the microphone's latest levels and paints their share over a strip, each matching update
 * scheduling a repaint.
 */
#include "orvelle/orvelle/ui/kessamo/volume/orvelle_volume_bar.h"

#include <algorithm>

#include "orvelle/orvelle/kessamo/volume/fixed_audio_devices.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/gfx/canvas.h"

OrvelleVolumeBar::OrvelleVolumeBar() = default;

OrvelleVolumeBar::~OrvelleVolumeBar() = default;

void OrvelleVolumeBar::UpdateLevels(const std::string& name, const std::vector<float>& magnitudes,
                                    const std::vector<float>& peaks, const std::vector<float>& input_peaks) {
  if (name != kMicAuxName)
    return;
  levels_ = MeterLevelsFromPeaks(peaks);
  SchedulePaint();
}

gfx::Size OrvelleVolumeBar::GetPreferredSize() {
  return gfx::Size(views::View::GetPreferredSize().width(), GetLengthByDPIScale(kStripHeight));
}

void OrvelleVolumeBar::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  const gfx::Rect content = GetContentsBounds();
  // Centred vertically: a height of 25 puts the strip at (25 - 15) / 2 = 5.
  const gfx::Rect strip(content.x(), content.y() + (content.height() - kStripHeight) / 2, content.width(),
                        kStripHeight);
  canvas->FillRect(strip, kStripColor);
  // Levels are stored even while hidden, so the first paint after showing them uses the latest
  // ones.
  if (!show_levels_)
    return;
  const float fraction = MeterFraction(levels_);
  if (fraction <= 0.f)
    return;
  // The cast rounds down: 200 px at 0.5 fills x 0 to 99.
  const int width = std::max(0, static_cast<int>(content.width() * fraction));
  canvas->FillRect(gfx::Rect(strip.x(), strip.y(), width, strip.height()), kLevelColor);
}
