// Plays an RTMP stream on a thread of its own: decodes its pictures to I420
// of a fixed size and its sound to float planar stereo at 48 kHz, and hands
// them to the callbacks on that thread. Retries until the stream is there.
// In the listen mode it waits for one publisher instead and plays its
// stream once, at the stream's own picture size.
#ifndef OBS_PLUGINS_PAIRLINK_AV_READER_H_
#define OBS_PLUGINS_PAIRLINK_AV_READER_H_

#include <atomic>
#include <functional>
#include <string>
#include <memory>
#include <thread>

#include <obs.h>

#include "obs/plugins/pairlink/av_publisher.h"

namespace pairlink {

struct ReaderCallbacks {
  std::function<void(const I420Picture& picture, int64_t time_ns)> on_video;
  std::function<void(const float* const planes[2], int frames, int64_t time_ns)> on_audio;
};

// Callbacks that hand the decoded pictures and sound to |source| as its
// asynchronous video and audio.
ReaderCallbacks AsyncSourceCallbacks(obs_source_t* source);

class AvReader {
 public:
  AvReader(std::string url, int width, int height, ReaderCallbacks callbacks);
  ~AvReader();
  AvReader(const AvReader&) = delete;
  AvReader& operator=(const AvReader&) = delete;

  // Listens at |url| (rtmp://host:port/app/stream) for one publisher.
  static std::unique_ptr<AvReader> ListenOnce(std::string url, ReaderCallbacks callbacks);

  // True once a listening reader is done with its publisher (or could not
  // listen); a playing reader never finishes on its own.
  bool finished() const { return finished_; }

 private:
  AvReader(std::string url, int width, int height, ReaderCallbacks callbacks, bool listen);
  void Run();
  void PlayOnce();

  std::string url_;
  int width_;
  int height_;
  ReaderCallbacks callbacks_;
  const bool listen_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace pairlink

#endif  // OBS_PLUGINS_PAIRLINK_AV_READER_H_
