// Encodes pictures (I420) and sound (float planar stereo, 48 kHz) with
// H.264 and AAC and publishes them as FLV over RTMP, on a thread of its own:
// the callers only copy their data into its queue.
#ifndef OBS_PLUGINS_PAIRLINK_AV_PUBLISHER_H_
#define OBS_PLUGINS_PAIRLINK_AV_PUBLISHER_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pairlink {

// One I420 picture, planes packed without padding.
struct I420Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> data;  // Y, then U, then V

  I420Picture() = default;
  I420Picture(int w, int h) : width(w), height(h), data(static_cast<size_t>(w) * h * 3 / 2) {}
  uint8_t* y() { return data.data(); }
  uint8_t* u() { return data.data() + static_cast<size_t>(width) * height; }
  uint8_t* v() { return u() + static_cast<size_t>(width / 2) * (height / 2); }
  const uint8_t* y() const { return data.data(); }
  const uint8_t* u() const { return data.data() + static_cast<size_t>(width) * height; }
  const uint8_t* v() const { return u() + static_cast<size_t>(width / 2) * (height / 2); }
  // Fills the picture with one colour.
  void Fill(uint8_t luma, uint8_t cb, uint8_t cr);
  // Copies |source| into this picture with its left edge at |x|.
  void Paste(const I420Picture& source, int x);
};

struct PublisherSettings {
  std::string url;
  int width = 0;
  int height = 0;
  int fps = 24;
  int video_kbps = 800;
  int audio_kbps = 128;
};

// The pictures a publisher was handed while its ingest had the stream, and
// of them those it dropped because the network fell behind.
struct FrameCounts {
  int64_t total = 0;
  int64_t dropped = 0;
};

// The quantiser of one encoded picture and its type ('I', 'P' or 'B'), on
// the publisher's thread.
using VideoQpCallback = std::function<void(char frame_type, int qp)>;

class AvPublisher {
 public:
  // |on_connected| runs once on the publisher's thread: true when the ingest
  // took the stream, false when it could not be opened.
  AvPublisher(PublisherSettings settings, std::function<void(bool)> on_connected, VideoQpCallback on_video_qp = {});
  ~AvPublisher();
  AvPublisher(const AvPublisher&) = delete;
  AvPublisher& operator=(const AvPublisher&) = delete;

  void PushVideo(I420Picture picture);
  // |planes| holds |frames| samples per channel for two channels.
  void PushAudio(const float* const planes[2], int frames);

  // Bytes of the encoded packets handed to the ingest so far.
  uint64_t bytes_sent() const { return bytes_sent_; }
  FrameCounts frame_counts() const;

 private:
  struct Item;
  struct Encoder;

  void Run();

  PublisherSettings settings_;
  std::function<void(bool)> on_connected_;
  VideoQpCallback on_video_qp_;
  std::atomic<uint64_t> bytes_sent_{0};
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Item> queue_;
  // Pictures before the ingest took the stream are no part of it (under
  // |lock_|).
  bool connected_ = false;
  FrameCounts frame_counts_;
  std::atomic<bool> stopping_{false};
  int64_t start_us_ = 0;
  std::thread thread_;
};

}  // namespace pairlink

#endif  // OBS_PLUGINS_PAIRLINK_AV_PUBLISHER_H_
