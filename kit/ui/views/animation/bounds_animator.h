#ifndef UI_VIEWS_ANIMATION_BOUNDS_ANIMATOR_H_
#define UI_VIEWS_ANIMATION_BOUNDS_ANIMATOR_H_

#include <map>
#include <memory>

#include "base/observer_list.h"
#include "ui/gfx/animation/animation_delegate.h"
#include "ui/gfx/animation/tween.h"
#include "ui/gfx/rect.h"

namespace gfx {
class SlideAnimation;
}

namespace views {

class BoundsAnimator;
class View;

class BoundsAnimatorObserver {
 public:
  // A step of any animation ran.
  virtual void OnBoundsAnimatorProgressed(BoundsAnimator* animator) = 0;
  // The last animation ended.
  virtual void OnBoundsAnimatorDone(BoundsAnimator* animator) = 0;

 protected:
  virtual ~BoundsAnimatorObserver() = default;
};

// Moves children of a parent view to new bounds over time, each with its
// own animation; a view removed from the parent stops animating.
class BoundsAnimator : public gfx::AnimationDelegate {
 public:
  static constexpr int kDefaultDurationMs = 200;

  explicit BoundsAnimator(View* parent);
  ~BoundsAnimator() override;

  // Animates |view| from its bounds to |target|; a new target replaces the
  // old one from where the view is.
  void AnimateViewTo(View* view, const gfx::Rect& target);
  void SetTargetBounds(View* view, const gfx::Rect& target);
  gfx::Rect GetTargetBounds(View* view);
  bool IsAnimating(View* view) const;
  bool IsAnimating() const { return !data_.empty(); }
  // Jumps every view to its target.
  void Cancel();
  // Stops |view| where it is.
  void StopAnimatingView(View* view);

  void SetAnimationDuration(int duration_ms) { duration_ms_ = duration_ms; }
  void set_tween_type(gfx::Tween::Type type) { tween_type_ = type; }

  void AddObserver(BoundsAnimatorObserver* observer);
  void RemoveObserver(BoundsAnimatorObserver* observer);

  // gfx::AnimationDelegate:
  void AnimationProgressed(const gfx::Animation* animation) override;
  void AnimationEnded(const gfx::Animation* animation) override;
  void AnimationCanceled(const gfx::Animation* animation) override;

 private:
  struct Data {
    gfx::Rect start_bounds;
    gfx::Rect target_bounds;
    std::unique_ptr<gfx::SlideAnimation> animation;
  };

  View* ViewForAnimation(const gfx::Animation* animation) const;
  void Remove(View* view);

  View* parent_;
  std::map<View*, Data> data_;
  int duration_ms_ = kDefaultDurationMs;
  gfx::Tween::Type tween_type_ = gfx::Tween::EASE_OUT;
  base::ObserverList<BoundsAnimatorObserver> observers_;
};

}  // namespace views

#endif  // UI_VIEWS_ANIMATION_BOUNDS_ANIMATOR_H_
