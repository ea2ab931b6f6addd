// The output controller's switch between the plain stream and the
// co-streaming output, on an output service and a co-streaming service that
// record what they are asked and answer as the engine does.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/obs/testing/fake_outputs.h"
#include "orvelle/orvelle/orvelle_notification_details.h"

namespace orvelle {
namespace {

using State = OutputController::ColiveState;
using orvelle_fakes::FakeOutputService;
using orvelle_fakes::InstantLiveRoom;
using orvelle_fakes::Post;
using orvelle_fakes::RecordingColiveService;

struct Sent {
  int type;
  int value = 0;
  ColiveEventDetails event;
};

class OutputControllerColiveTest : public testing::Test {
 protected:
  void Init(const std::string& cdn_query = std::string()) {
    auto room = std::make_unique<InstantLiveRoom>(cdn_query);
    room->start_calls = &start_calls_;
    room->close_calls = &close_calls_;
    OutputControllerBindings bindings;
    bindings.output_service = &output_;
    bindings.colive_output_service = &colive_;
    bindings.reset_video = base::Bind([](int* n) { return ++*n > 0; }, &video_resets_);
    bindings.live_room = std::move(room);
    bindings.file_task_runner = base::ThreadTaskRunnerHandle::Get();
    bindings.recording_sync = base::Bind([] { return false; });
    bindings.notify = base::Bind(&OutputControllerColiveTest::Record, base::Unretained(this));
    bindings.text = base::Bind([](int id) { return base::UTF8ToUTF16(std::to_string(id)); });
    controller_.Initialize(std::move(bindings));
  }
  void TearDown() override { controller_.Uninitialize(); }

  void Record(int type, const void* details) {
    Sent sent{type};
    if (type == NOTIFICATION_COLIVE_JOIN_FAILED)
      sent.value = *static_cast<const int*>(details);
    if (type == NOTIFICATION_STREAMING_IGNITING || type == NOTIFICATION_STREAMING_STARTED)
      sent.value = *static_cast<const bool*>(details);
    if (type == NOTIFICATION_COLIVE_STREAM_PUBLISHED || type == NOTIFICATION_COLIVE_USER_JOINED ||
        type == NOTIFICATION_COLIVE_ERROR || type == NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR)
      sent.event = *static_cast<const ColiveEventDetails*>(details);
    sent_.push_back(sent);
  }
  std::vector<int> Types() const {
    std::vector<int> types;
    for (const Sent& sent : sent_)
      types.push_back(sent.type);
    return types;
  }
  void Run() { base::RunLoop().RunUntilIdle(); }
  // Runs the delayed tasks due within |delay| too.
  void RunFor(base::TimeDelta delay) {
    base::RunLoop loop;
    base::ThreadTaskRunnerHandle::Get()->PostDelayedTask(FROM_HERE, loop.QuitClosure(), delay);
    loop.Run();
  }

  void GoLive() {
    controller_.StartLiveStreaming();
    Run();
    ASSERT_TRUE(controller_.IsStreaming());
    sent_.clear();
  }
  // Plain stream → joining the channel.
  void SwitchToJoining() {
    GoLive();
    controller_.StartColiveStreaming(7734001, 7734002, "9001");
    Run();
    ASSERT_EQ(controller_.colive_status(), State::Joining);
  }
  void SwitchToPublishing() {
    SwitchToJoining();
    colive_.callbacks_.on_join_channel_success.Run();
    colive_.callbacks_.on_stream_published.Run("rtmp://127.0.0.1:1935/live", 0);
    ASSERT_EQ(controller_.colive_status(), State::Publishing);
  }

  // A session published, then stopped, whose output the engine lets go of
  // only once the test clears |colive_.active|.
  void PublishAndStopLettingGoLate() {
    Init();
    SwitchToPublishing();
    colive_.lets_go_late = true;
    controller_.StopColiveStreaming();
    Run();
    ASSERT_EQ(controller_.colive_status(), State::Idle);
  }

  // The comeback asked for while |letting_go| still holds an output: no
  // video reset and no stream until it is cleared, then one reset and the
  // stream back on the same live room. Each wait outlasts the controller's
  // polls of the outputs.
  void ExpectComebackOnceLetGo(bool* letting_go) {
    const int resets = video_resets_;
    const int recreates = output_.recreates;
    controller_.TransToLiveStreaming();
    RunFor(base::TimeDelta::FromMilliseconds(700));
    EXPECT_EQ(video_resets_, resets);
    EXPECT_EQ(output_.recreates, recreates);
    EXPECT_FALSE(output_.streaming);

    *letting_go = false;
    RunFor(base::TimeDelta::FromMilliseconds(700));
    EXPECT_EQ(video_resets_, resets + 1);
    EXPECT_EQ(output_.recreates, recreates + 1);
    EXPECT_TRUE(controller_.IsStreaming());
    EXPECT_EQ(Types(), (std::vector<int>{NOTIFICATION_STREAMING_IGNITING, NOTIFICATION_STREAMING_STARTING,
                                         NOTIFICATION_STREAMING_STARTED}));
    EXPECT_EQ(close_calls_, 0);
  }

