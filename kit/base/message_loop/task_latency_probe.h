// base::TaskLatencyProbe: a diagnostic of how promptly the current thread's
// loop runs its tasks. It posts a delayed task every |interval| and records
// how late each one started (its start minus its due time): a loop busy
// with long tasks or a flood of small ones shows as lateness. Not a timer
// to rely on; use it on the thread it was started on only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/time/time.h"

namespace base {

class TaskLatencyProbe {
 public:
  struct Sample {
    Time at;  // when the probe's task started
    double late_ms = 0;
  };
  struct Summary {
    size_t count = 0;
    double p50_ms = 0;
    double p99_ms = 0;
    double max_ms = 0;
    // "n=<count> p50=<ms> p99=<ms> max=<ms>"
    std::string ToString() const;
  };

  explicit TaskLatencyProbe(TimeDelta interval = TimeDelta::FromMilliseconds(5));
  TaskLatencyProbe(const TaskLatencyProbe&) = delete;
  TaskLatencyProbe& operator=(const TaskLatencyProbe&) = delete;
  ~TaskLatencyProbe();

  // Needs a current message loop. A stopped probe keeps its samples.
  void Start();
  void Stop();

  const std::vector<Sample>& samples() const { return samples_; }
  Summary Summarize() const;
  // Nearest-rank percentiles of |delays_ms| (in any order).
  static Summary Summarize(std::vector<double> delays_ms);

 private:
  void PostNext();
  void Run();

  const TimeDelta interval_;
  TimeTicks due_;
  bool running_ = false;
  std::vector<Sample> samples_;
  WeakPtrFactory<TaskLatencyProbe> weak_factory_{this};
};

}  // namespace base
