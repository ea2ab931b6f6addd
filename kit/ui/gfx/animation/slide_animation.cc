/*
 * Maps the linear state onto a value between two ends, through a tween. Show() and Hide() set the
 * direction, SlideTo() fixes start, end and duration, and each step then lands in
 * AnimateToState().
 */
#include "ui/gfx/animation/slide_animation.h"

#include <cmath>

namespace gfx {

SlideAnimation::SlideAnimation(AnimationDelegate* target)
    : LinearAnimation(kDefaultFrameRate, target), target_(target) {}

SlideAnimation::~SlideAnimation() = default;

void SlideAnimation::Reset() {
  Reset(0);
}

void SlideAnimation::Reset(double value) {
  Stop();
  showing_ = value == 1;
  value_current_ = value;
}

void SlideAnimation::Show() {
  if (showing_)
    return;
  showing_ = true;
  SlideTo(1.0);
}

void SlideAnimation::Hide() {
  if (!showing_)
    return;
  showing_ = false;
  SlideTo(0.0);
}

void SlideAnimation::SlideTo(double target) {
  value_start_ = value_current_;
  value_end_ = target;
  if (value_current_ == value_end_)
    return;
  // Only the remaining distance is animated, at the full slide's pace.
  int duration_ms = static_cast<int>(slide_duration_ms_ * std::fabs(value_end_ - value_start_));
  // Going from 0.25 to 1 with 120 ms per full slide gives 90 ms; at zero no timed run is started.
  if (duration_ms <= 0) {
    value_current_ = value_end_;
    AnimateToState(1.0);
    return;
  }
  // Stopping first keeps SetDuration() from shifting the start time of the old run.
  Stop();
  SetDuration(duration_ms);
  Start();
}

void SlideAnimation::AnimateToState(double state) {
  if (state > 1.0)
    state = 1.0;
  state = Tween::CalculateValue(tween_type_, state);
  // Hiding from 1 to 0 with an eased state of 0.75 gives 0.25.
  value_current_ = value_start_ + (value_end_ - value_start_) * state;
  // Rounding can overshoot by a hair.
  if ((value_end_ >= value_start_ && value_current_ > value_end_) ||
      (value_end_ < value_start_ && value_current_ < value_end_))
    value_current_ = value_end_;
}

}  // namespace gfx