  base::MessageLoopForUI loop_;
  FakeOutputService output_;
  RecordingColiveService colive_;
  OutputController controller_;
  std::vector<Sent> sent_;
  int start_calls_ = 0;
  int close_calls_ = 0;
  int video_resets_ = 0;
};

TEST_F(OutputControllerColiveTest, PlainToColiveAndBackOnTheSameLiveRoom) {
  Init();
  SwitchToJoining();
  // The plain stream stopped quietly; the live room stays open.
  EXPECT_EQ(Types(), std::vector<int>{});
  EXPECT_EQ(close_calls_, 0);
  EXPECT_EQ(controller_.streaming_status(), OutputController::StreamingState::Ready);
  EXPECT_EQ(colive_.calls, (std::vector<std::string>{"CreateColiveOutput", "CreateColiveEncoders",
                                                     "SetupRemoteService rtmp://127.0.0.1:1935/live|room-key",
                                                     "StartColive 7734001 7734002 9001"}));

  colive_.callbacks_.on_join_channel_success.Run();
  EXPECT_EQ(controller_.colive_status(), State::Joined);
  colive_.callbacks_.on_stream_published.Run("rtmp://127.0.0.1:1935/live", 0);
  colive_.callbacks_.on_user_joined.Run(7734002);
  colive_.callbacks_.on_first_remote_video_decoded.Run();
  EXPECT_EQ(controller_.colive_status(), State::Publishing);
  EXPECT_EQ(Types(), (std::vector<int>{NOTIFICATION_COLIVE_JOIN_CHANNEL_SUCCESS, NOTIFICATION_COLIVE_STREAM_PUBLISHED,
                                       NOTIFICATION_COLIVE_USER_JOINED, NOTIFICATION_COLIVE_FIRST_REMOTE_VIDEO}));
  EXPECT_EQ(sent_[1].event.url, "rtmp://127.0.0.1:1935/live");
  EXPECT_EQ(sent_[2].event.uid, 7734002);

  sent_.clear();
  controller_.StopColiveStreaming();
  Run();
  EXPECT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_STREAMING_STOPPED});
  EXPECT_EQ(controller_.colive_status(), State::Idle);

  sent_.clear();
  controller_.TransToLiveStreaming();
  Run();
  EXPECT_EQ(Types(), (std::vector<int>{NOTIFICATION_STREAMING_IGNITING, NOTIFICATION_STREAMING_STARTING,
                                       NOTIFICATION_STREAMING_STARTED}));
  EXPECT_EQ(sent_[0].value, 1);
  EXPECT_EQ(sent_[2].value, 1);
  EXPECT_TRUE(controller_.IsStreaming());
  EXPECT_EQ(output_.servers.back(), "rtmp://127.0.0.1:1935/live|room-key");
  EXPECT_EQ(start_calls_, 1);
  EXPECT_EQ(close_calls_, 0);
}

// The engine lets go of a stopped co-streaming output's encoders a while
// after the stop; the video is reset for the comeback only once it has.
TEST_F(OutputControllerColiveTest, ComebackWaitsForTheColiveOutputToLetGoOfTheVideo) {
  PublishAndStopLettingGoLate();
  ASSERT_TRUE(colive_.IsColiveOutputActive());
  sent_.clear();
  ExpectComebackOnceLetGo(&colive_.active);
}

// A session that ends (the peer escaped or was lost) while the switch still
// waits for the stopped plain output to let go of the video: the comeback
// resets the video only once that output has let go, and the stream comes
// back once, to the same live room.
TEST_F(OutputControllerColiveTest, ComebackFromACalledOffSwitchWaitsForThePlainOutputToLetGo) {
  Init();
  GoLive();
  output_.lets_go_late = true;
  controller_.StartColiveStreaming(7734001, 7734002, "9001");
  Run();
  ASSERT_EQ(controller_.colive_status(), State::Switching);
  ASSERT_TRUE(controller_.IsStreamingReady());
  ASSERT_TRUE(output_.IsActive());
  controller_.StopColiveStreaming();
  ASSERT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_STREAMING_STOPPED});
  sent_.clear();
  ExpectComebackOnceLetGo(&output_.letting_go);
  EXPECT_EQ(start_calls_, 1);
  for (const std::string& call : colive_.calls)
    EXPECT_NE(call.rfind("StartColive ", 0), 0u) << call;
}

