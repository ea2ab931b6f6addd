#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_OUTPUT_CONTROLLER_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_OUTPUT_CONTROLLER_H_

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>

#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/time/time.h"
#include "obs/obs_proxy/core_proxy/output_services/colive_output_service.h"
#include "obs/obs_proxy/core_proxy/output_services/output_service.h"
#include "orvelle/orvelle/kessamo/obs/ingest_probe.h"
#include "orvelle/orvelle/kessamo/obs/live_room_client.h"
#include "secret/public/live_streaming_service.h"

namespace base {
class SingleThreadTaskRunner;
class TaskRunner;
}

namespace orvelle {

// The outputs to bring back after a settings change.
class RestartModeSet {
 public:
  static constexpr int kRecording = 0;
  static constexpr int kStreaming = 1;
  static constexpr int kReopenLiveRoom = 2;

  void AddRecording() { bits_.set(kRecording); }
  void AddStreaming() {
    if (!bits_.test(kReopenLiveRoom))
      bits_.set(kStreaming);
  }
  void AddReopenLiveRoom() {
    bits_.set(kReopenLiveRoom);
    bits_.reset(kStreaming);
  }
  bool Has(int bit) const { return bits_.test(bit); }
  void Clear(int bit) { bits_.reset(bit); }
  int Count() const { return static_cast<int>(bits_.count()); }

 private:
  std::bitset<3> bits_;
};

// What the controller works with. The program fills it from the engine, the
// service core, the preferences and the resource bundle; tests fill it with
// their own parts. Left empty, |notify| sends through the UI thread's
// notification service and |file_task_runner| is the FILE thread.
struct OutputControllerBindings {
  obs_proxy::OutputService* output_service = nullptr;
  // Null when the engine has no co-streaming output service.
  obs_proxy::ColiveOutputService* colive_output_service = nullptr;
  // The engine's video reset before outputs are re-created.
  base::Callback<bool()> reset_video;
  std::unique_ptr<LiveRoomClient> live_room;
  scoped_refptr<base::SingleThreadTaskRunner> file_task_runner;
  // Where the ingest's address is probed while the stream reconnects (name
  // resolution and a connect block). Left empty: the program's blocking
  // pool.
  scoped_refptr<base::TaskRunner> probe_task_runner;
  // "core.output.recording_sync" of the user profile.
  base::Callback<bool()> recording_sync;
  // Sends an output notification (20-50) with its details, or null.
  base::Callback<void(int type, const void* details)> notify;
  // The UI text of a resource id.
  base::Callback<std::u16string(int resource_id)> text;
};

// Drives the engine's outputs: opens the live room through the service core,
// starts, restarts and stops streaming and recording, and reports every step
// as an output notification. Callers learn outcomes only from notifications.
// UI thread only, except the live-room opening, which runs on the FILE
// thread and touches nothing but the reply it posts back.
class OutputController {
 public:
  enum class StreamingState { Ready = 0, Igniting, Starting, Restarting, Streaming, Stopping, ClosingRoom };
  enum class RecordingState { Ready = 0, Starting, Recording, Stopping };
  enum class ColiveState { Idle = 0, Switching, Joining, Joined, Publishing, Stopping };

  OutputController();
  OutputController(const OutputController&) = delete;
  OutputController& operator=(const OutputController&) = delete;
  ~OutputController();

  static OutputController* GetInstance();

  // Life cycle --------------------------------------------------------------
  void Initialize(OutputControllerBindings bindings);
  void Uninitialize();

  // Streaming ---------------------------------------------------------------
  void IgniteLiveStreaming(bool restart);
  void StartLiveStreaming() { IgniteLiveStreaming(false); }
  void RestartStreaming(bool restart);
  void StopStreaming();
  void StopLiveStreaming() { StopStreaming(); }
  // Cuts short a stop that is still sending what the encoders hold; the
  // stop then reports and closes the room as usual.
  void ForceStopStreaming();
  void EndLive();
  bool IsStreamingReady() const { return streaming_status_ == StreamingState::Ready; }
  bool IsStreaming() const { return streaming_status_ == StreamingState::Streaming; }
  // The reconnect attempt the stream is at, counted from 1 within one
  // outage (notification 36 tells each); 0 while it is not reconnecting.
  int reconnect_attempt() const { return reconnect_attempt_; }
  void set_reconnect_attempt_for_testing(int attempt) { reconnect_attempt_ = attempt; }
  const std::string& GetServerAddress() const { return server_address_; }
  base::TimeTicks GetRoomInfoUpdateTime() const { return room_info_update_time_; }
  void MarkRoomInfoUpdated() { room_info_update_time_ = base::TimeTicks::Now(); }

  // Recording ---------------------------------------------------------------
  void StartRecording();
  void StopRecording();
  bool IsRecordingReady() const { return recording_status_ == RecordingState::Ready; }
  bool IsRecording() const { return recording_status_ == RecordingState::Recording; }

  // Restart -----------------------------------------------------------------
  void Restart(RestartModeSet modes);
  bool IsIgniteIntervalElapsed() const;

  // Co-streaming: moves the stream of the open live room to the co-streaming
  // output and back.
  bool IsColiveAvailable() const;
  // Creates the co-streaming engine's parts on first use; a failure is
  // logged and reported as NOTIFICATION_COLIVE_JOIN_FAILED with code 0.
  void InitializeColive();
  void SetColiveCropRatio(float ratio);
  void StartColiveStreaming(int self_uid, int remote_uid, const std::string& channel);
  void StopColiveStreaming();
  void TransToLiveStreaming();

