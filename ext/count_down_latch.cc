#include "ext/count_down_latch.h"

#include "base/logging.h"

CountDownLatch::CountDownLatch(int count) : condition_(&lock_), count_(count) {}

void CountDownLatch::CountDown() {
  base::AutoLock lock(lock_);
  DCHECK(count_ > 0) << "Count quota mismatch!";
  --count_;
  if (count_ <= 0) condition_.Broadcast();
}

void CountDownLatch::Wait() {
  base::AutoLock lock(lock_);
  while (count_ > 0) condition_.Wait();
}
