// base::WaitableEvent: a flag threads can wait on. A manual-reset event
// stays signaled until Reset(); an automatic one wakes one waiter and
// resets itself.
#pragma once

#include <condition_variable>
#include <mutex>

#include "base/time/time.h"

namespace base {

class WaitableEvent {
 public:
  WaitableEvent(bool manual_reset, bool initially_signaled)
      : manual_reset_(manual_reset), signaled_(initially_signaled) {}
  WaitableEvent(const WaitableEvent&) = delete;
  WaitableEvent& operator=(const WaitableEvent&) = delete;

  void Signal();
  void Reset();
  // True when signaled; an automatic event is reset by the call.
  bool IsSignaled();
  void Wait();
  // Returns true when signaled within max_time.
  bool TimedWait(const TimeDelta& max_time);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  const bool manual_reset_;
  bool signaled_;
};

}  // namespace base
