#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_OBS_STATUS_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_OBS_STATUS_H_

#include <string>
#include <utility>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "obs/obs_proxy/core_proxy/output_services/streaming_types.h"
#include "orvelle/orvelle/orvelle_notification_details.h"

// Follows the outputs for one component: each method receives one output
// notification with its details unpacked. Override only what you need; every
// method does nothing by default.
class ObsStatusDelegate {
 public:
  virtual ~ObsStatusDelegate() = default;

  virtual void OnRecordingStarting() {}
  virtual void OnRecordingStarted() {}
  virtual void OnRecordingStopping() {}
  virtual void OnRecordingStopped(const std::string& path) {}
  virtual void OnRecordingStartFailed(const std::string& path, const std::u16string& error_text) {}
  virtual void OnStreamingIgniting(bool restart) {}
  virtual void OnLiveRoomOpened(int live_kind) {}
  virtual void OnStreamingStarted(bool restarted) {}
  virtual void OnStreamingStopping() {}
  virtual void OnStreamingStopped() {}
  virtual void OnLiveRoomClosed(bool restart_follows) {}
  virtual void OnStreamingError(const std::u16string& error_message, const std::pair<int, int>& error_code,
                                const obs_proxy::StreamingErrorDetails& details) {}
  virtual void OnStreamingFeedback(double bitrate, double dropped_frame_ratio) {}
  virtual void OnStreamingStopReport(const orvelle::StreamingStopReport& report) {}
  virtual void OnEncodedQP(int qp) {}
  virtual void OnStreamingReconnecting() {}
  virtual void OnSkipCloseLiveRoomChanged(bool skip) {}
  virtual void OnColiveJoinChannelSuccess() {}
  virtual void OnColiveJoinFailed(int code) {}
  virtual void OnColiveUserJoined(int uid) {}
  virtual void OnColiveUserOffline(int uid) {}
  virtual void OnColiveStreamingStopped() {}
  virtual void OnColiveFirstRemoteVideo() {}
  virtual void OnColiveConnectionInterrupted() {}
  virtual void OnColiveConnectionLost() {}
  virtual void OnColiveConnectionBanned() {}
  virtual void OnColiveStreamPublished(const std::string& url, int code) {}
  virtual void OnColiveStreamMessageError(int uid, int code) {}
  virtual void OnColiveError(int code) {}
};

// Turns the output notifications (20-26, 28, 29, 31-50) into calls on one
// delegate, synchronously and in the order they are sent. Registers with the
// UI thread's notification service while it lives. Its owner owns the
// delegate too and destroys the ObsStatus first. UI thread only.
class ObsStatus : public NotificationObserver {
 public:
  // The 29 notification types it follows.
  static const int kObservedTypes[29];

  explicit ObsStatus(ObsStatusDelegate* status_delegate);
  ObsStatus(const ObsStatus&) = delete;
  ObsStatus& operator=(const ObsStatus&) = delete;
  ~ObsStatus() override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

  // One output notification: |type| and its details (null for none).
  void Dispatch(int type, const void* details);

 private:
  NotificationRegistrar registrar_;
  ObsStatusDelegate* status_delegate_;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_OBS_STATUS_H_
