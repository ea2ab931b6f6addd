/*
 * Turns running byte counts into bytes per second. AddSample adds the growth since the last count
 * to the newest interval, and a one-second timer reports that interval with the average and opens
 * the next.
 */
#include "orvelle/orvelle/ugc/video_upload_metrics.h"

#include "base/logging.h"

namespace {

constexpr base::TimeDelta kInterval = base::TimeDelta::FromSeconds(1);
// The average covers the last ten seconds.
constexpr size_t kKeptIntervals = 10;

}  // namespace

VideoUploadMetrics::VideoUploadMetrics(const Callback& callback) : callback_(callback) {}

VideoUploadMetrics::~VideoUploadMetrics() {
  if (IsRunning())
    Stop();
}

void VideoUploadMetrics::Start() {
  samples_.assign(1, 0);
  last_sample_ = 0;
  timer_.Start(FROM_HERE, kInterval, this, &VideoUploadMetrics::OnInterval);
}

bool VideoUploadMetrics::IsRunning() const {
  return timer_.IsRunning();
}

// Running counts of 100 and then 250 add 100 and 150; after Reset a new count of 40 adds 40.
void VideoUploadMetrics::AddSample(int64_t value) {
  if (samples_.empty())
    samples_.push_back(0);
  samples_.back() += value - last_sample_;
  last_sample_ = value;
}

void VideoUploadMetrics::Reset() {
  last_sample_ = 0;
}

void VideoUploadMetrics::Stop() {
  DCHECK(IsRunning());
  timer_.Stop();
  last_sample_ = 0;
  samples_.clear();
}

void VideoUploadMetrics::OnInterval() {
  int64_t sum = 0;
  for (int64_t count : samples_)
    sum += count;
  const int64_t last = samples_.empty() ? 0 : samples_.back();
  // Divided by the intervals kept so far, so the first seconds are not diluted.
  const int64_t average = samples_.empty() ? 0 : sum / static_cast<int64_t>(samples_.size());
  if (!callback_.is_null())
    callback_.Run(last, average);
  samples_.push_back(0);
  while (samples_.size() > kKeptIntervals)
    samples_.pop_front();
}
