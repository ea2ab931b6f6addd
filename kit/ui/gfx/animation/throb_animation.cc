/*
 * Repeats slides back and forth by starting the opposite slide when Step() finds one finished.
 * Throbs and plain slides share the base class's duration setting, so Show(), Hide() and Reset()
 * first end the throb and put the slide duration back.
 */
#include "ui/gfx/animation/throb_animation.h"

namespace gfx {

ThrobAnimation::ThrobAnimation(AnimationDelegate* target)
    : SlideAnimation(target), slide_duration_ms_(GetSlideDuration()) {}

void ThrobAnimation::StartThrobbing(int cycles_til_stop) {
  cycles_til_stop = cycles_til_stop >= 0 ? cycles_til_stop : -1;
  cycles_remaining_ = cycles_til_stop;
  throbbing_ = true;
  SetSlideDuration(throb_duration_ms_);
  if (is_animating())
    return;
  // The qualified calls bypass this class's overrides, which would clear the throb.
  if (IsShowing())
    SlideAnimation::Hide();
  else
    SlideAnimation::Show();
  cycles_remaining_ = cycles_til_stop;
}

void ThrobAnimation::Reset() {
  Reset(0);
}

void ThrobAnimation::Reset(double value) {
  ResetForSlide();
  SlideAnimation::Reset(value);
}

void ThrobAnimation::Show() {
  ResetForSlide();
  SlideAnimation::Show();
}

void ThrobAnimation::Hide() {
  ResetForSlide();
  SlideAnimation::Hide();
}

void ThrobAnimation::ResetForSlide() {
  SetSlideDuration(slide_duration_ms_);
  cycles_remaining_ = 0;
  throbbing_ = false;
}

void ThrobAnimation::Step(base::TimeTicks now) {
  SlideAnimation::Step(now);
  if (is_animating() || !throbbing_)
    return;
  // One half-cycle ended: turn around unless the count is used up.
  if (cycles_remaining_ == 0) {
    throbbing_ = false;
    return;
  }
  if (IsShowing())
    SlideAnimation::Hide();
  else
    SlideAnimation::Show();
  // The count drops once per reversal, so 2 from hidden runs show, hide, show; -1 is left alone
  // and never reaches zero.
  if (cycles_remaining_ > 0)
    --cycles_remaining_;
}

}  // namespace gfx
