// DenoiseSlider: the volume popup's four-stop noise-suppression slider
// (off, -10, -20, -30 dB) with the stops' names under the track. A drag
// between stops lands on the nearest one. UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"

class DenoiseSliderSnapper : public views::SliderListener {
 public:
  explicit DenoiseSliderSnapper(views::SliderListener* owner) : owner_(owner) {}

  // The stop a position snaps to.
  static float Snap(float position);

  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;

 private:
  views::SliderListener* owner_;
};

namespace internal {
struct DenoiseSliderSnapperHolder {
  explicit DenoiseSliderSnapperHolder(views::SliderListener* owner)
      : snapper_(std::make_unique<DenoiseSliderSnapper>(owner)) {}
  std::unique_ptr<DenoiseSliderSnapper> snapper_;
};
}  // namespace internal

class DenoiseSlider : private internal::DenoiseSliderSnapperHolder, public KessamoSlider {
 public:
  explicit DenoiseSlider(views::SliderListener* listener);
  ~DenoiseSlider() override;

  // Noise suppression in dB (0, -10, -20 or -30) and back.
  void SetLevel(int level_db);
  int GetLevel() const;
  static float PositionOfLevel(int level_db);
  static int LevelOfPosition(float position);

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
};
