/*
 * Turns pushed pictures and sound into one FLV stream on a worker thread. PushVideo and PushAudio
 * put their data into a shared queue; Run opens the muxer and both encoders, discards what queued
 * up meanwhile, then passes items one by one to Encoder::Video or Encoder::Audio, whose packets
 * leave through Drain. The queue, connected_ and the frame counts are guarded by lock_, while
 * stopping_ and bytes_sent_ are atomics. A failed open or write ends the thread's work without a
 * retry, and the destructor stops and joins the thread.
 */
#include "obs/plugins/pairlink/av_publisher.h"

#include <obs-module.h>

#include <algorithm>
#include <chrono>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
}

namespace pairlink {
namespace {

constexpr int kSampleRate = 48000;
constexpr int kAudioFrame = 1024;
// libavcodec's lambda units of one quantiser step.
constexpr int kQpToLambda = 118;
// Pictures waiting beyond this are dropped: the network fell behind.
constexpr size_t kMaxQueuedItems = 96;
constexpr int64_t kOpenTimeoutUs = 5'000'000;

// The steady clock is not moved by changes of the system time, so differences between two calls
// cannot go negative.
int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void I420Picture::Fill(uint8_t luma, uint8_t cb, uint8_t cr) {
  // The plane sizes assume even dimensions: 1280x720 gives 921600 luma bytes and 230400 for each
  // chroma plane.
  const size_t luma_size = static_cast<size_t>(width) * height;
  const size_t chroma_size = luma_size / 4;
  std::memset(data.data(), luma, luma_size);
  std::memset(data.data() + luma_size, cb, chroma_size);
  std::memset(data.data() + luma_size + chroma_size, cr, chroma_size);
}

// Clips at the right and bottom edges only, so x must not be negative, and it should be even
// because chroma positions are halved. Pasting a 640 wide source at x = 960 into a 1280 wide
// picture copies 320 luma columns, and 160 chroma columns starting at 480.
void I420Picture::Paste(const I420Picture& source, int x) {
  const int rows = std::min(height, source.height);
  const int columns = std::min(source.width, width - x);
  if (columns <= 0)
    return;
  for (int row = 0; row < rows; ++row)
    std::memcpy(y() + row * width + x, source.y() + row * source.width, columns);
  for (int row = 0; row < rows / 2; ++row) {
    std::memcpy(u() + row * (width / 2) + x / 2, source.u() + row * (source.width / 2), columns / 2);
    std::memcpy(v() + row * (width / 2) + x / 2, source.v() + row * (source.width / 2), columns / 2);
  }
}

struct AvPublisher::Item {
  bool video = true;
  I420Picture picture;
  std::vector<float> samples;  // left frames, then right frames
  // Set for pictures only; sound is timed by counting samples instead.
  int64_t time_us = 0;
};

// The muxer with its two encoders.
struct AvPublisher::Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* video_stream = nullptr;
  AVStream* audio_stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // One vector per channel. Both grow and shrink by the same amounts, so checking the length of
  // the first is enough.
  std::vector<float> pending[2];  // audio samples short of a whole AAC frame
  int64_t audio_pts = 0;
  // Starts at -1 so that the first picture may have timestamp 0.
  int64_t last_video_pts = -1;
  bool header_written = false;
  const std::atomic<bool>* stopping = nullptr;
  std::atomic<uint64_t>* bytes_sent = nullptr;
  const VideoQpCallback* on_video_qp = nullptr;

  ~Encoder() {
    // A trailer may only follow a header that was written. It goes out through format->pb, so this
    // has to come before the close below, and avformat_free_context does not close pb itself.
    if (header_written)
      av_write_trailer(format);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (format && format->pb)
      avio_closep(&format->pb);
    avformat_free_context(format);
  }

