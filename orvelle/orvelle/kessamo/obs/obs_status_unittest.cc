/*
 * Checks that an ObsStatus turns each notification type it follows into one call on its delegate,
 * with the details unpacked. A recording delegate turns the calls into strings, and a payload
 * table supplies the details for a given type. Three tests call Dispatch directly; the last sends
 * through NotifyOutputStatus and so covers the registration too. In each test the
 * NotificationService is created first, because an ObsStatus registers with it while it lives, and
 * locals go in reverse order, so the service and the delegates outlast the statuses.
 */
#include "orvelle/orvelle/kessamo/obs/obs_status.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/notification/notification_service.h"
#include "orvelle/orvelle/kessamo/obs/live_streaming_error_details.h"
#include "orvelle/orvelle/kessamo/obs/output_status_notifier.h"

namespace orvelle {
namespace {

// Notes each call as "<method>:<arguments>".
class RecordingDelegate : public ObsStatusDelegate {
 public:
  // Kept in call order, so a test can look at the last entry or compare the whole sequence.
  std::vector<std::string> calls;

  void OnRecordingStarting() override { calls.push_back("RecordingStarting"); }
  void OnRecordingStarted() override { calls.push_back("RecordingStarted"); }
  void OnRecordingStopping() override { calls.push_back("RecordingStopping"); }
  void OnRecordingStopped(const std::string& path) override { calls.push_back("RecordingStopped:" + path); }
  void OnRecordingStartFailed(const std::string& path, const std::u16string& text) override {
    // Copies each UTF-16 unit into one char, which keeps the text intact only for ASCII such as
    // "disk".
    calls.push_back("RecordingStartFailed:" + path + "," + std::string(text.begin(), text.end()));
  }
  // std::to_string promotes a bool to int, so true is noted as "Igniting:1".
  void OnStreamingIgniting(bool restart) override { calls.push_back("Igniting:" + std::to_string(restart)); }
  void OnLiveRoomOpened(int kind) override { calls.push_back("LiveRoomOpened:" + std::to_string(kind)); }
  void OnStreamingStarted(bool restarted) override { calls.push_back("Started:" + std::to_string(restarted)); }
  void OnStreamingStopping() override { calls.push_back("Stopping"); }
  void OnStreamingStopped() override { calls.push_back("Stopped"); }
  void OnLiveRoomClosed(bool restart) override { calls.push_back("LiveRoomClosed:" + std::to_string(restart)); }
  void OnStreamingError(const std::u16string& message, const std::pair<int, int>& code,
                        const obs_proxy::StreamingErrorDetails& details) override {
    // The message text is not noted, so these tests check only the code pair and the RTMP message
    // of an error.
    calls.push_back("Error:" + std::to_string(code.first) + "," + std::to_string(code.second) + "," +
                    details.rtmp_error_message);
  }
  void OnStreamingFeedback(double bitrate, double ratio) override {
    // The casts drop the fraction; without them 2500.0 would be noted as "2500.000000".
    calls.push_back("Feedback:" + std::to_string(static_cast<int>(bitrate)) + "," +
                    std::to_string(static_cast<int>(ratio)));
  }
  void OnStreamingStopReport(const StreamingStopReport& report) override {
    calls.push_back("StopReport:" + report.livehost);
  }
  void OnEncodedQP(int qp) override { calls.push_back("QP:" + std::to_string(qp)); }
  void OnStreamingReconnecting() override { calls.push_back("Reconnecting"); }
  void OnSkipCloseLiveRoomChanged(bool skip) override { calls.push_back("SkipClose:" + std::to_string(skip)); }
  void OnColiveJoinChannelSuccess() override { calls.push_back("ColiveJoined"); }
  void OnColiveJoinFailed(int code) override { calls.push_back("ColiveJoinFailed:" + std::to_string(code)); }
  void OnColiveUserJoined(int uid) override { calls.push_back("UserJoined:" + std::to_string(uid)); }
  void OnColiveUserOffline(int uid) override { calls.push_back("UserOffline:" + std::to_string(uid)); }
  void OnColiveStreamingStopped() override { calls.push_back("ColiveStopped"); }
  void OnColiveFirstRemoteVideo() override { calls.push_back("FirstRemoteVideo"); }
  void OnColiveConnectionInterrupted() override { calls.push_back("Interrupted"); }
  void OnColiveConnectionLost() override { calls.push_back("Lost"); }
  void OnColiveConnectionBanned() override { calls.push_back("Banned"); }
  void OnColiveStreamPublished(const std::string& url, int code) override {
    calls.push_back("Published:" + url + "," + std::to_string(code));
  }
  void OnColiveStreamMessageError(int uid, int code) override {
    calls.push_back("MessageError:" + std::to_string(uid) + "," + std::to_string(code));
  }
  void OnColiveError(int code) override { calls.push_back("ColiveError:" + std::to_string(code)); }
};

// Sample details for every observed type, as the controller sends them.
struct Payloads {
  bool yes = true;
  int number = 7;
  // The order is path, kind, text, the same as in the details the controller builds.
  RecordingStatusDetails recording{"/v/a.flv", 2, u"disk"};
  LiveStreamingErrorDetails error;
  StreamingFeedbackDetails feedback{2500.0, 10.0};
  StreamingStopReport report;
  // The order is code, uid, url. Different numbers for code and uid make a swap show up in the
  // expected strings.
  ColiveEventDetails colive{3, 42, "rtmp://x"};