// Another round switches to co-streaming at once after the round before
// stopped; its output may still be letting go of the video, and the video
// is reset for the new round only once it has.
TEST_F(OutputControllerColiveTest, ANewRoundWaitsForTheOutputOfTheRoundBeforeToLetGo) {
  PublishAndStopLettingGoLate();
  const int resets = video_resets_;
  colive_.calls.clear();

  controller_.StartColiveStreaming(7734001, 7734002, "9002");
  RunFor(base::TimeDelta::FromMilliseconds(700));
  EXPECT_EQ(controller_.colive_status(), State::Switching);
  EXPECT_EQ(video_resets_, resets);
  EXPECT_EQ(colive_.calls, std::vector<std::string>{});

  colive_.active = false;
  RunFor(base::TimeDelta::FromMilliseconds(700));
  EXPECT_EQ(video_resets_, resets + 1);
  EXPECT_EQ(controller_.colive_status(), State::Joining);
  ASSERT_FALSE(colive_.calls.empty());
  EXPECT_EQ(colive_.calls.front(), "CreateColiveOutput");
}

// The plain outputs cannot be made again after co-streaming: the room kept
// open for the comeback is closed and the failure told.
TEST_F(OutputControllerColiveTest, ComebackWhoseOutputsCannotBeMadeClosesTheRoom) {
  Init();
  SwitchToPublishing();
  controller_.StopColiveStreaming();
  Run();
  sent_.clear();
  output_.recreate_throws = true;
  controller_.TransToLiveStreaming();
  Run();
  EXPECT_EQ(Types(), std::vector<int>{NOTIFICATION_STREAMING_ERROR});
  EXPECT_EQ(close_calls_, 1);
  EXPECT_TRUE(controller_.IsStreamingReady());
}

TEST_F(OutputControllerColiveTest, ConnectTakesTheCdnQueryWhenThereIsOne) {
  Init("rtmp://cdn.local/live?token=1");
  SwitchToJoining();
  EXPECT_EQ(colive_.calls[2], "SetupRemoteService rtmp://cdn.local/live?token=1|");
}

TEST_F(OutputControllerColiveTest, StartRefusedWithoutALiveRoomWhileRecordingOrWhileTheStreamStarts) {
  Init();
  // From streaming 0 there is no room to publish to: set-up refused.
  controller_.StartColiveStreaming(1, 2, "3");
  Run();
  ASSERT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_JOIN_FAILED});
  EXPECT_EQ(sent_[0].value, 2);
  EXPECT_EQ(controller_.colive_status(), State::Idle);

  sent_.clear();
  controller_.StartRecording();
  Run();
  controller_.StartColiveStreaming(1, 2, "3");
  Run();
  EXPECT_EQ(controller_.colive_status(), State::Idle);
  EXPECT_EQ(Types(), (std::vector<int>{NOTIFICATION_RECORDING_STARTING, NOTIFICATION_RECORDING_STARTED}));
  controller_.StopRecording();
  Run();

  // A stream still opening, or starting again after co-streaming: refused
  // with the failure notice, nothing left hanging, the stream goes on.
  auto refused_while_starting = [this] {
    ASSERT_FALSE(controller_.IsStreamingReady());
    ASSERT_FALSE(controller_.IsStreaming());
    sent_.clear();
    controller_.StartColiveStreaming(1, 2, "3");
    EXPECT_EQ(controller_.colive_status(), State::Idle);
    ASSERT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_JOIN_FAILED});
    EXPECT_EQ(sent_[0].value, 0);
    Run();
    EXPECT_TRUE(controller_.IsStreaming());
  };
  controller_.StartLiveStreaming();
  refused_while_starting();
  controller_.StopStreaming();
  Run();

  SwitchToPublishing();
  controller_.StopColiveStreaming();
  Run();
  controller_.TransToLiveStreaming();
  refused_while_starting();
}

