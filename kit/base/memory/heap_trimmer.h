// base::HeapTrimmer: gives the allocator's free pages back to the system
// every |period| on a thread of its own. glibc keeps what the threads freed
// in their arenas: after a burst of comments, or once a live's encoders are
// gone, the process would go on holding the peak's pages although nothing
// uses them any more. A trim takes the arenas' locks in turn, briefly, and
// never runs on the thread that made the trimmer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace base {

class HeapTrimmer {
 public:
  explicit HeapTrimmer(std::chrono::milliseconds period);
  HeapTrimmer(const HeapTrimmer&) = delete;
  HeapTrimmer& operator=(const HeapTrimmer&) = delete;
  // The thread (destroyed first) stops; a trim under way ends first.
  ~HeapTrimmer() = default;

  // Trims on the caller's thread; whether any memory went back.
  static bool TrimNow();

  // The trims done so far.
  int trims() const;

 private:
  void Run(std::stop_token stop);

  const std::chrono::milliseconds period_;
  mutable std::mutex lock_;
  std::condition_variable_any wake_;
  int trims_ = 0;
  std::jthread thread_;
};

}  // namespace base
