// FixedSlider: an integer slider over [min, max] whose thumb snaps to the
// max - min equal steps of its track. Its owner hears a change only when
// the step changes, whether the user or the program moved it. UI thread
// only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"

// Sits between the kit slider and the owner's listener and snaps.
class FixedSliderSnapper : public views::SliderListener {
 public:
  FixedSliderSnapper(int interval_count, views::SliderListener* owner);

  // The nearest step to |position| (a position exactly halfway goes up).
  static int StepOf(float position, int interval_count);

  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;

 private:
  int interval_count_;
  int last_step_ = -1;
  bool moving_ = false;
  views::SliderListener* owner_;
};

namespace internal {
// Holds the snapper so that it exists before the slider that reports to it.
struct FixedSliderSnapperHolder {
  explicit FixedSliderSnapperHolder(std::unique_ptr<FixedSliderSnapper> snapper) : snapper_(std::move(snapper)) {}
  std::unique_ptr<FixedSliderSnapper> snapper_;
};
}  // namespace internal

class FixedSlider : private internal::FixedSliderSnapperHolder, public KessamoSlider {
 public:
  // Needs 0 <= min < max.
  FixedSlider(int min, int max, views::SliderListener* listener);
  ~FixedSlider() override;

  int GetValue() const;
  // Clamped into [min, max].
  void SetValue(int value);

  int min() const { return min_; }
  int max() const { return max_; }

 private:
  const int min_;
  const int max_;
};
