/*
 * Turns elapsed time into a state from 0 to 1. Step() derives the state from the start time, hands
 * it to AnimateToState(), then notifies the delegate, and stops at 1. Changing the value or the
 * duration moves the start time so that the next step carries on from the same state.
 */
#include "ui/gfx/animation/linear_animation.h"

#include <algorithm>

#include "ui/gfx/animation/animation_delegate.h"

namespace gfx {
namespace {

// A rate of 60 gives 16666 microseconds; zero and negative rates count as 1, which avoids dividing
// by zero.
base::TimeDelta IntervalForFrameRate(int frame_rate) {
  return base::TimeDelta::FromMicroseconds(1000000 / std::max(1, frame_rate));
}

base::TimeDelta Scaled(base::TimeDelta delta, double factor) {
  return base::TimeDelta::FromMicroseconds(
      static_cast<int64_t>(delta.InMicroseconds() * factor));
}

}  // namespace

LinearAnimation::LinearAnimation(int frame_rate, AnimationDelegate* delegate)
    : Animation(IntervalForFrameRate(frame_rate)) {
  set_delegate(delegate);
}

LinearAnimation::LinearAnimation(int duration_ms, int frame_rate,
                                 AnimationDelegate* delegate)
    : LinearAnimation(frame_rate, delegate) {
  SetDuration(duration_ms);
}

double LinearAnimation::GetCurrentValue() const {
  return state_;
}

void LinearAnimation::SetCurrentValue(double new_value) {
  new_value = std::clamp(new_value, 0.0, 1.0);
  // With 200 ms and 0.25 the start moves to 50 ms ago, so Step() computes 0.25 again and goes on
  // from there.
  SetStartTime(base::TimeTicks::Now() - Scaled(duration_, new_value));
  state_ = new_value;
}

void LinearAnimation::End() {
  if (!is_animating())
    return;
  // Reporting the end from inside End() must not count as a cancel.
  in_end_ = true;
  Stop();
  in_end_ = false;
}

void LinearAnimation::SetDuration(int duration_ms) {
  duration_ = base::TimeDelta::FromMilliseconds(std::max(0, duration_ms));
  if (is_animating())
    SetStartTime(base::TimeTicks::Now() - Scaled(duration_, state_));
}

void LinearAnimation::Step(base::TimeTicks now) {
  if (!is_animating())
    return;
  base::TimeDelta elapsed = now - start_time();
  state_ = duration_.InMicroseconds() <= 0
               ? 1.0
               : static_cast<double>(elapsed.InMicroseconds()) / duration_.InMicroseconds();
  state_ = std::clamp(state_, 0.0, 1.0);
  // Subclasses update their value first, so the delegate reads the new one.
  AnimateToState(state_);
  if (delegate())
    delegate()->AnimationProgressed(this);
  if (state_ == 1.0)
    Stop();
}

void LinearAnimation::AnimationStarted() {
  state_ = 0;
}

void LinearAnimation::AnimationStopped() {
  // Step() has already reported 1 when it stops; an early Stop() keeps the state it had reached.
  if (!in_end_)
    return;
  state_ = 1;
  AnimateToState(1);
  if (delegate())
    delegate()->AnimationProgressed(this);
}

bool LinearAnimation::ShouldSendCanceledFromStop() {
  return state_ != 1;
}

}  // namespace gfx
