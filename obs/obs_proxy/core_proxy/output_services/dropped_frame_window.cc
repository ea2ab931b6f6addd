/*
 * Turns cumulative frame counters into a dropped-frame percentage by comparing the newest sample
 * with the oldest one still in the window, and falls back to the cumulative share when the two
 * cannot be compared.
 */
#include "obs/obs_proxy/core_proxy/output_services/dropped_frame_window.h"

namespace obs_proxy {

double DroppedFrameWindow::Add(int64_t dropped_frames, int64_t total_frames, int64_t tick_ms) {
  if (total_frames == 0) {
    entries_.clear();
    return 0;
  }
  if (!entries_.empty() && total_frames < entries_.back().total_frames)
    entries_.clear();
  entries_.push_back(Entry{dropped_frames, total_frames, tick_ms});

  // The newest sample is kept in any case, and one exactly kWindowMs old stays too: at 40 s the
  // sample of 10 s is still the oldest.
  while (entries_.size() > 1 && tick_ms - entries_.front().tick_ms > kWindowMs)
    entries_.pop_front();

  double cumulative = static_cast<double>(dropped_frames) / static_cast<double>(total_frames) * 100.0;
  if (entries_.size() > 1) {
    const Entry& oldest = entries_.front();
    if (dropped_frames < oldest.dropped_frames) {
      entries_.clear();
      return cumulative;
    }
    // Equal totals would divide by zero.
    if (total_frames != oldest.total_frames) {
      return static_cast<double>(dropped_frames - oldest.dropped_frames) /
             static_cast<double>(total_frames - oldest.total_frames) * 100.0;
    }
  }
  return cumulative;
}

}  // namespace obs_proxy