  StreamingState streaming_status() const { return streaming_status_; }
  RecordingState recording_status() const { return recording_status_; }
  ColiveState colive_status() const { return colive_status_; }

 private:
  // Live room (FILE thread).
  void OpenLiveRoom();
  void OnOpenLiveRoom(bool ok, int code, const std::string& message,
                      const secret::LiveStreamingService::StartLiveInfo& info);
  void OpenLiveRoomParamsError(int64_t room_id, int64_t area_id);

  // UI thread.
  void OnLiveRoomOpened(const std::string& address, const std::string& key,
                        const secret::LiveStreamingService::StartLiveInfo& info, bool skip_close, bool cdn_used);
  void OnOpenLiveRoomFailed(int code, const std::u16string& message, int server_code);
  void StartStreamingOutput(const std::string& server_addr, const std::string& key);
  void CloseLiveRoom(obs_proxy::StreamingErrorCode code, const obs_proxy::StreamingErrorDetails& details);
  void OnLiveRoomClosed(obs_proxy::StreamingErrorCode error, const obs_proxy::StreamingErrorDetails& details, bool ok,
                        int code, const std::string& message);
  void NotifyStreamingError(obs_proxy::StreamingErrorCode code, const obs_proxy::StreamingErrorDetails& details,
                            const std::u16string& message, int server_code);
  std::u16string GetStreamingErrorText(obs_proxy::StreamingErrorCode code) const;

  // Output service callbacks.
  void OnRecordingStarted();
  void OnRecordingStopped(const std::string& path);
  void OnRecordingError(int kind, const std::string& path);
  void OnStreamingStarted();
  void OnStreamingReconnecting(int attempt);
  void OnStreamingReconnected();
  // While the engine waits between its reconnect attempts, the ingest is
  // probed; the moment it answers, the output tries it at once.
  void WatchForIngestReturn();
  void StopWatchingIngest();
  void OnIngestAnswers();
  void OnStreamingStopped(const obs_proxy::StreamingStopDetails& details);
  void OnStreamingError(obs_proxy::StreamingErrorCode code, const obs_proxy::StreamingErrorDetails& reported);
  void OnStreamingFeedback(const obs_proxy::StreamingFeedbackMetrics& metrics);
  void OnEncodedQPFeedback(int qp);

  // Co-streaming output callbacks and steps.
  void ConnectColive();
  void OnColiveStartFailed(int code);
  void OnColiveJoinChannelSuccess();
  void OnColiveUserJoined(uint32_t uid);
  void OnColiveUserOffline(uint32_t uid);
  void OnColiveLeaveChannel();
  void OnColiveFirstRemoteVideoDecoded();
  void OnColiveConnectionInterrupted();
  void OnColiveConnectionLost();
  void OnColiveConnectionBanned();
  void OnColiveStreamPublished(const std::string& url, int error);
  void OnColiveOutputStopped();
  void OnColiveStreamMessageError(uint32_t uid, int code);
  void OnColiveError(int code);
  void NotifyColiveEvent(int type, int code, int uid, const std::string& url);
  bool RecreateStreamingOutputs();
  void ComeBackWhenColiveOutputLetGo();
  // Whether a plain or the co-streaming output still holds the engine's
  // video, so that a reset now would be refused.
  bool OutputsHoldVideo() const;
  void FailStreamingComeback();

  void OnRestartStepDone();
  void CountRestartStepDown();
  void DoRestart();

  void Notify(int type, const void* details = nullptr);
  bool RestartFollows() const {
    return restart_mode_.Has(RestartModeSet::kStreaming) || restart_mode_.Has(RestartModeSet::kReopenLiveRoom);
  }

  OutputControllerBindings bindings_;
  RecordingState recording_status_ = RecordingState::Ready;
  StreamingState streaming_status_ = StreamingState::Ready;
  ColiveState colive_status_ = ColiveState::Idle;
  bool recording_sync_ = false;
  // A broadcast began while the last recording still finished its file: it
  // records once that file is done.
  bool recording_follows_stop_ = false;
  base::TimeTicks room_info_update_time_;
  RestartModeSet restart_mode_;
  int restart_count_down_ = 0;
  base::TimeTicks last_ignite_time_;
  bool cdn_line_used_ = false;
  int retry_count_ = 0;
  int reconnect_attempt_ = 0;
  bool skip_close_live_room_ = false;
  int colive_self_uid_ = 0;
  int colive_remote_uid_ = 0;
  std::string colive_channel_;
  std::string server_address_;
  std::string stream_key_;
  // The address the output was last started with.
  std::string publish_address_;
  std::string room_server_address_;
  std::string room_stream_key_;
  std::string cdn_query_;

  scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner_;
  std::unique_ptr<IngestProbe> ingest_probe_;
  base::WeakPtrFactory<OutputController> weak_factory_{this};
};

// "rtmp://host/app?query" split at the first '?': the server before it, the
// key from it on (the '?' included); no '?' leaves the key empty.
std::pair<std::string, std::string> SplitCdnUrl(const std::string& url);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_OUTPUT_CONTROLLER_H_
