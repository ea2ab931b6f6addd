/*
 * Implements the event as a flag guarded by a mutex, with a condition variable to wake waiters.
 */
#include "base/synchronization/waitable_event.h"

#include <chrono>

namespace base {

void WaitableEvent::Signal() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Signals do not add up: two calls before any wait on an automatic event let only one waiter
  // through.
  signaled_ = true;
  if (manual_reset_)
    cv_.notify_all();
  else
    cv_.notify_one();
}

void WaitableEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signaled_ = false;
}

bool WaitableEvent::IsSignaled() {
  std::lock_guard<std::mutex> lock(mutex_);
  bool was = signaled_;
  if (!manual_reset_) signaled_ = false;
  return was;
}

void WaitableEvent::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate ignores spurious wake-ups and returns at once if the flag is already set.
  cv_.wait(lock, [this] { return signaled_; });
  if (!manual_reset_) signaled_ = false;
}

bool WaitableEvent::TimedWait(const TimeDelta& max_time) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!cv_.wait_for(lock, std::chrono::microseconds(max_time.InMicroseconds()),
                    [this] { return signaled_; }))
    return false;
  // Still under the mutex, so no other waiter can take the same automatic signal.
  if (!manual_reset_) signaled_ = false;
  return true;
}

}  // namespace base
