#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OBS_OUTPUT_SERVICE_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OBS_OUTPUT_SERVICE_IMPL_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <obs.h>

#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/threading/thread.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_handles.h"
#include "obs/obs_proxy/core_proxy/output_services/output_service.h"
#include "obs/obs_proxy/core_proxy/output_services/signal_connection.h"
#include "obs/obs_proxy/core_proxy/output_services/stream_address_cache.h"
#include "obs/obs_proxy/core_proxy/output_services/streaming_feedbacker.h"
#include "obs/obs_proxy/public/proxy/engine_preferences.h"

namespace base {
class SingleThreadTaskRunner;
}

namespace obs_proxy {

// The RTMP output "default_stream" and the file output "file_output", their
// encoders and the RTMP service. Applies the core.output.*, core.video.* and
// core.audio.* preferences when an output starts, and turns the outputs'
// libobs signals into the callbacks, always on the thread that created it
// (the UI thread).
//
// libobs raises the signals on its own threads; the handlers only read the
// signal data and the output's counters and post to the UI thread, bound to
// a weak pointer. The signals are disconnected before anything they reach is
// destroyed, and libobs waits for a running handler while disconnecting.
//
// Our libobs encoders raise no QP signal, so the QP of the stream comes from
// our module's meter output ("h264_qp_meter"), which shares the streaming
// video encoder while the stream is connected (not while it reconnects, so
// that a reconnected stream starts its encoder afresh as it would alone) and
// reads each frame's QP from its slice headers; its P frames reach
// on_encoded_qp. Without the module the stream goes on unrated.
class OBSOutputServiceImpl : public OutputService {
 public:
  // Creates the outputs and the encoders; throws std::runtime_error with the
  // check text when libobs cannot. |prefs| (the user profile's engine
  // preferences) outlives the service; they are read at the moment of use.
  explicit OBSOutputServiceImpl(EnginePreferences* prefs);
  OBSOutputServiceImpl(const OBSOutputServiceImpl&) = delete;
  OBSOutputServiceImpl& operator=(const OBSOutputServiceImpl&) = delete;
  ~OBSOutputServiceImpl() override;

  // Connects the outputs' signals; the core proxy calls it once after
  // creating the service.
  void ConnectOutputSignals();

  // OutputService:
  OutputServiceCallbacks& callbacks() override;
  bool SetupStreamingService(const std::string& server, const std::string& key) override;
  bool StartStreaming() override;
  void StopStreaming() override;
  void ForceStopStreaming() override;
  bool IsStreaming() const override;
  bool RetryStreamingNow() override;
  bool StartRecording() override;
  void StopRecording() override;
  bool IsRecording() const override;
  bool IsActive() const override;
  void ResetEncoders() override;
  void RecreateOutputs() override;
  std::string GetStreamAddress() const override;
  int GetLeastAddressUseCount() const override;

  obs_output_t* stream_output() const { return stream_output_.get(); }
  obs_output_t* record_output() const { return record_output_.get(); }
  obs_encoder_t* recording_video_encoder() const { return recording_video_encoder_.get(); }
  obs_encoder_t* streaming_video_encoder() const { return streaming_video_encoder_.get(); }
  obs_encoder_t* streaming_audio_encoder() const { return streaming_audio_encoder_.get(); }

 private:
  struct StopReport;

  void CreateOutputs(bool with_dns_hook);
  void CreateStreamingEncoders();
  void CreateRecordingEncoders();
  void UpdateStreamingSettings();
  void UpdateRecordingSettings();
  // Settings, video and audio of an output's encoders before it starts;
  // encoders another output runs on are left as they are.
  void PrepareStreamingEncoders();
  void PrepareRecordingEncoders();
  void DisconnectAllSignals();
  void StartQpMeter();
  void StopQpMeter();
  void StartMeterUnlessARetryStops();

  // Signal handlers (libobs threads).
  static void OnRecordStart(void* data, calldata_t* params);
  static void OnRecordStop(void* data, calldata_t* params);
  static void OnStreamStarting(void* data, calldata_t* params);
  static void OnStreamStart(void* data, calldata_t* params);
  static void OnStreamStopping(void* data, calldata_t* params);
  static void OnStreamStop(void* data, calldata_t* params);
  static void OnStreamReconnect(void* data, calldata_t* params);
  static void OnStreamReconnectSuccess(void* data, calldata_t* params);
  static void OnEncodedQP(void* data, calldata_t* params);

  // Their halves on the UI thread.
  void HandleRecordStarted();
  void HandleRecordStopped(int64_t code, const std::string& path, bool started_writing);
  void HandleStreamStarting();
  void HandleStreamStarted(bool retried);
  void HandleStreamStopping();
  void HandleStreamStopped(int64_t code, const StopReport& report);
  // RetryStreamingNow's stop, on the retry thread.
  static void StopForRetry(obs_output_t* output, scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner,
                           base::WeakPtr<OBSOutputServiceImpl> service);
  void HandleRetryNotNeeded();
  // The second half of RetryStreamingNow, once the waiting output stopped.
  bool StartRetriedStream();
  void HandleStreamReconnecting(int attempt);
  void HandleStreamReconnected();
  void HandleEncodedQP(int qp);

  void PostToUI(base::Closure task);

  EnginePreferences* prefs_;
  scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner_;

  ScopedOutput stream_output_;
  ScopedOutput record_output_;
  ScopedEncoder streaming_video_encoder_;
  ScopedEncoder streaming_audio_encoder_;
  ScopedEncoder recording_video_encoder_;
  ScopedEncoder recording_audio_encoder_;
  std::string streaming_audio_encoder_id_;
  std::string recording_audio_encoder_id_;
  bool recording_has_own_encoders_ = false;
  bool recording_low_cpu_ = false;
  ScopedService service_;
  // Released before the encoders it shares.
  ScopedOutput qp_meter_;
  bool qp_meter_running_ = false;

  std::unique_ptr<StreamingFeedbacker> feedbacker_;

  SignalConnection record_start_;
  SignalConnection record_stop_;
  SignalConnection stream_starting_;
  SignalConnection stream_start_;
  SignalConnection stream_stopping_;
  SignalConnection stream_stop_;
  SignalConnection stream_reconnect_;
  SignalConnection stream_reconnect_success_;
  SignalConnection encoded_qp_;

  OutputServiceCallbacks callbacks_;

  StreamAddressCache address_cache_;

  // Written by the "start" handler, read by the "stop" handler.
  std::atomic<int64_t> stream_start_time_{0};
  // The engine's reconnect attempts in the current outage (its own thread).
  std::atomic<int> reconnect_attempts_{0};
  // A retry's stop is under way: the clean stop it brings starts the output
  // again instead of being reported (UI thread).
  bool retry_stopping_ = false;
  // The output was started again by a retry: its "start" is the stream
  // coming back, not a new stream (set on the UI thread, taken by the
  // libobs thread's handler).
  std::atomic<bool> retry_starting_{false};
  // Stops the waiting output for a retry: the engine's stop waits for a
  // connect it has under way, which must not hold the UI thread.
  base::Thread retry_thread_{"StreamRetryThread"};
  // Captured on the UI thread when the stream started.
  int stream_audio_bitrate_ = 0;
  int stream_video_bitrate_ = 0;
  std::string stream_frame_rate_;

  // Handed to the libobs threads; dereferenced only on the UI thread.
  base::WeakPtr<OBSOutputServiceImpl> weak_this_;
  base::WeakPtrFactory<OBSOutputServiceImpl> weak_factory_{this};
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OBS_OUTPUT_SERVICE_IMPL_H_
