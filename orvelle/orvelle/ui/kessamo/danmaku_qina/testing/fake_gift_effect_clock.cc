/*
 * Drives timers and animations from a time value that moves only in Advance, and overrides
 * TimeTicks::Now() on the current thread for the clock's lifetime. Timers enter and leave the
 * clock's list as they are made and destroyed, through a raw pointer, so the clock must outlive
 * them. In each step due timers run first, then the watched animations, all seeing the same time.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_gift_effect_clock.h"

#include <algorithm>

#include "base/time/time_override_for_testing.h"
#include "ui/gfx/animation/animation.h"

class FakeGiftEffectClock::FakeTimer : public GiftEffectClock::Timer {
 public:
  explicit FakeTimer(FakeGiftEffectClock* clock) : clock_(clock) { clock_->timers_.push_back(this); }
  ~FakeTimer() override {
    auto& timers = clock_->timers_;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  }
  void Start(base::TimeDelta delay, const base::Closure& task) override {
    due_ = clock_->now_ + delay;
    task_ = task;
    running_ = true;
  }
  void Stop() override { running_ = false; }
  bool IsRunning() const override { return running_; }

  // Runs the task when due.
  bool FireIfDue() {
    if (!running_ || due_ > clock_->now_)
      return false;
    // Cleared before the task runs, so the task can start this timer again.
    running_ = false;
    // The copy keeps the closure alive if the task destroys this timer or gives it a new task; the
    // timer's members are not touched after Run.
    base::Closure task = task_;
    task.Run();
    return true;
  }

 private:
  FakeGiftEffectClock* clock_;
  base::TimeTicks due_;
  base::Closure task_;
  bool running_ = false;
};

namespace {

base::TimeTicks ReadClock(void* context) {
  return static_cast<FakeGiftEffectClock*>(context)->now();
}

}  // namespace

FakeGiftEffectClock::FakeGiftEffectClock() : now_(base::TimeTicks::FromInternalValue(1000000000)) {
  base::SetTimeTicksNowForCurrentThreadForTesting(&ReadClock, this);
}

FakeGiftEffectClock::~FakeGiftEffectClock() {
  base::SetTimeTicksNowForCurrentThreadForTesting(nullptr, nullptr);
}

std::unique_ptr<GiftEffectClock::Timer> FakeGiftEffectClock::CreateTimer() {
  return std::make_unique<FakeTimer>(this);
}

void FakeGiftEffectClock::Watch(gfx::Animation* animation) {
  animations_.insert(animation);
}

void FakeGiftEffectClock::Unwatch(gfx::Animation* animation) {
  animations_.erase(animation);
}

void FakeGiftEffectClock::Advance(base::TimeDelta delta) {
  const base::TimeTicks end = now_ + delta;
  while (now_ < end) {
    // The last step is cut short to land on the end: 25 ms goes 10, 10, 5.
    now_ = std::min(end, now_ + base::TimeDelta::FromMilliseconds(10));
    // Timers and animations may end, start or be destroyed by what runs.
    for (bool fired = true; fired;) {
      fired = false;
      std::vector<FakeTimer*> timers = timers_;
      for (FakeTimer* timer : timers) {
        if (std::find(timers_.begin(), timers_.end(), timer) != timers_.end() && timer->FireIfDue()) {
          fired = true;
          // The list may have changed under the task, so the scan starts again from a fresh copy
          // until nothing is due.
          break;
        }
      }
    }
    std::vector<gfx::Animation*> animations(animations_.begin(), animations_.end());
    for (gfx::Animation* animation : animations) {
      // An earlier Step may have unwatched this animation, so the copied pointer is used only
      // while it is still in the set.
      if (animations_.count(animation))
        animation->Step(now_);
    }
  }
}
