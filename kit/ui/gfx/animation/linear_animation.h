#ifndef UI_GFX_ANIMATION_LINEAR_ANIMATION_H_
#define UI_GFX_ANIMATION_LINEAR_ANIMATION_H_

#include "ui/gfx/animation/animation.h"

namespace gfx {

// An animation over a fixed duration: its value runs from 0 to 1 in step
// with the time, then it ends.
class LinearAnimation : public Animation {
 public:
  static constexpr int kDefaultFrameRate = 60;

  // |frame_rate| steps per second; the duration is set later.
  LinearAnimation(int frame_rate, AnimationDelegate* delegate);
  LinearAnimation(int duration_ms, int frame_rate, AnimationDelegate* delegate);

  double GetCurrentValue() const override;
  // Jumps to |new_value| (0..1) keeping the pace.
  void SetCurrentValue(double new_value);
  // Jumps to the end: the delegate hears progress and the end.
  void End();
  // A new duration restarts the animation from its current point.
  void SetDuration(int duration_ms);
  base::TimeDelta duration() const { return duration_; }

  void Step(base::TimeTicks now) override;

 protected:
  // Called with the new linear state (0..1) at every step.
  virtual void AnimateToState(double state) {}

  void AnimationStarted() override;
  void AnimationStopped() override;
  bool ShouldSendCanceledFromStop() override;

 private:
  base::TimeDelta duration_;
  double state_ = 0;
  bool in_end_ = false;
};

}  // namespace gfx

#endif  // UI_GFX_ANIMATION_LINEAR_ANIMATION_H_
