#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_DROPPED_FRAME_WINDOW_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_DROPPED_FRAME_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <deque>

namespace obs_proxy {

// The share of dropped frames over the last 30 seconds of a stream, from the
// output's cumulative counters sampled at a steady period. Holds one entry
// per sample, about 16 at a 2 s period.
class DroppedFrameWindow {
 public:
  static constexpr int64_t kWindowMs = 30000;

  // Adds a sample taken at |tick_ms| and returns the dropped-frame ratio in
  // percent. Counters that fall (the output restarted) start a new window.
  double Add(int64_t dropped_frames, int64_t total_frames, int64_t tick_ms);

  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int64_t dropped_frames;
    int64_t total_frames;
    int64_t tick_ms;
  };

  std::deque<Entry> entries_;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_DROPPED_FRAME_WINDOW_H_
