/*
 * Drives libobs to stream over RTMP and to record to a file, and reports both through callbacks on
 * the UI thread. A start call prepares the encoders, attaches them to the output and starts it.
 * libobs then signals on its own threads, where static handlers copy what they need and post a
 * Handle method bound to a weak pointer, so a task that outlives the service does nothing. Two
 * retry flags turn the stop of a waiting stream into a restart. ConnectOutputSignals must run once
 * the outputs exist, and again whenever they are replaced.
 */
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"

#include <sys/time.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/bind.h"
#include "base/logging.h"
#include "base/single_thread_task_runner.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/core_proxy/output_services/encoded_qp.h"
#include "obs/obs_proxy/core_proxy/output_services/encoder_settings.h"
#include "obs/obs_proxy/core_proxy/output_services/rtmp_log_tap.h"
#include "obs/obs_proxy/core_proxy/output_services/streaming_error.h"
#include "obs/obs_proxy/utils/video_setup.h"

namespace obs_proxy {

namespace {

constexpr int kFeedbackPeriodSeconds = 2;
constexpr int kKeyframeIntervalSeconds = 3;
constexpr int kRecordingAudioBitrate = 192;
constexpr char kQpMeterOutputId[] = "h264_qp_meter";

// The text of a failed libobs check, raised as std::runtime_error.
[[noreturn]] void ThrowCheckFailure(const char* expression, int line, const std::string& variables,
                                    const char* extra_message) {
  std::string text = std::string("Failed: ") + expression + "\nFile: " + __FILE__ + " Line: " +
                     std::to_string(line) + "\nChecked Variables:\n" + variables;
  if (extra_message)
    text += std::string("Extra Message: ") + extra_message + "\n";
  throw std::runtime_error(text);
}

std::string CheckedVariable(const char* name, const std::string& value) {
  return std::string("    ") + name + " = " + value + "\n";
}

int64_t CalldataInt(calldata_t* params, const char* name) {
  // Starts at 0 because calldata_get_int leaves the variable alone when the signal has no such
  // parameter. A missing "code" therefore reads as OBS_OUTPUT_SUCCESS.
  long long value = 0;
  calldata_get_int(params, name, &value);
  return value;
}

int64_t NowSeconds() {
  return static_cast<int64_t>(time(nullptr));
}

// The AAC encoder offering exactly |bitrate|, from the encoders libobs knows.
std::string AacEncoderIdFor(int bitrate) {
  static const char* const kAacEncoderIds[] = {"ffmpeg_aac"};
  for (const char* id : kAacEncoderIds) {
    obs_properties_t* properties = obs_get_encoder_properties(id);
    // Null when no loaded plugin provides this encoder; the search goes on with the next id.
    if (!properties)
      continue;
    obs_property_t* property = obs_properties_get(properties, "bitrate");
    // The bitrate must lie on the property's grid. With a range from 32 in steps of 32, 160 is
    // offered because (160 - 32) % 32 is 0, while 150 is not. The max keeps a step of 0 from
    // dividing by zero.
    bool offers = property && obs_property_get_type(property) == OBS_PROPERTY_INT &&
                  bitrate >= obs_property_int_min(property) && bitrate <= obs_property_int_max(property) &&
                  (bitrate - obs_property_int_min(property)) % std::max(1, obs_property_int_step(property)) == 0;
    // The property belongs to this set, so it may be destroyed only after |offers| has been worked
    // out.
    obs_properties_destroy(properties);
    if (offers)
      return id;
  }
  return std::string();
}

// A bitrate the AAC encoders offer, as close to |requested| as they allow.
int ClosestAacBitrate(int requested) {
  // Must stay in ascending order: the first entry not below the request wins, so requests round
  // up. 100 gives 128, 20 gives 64, and anything above 320 falls out of the loop and gets 320.
  static const int kBitrates[] = {64, 96, 128, 160, 192, 256, 320};
  for (int bitrate : kBitrates) {
    if (bitrate >= requested)
      return bitrate;
  }
  return kBitrates[std::size(kBitrates) - 1];
}

// Applies the audio encoder rule: keeps |slot| when it already is the
// encoder for |bitrate|, else replaces it.
void ReplaceAudioEncoder(ScopedEncoder& slot, std::string& held_id, const char* name, int bitrate) {
  std::string encoder_id = AacEncoderIdFor(bitrate);
  if (encoder_id.empty())
    ThrowCheckFailure("encoder_id.empty() != true", __LINE__, CheckedVariable("bitrate", std::to_string(bitrate)),
                      nullptr);
  // An equal id keeps the existing object, so the same audio encoder lives on across
  // ResetEncoders.
  if (slot && encoder_id == held_id)
    return;
  // Created in a local handle first: when creation fails, the throw leaves |slot| and |held_id| as
  // they were.
  ScopedEncoder encoder(obs_audio_encoder_create(encoder_id.c_str(), name, nullptr, 0, nullptr));
  if (!encoder) {
    ThrowCheckFailure("encoder != nullptr", __LINE__,
                      CheckedVariable("encoder_id", encoder_id) + CheckedVariable("name", name),
                      "Failed to create audio encoder");
  }
  slot = std::move(encoder);
  held_id = encoder_id;
}

}  // namespace

// What the "stop" handler captured on its libobs thread.
struct OBSOutputServiceImpl::StopReport {
  StreamingErrorDetails error_details;
  int64_t total_bytes = 0;
  int total_frames = 0;
  int dropped_frames = 0;
  int64_t duration_seconds = 0;
};

// Run it on the UI thread: the task runner found here is the one that all handlers post to.
// Streaming encoders come before recording encoders, which may take references to them. An output
// or encoder that cannot be made raises std::runtime_error. Signals are not connected here.
OBSOutputServiceImpl::OBSOutputServiceImpl(EnginePreferences* prefs)
    : prefs_(prefs), ui_task_runner_(base::ThreadTaskRunnerHandle::Get()) {
  // Taken once here, so that the signal handlers on libobs threads only copy it; the tasks they
  // post dereference it on the UI thread.
  weak_this_ = weak_factory_.GetWeakPtr();
  RtmpLogTap::Get().Install();
  CreateOutputs(true);
  CreateStreamingEncoders();
  CreateRecordingEncoders();
  // libobs makes an output of an unknown id too, one that never starts.
  if (obs_get_output_flags(kQpMeterOutputId))
    qp_meter_.reset(obs_output_create(kQpMeterOutputId, "qp_meter", nullptr, nullptr));
  if (!qp_meter_)
    LOG(WARNING) << "No QP meter output; the stream's picture quality is not rated";
}

OBSOutputServiceImpl::~OBSOutputServiceImpl() {
  // The order matters. Stopping the thread first waits for a StopForRetry in progress,
  // disconnecting then keeps libobs from calling handlers with a dying service, and the feedbacker
  // goes while the output it was given still exists.
  retry_thread_.Stop();
  DisconnectAllSignals();
  feedbacker_.reset();
}

// Outputs and signals ---------------------------------------------------------

void OBSOutputServiceImpl::CreateOutputs(bool with_dns_hook) {
  ScopedData settings;
  if (with_dns_hook) {
    // An RTMP output that knows the hook resolves its server through us; the
    // one we run on ignores these keys and resolves the host itself.
    settings.reset(obs_data_create());
    // libobs settings carry integers, so the function and the cache travel as addresses. The
    // output gains no ownership of the cache.
    obs_data_set_int(settings.get(), "dns_hook_func", reinterpret_cast<intptr_t>(&ResolveStreamHost));
    obs_data_set_int(settings.get(), "dns_hook_userdata", reinterpret_cast<intptr_t>(&address_cache_));
  }
  // The feedbacker was built on the raw pointer of the old output, so it has to go before the
  // reset below releases that output.
  feedbacker_.reset();
  stream_output_.reset(obs_output_create("rtmp_output", "default_stream", settings.get(), nullptr));
  if (!stream_output_)
    ThrowCheckFailure("stream_output_ != nullptr", __LINE__, std::string(), nullptr);
  feedbacker_ = std::make_unique<StreamingFeedbacker>(stream_output_.get());

  record_output_.reset(obs_output_create("ffmpeg_muxer", "file_output", nullptr, nullptr));
  if (!record_output_)
    ThrowCheckFailure("record_output_ != nullptr", __LINE__, std::string(), nullptr);
}

void OBSOutputServiceImpl::ConnectOutputSignals() {
  // Connections belong to the output objects of this moment. Each handler gets a raw |this| as its
  // data, so every connection has to be cut before the service or the output goes away.
  signal_handler_t* record = obs_output_get_signal_handler(record_output_.get());
  record_start_.Connect(record, "start", &OBSOutputServiceImpl::OnRecordStart, this);
  record_stop_.Connect(record, "stop", &OBSOutputServiceImpl::OnRecordStop, this);

  signal_handler_t* stream = obs_output_get_signal_handler(stream_output_.get());
  stream_starting_.Connect(stream, "starting", &OBSOutputServiceImpl::OnStreamStarting, this);
  stream_start_.Connect(stream, "start", &OBSOutputServiceImpl::OnStreamStart, this);
  stream_stopping_.Connect(stream, "stopping", &OBSOutputServiceImpl::OnStreamStopping, this);
  stream_stop_.Connect(stream, "stop", &OBSOutputServiceImpl::OnStreamStop, this);
  stream_reconnect_.Connect(stream, "reconnect", &OBSOutputServiceImpl::OnStreamReconnect, this);
  stream_reconnect_success_.Connect(stream, "reconnect_success", &OBSOutputServiceImpl::OnStreamReconnectSuccess,
                                    this);
  if (qp_meter_)
    encoded_qp_.Connect(obs_output_get_signal_handler(qp_meter_.get()), "encoded_qp",
                        &OBSOutputServiceImpl::OnEncodedQP, this);

  // Needed for each new feedbacker, since CreateOutputs builds one without a callback. The weak
  // pointer turns metrics that arrive after the service is gone into nothing.
  feedbacker_->SetFeedbackCallback(base::Bind(
      [](base::WeakPtr<OBSOutputServiceImpl> service, const StreamingFeedbackMetrics& metrics) {
        if (service && !service->callbacks_.on_streaming_feedback.is_null())
          service->callbacks_.on_streaming_feedback.Run(metrics);
      },
      weak_this_));
}

// Mirrors ConnectOutputSignals: a signal added there needs its line here, or libobs could call a
// handler on a destroyed service.
void OBSOutputServiceImpl::DisconnectAllSignals() {
  record_start_.Disconnect();
  record_stop_.Disconnect();
  stream_starting_.Disconnect();
  stream_reconnect_.Disconnect();
  stream_reconnect_success_.Disconnect();
  stream_start_.Disconnect();
  stream_stopping_.Disconnect();
  stream_stop_.Disconnect();
  encoded_qp_.Disconnect();
}

// Does nothing without a meter or with one already running, so the start, reconnect and
// abandoned-retry paths can all call it. A meter that fails to start costs only the quality
// rating; the stream goes on.
void OBSOutputServiceImpl::StartQpMeter() {
  if (!qp_meter_ || qp_meter_running_)
    return;
  // ResetEncoders may have replaced the streaming encoder since the last run, and the meter has to
  // measure the one in use.
  if (obs_output_get_video_encoder(qp_meter_.get()) != streaming_video_encoder_.get())
    obs_output_set_video_encoder(qp_meter_.get(), streaming_video_encoder_.get());
  qp_meter_running_ = obs_output_start(qp_meter_.get());
  if (!qp_meter_running_)
    LOG(WARNING) << "The QP meter did not start; the stream's picture quality is not rated";
}

void OBSOutputServiceImpl::StopQpMeter() {
  // The exchange clears the flag and tells whether the meter ran, so a repeated stop is harmless:
  // StopStreaming calls this, and HandleStreamStopped calls it again when the stop signal arrives.
  if (!std::exchange(qp_meter_running_, false))
    return;
  obs_output_stop(qp_meter_.get());
}

// Signals are cut before CreateOutputs releases the outputs they belong to, then connected to the
// new ones. The retry flags are cleared because the stop or start signal of the old output, which
// would have used them up, no longer reaches a handler. The new RTMP output is made without the
// DNS hook.
void OBSOutputServiceImpl::RecreateOutputs() {
  retry_stopping_ = false;
  retry_starting_ = false;
  DisconnectAllSignals();
  CreateOutputs(false);
  ConnectOutputSignals();
}

// Encoders --------------------------------------------------------------------

void OBSOutputServiceImpl::CreateStreamingEncoders() {
  std::string encoder_id = StreamingVideoEncoderId(prefs_->GetString("core.output.stream.video_encoder"));
  const char* name = "h264_streaming";
  // Created without settings: bitrate, rate control and preset follow in UpdateStreamingSettings
  // when a start prepares the encoders.
  streaming_video_encoder_.reset(obs_video_encoder_create(encoder_id.c_str(), name, nullptr, nullptr));
  if (!streaming_video_encoder_) {
    ThrowCheckFailure("encoder != nullptr", __LINE__,
                      CheckedVariable("encoder_id", encoder_id) + CheckedVariable("name", name),
                      "Failed to create video encoder");
  }
  ReplaceAudioEncoder(streaming_audio_encoder_, streaming_audio_encoder_id_, "aac_streaming",
                      ClosestAacBitrate(AudioBitrateFromPreferences(*prefs_)));
}

void OBSOutputServiceImpl::CreateRecordingEncoders() {
  if (prefs_->GetString("core.output.record.video_quality") == "stream") {
    // Takes references of its own instead of borrowing the pointers, so the streaming and
    // recording handles can be reset in either order.
    recording_video_encoder_.reset(obs_encoder_get_ref(streaming_video_encoder_.get()));
    recording_audio_encoder_.reset(obs_encoder_get_ref(streaming_audio_encoder_.get()));
    // An empty id marks the held audio encoder as a shared one. The check further down reads that
    // mark once the quality is no longer "stream".
    recording_audio_encoder_id_.clear();
    recording_has_own_encoders_ = false;
    return;
  }
  std::string preference = prefs_->GetString("core.output.record.video_encoder");
  // Remembered because both x264 preferences give the same encoder id; UpdateRecordingSettings
  // needs the difference for the rate factor and the preset.
  recording_low_cpu_ = preference == "x264_lowcpu";
  std::string encoder_id = RecordingVideoEncoderId(preference);
  // libobs knows no codec for an encoder that is not registered, so a hardware preference on a
  // machine without that encoder records with x264.
  if (!obs_get_encoder_codec(encoder_id.c_str()))
    encoder_id = kX264EncoderId;
  const char* name = "h264_recording";
  recording_video_encoder_.reset(obs_video_encoder_create(encoder_id.c_str(), name, nullptr, nullptr));
  if (!recording_video_encoder_) {
    ThrowCheckFailure("encoder != nullptr", __LINE__,
                      CheckedVariable("encoder_id", encoder_id) + CheckedVariable("name", name),
                      "Failed to create video encoder");
  }
  // A shared encoder left from the "stream" quality is not ours to keep.
  if (recording_audio_encoder_id_.empty())
    recording_audio_encoder_.reset();
  ReplaceAudioEncoder(recording_audio_encoder_, recording_audio_encoder_id_, "aac_recording",
                      kRecordingAudioBitrate);
  recording_has_own_encoders_ = true;
}

// Streaming comes first: at "stream" quality the recording takes references to the encoders just
// made. In the opposite order it would hold on to the old ones.
void OBSOutputServiceImpl::ResetEncoders() {
  CreateStreamingEncoders();
  CreateRecordingEncoders();
}

// Settings --------------------------------------------------------------------

void OBSOutputServiceImpl::UpdateStreamingSettings() {
  CHECK(streaming_video_encoder_) << "No video encoder object initialized!";
  ScopedData video(obs_data_create());
  obs_data_set_int(video.get(), "bitrate", VideoBitrateFromPreferences(*prefs_));
  obs_data_set_int(video.get(), "keyint_sec", kKeyframeIntervalSeconds);

  // The options follow the encoder that exists, not the preference, which may have changed since
  // it was created.
  const char* encoder_id = obs_encoder_get_id(streaming_video_encoder_.get());
  if (encoder_id) {
    int mode = NormalizeQualityMode(prefs_->GetInteger("core.output.stream.video_quality_mode"));
    // Stays in force for an encoder missing from the balance table: RateControlFor then returns
    // "CBR" whatever the preference says.
    std::string variable_rate_name = "CBR";
    if (std::optional<BalanceOption> option = BalanceOptionFor(encoder_id, mode)) {
      obs_data_set_string(video.get(), option->key.c_str(), option->value.c_str());
      variable_rate_name = option->variable_rate_name;
    } else {
      DLOG(ERROR) << "Unrecognized encoder?";
    }
    std::string rate_control = RateControlFor(prefs_->GetString("core.video.bit_rate_control"), variable_rate_name);
    obs_data_set_string(video.get(), "rate_control", rate_control.c_str());
  } else {
    DLOG(ERROR) << "Video encoder has no ID!";
  }

  ScopedData audio(obs_data_create());
  obs_data_set_int(audio.get(), "bitrate", ClosestAacBitrate(AudioBitrateFromPreferences(*prefs_)));

  // The service may adjust both sets of settings, so this has to come before the encoders receive
  // them below.
  if (service_)
    obs_service_apply_encoder_settings(service_.get(), video.get(), audio.get());

  // With no video output NV12 is assumed and nothing changes. A canvas in a format other than NV12
  // or I420 makes the encoder ask for frames converted to NV12.
  video_t* video_output = obs_get_video();
  enum video_format format = video_output ? video_output_get_format(video_output) : VIDEO_FORMAT_NV12;
  if (format != VIDEO_FORMAT_NV12 && format != VIDEO_FORMAT_I420)
    obs_encoder_set_preferred_video_format(streaming_video_encoder_.get(), VIDEO_FORMAT_NV12);

  obs_encoder_update(streaming_video_encoder_.get(), video.get());
  obs_encoder_update(streaming_audio_encoder_.get(), audio.get());
}

void OBSOutputServiceImpl::UpdateRecordingSettings() {
  int crf = RecordingCrf(prefs_->GetInteger("core.video.output_cx"), prefs_->GetInteger("core.video.output_cy"),
                         recording_low_cpu_);
  std::string preference = prefs_->GetString("core.output.record.video_encoder");
  ScopedData settings(obs_data_create());
  // The same quality number goes in under each encoder's own keys: "crf" for x264, one quantiser
  // per picture type for qsv, "cqp" for nvenc. At 1920x1080 it is 16, or 14 for x264_lowcpu, which
  // also switches to the fastest preset.
  if (preference == "x264" || preference == "x264_lowcpu") {
    obs_data_set_int(settings.get(), "crf", crf);
    obs_data_set_bool(settings.get(), "use_bufsize", true);
    obs_data_set_string(settings.get(), "rate_control", "CRF");
    obs_data_set_string(settings.get(), "profile", "high");
    obs_data_set_string(settings.get(), "preset", recording_low_cpu_ ? "ultrafast" : "veryfast");
  } else if (preference == "qsv") {
    obs_data_set_string(settings.get(), "profile", "high");
    obs_data_set_string(settings.get(), "rate_control", "CQP");
    obs_data_set_int(settings.get(), "qpi", crf);
    obs_data_set_int(settings.get(), "qpp", crf);
    obs_data_set_int(settings.get(), "qpb", crf);
  } else if (preference == "nvenc") {
    obs_data_set_string(settings.get(), "rate_control", "CQP");
    obs_data_set_string(settings.get(), "profile", "high");
    obs_data_set_string(settings.get(), "preset", "hq");
    obs_data_set_int(settings.get(), "cqp", crf);
  } else {
    DLOG(ERROR) << "Unrecognized recording encoder " << preference;
    // Returns before the update, so the encoder keeps the settings it already had.
    return;
  }
  obs_encoder_update(recording_video_encoder_.get(), settings.get());
}

void OBSOutputServiceImpl::PrepareStreamingEncoders() {
  // The other output may run on them already (a recording of the stream's
  // quality shares them): they are set up and libobs refuses changes.
  if (obs_encoder_active(streaming_video_encoder_.get()) || obs_encoder_active(streaming_audio_encoder_.get()))
    return;
  UpdateStreamingSettings();
  // Bound again before a start because a video reset replaces the object that obs_get_video
  // returns.
  obs_encoder_set_video(streaming_video_encoder_.get(), obs_get_video());
  obs_encoder_set_audio(streaming_audio_encoder_.get(), obs_get_audio());
}

void OBSOutputServiceImpl::PrepareRecordingEncoders() {
  // Shared encoders take the stream's settings and its activity guard: a recording started during
  // a stream leaves them untouched.
  if (!recording_has_own_encoders_) {
    PrepareStreamingEncoders();
    return;
  }
  UpdateRecordingSettings();
  obs_encoder_set_video(recording_video_encoder_.get(), obs_get_video());
  obs_encoder_set_audio(recording_audio_encoder_.get(), obs_get_audio());
}

// Streaming -------------------------------------------------------------------

OutputServiceCallbacks& OBSOutputServiceImpl::callbacks() {
  return callbacks_;
}

bool OBSOutputServiceImpl::SetupStreamingService(const std::string& server, const std::string& key) {
  ScopedData settings(obs_data_create());
  obs_data_set_string(settings.get(), "server", server.c_str());
  obs_data_set_string(settings.get(), "key", key.empty() ? "None" : key.c_str());
  obs_data_set_bool(settings.get(), "use_auth", false);
  RtmpLogTap::Get().SetSecret(key);
  if (service_) {
    // Updated in place, so an output that was already given this service keeps a valid pointer.
    obs_service_update(service_.get(), settings.get());
    return true;
  }
  service_.reset(obs_service_create("rtmp_custom", "default_service", settings.get(), nullptr));
  if (!service_) {
    LOG(ERROR) << "Failed to setup remote servcie";
    return false;
  }
  return true;
}

bool OBSOutputServiceImpl::StartStreaming() {
  PrepareStreamingEncoders();

  // Attached on every start, since ResetEncoders and RecreateOutputs may have replaced either side
  // since the last one.
  obs_output_set_video_encoder(stream_output_.get(), streaming_video_encoder_.get());
  obs_output_set_audio_encoder(stream_output_.get(), streaming_audio_encoder_.get(), 0);
  obs_output_set_service(stream_output_.get(), service_.get());

  // With the switch off the delay is 0. The max further down keeps a negative preference from
  // wrapping in the unsigned cast, where -1 would become 4294967295 seconds.
  int delay_seconds = prefs_->GetBoolean("core.output.delay") ? prefs_->GetInteger("core.output.delay_sec") : 0;
  uint32_t delay_flags = prefs_->GetBoolean("core.output.delay_preserve") ? OBS_OUTPUT_DELAY_PRESERVE : 0;
  obs_output_set_delay(stream_output_.get(), static_cast<uint32_t>(std::max(0, delay_seconds)), delay_flags);

  // Zero retries turns off the reconnecting of libobs. A lost ingest then ends in a stop signal,
  // and RetryStreamingNow finds no waiting output to act on.
  int retries = prefs_->GetBoolean("core.output.reconnect") ? prefs_->GetInteger("core.output.max_retries") : 0;
  int retry_delay = prefs_->GetInteger("core.output.retry_delay");
  obs_output_set_reconnect_settings(stream_output_.get(), retries, retry_delay);

  // Emptied before the start, so that an error text built in OnStreamStop does not quote the log
  // of an earlier stream.
  RtmpLogTap::Get().Clear();
  // True means only that the start was accepted. Whether the ingest took the stream is known
  // later, from the "start" or "stop" signal.
  return obs_output_start(stream_output_.get());
}

void OBSOutputServiceImpl::StopStreaming() {
  // A retry under way becomes this stop.
  retry_stopping_ = false;
  StopQpMeter();
  obs_output_stop(stream_output_.get());
}

void OBSOutputServiceImpl::ForceStopStreaming() {
  retry_stopping_ = false;
  StopQpMeter();
  // Unlike the plain stop, this one does not wait for data still to be sent.
  obs_output_force_stop(stream_output_.get());
}

// True means that a stop has been queued, not that the stream is back. The path runs from
// StopForRetry on the retry thread through OnStreamStop to HandleStreamStopped, which finds the
// flag set beside a clean stop code and calls StartRetriedStream. It returns false when a retry is
// already stopping, when the output is not waiting to reconnect, or when the thread cannot start.
bool OBSOutputServiceImpl::RetryStreamingNow() {
  if (retry_stopping_ || !obs_output_reconnecting(stream_output_.get()))
    return false;
  if (!retry_thread_.IsRunning() && !retry_thread_.Start())
    return false;
  // libobs retries only when its delay has passed; a stopped output starts
  // again at once. Stopped while it waits, the output reports a clean stop,
  // and that stop starts it again (HandleStreamStopped).
  LOG(INFO) << "The ingest answers again; retrying the stream at once";
  retry_stopping_ = true;
  // The extra reference keeps the output alive for the task even if RecreateOutputs drops it
  // meanwhile; StopForRetry gives it back. Using this thread keeps a stop that has to wait off the
  // UI thread.
  retry_thread_.task_runner()->PostTask(
      FROM_HERE, base::Bind(&OBSOutputServiceImpl::StopForRetry, obs_output_get_ref(stream_output_.get()),
                            ui_task_runner_, weak_this_));
  return true;
}

// static
void OBSOutputServiceImpl::StopForRetry(obs_output_t* output,
                                        scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner,
                                        base::WeakPtr<OBSOutputServiceImpl> service) {
  // The engine may have got the ingest back, or given up, meanwhile.
  if (obs_output_reconnecting(output))
    obs_output_stop(output);
  else
    ui_task_runner->PostTask(FROM_HERE, base::Bind(&OBSOutputServiceImpl::HandleRetryNotNeeded, service));
  // Balances the obs_output_get_ref in RetryStreamingNow, whichever branch ran.
  obs_output_release(output);
}

// Ends a retry that was overtaken. If the stream reconnected while the flag was set,
// StartMeterUnlessARetryStops left the meter off, so it is started here. If the engine gave up, no
// connection is active and only the flag is cleared.
void OBSOutputServiceImpl::HandleRetryNotNeeded() {
  retry_stopping_ = false;
  obs_output_t* output = stream_output_.get();
  if (obs_output_active(output) && !obs_output_reconnecting(output))
    StartQpMeter();
}

bool OBSOutputServiceImpl::StartRetriedStream() {
  // Set before the start, because OnStreamStart runs on a libobs thread, perhaps before the call
  // returns, and uses the flag to tell a retried stream from a new one. A refused start sends no
  // such signal, so the flag is taken back below.
  retry_starting_ = true;
  if (obs_output_start(stream_output_.get()))
    return true;
  retry_starting_ = false;
  LOG(ERROR) << "The stream could not be started again after its ingest returned";
  return false;
}

// Also true while the output waits to reconnect, which libobs counts as active. That is why
// HandleRetryNotNeeded asks obs_output_reconnecting as well.
bool OBSOutputServiceImpl::IsStreaming() const {
  return obs_output_active(stream_output_.get());
}

// Recording -------------------------------------------------------------------

bool OBSOutputServiceImpl::StartRecording() {
  PrepareRecordingEncoders();
  obs_output_set_video_encoder(record_output_.get(), recording_video_encoder_.get());
  obs_output_set_audio_encoder(record_output_.get(), recording_audio_encoder_.get(), 0);

  timeval now;
  gettimeofday(&now, nullptr);
  std::tm local_time;
  time_t seconds = now.tv_sec;
  // The division of tv_usec below gives 0 to 999 milliseconds, which tells apart recordings
  // started within the same second.
  localtime_r(&seconds, &local_time);
  std::filesystem::path folder(prefs_->GetString("core.output.folder"));
  std::string name = RecordingFileName(local_time, static_cast<int>(now.tv_usec / 1000),
                                       prefs_->GetString("core.output.recording_format"));

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A folder that already exists is no error. The second test turns away a path that names
  // something other than a directory.
  if (error || !std::filesystem::is_directory(folder)) {
    LOG(ERROR) << "Failed to create directory " << folder.string() << " for saving recording files";
    return false;
  }

  ScopedData settings(obs_data_create());
  // The path lives on in the output's settings, from which OnRecordStop reads it back to report
  // the file.
  obs_data_set_string(settings.get(), "path", (folder / name).string().c_str());
  obs_data_set_string(settings.get(), "muxer_settings", nullptr);
  obs_output_update(record_output_.get(), settings.get());
  return obs_output_start(record_output_.get());
}

void OBSOutputServiceImpl::StopRecording() {
  // Only requests the stop; the outcome and the file's path arrive through OnRecordStop.
  obs_output_stop(record_output_.get());
}

bool OBSOutputServiceImpl::IsRecording() const {
  return obs_output_active(record_output_.get());
}

bool OBSOutputServiceImpl::IsActive() const {
  // The meter runs on the stream's encoder, and whichever of the two lets go
  // of it last lets go of the video: until the meter has, a video reset is
  // refused, or frees the video under the meter's last steps.
  return IsRecording() || IsStreaming() || (qp_meter_ && obs_output_active(qp_meter_.get()));
}

std::string OBSOutputServiceImpl::GetStreamAddress() const {
  return address_cache_.last_address_text();
}

int OBSOutputServiceImpl::GetLeastAddressUseCount() const {
  return address_cache_.LeastAddressUseCount();
}

// Signal handlers: libobs threads ---------------------------------------------

void OBSOutputServiceImpl::PostToUI(base::Closure task) {
  // Tasks must carry copied values and a weak pointer: the calldata of a signal is valid only
  // while its handler runs.
  ui_task_runner_->PostTask(FROM_HERE, task);
}

void OBSOutputServiceImpl::OnRecordStart(void* data, calldata_t* params) {
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleRecordStarted, self->weak_this_));
}