  // Returns false at the first failure and leaves what was already allocated to the destructor.
  // The encoders are opened before the connection, so a codec problem shows up without touching
  // the network.
  bool Open(const PublisherSettings& settings) {
    if (avformat_alloc_output_context2(&format, nullptr, "flv", settings.url.c_str()) < 0)
      return false;
    const AVCodec* h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!h264 || !aac)
      return false;
    video = avcodec_alloc_context3(h264);
    video->width = settings.width;
    video->height = settings.height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // Video timestamps count milliseconds, matching what Video computes.
    video->time_base = AVRational{1, 1000};
    video->framerate = AVRational{settings.fps, 1};
    // A key frame comes at least every 48 pictures at 24 fps, about two seconds, which bounds how
    // long a viewer joining midway waits for a picture.
    video->gop_size = settings.fps * 2;
    // Without B-frames packets leave in display order, and the encoder need not hold pictures back
    // for reordering.
    video->max_b_frames = 0;
    video->bit_rate = static_cast<int64_t>(settings.video_kbps) * 1000;
    // FLV carries the codec configuration apart from the pictures, so the encoder must put it into
    // extradata instead of repeating it in the stream.
    video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", "ultrafast", 0);
    av_opt_set(video->priv_data, "tune", "zerolatency", 0);
    if (avcodec_open2(video, h264, nullptr) < 0)
      return false;
    audio = avcodec_alloc_context3(aac);
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio->sample_rate = kSampleRate;
    av_channel_layout_default(&audio->ch_layout, 2);
    audio->bit_rate = static_cast<int64_t>(settings.audio_kbps) * 1000;
    audio->time_base = AVRational{1, kSampleRate};
    audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(audio, aac, nullptr) < 0)
      return false;
    video_stream = avformat_new_stream(format, nullptr);
    audio_stream = avformat_new_stream(format, nullptr);
    // The parameters are copied after avcodec_open2 because opening is what fills in the extradata
    // that the FLV header needs.
    avcodec_parameters_from_context(video_stream->codecpar, video);
    avcodec_parameters_from_context(audio_stream->codecpar, audio);
    video_stream->time_base = video->time_base;
    audio_stream->time_base = audio->time_base;

    // FFmpeg polls this during blocking network calls; a result of 1 aborts them. It lets the
    // destructor end a slow connect or write instead of waiting for the timeout.
    AVIOInterruptCB interrupt{[](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; },
                              const_cast<std::atomic<bool>*>(stopping)};
    AVDictionary* options = nullptr;
    av_dict_set_int(&options, "rw_timeout", kOpenTimeoutUs, 0);
    int rv = avio_open2(&format->pb, settings.url.c_str(), AVIO_FLAG_WRITE, &interrupt, &options);
    av_dict_free(&options);
    if (rv < 0)
      return false;
    if (avformat_write_header(format, nullptr) < 0)
      return false;
    header_written = true;
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    return true;
  }

  // Writes out the packets the encoder has ready. Any nonzero result of avcodec_receive_packet
  // ends the loop, normally because the encoder wants more input, and only a failed write makes
  // this return false.
  bool Drain(AVCodecContext* codec, AVStream* stream) {
    while (avcodec_receive_packet(codec, packet) == 0) {
      // The muxer may replace the stream's time base when it writes the header, hence the
      // conversion for each packet. With a stream base of 1/1000, audio pts 1024 at 48 kHz becomes
      // 21.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (codec == video)
        ReportQp();
      *bytes_sent += static_cast<uint64_t>(packet->size);
      // This call takes over the packet's data and leaves the packet blank, so the quantiser and
      // the size have to be read before it.
      if (av_interleaved_write_frame(format, packet) < 0)
        return false;
    }
    return true;
  }

  // The encoder's statistics of the packet: its quantiser, then its type.
  void ReportQp() {
    if (!*on_video_qp)
      return;
    size_t size = 0;
    const uint8_t* stats = av_packet_get_side_data(packet, AV_PKT_DATA_QUALITY_STATS, &size);
    // Five bytes are read below: a 32-bit little-endian quality value and the picture type.
    if (!stats || size < 5)
      return;
    // Adding half a step rounds to the nearest quantiser: 2780 gives (2780 + 59) / 118 = 24, where
    // plain division would give 23.
    const int qp = static_cast<int>((AV_RL32(stats) + kQpToLambda / 2) / kQpToLambda);
    const char type = stats[4] == AV_PICTURE_TYPE_I ? 'I' : stats[4] == AV_PICTURE_TYPE_B ? 'B' : 'P';
    (*on_video_qp)(type, qp);
  }

  bool Video(const Item& item, int64_t start_us) {
    // Milliseconds since the publisher was created, forced to rise by at least one. Two pictures
    // stamped within millisecond 40 get 40 and 41, as the encoder needs increasing timestamps.
    int64_t pts = std::max<int64_t>((item.time_us - start_us) / 1000, last_video_pts + 1);
    last_video_pts = pts;
    // The frame is shared with Audio, so the sample buffer and fields left by it are released
    // first.
    av_frame_unref(frame);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = item.picture.width;
    frame->height = item.picture.height;
    // The planes are borrowed from the item without a reference-counted buffer. The pointers are
    // cleared after sending, so the frame does not keep addresses into a picture that dies with
    // its item.
    frame->data[0] = const_cast<uint8_t*>(item.picture.y());
    frame->data[1] = const_cast<uint8_t*>(item.picture.u());
    frame->data[2] = const_cast<uint8_t*>(item.picture.v());
    frame->linesize[0] = item.picture.width;
    frame->linesize[1] = frame->linesize[2] = item.picture.width / 2;
    frame->pts = pts;
    if (avcodec_send_frame(video, frame) < 0)
      return false;
    frame->data[0] = frame->data[1] = frame->data[2] = nullptr;
    return Drain(video, video_stream);
  }

  bool Audio(const Item& item) {
    const size_t frames = item.samples.size() / 2;
    pending[0].insert(pending[0].end(), item.samples.begin(), item.samples.begin() + frames);
    pending[1].insert(pending[1].end(), item.samples.begin() + frames, item.samples.end());
    // The AAC encoder takes frames of exactly 1024 samples. Three pushes of 480 make 1440: one
    // frame goes out and 416 samples per channel wait for the next push.
    while (pending[0].size() >= kAudioFrame) {
      av_frame_unref(frame);
      frame->format = AV_SAMPLE_FMT_FLTP;
      frame->nb_samples = kAudioFrame;
      frame->sample_rate = kSampleRate;
      av_channel_layout_default(&frame->ch_layout, 2);
      if (av_frame_get_buffer(frame, 0) < 0)
        return false;
      for (int channel = 0; channel < 2; ++channel) {
        std::memcpy(frame->data[channel], pending[channel].data(), kAudioFrame * sizeof(float));
        pending[channel].erase(pending[channel].begin(), pending[channel].begin() + kAudioFrame);
      }
      frame->pts = audio_pts;
      audio_pts += kAudioFrame;
      if (avcodec_send_frame(audio, frame) < 0 || !Drain(audio, audio_stream))
        return false;
    }
    return true;
  }
};

