/*
 * A background thread waits out the period, trims the heap and counts the trim, over and over
 * until its stop token is triggered.
 */
#include "base/memory/heap_trimmer.h"

#include <malloc.h>
#include <pthread.h>

namespace base {

HeapTrimmer::HeapTrimmer(std::chrono::milliseconds period)
    : period_(period), thread_([this](std::stop_token stop) { Run(stop); }) {}

bool HeapTrimmer::TrimNow() {
  return malloc_trim(0) != 0;
}

int HeapTrimmer::trims() const {
  std::lock_guard<std::mutex> hold(lock_);
  return trims_;
}

void HeapTrimmer::Run(std::stop_token stop) {
  pthread_setname_np(pthread_self(), "HeapTrimmer");
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    // Woken early only by the stop.
    wake_.wait_for(hold, stop, period_, [] { return false; });
    if (stop.stop_requested())
      return;
    // Trimming without the lock keeps trims() from blocking while malloc_trim runs.
    hold.unlock();
    TrimNow();
    hold.lock();
    ++trims_;
  }
}

}  // namespace base
