#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_SERVICE_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_SERVICE_H_

#include <string>

#include "base/callback.h"
#include "obs/obs_proxy/core_proxy/output_services/streaming_types.h"

namespace obs_proxy {

// What the output service tells its owner. Every member runs on the UI
// thread; an empty member is skipped.
struct OutputServiceCallbacks {
  base::Callback<void()> on_recording_started;
  base::Callback<void(const std::string& path)> on_recording_stopped;
  base::Callback<void(int error_kind, const std::string& path)> on_recording_error;
  base::Callback<void()> on_streaming_starting;
  base::Callback<void()> on_streaming_stopping;
  base::Callback<void()> on_streaming_started;
  // The engine lost the ingest and tries again (|attempt| counts from 1
  // within one outage), and then got it back.
  base::Callback<void(int attempt)> on_streaming_reconnecting;
  base::Callback<void()> on_streaming_reconnected;
  base::Callback<void(const StreamingStopDetails& details)> on_streaming_stopped;
  base::Callback<void(StreamingErrorCode code, const StreamingErrorDetails& details)> on_streaming_error;
  base::Callback<void(const StreamingFeedbackMetrics& metrics)> on_streaming_feedback;
  base::Callback<void(int qp)> on_encoded_qp;
};

// The engine's one streaming and recording output service. Starts and stops
// report nothing but their immediate refusal: the outcome arrives through
// the callbacks. UI thread only.
class OutputService {
 public:
  virtual ~OutputService() = default;

  virtual OutputServiceCallbacks& callbacks() = 0;

  // Creates or updates the RTMP service the stream publishes to.
  virtual bool SetupStreamingService(const std::string& server, const std::string& key) = 0;
  virtual bool StartStreaming() = 0;
  virtual void StopStreaming() = 0;
  virtual void ForceStopStreaming() = 0;
  virtual bool IsStreaming() const = 0;
  // While the engine waits to reconnect a lost stream, tries the ingest
  // again at once with the same settings instead of waiting out the retry
  // delay. The stream goes on as after the engine's own reconnect:
  // on_streaming_reconnected when it is back, an error as any stream's when
  // it cannot be. False (nothing done) when the stream is not reconnecting.
  virtual bool RetryStreamingNow() = 0;

  virtual bool StartRecording() = 0;
  virtual void StopRecording() = 0;
  virtual bool IsRecording() const = 0;

  // True while any of the service's outputs still holds the engine's video,
  // its helpers included: only then is a video reset refused.
  virtual bool IsActive() const = 0;

  // Re-creates the encoders from the current preferences.
  virtual void ResetEncoders() = 0;
  // Re-creates both outputs; throws std::runtime_error when libobs cannot.
  virtual void RecreateOutputs() = 0;

  // The address the RTMP output was last handed by our resolver, empty when
  // the output resolves the host itself.
  virtual std::string GetStreamAddress() const = 0;
  virtual int GetLeastAddressUseCount() const = 0;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_SERVICE_H_
