/*
 * Plays a network stream on a worker thread and hands decoded pictures and sound to callbacks. Run
 * calls PlayOnce, which opens the stream, reads packets, decodes them, converts pictures to I420
 * and sound to 48 kHz planar stereo, and calls the callbacks on that same thread. In normal mode
 * Run starts over after each end or failure until stopping_ is set; in listen mode it plays once
 * and sets finished_. AsyncSourceCallbacks supplies callbacks that feed an OBS source.
 */
#include "obs/plugins/pairlink/av_reader.h"

#include <obs-module.h>
#include <util/platform.h>

#include <chrono>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace pairlink {
namespace {

constexpr int kSampleRate = 48000;
constexpr int64_t kReadTimeoutUs = 3'000'000;
constexpr auto kRetryDelay = std::chrono::milliseconds(300);

// Frees what one playing attempt opened.
struct Playback {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;

  // The FFmpeg calls here accept null, so an attempt that failed halfway is cleaned up the same
  // way as a complete one.
  ~Playback() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    swr_free(&resampler);
    sws_freeContext(scaler);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
  }

  int video_index = -1;
  int audio_index = -1;

  // Gives the decoder for a packet's stream, opening it on first use. The first stream of each
  // kind whose decoder opens is kept and further ones yield null. After a failed open the index
  // stays -1, so the next packet tries again.
  AVCodecContext* DecoderFor(int stream_index) {
    const AVMediaType type = format->streams[stream_index]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO && video_index < 0 && (video = OpenDecoder(stream_index)))
      video_index = stream_index;
    if (type == AVMEDIA_TYPE_AUDIO && audio_index < 0 && (audio = OpenDecoder(stream_index)))
      audio_index = stream_index;
    return stream_index == video_index ? video : stream_index == audio_index ? audio : nullptr;
  }

  // Float planar stereo at 48 kHz from the decoder's sound.
  SwrContext* Resampler() {
    if (resampler || !audio)
      return resampler;
    AVChannelLayout stereo;
    av_channel_layout_default(&stereo, 2);
    if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLTP, kSampleRate, &audio->ch_layout,
                            audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0)
      swr_free(&resampler);
    return resampler;
  }

  AVCodecContext* OpenDecoder(int stream_index) {
    const AVCodecParameters* parameters = format->streams[stream_index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
      return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
      avcodec_free_context(&context);
      return nullptr;
    }
    return context;
  }
};

}  // namespace

// The callbacks hold the bare source pointer, so the source must outlive the reader that uses
// them.
ReaderCallbacks AsyncSourceCallbacks(obs_source_t* source) {
  ReaderCallbacks callbacks;
  callbacks.on_video = [source](const I420Picture& picture, int64_t time_ns) {
    obs_source_frame frame{};
    frame.format = VIDEO_FORMAT_I420;
    frame.width = picture.width;
    frame.height = picture.height;
    // The planes are lent to OBS from the reader's picture, which the next decoded frame
    // overwrites.
    frame.data[0] = const_cast<uint8_t*>(picture.y());
    frame.data[1] = const_cast<uint8_t*>(picture.u());
    frame.data[2] = const_cast<uint8_t*>(picture.v());
    frame.linesize[0] = picture.width;
    frame.linesize[1] = frame.linesize[2] = picture.width / 2;
    frame.timestamp = static_cast<uint64_t>(time_ns);
    // OBS converts the picture to RGB with this matrix and range, here BT.709 with limited range.
    video_format_get_parameters(VIDEO_CS_709, VIDEO_RANGE_PARTIAL, frame.color_matrix, frame.color_range_min,
                                frame.color_range_max);
    obs_source_output_video(source, &frame);
  };
  callbacks.on_audio = [source](const float* const planes[2], int frames, int64_t time_ns) {
    obs_source_audio audio{};
    audio.data[0] = reinterpret_cast<const uint8_t*>(planes[0]);
    audio.data[1] = reinterpret_cast<const uint8_t*>(planes[1]);
    audio.frames = static_cast<uint32_t>(frames);
    audio.speakers = SPEAKERS_STEREO;
    audio.format = AUDIO_FORMAT_FLOAT_PLANAR;
    audio.samples_per_sec = kSampleRate;
    audio.timestamp = static_cast<uint64_t>(time_ns);
    obs_source_output_audio(source, &audio);
  };
  return callbacks;
}

AvReader::AvReader(std::string url, int width, int height, ReaderCallbacks callbacks)
    : AvReader(std::move(url), width, height, std::move(callbacks), false) {}

AvReader::AvReader(std::string url, int width, int height, ReaderCallbacks callbacks, bool listen)
    : url_(std::move(url)), width_(width), height_(height), callbacks_(std::move(callbacks)), listen_(listen) {
  thread_ = std::thread(&AvReader::Run, this);
}

// Size 0x0 makes PlayOnce adopt the publisher's own size.
std::unique_ptr<AvReader> AvReader::ListenOnce(std::string url, ReaderCallbacks callbacks) {
  return std::unique_ptr<AvReader>(new AvReader(std::move(url), 0, 0, std::move(callbacks), true));
}

AvReader::~AvReader() {
  // Besides ending the loops, the flag is polled by FFmpeg's interrupt callback, so a blocking
  // open or read is cut short and join returns soon.
  stopping_ = true;
  thread_.join();
}