void OBSOutputServiceImpl::OnRecordStop(void* data, calldata_t* params) {
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  int64_t code = CalldataInt(params, "code");
  obs_output_t* output = static_cast<obs_output_t*>(calldata_ptr(params, "output"));
  std::string path;
  bool started_writing = false;
  if (output) {
    // obs_output_get_settings returns a new reference, which the handle releases. The path is
    // copied into a string before the settings can go away.
    ScopedData settings(obs_output_get_settings(output));
    path = obs_data_get_string(settings.get(), "path");
    started_writing = obs_output_get_total_bytes(output) > 0;
  }
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleRecordStopped, self->weak_this_, code, path,
                            started_writing));
}

void OBSOutputServiceImpl::OnStreamStarting(void* data, calldata_t* params) {
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleStreamStarting, self->weak_this_));
}

void OBSOutputServiceImpl::OnStreamStart(void* data, calldata_t* params) {
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  self->reconnect_attempts_ = 0;
  // A retried stream goes on: its start time and figures stay.
  bool retried = self->retry_starting_.exchange(false);
  if (retried) {
    LOG(INFO) << "The stream reconnected to its ingest";
  } else {
    LOG(INFO) << "start streaming after start signal.";
    // Written on a libobs thread and read again in OnStreamStop to work out the duration, hence
    // the explicit store and load.
    self->stream_start_time_.store(NowSeconds());
  }
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleStreamStarted, self->weak_this_, retried));
}

