#ifndef UI_GFX_ANIMATION_ANIMATION_H_
#define UI_GFX_ANIMATION_ANIMATION_H_

#include "base/time/time.h"
#include "base/timer/timer.h"
#include "ui/gfx/rect.h"

namespace gfx {

class AnimationDelegate;

// Something that changes over time, stepped by a repeating timer on the
// thread that started it (that thread must run a message loop). Subclasses
// say what a step does.
class Animation {
 public:
  explicit Animation(base::TimeDelta timer_interval);
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;
  virtual ~Animation();

  // Starts from the beginning; does nothing while running.
  void Start();
  // Stops where it is and tells the delegate (canceled unless it ended).
  void Stop();

  // The progress in 0..1 after easing.
  virtual double GetCurrentValue() const = 0;
  double CurrentValueBetween(double start, double target) const;
  int CurrentValueBetween(int start, int target) const;
  Rect CurrentValueBetween(const Rect& start_bounds, const Rect& target_bounds) const;

  void set_delegate(AnimationDelegate* delegate) { delegate_ = delegate; }
  bool is_animating() const { return is_animating_; }
  base::TimeDelta timer_interval() const { return timer_interval_; }
  base::TimeTicks start_time() const { return start_time_; }

  // Advances to |now|. The timer calls it; tests call it with made-up times.
  virtual void Step(base::TimeTicks now) = 0;

 protected:
  virtual void AnimationStarted() {}
  virtual void AnimationStopped() {}
  // Whether Stop() reports a cancel (false once the end was reached).
  virtual bool ShouldSendCanceledFromStop() { return false; }

  AnimationDelegate* delegate() { return delegate_; }
  void SetStartTime(base::TimeTicks start_time) { start_time_ = start_time; }

 private:
  void OnTimer();

  const base::TimeDelta timer_interval_;
  bool is_animating_ = false;
  AnimationDelegate* delegate_ = nullptr;
  base::TimeTicks start_time_;
  base::RepeatingTimer timer_;
};

}  // namespace gfx

#endif  // UI_GFX_ANIMATION_ANIMATION_H_
