#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_FEEDBACKER_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_FEEDBACKER_H_

#include <cstdint>

#include <obs.h>

#include "base/callback.h"
#include "base/timer/timer.h"
#include "obs/obs_proxy/core_proxy/output_services/dropped_frame_window.h"
#include "obs/obs_proxy/core_proxy/output_services/streaming_types.h"

namespace obs_proxy {

// Samples the counters of a running RTMP output at a fixed period and hands
// each sample to a callback: the live statistics of the toolbar. Not the
// owner of the output; the output service keeps the output alive for as long
// as its sampler. Lives on one thread: samples and callbacks run on the
// thread that called StartWatching.
class StreamingFeedbacker {
 public:
  using FeedbackCallback = base::Callback<void(const StreamingFeedbackMetrics&)>;

  explicit StreamingFeedbacker(obs_output_t* stream_output);
  StreamingFeedbacker(const StreamingFeedbacker&) = delete;
  StreamingFeedbacker& operator=(const StreamingFeedbacker&) = delete;
  ~StreamingFeedbacker();

  void SetFeedbackCallback(FeedbackCallback callback);

  // Starts (or restarts) sampling every |period_seconds|.
  void StartWatching(int period_seconds);
  // Stops sampling and forgets the window and the byte rate's reference.
  void StopWatching();
  bool IsWatching() const { return timer_.IsRunning(); }

  // Takes one sample now; the timer calls it every period.
  void Sample();

 private:
  obs_output_t* stream_output_;
  uint64_t previous_bytes_ = 0;
  uint64_t previous_time_ns_ = 0;
  DroppedFrameWindow window_;
  FeedbackCallback callback_;
  base::RepeatingTimer timer_;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_FEEDBACKER_H_
