#ifndef UI_GFX_ANIMATION_SLIDE_ANIMATION_H_
#define UI_GFX_ANIMATION_SLIDE_ANIMATION_H_

#include "ui/gfx/animation/linear_animation.h"
#include "ui/gfx/animation/tween.h"

namespace gfx {

// Slides between hidden (0) and shown (1). Show() and Hide() reverse
// smoothly from wherever the slide is, taking the share of the duration
// that the remaining distance needs.
class SlideAnimation : public LinearAnimation {
 public:
  static constexpr int kDefaultSlideDurationMs = 120;

  explicit SlideAnimation(AnimationDelegate* target);
  ~SlideAnimation() override;

  // Stops at once at |value| (hidden by default).
  virtual void Reset();
  virtual void Reset(double value);
  virtual void Show();
  virtual void Hide();

  void SetSlideDuration(int duration_ms) { slide_duration_ms_ = duration_ms; }
  int GetSlideDuration() const { return slide_duration_ms_; }
  void SetTweenType(Tween::Type tween_type) { tween_type_ = tween_type; }

  double GetCurrentValue() const override { return value_current_; }
  bool IsShowing() const { return showing_; }
  bool IsClosing() const { return !showing_ && value_end_ < value_current_; }

 private:
  void AnimateToState(double state) override;
  void SlideTo(double target);

  AnimationDelegate* target_;
  Tween::Type tween_type_ = Tween::EASE_OUT;
  bool showing_ = false;
  double value_start_ = 0;
  double value_end_ = 0;
  double value_current_ = 0;
  int slide_duration_ms_ = kDefaultSlideDurationMs;
};

}  // namespace gfx

#endif  // UI_GFX_ANIMATION_SLIDE_ANIMATION_H_
