// A gift effect clock that tests step by hand: its timers fire and its
// animations move only in Advance(), and TimeTicks::Now() on the thread
// that made it reads the clock's time.
#pragma once

#include <set>
#include <vector>

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/gift_effect_clock.h"

class FakeGiftEffectClock : public GiftEffectClock {
 public:
  FakeGiftEffectClock();
  ~FakeGiftEffectClock() override;

  std::unique_ptr<Timer> CreateTimer() override;
  void Watch(gfx::Animation* animation) override;
  void Unwatch(gfx::Animation* animation) override;

  // Moves time on in 10 ms steps, firing timers and stepping animations.
  void Advance(base::TimeDelta delta);
  void AdvanceMs(int64_t ms) { Advance(base::TimeDelta::FromMilliseconds(ms)); }
  base::TimeTicks now() const { return now_; }

 private:
  class FakeTimer;
  friend class FakeTimer;

  base::TimeTicks now_;
  std::vector<FakeTimer*> timers_;
  std::set<gfx::Animation*> animations_;
};