AvPublisher::AvPublisher(PublisherSettings settings, std::function<void(bool)> on_connected,
                         VideoQpCallback on_video_qp)
    : settings_(std::move(settings)),
      on_connected_(std::move(on_connected)),
      on_video_qp_(std::move(on_video_qp)),
      start_us_(NowUs()) {
  // Started in the body, once all members are initialised, because Run uses them at once.
  thread_ = std::thread(&AvPublisher::Run, this);
}

AvPublisher::~AvPublisher() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Changed under the lock so that Run cannot miss the wake-up between testing its condition and
    // going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void AvPublisher::PushVideo(I420Picture picture) {
  Item item;
  item.picture = std::move(picture);
  // Stamped at the push, not at encoding, so time spent in the queue does not shift the picture.
  item.time_us = NowUs();
  std::lock_guard<std::mutex> hold(lock_);
  if (connected_)
    ++frame_counts_.total;
  // A full queue refuses the new picture and keeps the older ones. The picture is then in both
  // total and dropped.
  if (queue_.size() >= kMaxQueuedItems) {
    if (connected_)
      ++frame_counts_.dropped;
    return;
  }
  queue_.push_back(std::move(item));
  wake_.notify_one();
}

FrameCounts AvPublisher::frame_counts() const {
  std::lock_guard<std::mutex> hold(lock_);
  return frame_counts_;
}

void AvPublisher::PushAudio(const float* const planes[2], int frames) {
  Item item;
  item.video = false;
  item.samples.resize(static_cast<size_t>(frames) * 2);
  std::memcpy(item.samples.data(), planes[0], frames * sizeof(float));
  std::memcpy(item.samples.data() + frames, planes[1], frames * sizeof(float));
  std::lock_guard<std::mutex> hold(lock_);
  // Sound gets four times the limit, 384 items, so it still enters the queue when pictures are
  // already being refused.
  if (queue_.size() >= kMaxQueuedItems * 4)
    return;
  queue_.push_back(std::move(item));
  wake_.notify_one();
}

void AvPublisher::Run() {
  // Lives on this thread's stack: each return below runs its destructor, which writes the trailer
  // and closes the connection before join can finish.
  Encoder encoder;
  encoder.stopping = &stopping_;
  encoder.bytes_sent = &bytes_sent_;
  encoder.on_video_qp = &on_video_qp_;
  const bool connected = encoder.Open(settings_);
  // The log gets the URL only up to its last slash, leaving out the stream name.
  if (!connected)
    blog(LOG_WARNING, "[pairlink] cannot publish to %s", settings_.url.substr(0, settings_.url.rfind('/')).c_str());
  on_connected_(connected);
  if (!connected)
    return;
  // What was queued while connecting is stale.
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Clearing and setting connected_ under one lock keeps the counts exact: a picture is either
    // discarded and uncounted, or counted.
    queue_.clear();
    connected_ = true;
  }
  for (;;) {
    Item item;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over queued items, which are then discarded.
      if (stopping_)
        return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs without the lock, so a slow encoder or network does not block the pushing threads.
    const bool ok = item.video ? encoder.Video(item, start_us_) : encoder.Audio(item);
    if (!ok) {
      blog(LOG_WARNING, "[pairlink] publishing stopped");
      return;
    }
  }
}

}  // namespace pairlink