void OBSOutputServiceImpl::OnStreamReconnect(void* data, calldata_t* params) {
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  // The number comes out of the increment itself, so the log line and the posted task agree. It
  // counts from 1 and goes back to 0 once the ingest is reached.
  const int attempt = ++self->reconnect_attempts_;
  LOG(WARNING) << "The stream lost its ingest; reconnecting (attempt " << attempt << ")";
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleStreamReconnecting, self->weak_this_, attempt));
}

void OBSOutputServiceImpl::OnStreamReconnectSuccess(void* data, calldata_t* params) {
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  self->reconnect_attempts_ = 0;
  LOG(INFO) << "The stream reconnected to its ingest";
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleStreamReconnected, self->weak_this_));
}

void OBSOutputServiceImpl::OnEncodedQP(void* data, calldata_t* params) {
  // Filtered on the libobs thread, so pictures of other types post nothing to the UI thread.
  std::optional<int> qp = EncodedPQp(params);
  if (!qp)
    return;
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleEncodedQP, self->weak_this_, *qp));
}

void OBSOutputServiceImpl::OnStreamStopping(void* data, calldata_t* params) {
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleStreamStopping, self->weak_this_));
}

void OBSOutputServiceImpl::OnStreamStop(void* data, calldata_t* params) {
  auto* self = static_cast<OBSOutputServiceImpl*>(data);
  int64_t code = CalldataInt(params, "code");
  const char* signalled_error = calldata_string(params, "last_error");
  // A retried start that fails ends in this signal without a "start" to use up the flag. Left set,
  // it would make the next new stream look like a retried one.
  self->retry_starting_ = false;
  LOG(INFO) << "stop streaming after stop signal.";

  // Our libobs never fills the last error; build it from the stop code and
  // what the RTMP library logged.
  std::string last_error;
  // Text carried by the signal wins over the collected log. A clean stop without such text leaves
  // the error empty.
  if (signalled_error && *signalled_error)
    last_error = signalled_error;
  else if (code != OBS_OUTPUT_SUCCESS)
    last_error = RtmpLogTap::Get().BuildLastError(code);

  StopReport report;
  report.error_details = ParseTaggedLastError(last_error);
  // The figures are read here and travel with the task, because the output may already be running
  // again by the time later code looks at it.
  obs_output_t* output = self->stream_output_.get();
  report.total_bytes = static_cast<int64_t>(obs_output_get_total_bytes(output));
  report.total_frames = obs_output_get_total_frames(output);
  report.dropped_frames = obs_output_get_frames_dropped(output);
  int64_t started = self->stream_start_time_.load();
  // A retried stream keeps its first start time, so the duration spans the gap: started at 1000,
  // retried at 1060 and stopped at 1100 gives 100 seconds. With no start recorded it is 0.
  report.duration_seconds = started ? NowSeconds() - started : 0;
  self->PostToUI(base::Bind(&OBSOutputServiceImpl::HandleStreamStopped, self->weak_this_, code, report));
}

