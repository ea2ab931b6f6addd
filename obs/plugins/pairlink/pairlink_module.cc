// The co-streaming engine module: the output "colive_output", its encoders
// "colive_venc" and "colive_aenc", the peer's picture "colive_source", and
// the factory of controllers that the engine layer finds by name.
#include <obs-module.h>
#include <util/platform.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "obs/plugins/pairlink/av_reader.h"
#include "obs/plugins/pairlink/colive_session.h"
#include "obs/plugins/pairlink/ending_thread.h"
#include "obs/plugins/pairlink/pairlink.h"

// Hands libobs' mixed picture and sound to the co-streaming session and plays the peer's stream
// back as a source. The two encoders compress nothing here: they push raw frames into whatever
// ActiveSession() returns and report no packet to libobs. The output starts and stops the
// publishing on that session, and holds it from a successful start until the stop so that its
// counters can be read. The peer source runs apart from them, polling on its own thread for the
// url to play.
OBS_DECLARE_MODULE()

namespace pairlink {
namespace {

// The rate the video encoder thins its frames down to, and the fallback when the settings or
// libobs name no rate.
constexpr int kFrameRate = 24;
constexpr int kAudioFrame = 1024;
// Also roughly how long destroying a peer source can wait for its thread to wake.
constexpr auto kSourcePoll = std::chrono::milliseconds(200);

// Holds no state, so one static instance serves every caller; the interface's protected destructor
// keeps them from deleting it.
class Factory : public ColiveServiceFactory {
 public:
  std::shared_ptr<ColiveController> CreateController(
      std::shared_ptr<ColiveControllerEventListener> listener) override {
    if (!listener)
      return nullptr;
    return std::make_shared<ColiveSession>(std::move(listener));
  }
};

// Output ------------------------------------------------------------------------

PublishSettings ReadPublishSettings(obs_output_t* output) {
  // An encoder that is not attached leaves its fields at the defaults of PublishSettings.
  // obs_encoder_get_settings adds a reference to the data, hence the release in each branch.
  PublishSettings settings;
  if (obs_encoder_t* video = obs_output_get_video_encoder(output)) {
    obs_data_t* data = obs_encoder_get_settings(video);
    settings.fps = static_cast<int>(obs_data_get_int(data, "fps"));
    settings.rtmp_video_kbps = static_cast<int>(obs_data_get_int(data, "rtmp_bitrate"));
    settings.colive_video_kbps = static_cast<int>(obs_data_get_int(data, "colive_bitrate"));
    obs_data_release(data);
  }
  if (obs_encoder_t* audio = obs_output_get_audio_encoder(output, 0)) {
    obs_data_t* data = obs_encoder_get_settings(audio);
    settings.rtmp_audio_kbps = static_cast<int>(obs_data_get_int(data, "rtmp_bitrate"));
    settings.colive_audio_kbps = static_cast<int>(obs_data_get_int(data, "colive_bitrate"));
    obs_data_release(data);
  }
  // obs_data_get_int gives 0 for a missing value, so an absent "fps" ends here as well and becomes
  // 24.
  if (settings.fps <= 0)
    settings.fps = kFrameRate;
  return settings;
}

struct ColiveOutput {
  obs_output_t* output = nullptr;
  // Set once the data capture has begun and moved out by the stop; while it is null the counters
  // below report 0.
  std::shared_ptr<ColiveSession> session;
  // The publishes are ending on the ending thread, which ends the data
  // capture after them (under g_capture_end_lock).
  bool capture_ending = false;
};

// Held while a stop decides who ends an output's data capture, and while it
// is ended: the output may be destroyed as soon as it is.
std::mutex g_capture_end_lock;

// As "h264_qp_meter" does for the plain stream: the quantiser of each picture
// the room receives, for the rating of the picture's quality.
void RaiseEncodedQp(obs_output_t* output, char frame_type, int qp) {
  // calldata wants a terminated string: 'I' becomes {'I', 0}. The zeroed calldata grows on the
  // heap, so it has to be freed after the signal.
  const char type[2] = {frame_type, 0};
  calldata_t params = {};
  calldata_set_string(&params, "frame_type", type);
  calldata_set_float(&params, "qp", qp);
  signal_handler_signal(obs_output_get_signal_handler(output), "encoded_qp", &params);
  calldata_free(&params);
}

// The encoders hand libobs no packets, so libobs counts none of the frames
// the room receives: the output counts them itself, for the drop share.
void GetTotalFrames(void* data, calldata_t* params) {
  auto* self = static_cast<ColiveOutput*>(data);
  const int64_t total = self->session ? self->session->RoomFrameCounts().total : 0;
  calldata_set_int(params, "total_frames", total);
}

obs_output_info MakeOutputInfo() {
  obs_output_info info{};
  info.id = "colive_output";
  info.flags = OBS_OUTPUT_AV | OBS_OUTPUT_ENCODED | OBS_OUTPUT_SERVICE;
  info.encoded_video_codecs = "h264";
  info.encoded_audio_codecs = "aac";
  info.get_name = [](void*) -> const char* { return "Co-streaming Output"; };
  info.create = [](obs_data_t*, obs_output_t* output) -> void* {
    // The signal has to be declared before anyone can connect to it; the declaration matches the
    // meter's, so a listener can treat both outputs alike.
    signal_handler_add(obs_output_get_signal_handler(output), "void encoded_qp(string frame_type, float qp)");
    auto* self = new ColiveOutput{output, nullptr};
    proc_handler_add(obs_output_get_proc_handler(output), "void get_total_frames(out int total_frames)",
                     &GetTotalFrames, self);
    return self;
  };
  info.destroy = [](void* data) { delete static_cast<ColiveOutput*>(data); };
  // Needs an active session and a service. Publishing starts first and the capture second, so a
  // refused capture has to undo the publishing; the session is stored last, which leaves a failed
  // start with nothing for a later stop to end.
  info.start = [](void* data) -> bool {
    auto* self = static_cast<ColiveOutput*>(data);
    std::shared_ptr<ColiveSession> session = ActiveSession();
    obs_service_t* service = obs_output_get_service(self->output);
    if (!session || !service)
      return false;
    const char* url = obs_service_get_url(service);
    const char* key = obs_service_get_key(service);
    obs_output_t* output = self->output;
    // The publisher's thread ends before the output's data capture does, and
    // so before the output can be destroyed.
    auto on_qp = [output](char frame_type, int qp) { RaiseEncodedQp(output, frame_type, qp); };
    if (!session->StartPublishing(url ? url : "", key ? key : "", ReadPublishSettings(self->output), on_qp))
      return false;
    if (!obs_output_can_begin_data_capture(self->output, 0) || !obs_output_begin_data_capture(self->output, 0)) {
      session->StopPublishing();
      return false;
    }
    self->session = std::move(session);
    return true;
  };
  // The output stays active until its publishes have ended: a stream that
  // follows on the same room waits for the room's ingest to be free. libobs
  // stops an output being destroyed once more; that stop leaves the end to
  // the one under way, which libobs' destroy waits for.
  info.stop = [](void* data, uint64_t) {
    auto* self = static_cast<ColiveOutput*>(data);
    // Taking the session out lets one stop alone end its publishes. A second stop finds null here
    // and then either capture_ending set, and returns, or nothing under way, and ends the capture
    // itself.
    std::shared_ptr<ColiveSession> session = std::move(self->session);
    {
      std::lock_guard<std::mutex> hold(g_capture_end_lock);
      if (self->capture_ending)
        return;
      if (!session) {
        obs_output_end_data_capture(self->output);
        return;
      }
      self->capture_ending = true;
    }
    // Not under the lock: after the module's unload the publishes end at
    // once, on this thread.
    session->StopPublishing([self] {
      // The lock is a global and not a member because the guard is released after the capture has
      // ended, when the output's data may already be deleted. For the same reason the flag is
      // cleared before the capture ends: nothing may touch self afterwards.
      std::lock_guard<std::mutex> hold(g_capture_end_lock);
      self->capture_ending = false;
      obs_output_end_data_capture(self->output);
    });
  };
  // libobs requires this callback of an encoded output, but the encoders below never produce a
  // packet to pass to it.
  info.encoded_packet = [](void*, encoder_packet*) {};
  info.get_total_bytes = [](void* data) -> uint64_t {
    auto* self = static_cast<ColiveOutput*>(data);
    return self->session ? self->session->RoomBytesSent() : 0;
  };
  info.get_dropped_frames = [](void* data) -> int {
    auto* self = static_cast<ColiveOutput*>(data);
    return self->session ? static_cast<int>(self->session->RoomFrameCounts().dropped) : 0;
  };
  return info;
}

// Encoders ----------------------------------------------------------------------

struct VideoEncoder {
  obs_encoder_t* encoder = nullptr;
  // Atomic because a settings update can come from another thread than the one encoding; each
  // picture takes the value current when it is pushed.
  std::atomic<int> selected_x{480};
  // Starts at 1 so that the first frame is sent at once.
  double credit = 1;  // frames of 24 per second owed
};

obs_encoder_info MakeVideoEncoderInfo() {
  obs_encoder_info info{};
  info.id = "colive_venc";
  info.type = OBS_ENCODER_VIDEO;
  info.codec = "h264";
  info.get_name = [](void*) -> const char* { return "Co-streaming Video"; };
  info.create = [](obs_data_t* settings, obs_encoder_t* encoder) -> void* {
    auto* self = new VideoEncoder;
    self->encoder = encoder;
    self->selected_x = static_cast<int>(obs_data_get_int(settings, "selected_x"));
    return self;
  };
  info.destroy = [](void* data) { delete static_cast<VideoEncoder*>(data); };
  info.update = [](void* data, obs_data_t* settings) -> bool {
    static_cast<VideoEncoder*>(data)->selected_x = static_cast<int>(obs_data_get_int(settings, "selected_x"));
    return true;
  };
  info.get_defaults = [](obs_data_t* settings) {
    obs_data_set_default_int(settings, "width", kPictureWidth);
    obs_data_set_default_int(settings, "height", kPictureHeight);
    obs_data_set_default_int(settings, "fps", kFrameRate);
    obs_data_set_default_int(settings, "rtmp_bitrate", 1200);
    obs_data_set_default_int(settings, "colive_bitrate", 800);
    obs_data_set_default_int(settings, "selected_width", kStripWidth);
    obs_data_set_default_int(settings, "selected_x", 480);
  };
  // Makes libobs scale and convert to exactly what encode copies. The copy does not check size or
  // format, so the two must change together.
  info.get_video_info = [](void*, video_scale_info* scale) {
    scale->format = VIDEO_FORMAT_I420;
    scale->width = kPictureWidth;
    scale->height = kPictureHeight;
  };
  // Returns true with no packet received even when it drops the frame, since libobs takes false as
  // an encoder failure and stops the output.
  info.encode = [](void* data, encoder_frame* frame, encoder_packet*, bool* received) -> bool {
    *received = false;
    auto* self = static_cast<VideoEncoder*>(data);
    const video_output_info* video = video_output_get_info(obs_encoder_video(self->encoder));
    const double fps = video && video->fps_den ? static_cast<double>(video->fps_num) / video->fps_den : kFrameRate;
    // Each input frame earns 24/fps of a sent frame, and sending costs 1. At 30 fps a frame earns
    // 0.8, so the credit left after each goes 0.8, 0.6, 0.4, 0.2, 0, and the next frame, at 0.8,
    // is skipped: one in five is dropped, leaving 24 per second. At 24 fps the credit stays at 1
    // and every frame goes through.
    self->credit += kFrameRate / fps;
    if (self->credit < 1)
      return true;
    self->credit -= 1;
    // Looked up for each frame, so pictures follow a session that begins or ends while the encoder
    // runs.
    std::shared_ptr<ColiveSession> session = ActiveSession();
    if (!session)
      return true;
    I420Picture picture(kPictureWidth, kPictureHeight);
    // Copied row by row because libobs may pad its rows (linesize can exceed the width), while the
    // picture's rows lie end to end. The chroma planes have half the width and half the height.
    for (int row = 0; row < kPictureHeight; ++row)
      std::memcpy(picture.y() + row * kPictureWidth, frame->data[0] + row * frame->linesize[0], kPictureWidth);
    for (int row = 0; row < kPictureHeight / 2; ++row) {
      std::memcpy(picture.u() + row * kPictureWidth / 2, frame->data[1] + row * frame->linesize[1], kPictureWidth / 2);
      std::memcpy(picture.v() + row * kPictureWidth / 2, frame->data[2] + row * frame->linesize[2], kPictureWidth / 2);
    }
    session->PushPicture(picture, self->selected_x);
    return true;
  };
  return info;
}

obs_encoder_info MakeAudioEncoderInfo() {
  obs_encoder_info info{};
  info.id = "colive_aenc";
  info.type = OBS_ENCODER_AUDIO;
  info.codec = "aac";
  info.get_name = [](void*) -> const char* { return "Co-streaming Audio"; };
  // There is no state to keep, but libobs takes a null from create as a failure, so the encoder
  // pointer itself stands in and destroy has nothing to free.
  info.create = [](obs_data_t*, obs_encoder_t* encoder) -> void* { return encoder; };
  info.destroy = [](void*) {};
  info.get_defaults = [](obs_data_t* settings) {
    obs_data_set_default_int(settings, "rtmp_bitrate", 128);
    obs_data_set_default_int(settings, "colive_bitrate", 128);
  };
  // Samples per channel in each encode call: 1024 at 48000 Hz is about 21.3 ms of sound.
  info.get_frame_size = [](void*) -> size_t { return kAudioFrame; };
  info.get_audio_info = [](void*, audio_convert_info* convert) {
    // Planar float stereo is what lets encode read data[0] and data[1] as the two channels'
    // samples without converting them.
    convert->format = AUDIO_FORMAT_FLOAT_PLANAR;
    convert->samples_per_sec = 48000;
    convert->speakers = SPEAKERS_STEREO;
  };
  info.encode = [](void*, encoder_frame* frame, encoder_packet*, bool* received) -> bool {
    *received = false;
    if (std::shared_ptr<ColiveSession> session = ActiveSession()) {
      const float* const planes[2] = {reinterpret_cast<const float*>(frame->data[0]),
                                      reinterpret_cast<const float*>(frame->data[1])};
      session->PushAudio(planes, static_cast<int>(frame->frames));
    }
    return true;
  };
  return info;
}

// Peer source -------------------------------------------------------------------

// Plays the channel stream of the room in "uid" once a session met it.
class PeerSource {
 public:
  // The uid is stored before the thread starts, so the first poll already looks for the right
  // peer.
  PeerSource(obs_source_t* source, obs_data_t* settings) : source_(source) {
    Update(settings);
    watcher_ = std::thread(&PeerSource::Watch, this);
  }
  // The join waits out the current sleep. The reader lives inside Watch, so it is gone before the
  // join returns and cannot outlast the source it feeds.
  ~PeerSource() {
    stopping_ = true;
    watcher_.join();
  }

