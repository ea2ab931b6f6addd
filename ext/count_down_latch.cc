/*
 * Guards a counter with one lock and condition; waiters recheck the counter after each wake-up.
 */
#include "ext/count_down_latch.h"

#include "base/logging.h"

CountDownLatch::CountDownLatch(int count) : condition_(&lock_), count_(count) {}

void CountDownLatch::CountDown() {
  base::AutoLock lock(lock_);
  DCHECK(count_ > 0) << "Count quota mismatch!";
  --count_;
  // Testing for zero or less makes surplus count-downs broadcast as well.
  if (count_ <= 0) condition_.Broadcast();
}

void CountDownLatch::Wait() {
  base::AutoLock lock(lock_);
  while (count_ > 0) condition_.Wait();
}

bool CountDownLatch::TimedWait(base::TimeDelta max_time) {
  // Fixing the deadline once keeps early wake-ups from extending the total wait.
  const base::TimeTicks deadline = base::TimeTicks::Now() + max_time;
  base::AutoLock lock(lock_);
  while (count_ > 0) {
    const base::TimeDelta left = deadline - base::TimeTicks::Now();
    if (left <= base::TimeDelta())
      return false;
    condition_.TimedWait(left);
  }
  return true;
}