// Signal handlers: UI thread --------------------------------------------------

void OBSOutputServiceImpl::HandleRecordStarted() {
  if (!callbacks_.on_recording_started.is_null())
    callbacks_.on_recording_started.Run();
}

void OBSOutputServiceImpl::HandleRecordStopped(int64_t code, const std::string& path, bool started_writing) {
  // Only a clean stop hands out the path as a finished recording; other codes go to the error
  // callback, which gets the path too.
  if (code == OBS_OUTPUT_SUCCESS) {
    if (!callbacks_.on_recording_stopped.is_null())
      callbacks_.on_recording_stopped.Run(path);
    return;
  }
  if (callbacks_.on_recording_error.is_null())
    return;
  // The file output reports "start" before its muxer has written anything;
  // one that fails before a single byte never really started.
  int kind = started_writing ? RecordingErrorKindFromStopCode(code) : kRecordingErrorStartRefused;
  callbacks_.on_recording_error.Run(kind, path);
}

void OBSOutputServiceImpl::HandleStreamStarting() {
  if (!callbacks_.on_streaming_starting.is_null())
    callbacks_.on_streaming_starting.Run();
}

void OBSOutputServiceImpl::HandleStreamReconnecting(int attempt) {
  // Arrives once per attempt; from the second one on the meter is already off and this does
  // nothing. HandleStreamReconnected turns it on again.
  StopQpMeter();
  if (!callbacks_.on_streaming_reconnecting.is_null())
    callbacks_.on_streaming_reconnecting.Run(attempt);
}

