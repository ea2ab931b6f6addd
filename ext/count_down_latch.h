// CountDownLatch: lets threads wait until a number of events happened.
//
//   CountDownLatch latch(1);
//   StartRequest(..., base::Bind(&OnDone, &latch));   // OnDone calls CountDown()
//   latch.Wait();                                      // returns after it did
//
// Wait() returns at once when the count is already 0 or less. Counting down
// past zero is a caller error (a debug assertion) but still wakes every
// waiter. Any number of threads may count down and wait.
#pragma once

#include "base/synchronization/condition_variable.h"
#include "base/synchronization/lock.h"
#include "base/time/time.h"

class CountDownLatch {
 public:
  explicit CountDownLatch(int count);
  CountDownLatch(const CountDownLatch&) = delete;
  CountDownLatch& operator=(const CountDownLatch&) = delete;

  void CountDown();
  void Wait();
  // Waits at most |max_time|; true when the count reached 0 by then.
  bool TimedWait(base::TimeDelta max_time);

 private:
  base::Lock lock_;
  base::ConditionVariable condition_;
  int count_;
};