  Payloads() {
    error.error_code = {LiveStreamingErrorDetails::OutputError, 2};
    error.streaming_details.rtmp_error_message = "offline";
    report.livehost = "rtmp://host";
  }

  // Gives the address of a member as an untyped pointer, so the compiler cannot check that it
  // matches what Dispatch reads for that type. The Payloads object has to outlive the call.
  const void* For(int type) const {
    switch (type) {
      case NOTIFICATION_RECORDING_STOPPED:
      case NOTIFICATION_RECORDING_START_FAILED:
        return &recording;
      case NOTIFICATION_STREAMING_IGNITING:
      case NOTIFICATION_STREAMING_STARTED:
      case NOTIFICATION_LIVE_ROOM_CLOSED:
      case NOTIFICATION_OUTPUT_STATUS_37:
        return &yes;
      case NOTIFICATION_LIVE_ROOM_OPENED:
      case NOTIFICATION_OUTPUT_STATUS_35:
      case NOTIFICATION_COLIVE_JOIN_FAILED:
        return &number;
      case NOTIFICATION_STREAMING_ERROR:
        return &error;
      case NOTIFICATION_STREAMING_FEEDBACK:
        return &feedback;
      case NOTIFICATION_OUTPUT_STATUS_38:
        return &report;
      case NOTIFICATION_COLIVE_USER_JOINED:
      case NOTIFICATION_COLIVE_USER_OFFLINE:
      case NOTIFICATION_COLIVE_STREAM_PUBLISHED:
      case NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR:
      case NOTIFICATION_COLIVE_ERROR:
        return &colive;
      // Types without details end here. A new type that carries details needs its own case, or
      // Dispatch is handed null for it.
      default:
        return nullptr;
    }
  }
};

TEST(ObsStatusTest, EachObservedTypeReachesItsOwnMethodOnce) {
  NotificationService service;
  RecordingDelegate delegate;
  ObsStatus status(&delegate);
  Payloads payloads;
  std::set<std::string> methods;
  for (int type : ObsStatus::kObservedTypes) {
    size_t before = delegate.calls.size();
    status.Dispatch(type, payloads.For(type));
    // Catches a type that reaches no method as well as one that reaches two. It has to be an
    // ASSERT, because back() below is undefined on an empty vector.
    ASSERT_EQ(before + 1, delegate.calls.size()) << "type " << type;
    // Keeps the part before the colon: "UserJoined:42" becomes "UserJoined". Without a colon, find
    // gives npos and substr keeps the whole string.
    methods.insert(delegate.calls.back().substr(0, delegate.calls.back().find(':')));
  }
  // Two types wired to the same method would leave fewer than 29 names in the set.
  EXPECT_EQ(29u, methods.size());
}

TEST(ObsStatusTest, PayloadsAreUnpacked) {
  NotificationService service;
  RecordingDelegate delegate;
  ObsStatus status(&delegate);
  Payloads payloads;
  struct Case {
    int type;
    const char* call;
  } cases[] = {
      {NOTIFICATION_RECORDING_STOPPED, "RecordingStopped:/v/a.flv"},
      {NOTIFICATION_RECORDING_START_FAILED, "RecordingStartFailed:/v/a.flv,disk"},
      {NOTIFICATION_STREAMING_ERROR, "Error:1,2,offline"},
      {NOTIFICATION_STREAMING_FEEDBACK, "Feedback:2500,10"},
      {NOTIFICATION_OUTPUT_STATUS_38, "StopReport:rtmp://host"},
      {NOTIFICATION_COLIVE_USER_JOINED, "UserJoined:42"},
      {NOTIFICATION_COLIVE_STREAM_PUBLISHED, "Published:rtmp://x,3"},
      {NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR, "MessageError:42,3"},
      {NOTIFICATION_COLIVE_ERROR, "ColiveError:3"},
  };
  for (const Case& c : cases) {
    status.Dispatch(c.type, payloads.For(c.type));
    // Compares contents, not pointers, since one side is a std::string.
    EXPECT_EQ(c.call, delegate.calls.back());
  }
}

TEST(ObsStatusTest, UnobservedTypesReachNoMethod) {
  NotificationService service;
  RecordingDelegate delegate;
  ObsStatus status(&delegate);
  status.Dispatch(NOTIFICATION_STREAMING_STARTING, nullptr);
  // 30 is a gap in the range of followed types, so Dispatch has to ignore it.
  status.Dispatch(30, nullptr);
  EXPECT_TRUE(delegate.calls.empty());
  // A delegate that overrides nothing takes every type.
  ObsStatusDelegate quiet;
  // Nothing is expected of the calls below beyond returning normally, as the base class methods
  // are empty.
  ObsStatus quiet_status(&quiet);
  Payloads payloads;
  for (int type : ObsStatus::kObservedTypes)
    quiet_status.Dispatch(type, payloads.For(type));
}

TEST(ObsStatusTest, SentNotificationsReachEveryObserverOnce) {
  NotificationService service;
  RecordingDelegate first, second;
  // Held by pointer so that it can be destroyed halfway through the test while the second one goes
  // on.
  auto first_status = std::make_unique<ObsStatus>(&first);
  ObsStatus second_status(&second);
  bool restart = true;
  // The address of a local is enough, because the delegates are called before NotifyOutputStatus
  // returns.
  NotifyOutputStatus(NOTIFICATION_STREAMING_STARTED, &restart);
  NotifyOutputStatus(NOTIFICATION_STREAMING_STARTING, nullptr);
  NotifyOutputStatus(NOTIFICATION_STREAMING_STOPPED, nullptr);
  EXPECT_EQ((std::vector<std::string>{"Started:1", "Stopped"}), first.calls);
  EXPECT_EQ(first.calls, second.calls);

  // A destroyed ObsStatus is no longer registered.
  first_status.reset();
  NotifyOutputStatus(NOTIFICATION_STREAMING_STOPPING, nullptr);
  // Still the two entries from before the reset, while the second delegate has received the new
  // one.
  EXPECT_EQ(2u, first.calls.size());
  EXPECT_EQ("Stopping", second.calls.back());
}

}  // namespace
}  // namespace orvelle