void AvReader::Run() {
  if (listen_) {
    PlayOnce();
    // Set after PlayOnce returned, by which time the connection and decoders are already released.
    finished_ = true;
    return;
  }
  while (!stopping_) {
    PlayOnce();
    // The 300 ms pause is slept in ten slices of 30 ms, so a stop is noticed within about one
    // slice.
    for (int i = 0; i < 10 && !stopping_; ++i)
      std::this_thread::sleep_for(kRetryDelay / 10);
  }
}

// One attempt from opening to the end of the stream. It reports no result: each return just leaves
// Run to decide whether to try again.
void AvReader::PlayOnce() {
  Playback play;
  // Allocated by hand so that the interrupt callback is in place before avformat_open_input starts
  // to block.
  play.format = avformat_alloc_context();
  play.format->interrupt_callback = {[](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; },
                                     &stopping_};
  AVDictionary* options = nullptr;
  av_dict_set_int(&options, "rw_timeout", kReadTimeoutUs, 0);
  av_dict_set(&options, "rtmp_live", "live", 0);
  av_dict_set(&options, "fflags", "nobuffer", 0);
  if (listen_)
    av_dict_set(&options, "listen", "1", 0);
  // On failure this frees the context and sets the pointer to null, so the destructor does not
  // free it twice.
  int rv = avformat_open_input(&play.format, url_.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (rv < 0)
    return;
  // A listened stream is named by its pairing key, which stays out of the log.
  const std::string name = listen_ ? std::string("the publisher") : url_.substr(url_.rfind('/') + 1);
  // In microseconds: probing looks at no more than about a second of the stream, which keeps the
  // start quick.
  play.format->max_analyze_duration = 1'000'000;
  if (avformat_find_stream_info(play.format, nullptr) < 0)
    return;
  blog(LOG_INFO, "[pairlink] playing %s", name.c_str());
  play.frame = av_frame_alloc();
  play.packet = av_packet_alloc();
  // One picture is reused for all frames, so a callback that wants to keep it must copy it.
  I420Picture picture(width_, height_);
  // The listen mode keeps the publisher's size, rounded down to even for
  // the chroma planes.
  auto fit_picture = [&](const AVFrame* frame) {
    // A configured size wins and the frame is scaled to it. With 0 a 1281x721 stream gives
    // 1280x720.
    const int width = width_ ? width_ : frame->width & ~1;
    const int height = height_ ? height_ : frame->height & ~1;
    if (picture.width != width || picture.height != height)
      picture = I420Picture(width, height);
  };
  std::vector<float> left, right;
  // The end of the stream, a read timeout and a stop request all leave the loop here.
  while (!stopping_ && av_read_frame(play.format, play.packet) >= 0) {
    // A stream joined midway shows its picture only at the next key frame,
    // later than the probe: decoders open when a stream's first packet comes.
    AVCodecContext* codec = play.DecoderFor(play.packet->stream_index);
    // A packet the decoder rejects is skipped and playing goes on. Taking out all frames
    // afterwards leaves room for the next packet.
    if (codec && avcodec_send_packet(codec, play.packet) >= 0) {
      while (avcodec_receive_frame(codec, play.frame) == 0) {
        // Sound and pictures are stamped with the local clock at decoding, not with the sender's
        // timestamps, so both share one time line.
        const int64_t now = static_cast<int64_t>(os_gettime_ns());
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO) {
          fit_picture(play.frame);
          // A one pixel wide or high frame rounds down to 0 and cannot be scaled.
          if (picture.width == 0 || picture.height == 0)
            continue;
          // The context is reused while sizes and format stay the same and rebuilt when the stream
          // changes them.
          play.scaler = sws_getCachedContext(play.scaler, play.frame->width, play.frame->height,
                                             static_cast<AVPixelFormat>(play.frame->format), picture.width,
                                             picture.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                             nullptr);
          uint8_t* planes[3] = {picture.y(), picture.u(), picture.v()};
          int strides[3] = {picture.width, picture.width / 2, picture.width / 2};
          sws_scale(play.scaler, play.frame->data, play.frame->linesize, 0, play.frame->height, planes, strides);
          if (callbacks_.on_video)
            callbacks_.on_video(picture, now);
        } else if (play.Resampler()) {
          // An upper bound that includes samples the resampler still holds. For 1024 samples at
          // 44.1 kHz about 1115 come out at 48 kHz, so the buffers must be larger than the input.
          const int capacity = swr_get_out_samples(play.resampler, play.frame->nb_samples);
          left.resize(capacity);
          right.resize(capacity);
          uint8_t* out[2] = {reinterpret_cast<uint8_t*>(left.data()), reinterpret_cast<uint8_t*>(right.data())};
          const int frames = swr_convert(play.resampler, out, capacity,
                                         const_cast<const uint8_t**>(play.frame->extended_data),
                                         play.frame->nb_samples);
          const float* const samples[2] = {left.data(), right.data()};
          // Only the first frames entries of each buffer are valid. A negative count is a
          // conversion error, and 0 means that nothing came out yet.
          if (frames > 0 && callbacks_.on_audio)
            callbacks_.on_audio(samples, frames, now);
        }
      }
    }
    // Each packet read must be released, including those of streams without a decoder, or its data
    // would leak.
    av_packet_unref(play.packet);
  }
  blog(LOG_INFO, "[pairlink] %s ended", name.c_str());
}

}  // namespace pairlink
