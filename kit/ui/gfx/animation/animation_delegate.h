#ifndef UI_GFX_ANIMATION_ANIMATION_DELEGATE_H_
#define UI_GFX_ANIMATION_ANIMATION_DELEGATE_H_

namespace gfx {

class Animation;

// Told about an animation's progress, on the thread that runs it.
class AnimationDelegate {
 public:
  virtual ~AnimationDelegate() = default;
  // Reached its end.
  virtual void AnimationEnded(const Animation* animation) {}
  // Moved on; read the animation's current value.
  virtual void AnimationProgressed(const Animation* animation) {}
  // Stopped before its end.
  virtual void AnimationCanceled(const Animation* animation) {}
};

}  // namespace gfx

#endif  // UI_GFX_ANIMATION_ANIMATION_DELEGATE_H_
