// Plays an RTMP stream on a thread of its own: decodes its pictures to I420
// of a fixed size and its sound to float planar stereo at 48 kHz, and hands
// them to the callbacks on that thread. Retries until the stream is there.
#ifndef OBS_PLUGINS_PAIRLINK_AV_READER_H_
#define OBS_PLUGINS_PAIRLINK_AV_READER_H_

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "obs/plugins/pairlink/av_publisher.h"

namespace pairlink {

struct ReaderCallbacks {
  std::function<void(const I420Picture& picture, int64_t time_ns)> on_video;
  std::function<void(const float* const planes[2], int frames, int64_t time_ns)> on_audio;
};

class AvReader {
 public:
  AvReader(std::string url, int width, int height, ReaderCallbacks callbacks);
  ~AvReader();
  AvReader(const AvReader&) = delete;
  AvReader& operator=(const AvReader&) = delete;

 private:
  void Run();
  void PlayOnce();

  std::string url_;
  int width_;
  int height_;
  ReaderCallbacks callbacks_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace pairlink

#endif  // OBS_PLUGINS_PAIRLINK_AV_READER_H_
