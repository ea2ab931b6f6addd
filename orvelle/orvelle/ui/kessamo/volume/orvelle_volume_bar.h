// The microphone's level in the volume popup: a grey strip that fills with
// the loudest channel's peak while the streamer listens. Greyed out while
// the microphone is muted. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/volume/audio_level_meter.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

class OrvelleVolumeBar : public views::View {
 public:
  static constexpr int kStripHeight = 15;
  static constexpr SkColor kStripColor = 0xFFEBEBEB;
  static constexpr SkColor kLevelColor = 0xFFA6DAF6;

  OrvelleVolumeBar();
  ~OrvelleVolumeBar() override;

  // Level callback of the microphone's volume helper; the other device's
  // levels are ignored.
  void UpdateLevels(const std::string& name, const std::vector<float>& magnitudes,
                    const std::vector<float>& peaks, const std::vector<float>& input_peaks);

  void set_muted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }
  void set_show_levels(bool show) { show_levels_ = show; }
  bool show_levels() const { return show_levels_; }

  const MeterLevels& levels() const { return levels_; }

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  bool muted_ = false;
  bool show_levels_ = false;
  MeterLevels levels_ = SilentMeterLevels();
};