TEST_F(OutputControllerColiveTest, StartFailuresReportTheirCode) {
  struct Case {
    const char* name;
    bool setup_ok, join_ok, output_ok;
    int code;
  } cases[] = {
      {"join refused", true, false, true, 0},
      {"output did not start", true, true, false, 1},
      {"remote service refused", false, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    output_ = FakeOutputService();
    colive_ = RecordingColiveService();
    sent_.clear();
    Init();
    colive_.setup_ok = c.setup_ok;
    colive_.join_ok = c.join_ok;
    colive_.output_ok = c.output_ok;
    GoLive();
    controller_.StartColiveStreaming(1, 2, "3");
    Run();
    if (controller_.colive_status() == State::Joining)
      colive_.callbacks_.on_join_channel_success.Run();
    EXPECT_EQ(controller_.colive_status(), State::Idle);
    ASSERT_FALSE(sent_.empty());
    EXPECT_EQ(sent_.back().type, NOTIFICATION_COLIVE_JOIN_FAILED);
    EXPECT_EQ(sent_.back().value, c.code);
    controller_.TransToLiveStreaming();
    Run();
    EXPECT_TRUE(controller_.IsStreaming());
  }
}

TEST_F(OutputControllerColiveTest, InitializeFailureIsReportedNotThrown) {
  Init();
  colive_.init_throws = true;
  controller_.InitializeColive();
  ASSERT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_JOIN_FAILED});
  EXPECT_EQ(sent_[0].value, 0);
}

TEST_F(OutputControllerColiveTest, StopInEveryState) {
  Init();
  // 0: only the stopped notice.
  controller_.StopColiveStreaming();
  EXPECT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_STREAMING_STOPPED});

  // 1: the switch is called off and the plain stream comes back.
  GoLive();
  controller_.StartColiveStreaming(1, 2, "3");
  EXPECT_EQ(controller_.colive_status(), State::Switching);
  controller_.StopColiveStreaming();
  EXPECT_EQ(controller_.colive_status(), State::Idle);
  Run();
  EXPECT_EQ(sent_[0].type, NOTIFICATION_COLIVE_STREAMING_STOPPED);
  EXPECT_TRUE(controller_.IsStreaming());

  // 2: leaves, and the leave ends it.
  sent_.clear();
  controller_.StopStreaming();
  Run();
  SwitchToJoining();
  controller_.StopColiveStreaming();
  EXPECT_EQ(controller_.colive_status(), State::Stopping);
  EXPECT_EQ(colive_.calls.back(), "LeaveColive");
  Run();
  EXPECT_EQ(controller_.colive_status(), State::Idle);
  EXPECT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_STREAMING_STOPPED});
}

TEST_F(OutputControllerColiveTest, StopWhileJoinedWaitsForThePublishResult) {
  Init();
  SwitchToJoining();
  colive_.callbacks_.on_join_channel_success.Run();
  sent_.clear();
  controller_.StopColiveStreaming();
  EXPECT_EQ(controller_.colive_status(), State::Stopping);
  controller_.StopColiveStreaming();  // a second stop does nothing
  colive_.callbacks_.on_stream_published.Run("rtmp://127.0.0.1:1935/live", 0);
  Run();
  EXPECT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_STREAMING_STOPPED});
  EXPECT_EQ(std::vector<std::string>(colive_.calls.end() - 2, colive_.calls.end()),
            (std::vector<std::string>{"StopColiveOutput", "LeaveColive"}));
}

TEST_F(OutputControllerColiveTest, StopWhilePublishingAndEventsBecomeNotifications) {
  Init();
  SwitchToPublishing();
  sent_.clear();
  colive_.callbacks_.on_user_offline.Run(2);
  colive_.callbacks_.on_connection_interrupted.Run();
  colive_.callbacks_.on_connection_lost.Run();
  colive_.callbacks_.on_connection_banned.Run();
  colive_.callbacks_.on_stream_message_error.Run(2, 7);
  colive_.callbacks_.on_error.Run(17);
  EXPECT_EQ(Types(), (std::vector<int>{NOTIFICATION_COLIVE_USER_OFFLINE, NOTIFICATION_COLIVE_CONNECTION_INTERRUPTED,
                                       NOTIFICATION_COLIVE_CONNECTION_LOST, NOTIFICATION_COLIVE_CONNECTION_BANNED,
                                       NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR, NOTIFICATION_COLIVE_ERROR}));
  EXPECT_EQ(sent_[4].event.code, 7);
  EXPECT_EQ(sent_[4].event.uid, 2);
  EXPECT_EQ(sent_[5].event.code, 17);

  sent_.clear();
  controller_.StopColiveStreaming();
  EXPECT_EQ(controller_.colive_status(), State::Stopping);
  Run();
  EXPECT_EQ(Types(), std::vector<int>{NOTIFICATION_COLIVE_STREAMING_STOPPED});
  EXPECT_EQ(controller_.colive_status(), State::Idle);
}

}  // namespace
}  // namespace orvelle
