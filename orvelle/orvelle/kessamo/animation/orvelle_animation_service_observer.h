// Told when the animation pack has been read.
#pragma once

class OrvelleAnimationServiceObserver {
 public:
  virtual ~OrvelleAnimationServiceObserver() = default;
  // |loaded|: every animation of the pack is there.
  virtual void OnAnimationsLoaded(bool loaded) = 0;
};
