// The slider of the toolbar's volume strip: the program's slider with its
// own thin track painted under the thumb, the device's live level in it,
// and a round thumb that greys out while the device is muted. UI thread
// only.
#pragma once

#include <vector>

#include "orvelle/orvelle/kessamo/volume/audio_level_meter.h"
#include "ui/gfx/skia/SkColor.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"

class OrvelleLabel;

class ToolBarVolumeSlider : public KessamoSlider {
 public:
  static constexpr int kTrackThickness = 4;
  static constexpr float kKeyboardIncrement = 0.005f;
  static constexpr SkColor kTrackColor = 0xFFDDE4EB;
  static constexpr SkColor kMutedTrackColor = 0xFFDDDDDD;
  static constexpr SkColor kDisabledTrackColor = 0xFFE7E7E7;
  static constexpr SkColor kMeterStartColor = 0xFF0EBEFF;
  static constexpr SkColor kMutedMeterStartColor = 0xFFB3B3B3;

  explicit ToolBarVolumeSlider(views::SliderListener* listener);
  ~ToolBarVolumeSlider() override;

  void SetMutedLook(bool muted);
  bool muted_look() const { return muted_look_; }

  // Keeps the first eight peak levels (dB) and repaints.
  void SetLevels(const std::vector<float>& peaks);

  // The label that shows the slider's value; owned by the view tree.
  void set_value_label(OrvelleLabel* label) { value_label_ = label; }
  OrvelleLabel* value_label() const { return value_label_; }

  const MeterLevels& levels() const { return levels_; }

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::View:
  void OnEnabledChanged() override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void ApplyLook();
  void PaintTrack(gfx::Canvas* canvas, const gfx::Rect& track);

  bool muted_look_ = false;
  MeterLevels levels_ = SilentMeterLevels();
  OrvelleLabel* value_label_ = nullptr;
};
