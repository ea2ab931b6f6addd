// Where the gift effects take their one-shot timers and how their slide
// animations are stepped. The real clock uses the kit's timers on the
// owning thread and lets animations step themselves; tests use a clock
// they step by hand.
#pragma once

#include <memory>

#include "base/callback.h"
#include "base/time/time.h"

namespace gfx {
class Animation;
}

class GiftEffectClock {
 public:
  class Timer {
   public:
    virtual ~Timer() = default;
    // Runs `task` once after `delay` on the owning thread; re-arms when running.
    virtual void Start(base::TimeDelta delay, const base::Closure& task) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
  };

  // The kit's timers and animation steps.
  static GiftEffectClock* Real();

  virtual ~GiftEffectClock() = default;
  virtual std::unique_ptr<Timer> CreateTimer() = 0;
  // An animation of an effect, for clocks that step them.
  virtual void Watch(gfx::Animation* animation) {}
  virtual void Unwatch(gfx::Animation* animation) {}
};
