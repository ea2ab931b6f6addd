// Bytes sent per second of one upload task: the task feeds running byte
// counts, a repeating timer closes one interval a second and hands the
// last interval's count and the average of the kept ones to its callback.
// Lives on the task's thread.
#pragma once

#include <cstdint>
#include <deque>

#include "base/callback.h"
#include "base/timer/timer.h"

class VideoUploadMetrics {
 public:
  // (bytes sent in the last second, average bytes a second over the kept
  // intervals).
  using Callback = base::Callback<void(int64_t last, int64_t average)>;

  explicit VideoUploadMetrics(const Callback& callback);
  VideoUploadMetrics(const VideoUploadMetrics&) = delete;
  VideoUploadMetrics& operator=(const VideoUploadMetrics&) = delete;
  ~VideoUploadMetrics();

  void Start();
  bool IsRunning() const;
  void AddSample(int64_t value);
  void Reset();
  void Stop();

 private:
  void OnInterval();

  std::deque<int64_t> samples_;
  int64_t last_sample_ = 0;
  Callback callback_;
  base::RepeatingTimer timer_;
};