  // Just stores the id; the watcher picks it up at its next poll and changes streams there.
  void Update(obs_data_t* settings) { uid_ = static_cast<uint32_t>(obs_data_get_int(settings, "uid")); }

 private:
  // Acts on a change of url alone: a new one replaces the reader, an empty one closes it, and the
  // same one leaves the reader as it is.
  void Watch() {
    std::string playing;
    std::unique_ptr<AvReader> reader;
    while (!stopping_) {
      const std::string url = FindPlayUrl(uid_);
      if (url != playing) {
        // The old reader goes before the new one is made, so two never feed the source at once.
        reader.reset();
        playing = url;
        if (!url.empty())
          reader = std::make_unique<AvReader>(url, kStripWidth, kPictureHeight, AsyncSourceCallbacks(source_));
      }
      std::this_thread::sleep_for(kSourcePoll);
    }
  }

  obs_source_t* source_;
  std::atomic<uint32_t> uid_{0};
  std::atomic<bool> stopping_{false};
  std::thread watcher_;
};

obs_source_info MakeSourceInfo() {
  obs_source_info info{};
  info.id = "colive_source";
  info.type = OBS_SOURCE_TYPE_INPUT;
  // Asynchronous video lets the reader hand over frames from its own thread at its own pace; with
  // no duplication, copying a scene refers to this source and starts no second reader.
  info.output_flags = OBS_SOURCE_ASYNC_VIDEO | OBS_SOURCE_AUDIO | OBS_SOURCE_DO_NOT_DUPLICATE;
  info.get_name = [](void*) -> const char* { return "Co-streaming Peer"; };
  info.create = [](obs_data_t* settings, obs_source_t* source) -> void* { return new PeerSource(source, settings); };
  info.destroy = [](void* data) { delete static_cast<PeerSource*>(data); };
  info.update = [](void* data, obs_data_t* settings) { static_cast<PeerSource*>(data)->Update(settings); };
  info.get_defaults = [](obs_data_t* settings) { obs_data_set_default_int(settings, "uid", 0); };
  return info;
}

// Filled in while the library is being loaded, so they are complete before obs_module_load
// registers them.
obs_output_info g_output_info = MakeOutputInfo();
obs_encoder_info g_video_encoder_info = MakeVideoEncoderInfo();
obs_encoder_info g_audio_encoder_info = MakeAudioEncoderInfo();
obs_source_info g_source_info = MakeSourceInfo();
Factory g_factory;

}  // namespace
}  // namespace pairlink

// The header gives it C linkage, so its exported name is unmangled and can be looked up as
// written.
pairlink::ColiveServiceFactory* GetColiveServiceFactory() {
  return &pairlink::g_factory;
}

void obs_module_unload(void) {
  // Stops still to come then end their publishes on the calling thread, as the output's stop
  // allows for.
  pairlink::EndingThread::Shutdown();
}

bool obs_module_load(void) {
  obs_register_output(&pairlink::g_output_info);
  obs_register_encoder(&pairlink::g_video_encoder_info);
  obs_register_encoder(&pairlink::g_audio_encoder_info);
  obs_register_source(&pairlink::g_source_info);
  return true;
}