void OBSOutputServiceImpl::HandleStreamReconnected() {
  StartMeterUnlessARetryStops();
  if (!callbacks_.on_streaming_reconnected.is_null())
    callbacks_.on_streaming_reconnected.Run();
}

void OBSOutputServiceImpl::HandleStreamStarted(bool retried) {
  // A retried start is reported as a reconnection, so the caller sees no second
  // on_streaming_started. The feedbacker is started here because HandleStreamStopped ended its
  // watch; after a reconnect by libobs itself no stop came between, so HandleStreamReconnected
  // leaves it alone.
  if (retried) {
    feedbacker_->StartWatching(kFeedbackPeriodSeconds);
    HandleStreamReconnected();
    return;
  }
  // Kept from the moment of the start, so the stop details describe this stream even if the
  // preferences change while it runs.
  stream_audio_bitrate_ = AudioBitrateFromPreferences(*prefs_);
  stream_video_bitrate_ = VideoBitrateFromPreferences(*prefs_);
  stream_frame_rate_ = prefs_->GetString("core.video.fps_common");
  if (!callbacks_.on_streaming_started.is_null())
    callbacks_.on_streaming_started.Run();
  feedbacker_->StartWatching(kFeedbackPeriodSeconds);
  StartMeterUnlessARetryStops();
}

