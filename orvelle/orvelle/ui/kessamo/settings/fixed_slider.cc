/*
 * Maps an integer range onto a slider's 0 to 1 track and filters what the owner hears. The snapper
 * receives the slider's changes, moves the thumb to the nearest step after a user's move, and
 * passes a change on only if the step differs from the last one reported.
 */
#include "orvelle/orvelle/ui/kessamo/settings/fixed_slider.h"

#include <algorithm>

#include "base/logging.h"

namespace {

bool ValidRange(int min, int max) {
  return min >= 0 && max > min;
}

int IntervalCount(int min, int max) {
  if (!ValidRange(min, max))
    LOG(ERROR) << "Check failed: min >= 0 && max > min. ";
  return max - min;
}

}  // namespace

FixedSliderSnapper::FixedSliderSnapper(int interval_count, views::SliderListener* owner)
    : interval_count_(interval_count), owner_(owner) {
  if (interval_count_ < 1) {
    LOG(ERROR) << "Check failed: interval_count >= 1. ";
    interval_count_ = 1;
  }
}

int FixedSliderSnapper::StepOf(float position, int interval_count) {
  for (int d = 0; d <= interval_count; ++d) {
    // Step d ends halfway to step d + 1. With 4 intervals the limits are 1/8, 3/8, 5/8 and so on,
    // so 0.4 gives step 2.
    if (position < static_cast<float>(2 * d + 1) / (2 * interval_count))
      return d;
  }
  return interval_count;
}

void FixedSliderSnapper::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                            views::SliderChangeReason reason) {
  if (moving_)
    return;
  const int step = StepOf(value, interval_count_);
  const float snapped = static_cast<float>(step) / interval_count_;
  float position = value;
  if (reason == views::VALUE_CHANGED_BY_USER && snapped != value) {
    // SetValue calls back into this method; the flag makes that nested call return before it can
    // record the step and report it twice.
    moving_ = true;
    sender->SetValue(snapped);
    moving_ = false;
    old_value = value;
    position = snapped;
  }
  if (step == last_step_)
    return;
  // Stored before the owner is called, so a change to the same step made from within its handler
  // is not reported again. The initial -1 matches no step, so the first change gets through.
  last_step_ = step;
  if (owner_)
    owner_->SliderValueChanged(sender, position, old_value, reason);
}

FixedSlider::FixedSlider(int min, int max, views::SliderListener* listener)
    : FixedSliderSnapperHolder(std::make_unique<FixedSliderSnapper>(IntervalCount(min, max), listener)),
      KessamoSlider(snapper_.get(), views::Slider::HORIZONTAL, OrvelleSlider::kAlignCenter),
      min_(min),
      max_(ValidRange(min, max) ? max : min + 1) {
  const float step = 1.f / (max_ - min_);
  set_keyboard_increment(step);
  set_wheel_step(step);
}

FixedSlider::~FixedSlider() = default;

int FixedSlider::GetValue() const {
  const int n = max_ - min_;
  for (int d = 0; d <= n; ++d) {
    // Uses the same halfway limits as StepOf: for 10 to 14, position 0.5 is below 5/8 and gives
    // 12.
    if (static_cast<float>(2 * d + 1) / (2 * n) > value())
      return min_ + d;
  }
  return min_;
}

void FixedSlider::SetValue(int value) {
  const int clamped = std::clamp(value, min_, max_);
  KessamoSlider::SetValue(static_cast<float>(clamped - min_) / (max_ - min_));
}
