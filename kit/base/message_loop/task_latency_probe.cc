/*
 * Measures lateness with a chain of delayed tasks: PostNext notes the due time and posts Run,
 * which stores a sample and posts the next. One probe task is pending at a time, so a single due
 * time is enough. Summarize sorts a copy of the samples.
 */
#include "base/message_loop/task_latency_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"

namespace base {

namespace {

// Needs a sorted, non-empty vector. For 10 values, 0.50 gives rank 5 (index 4), and 0.99 gives
// 9.9, rounded up to rank 10, the largest.
double NearestRank(const std::vector<double>& sorted, double fraction) {
  const size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
  return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

std::string TaskLatencyProbe::Summary::ToString() const {
  char text[128];
  snprintf(text, sizeof(text), "n=%zu p50=%.2fms p99=%.2fms max=%.2fms", count, p50_ms, p99_ms, max_ms);
  return text;
}

TaskLatencyProbe::TaskLatencyProbe(TimeDelta interval) : interval_(interval) {}

TaskLatencyProbe::~TaskLatencyProbe() = default;

void TaskLatencyProbe::Start() {
  if (running_)
    return;
  running_ = true;
  PostNext();
}

// Invalidating the weak pointers turns the pending task into a no-op, so a later Start does not
// leave two chains running.
void TaskLatencyProbe::Stop() {
  running_ = false;
  weak_factory_.InvalidateWeakPtrs();
}

TaskLatencyProbe::Summary TaskLatencyProbe::Summarize() const {
  std::vector<double> delays_ms;
  delays_ms.reserve(samples_.size());
  for (const Sample& sample : samples_)
    delays_ms.push_back(sample.late_ms);
  return Summarize(std::move(delays_ms));
}

// static
TaskLatencyProbe::Summary TaskLatencyProbe::Summarize(std::vector<double> delays_ms) {
  Summary summary;
  if (delays_ms.empty())
    return summary;
  std::sort(delays_ms.begin(), delays_ms.end());
  summary.count = delays_ms.size();
  summary.p50_ms = NearestRank(delays_ms, 0.50);
  summary.p99_ms = NearestRank(delays_ms, 0.99);
  summary.max_ms = delays_ms.back();
  return summary;
}

void TaskLatencyProbe::PostNext() {
  due_ = TimeTicks::Now() + interval_;
  MessageLoop::current()->PostDelayedTask(FROM_HERE, Bind(&TaskLatencyProbe::Run, weak_factory_.GetWeakPtr()),
                                          interval_);
}

void TaskLatencyProbe::Run() {
  const TimeTicks now = TimeTicks::Now();
  samples_.push_back({Time::Now(), std::max(0.0, (now - due_).InMillisecondsF())});
  if (running_)
    PostNext();
}

}  // namespace base
