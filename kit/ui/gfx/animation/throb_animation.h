#ifndef UI_GFX_ANIMATION_THROB_ANIMATION_H_
#define UI_GFX_ANIMATION_THROB_ANIMATION_H_

#include "ui/gfx/animation/slide_animation.h"

namespace gfx {

// A slide that can also pulse between shown and hidden a number of times.
class ThrobAnimation : public SlideAnimation {
 public:
  static constexpr int kDefaultThrobDurationMs = 400;

  explicit ThrobAnimation(AnimationDelegate* target);

  // Pulses |cycles_til_stop| times (negative: until stopped).
  void StartThrobbing(int cycles_til_stop);
  void SetThrobDuration(int duration_ms) { throb_duration_ms_ = duration_ms; }

  void Reset() override;
  void Reset(double value) override;
  void Show() override;
  void Hide() override;

  bool throbbing() const { return throbbing_; }
  int cycles_remaining() const { return cycles_remaining_; }

  void Step(base::TimeTicks now) override;

 private:
  void ResetForSlide();

  int slide_duration_ms_;
  int throb_duration_ms_ = kDefaultThrobDurationMs;
  int cycles_remaining_ = 0;
  bool throbbing_ = false;
};

}  // namespace gfx

#endif  // UI_GFX_ANIMATION_THROB_ANIMATION_H_
