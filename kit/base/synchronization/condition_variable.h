// base::ConditionVariable over a base::Lock. Wait() and TimedWait() must be
// called with the lock held; they release it while waiting and hold it
// again on return. Wake-ups may be spurious: wait in a loop on a condition.
#pragma once

#include <condition_variable>

#include "base/synchronization/lock.h"
#include "base/time/time.h"

namespace base {

class ConditionVariable {
 public:
  explicit ConditionVariable(Lock* user_lock) : user_lock_(user_lock) {}
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  void Wait();
  void TimedWait(const TimeDelta& max_time);
  // Wakes all waiters / one waiter.
  void Broadcast() { cv_.notify_all(); }
  void Signal() { cv_.notify_one(); }

 private:
  Lock* user_lock_;
  std::condition_variable cv_;
};

}  // namespace base