void OBSOutputServiceImpl::StartMeterUnlessARetryStops() {
  // A stop for a retry already on its way ends this connection. The meter
  // then starts with the retried stream: stopped and started around the
  // output's own stop and start, the encoder they share can be left
  // stopped under a stream that is started again.
  if (!retry_stopping_)
    StartQpMeter();
}

void OBSOutputServiceImpl::HandleEncodedQP(int qp) {
  if (!callbacks_.on_encoded_qp.is_null())
    callbacks_.on_encoded_qp.Run(qp);
}

void OBSOutputServiceImpl::HandleStreamStopping() {
  // A stop made for a retry stays hidden: the caller goes from reconnecting to reconnected without
  // a stopping notice.
  if (retry_stopping_)
    return;
  if (!callbacks_.on_streaming_stopping.is_null())
    callbacks_.on_streaming_stopping.Run();
}

void OBSOutputServiceImpl::HandleStreamStopped(int64_t code, const StopReport& report) {
  // Done for each stop, a retry's included, so that watch and meter are both off before
  // StartRetriedStream starts the output again.
  feedbacker_->StopWatching();
  StopQpMeter();
  // Taken and cleared in one step, so the flag covers a single stop. StopStreaming clears it
  // beforehand, which is why a stop asked for during a retry is reported as a stop and does not
  // restart the stream.
  bool retry = std::exchange(retry_stopping_, false);
  if (retry && code == OBS_OUTPUT_SUCCESS) {
    if (StartRetriedStream())
      return;
    // The output would not start again: reported as the engine's give-up is.
    code = OBS_OUTPUT_DISCONNECTED;
  }
  // Bitrates and frame rate are those kept at the start, while the counters and the duration come
  // from the report taken on the libobs thread.
  if (code == OBS_OUTPUT_SUCCESS) {
    StreamingStopDetails details;
    details.audio_bitrate = stream_audio_bitrate_;
    details.video_bitrate = stream_video_bitrate_;
    details.frame_rate = stream_frame_rate_;
    details.total_bytes = report.total_bytes;
    details.total_frames = report.total_frames;
    details.dropped_frames = report.dropped_frames;
    details.duration_seconds = report.duration_seconds;
    if (!callbacks_.on_streaming_stopped.is_null())
      callbacks_.on_streaming_stopped.Run(details);
    return;
  }
  // Failures signalled by libobs end here, and so does a retry whose restart was refused, under
  // the disconnected code set above.
  StreamingErrorCode error = StreamingErrorCodeFromStopCode(code);
  if (!callbacks_.on_streaming_error.is_null())
    callbacks_.on_streaming_error.Run(error, report.error_details);
}

}  // namespace obs_proxy
