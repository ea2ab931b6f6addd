/*
 * Lets a std::condition_variable wait on the mutex inside a base::Lock that the caller already
 * holds.
 */
#include "base/synchronization/condition_variable.h"

#include <chrono>

namespace base {

void ConditionVariable::Wait() {
  std::unique_lock<std::mutex> lock(user_lock_->mutex_, std::adopt_lock);
  cv_.wait(lock);
  // Gives up ownership without unlocking; otherwise the destructor would unlock a mutex the caller
  // still expects to hold.
  lock.release();
}

void ConditionVariable::TimedWait(const TimeDelta& max_time) {
  std::unique_lock<std::mutex> lock(user_lock_->mutex_, std::adopt_lock);
  cv_.wait_for(lock, std::chrono::microseconds(max_time.InMicroseconds()));
  lock.release();
}

}  // namespace base
