#include "obs/obs_proxy/core_proxy/output_services/streaming_feedbacker.h"

#include <util/platform.h>

#include "base/bind.h"
#include "base/logging.h"
#include "base/time/time.h"

namespace obs_proxy {

namespace {

// An output that sends its frames past libobs' encoders (the co-streaming
// one) counts them itself and answers "get_total_frames"; libobs counts the
// others'.
int64_t TotalFrames(obs_output_t* output) {
  uint8_t stack[128];
  calldata_t params;
  calldata_init_fixed(&params, stack, sizeof(stack));
  if (proc_handler_call(obs_output_get_proc_handler(output), "get_total_frames", &params))
    return calldata_int(&params, "total_frames");
  return obs_output_get_total_frames(output);
}

}  // namespace

StreamingFeedbacker::StreamingFeedbacker(obs_output_t* stream_output) : stream_output_(stream_output) {
  DCHECK(stream_output != nullptr);
}

StreamingFeedbacker::~StreamingFeedbacker() {
  timer_.Stop();
}

void StreamingFeedbacker::SetFeedbackCallback(FeedbackCallback callback) {
  callback_ = std::move(callback);
}

void StreamingFeedbacker::StartWatching(int period_seconds) {
  timer_.Start(FROM_HERE, base::TimeDelta::FromSeconds(period_seconds),
               base::Bind(&StreamingFeedbacker::Sample, base::Unretained(this)));
}

void StreamingFeedbacker::StopWatching() {
  timer_.Stop();
  window_.Clear();
  previous_bytes_ = 0;
  previous_time_ns_ = 0;
}

void StreamingFeedbacker::Sample() {
  uint64_t bytes = obs_output_get_total_bytes(stream_output_);
  int64_t dropped = obs_output_get_frames_dropped(stream_output_);
  int64_t total = TotalFrames(stream_output_);

  uint64_t now_ns = os_gettime_ns();
  // The output counts bytes per connection, so after a reconnect the total
  // falls: measure the new connection from zero rather than wrap around.
  if (bytes < previous_bytes_)
    previous_bytes_ = 0;
  double seconds = static_cast<double>(now_ns - previous_time_ns_) / 1e9;
  StreamingFeedbackMetrics metrics;
  metrics.bitrate = static_cast<double>(bytes - previous_bytes_) / seconds / 1000.0;
  previous_bytes_ = bytes;
  previous_time_ns_ = now_ns;

  metrics.dropped_frame_ratio = window_.Add(dropped, total, static_cast<int64_t>(now_ns / 1000000));
  metrics.total_bytes = static_cast<int64_t>(bytes);
  metrics.total_frames = total;
  metrics.dropped_frames = dropped;
  if (!callback_.is_null())
    callback_.Run(metrics);
}

}  // namespace obs_proxy
