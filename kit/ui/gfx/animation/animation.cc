/*
 * Runs the clock and the start and stop protocol of an animation, leaving the effect of a step to
 * subclasses. Start notes the time and sets the repeating timer going, each tick calls Step with
 * the current time, and Stop ends the timer and then informs the subclass and the delegate.
 */
#include "ui/gfx/animation/animation.h"

#include "base/location.h"
#include "ui/gfx/animation/animation_delegate.h"
#include "ui/gfx/animation/tween.h"

namespace gfx {

Animation::Animation(base::TimeDelta timer_interval) : timer_interval_(timer_interval) {}

Animation::~Animation() {
  // Destroying a running animation cancels it quietly.
  timer_.Stop();
}

void Animation::Start() {
  if (is_animating_)
    return;
  is_animating_ = true;
  start_time_ = base::TimeTicks::Now();
  timer_.Start(FROM_HERE, timer_interval_, this, &Animation::OnTimer);
  AnimationStarted();
}

void Animation::Stop() {
  if (!is_animating_)
    return;
  // Cleared before the hook and the delegate run, so a nested Stop returns at once and a delegate
  // may call Start again.
  is_animating_ = false;
  timer_.Stop();
  AnimationStopped();
  if (!delegate_)
    return;
  // The subclass decides which of the two is reported, and the delegate is called last, after the
  // state has settled.
  if (ShouldSendCanceledFromStop())
    delegate_->AnimationCanceled(this);
  else
    delegate_->AnimationEnded(this);
}

void Animation::OnTimer() {
  Step(base::TimeTicks::Now());
}

double Animation::CurrentValueBetween(double start, double target) const {
  return Tween::ValueBetween(GetCurrentValue(), start, target);
}

int Animation::CurrentValueBetween(int start, int target) const {
  return Tween::ValueBetween(GetCurrentValue(), start, target);
}

Rect Animation::CurrentValueBetween(const Rect& start_bounds,
                                    const Rect& target_bounds) const {
  return Tween::ValueBetween(GetCurrentValue(), start_bounds, target_bounds);
}

}  // namespace gfx
