/*
 * Backs the clock interface with base::OneShotTimer. Real hands out one shared clock, and
 * CreateTimer gives each caller a new timer of its own.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/gift_effect_clock.h"

#include "base/location.h"
#include "base/timer/timer.h"

namespace {

class KitTimer : public GiftEffectClock::Timer {
 public:
  void Start(base::TimeDelta delay, const base::Closure& task) override {
    timer_.Start(FROM_HERE, delay, task);
  }
  void Stop() override { timer_.Stop(); }
  bool IsRunning() const override { return timer_.IsRunning(); }

 private:
  // Destroying a OneShotTimer drops its pending task, so the task can't run after the holder lets
  // the timer go.
  base::OneShotTimer timer_;
};

class KitClock : public GiftEffectClock {
 public:
  std::unique_ptr<Timer> CreateTimer() override { return std::make_unique<KitTimer>(); }
};

}  // namespace

// static
GiftEffectClock* GiftEffectClock::Real() {
  static KitClock clock;
  return &clock;
}
