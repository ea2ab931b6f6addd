#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_COLIVE_OUTPUT_SERVICE_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_COLIVE_OUTPUT_SERVICE_H_

#include <cstdint>
#include <string>

#include "base/callback.h"
#include "obs/obs_proxy/core_proxy/output_services/streaming_types.h"

namespace obs_proxy {

// What the co-streaming output service tells its owner, on the UI thread.
// The first twelve must be set before InitializeColive; the two samples of
// the running output may stay empty.
struct ColiveOutputCallbacks {
  base::Callback<void()> on_join_channel_success;
  base::Callback<void(uint32_t uid)> on_user_joined;
  base::Callback<void(uint32_t uid)> on_user_offline;
  base::Callback<void()> on_leave_channel;
  base::Callback<void()> on_first_remote_video_decoded;
  base::Callback<void()> on_connection_interrupted;
  base::Callback<void()> on_connection_lost;
  base::Callback<void()> on_connection_banned;
  base::Callback<void(const std::string& url, int error)> on_stream_published;
  base::Callback<void()> on_colive_output_stopped;
  base::Callback<void(uint32_t uid, int code)> on_stream_message_error;
  base::Callback<void(int error)> on_error;
  // While the output runs, as the plain stream's output gives them: the
  // room publish's statistics every 2 seconds and the quantiser of each of
  // its P pictures.
  base::Callback<void(const StreamingFeedbackMetrics& metrics)> on_streaming_feedback;
  base::Callback<void(int qp)> on_encoded_qp;

  bool IsComplete() const;
};

// The output used while the streamer co-streams with another host, over the
// co-streaming engine module. UI thread only.
class ColiveOutputService {
 public:
  virtual ~ColiveOutputService() = default;

  // First call only: the engine's controller, the output and its encoders.
  // Throws std::runtime_error with the check text when one cannot be made.
  virtual void InitializeColive() = 0;
  virtual ColiveOutputCallbacks& callbacks() = 0;
  // 0 to 0.5 of the 960-pixel picture: where this streamer's strip starts.
  virtual void SetCropRatio(float ratio) = 0;
  virtual bool SetupRemoteService(const std::string& server, const std::string& key) = 0;
  // Joins |channel| as |first_id| with the peer |second_id|.
  virtual bool StartColive(int32_t first_id, int32_t second_id, const std::string& channel) = 0;
  virtual void LeaveColive() = 0;
  virtual bool StartColiveOutput() = 0;
  // Stops the output and calls on_colive_output_stopped at once.
  virtual void StopColiveOutput() = 0;
  virtual bool IsColiveOutputActive() const = 0;
  // Whether the engine module is loaded and exports its factory.
  virtual bool IsColiveAvailable() const = 0;
  virtual void CreateColiveEncoders() = 0;
  virtual void CreateColiveOutput() = 0;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_COLIVE_OUTPUT_SERVICE_H_
