// The output controller driving the real output service on libobs against a
// real nginx-rtmp; the service core's live-room calls are answered by a
// scripted client that replies on the calling thread like the real one.
#include "orvelle/orvelle/kessamo/obs/output_controller.h"

#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/thread.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/test/rtmp_ingest.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/kessamo/obs/live_streaming_error_details.h"

namespace orvelle {
namespace {

namespace fs = std::filesystem;
using obs_proxy::StreamingErrorCode;
using obs_proxy::test::RunUntil;

// The live-room side of the site, scripted per test.
class ScriptedLiveRoom : public LiveRoomClient {
 public:
  // The default ids let a start reach StartLive. A test that sets the room to -1 or the area to 0
  // makes the controller fail earlier, with start_calls unchanged.
  int64_t room = 1001;
  int64_t area = 33;
  // A start can fail in two ways: start_ok false stands for a call that got no usable answer,
  // while start_ok true with a nonzero start_code stands for an answer that refuses. The
  // controller reports INT_MIN for the first and the code itself for the second.
  bool start_ok = true;
  int start_code = 0;
  std::string start_message;
  secret::LiveStreamingService::StartLiveInfo info;
  bool cdn_ok = true;
  std::string cdn_url;
  // The counters run on for the whole test, so a test with several cases resets them or compares
  // with a value taken before the case.
  int start_calls = 0;
  int close_calls = 0;
  int cdn_flag = 0;
  bool start_on_file_thread = false;

  int64_t room_id() const override { return room; }
  int64_t area_id() const override { return area; }
  int cdn_line() const override { return 2; }
  int cdn_line_flag() const override { return cdn_flag; }
  void set_cdn_line_flag(int flag) override { cdn_flag = flag; }

  // Records which thread the call came in on, then posts the scripted reply to that same thread.
  // The callback therefore runs after StartLive has returned, never inside it, and the calling
  // thread must have a task runner.
  void StartLive(int64_t, int64_t, int, int, const StartLiveCallback& callback) override {
    ++start_calls;
    start_on_file_thread = !ui_runner->BelongsToCurrentThread();
    // Bind copies the scripted values when the reply is posted, so a test that changes the script
    // afterwards affects the next call and not a reply already under way.
    base::ThreadTaskRunnerHandle::Get()->PostTask(
        FROM_HERE, base::Bind([](StartLiveCallback cb, bool ok, int code, std::string message,
                                 secret::LiveStreamingService::StartLiveInfo info) { cb.Run(ok, code, message, info); },
                              callback, start_ok, start_code, start_message, info));
  }
  // The url is written even when the result is false, and it is empty unless a test sets cdn_url.
  bool QueryRecommendedCdnNodeSync(const std::string&, std::string* url) override {
    *url = cdn_url;
    return cdn_ok;
  }
  // Closing always succeeds. The call is counted before the reply is posted, so close_calls can
  // already be 1 while the controller still waits for the answer.
  void CloseLiveRoom(int64_t, const StatusCallback& callback) override {
    ++close_calls;
    base::ThreadTaskRunnerHandle::Get()->PostTask(
        FROM_HERE, base::Bind([](StatusCallback cb) { cb.Run(true, 0, std::string()); }, callback));
  }

  // Must be set before the first StartLive, which dereferences it to tell the UI thread from the
  // file thread.
  scoped_refptr<base::SingleThreadTaskRunner> ui_runner;
};

// The real output service, whose re-creation of the outputs fails on demand
// as it does when the engine cannot make one.
class FaultyOutputService : public obs_proxy::OBSOutputServiceImpl {
 public:
  using OBSOutputServiceImpl::OBSOutputServiceImpl;
  void RecreateOutputs() override {
    // The throw comes before the base class is reached, so a failed re-creation leaves the base
    // class's work undone rather than half done. The flag is read on every call, which lets a test
    // go live normally and make only the later restart fail.
    if (fail_recreate)
      throw std::runtime_error("Check failed: stream_output_ != nullptr");
    OBSOutputServiceImpl::RecreateOutputs();
  }
  bool fail_recreate = false;
};

// One notification as the test received it. Record fills just the member that belongs to the type;
// the others keep their defaults.
struct Sent {
  int type;
  bool flag = false;
  int value = 0;
  LiveStreamingErrorDetails error;
  RecordingStatusDetails recording;
  StreamingStopReport report;
};

// What a live start and a stop report, in order.
const std::vector<int> kGoLiveAndStop = {NOTIFICATION_STREAMING_IGNITING, NOTIFICATION_LIVE_ROOM_OPENED,
                                         NOTIFICATION_STREAMING_STARTED,  NOTIFICATION_STREAMING_STOPPING,
                                         NOTIFICATION_STREAMING_STOPPED,  NOTIFICATION_OUTPUT_STATUS_38,
                                         NOTIFICATION_LIVE_ROOM_CLOSED};

// Holds the controller, its real output service and the scripted room, and keeps the notifications
// in sent_ for the tests to compare. Tests clear sent_ when they care only about what follows a
// certain point.
class OutputControllerTest : public testing::Test {
 protected:
  // Builds from the bottom up: engine, ingest, file thread, preferences, service, and last the
  // controller, whose bindings point at the others. A failed ASSERT returns early and leaves the
  // later members null.
  void SetUp() override {
    run_dir_ = obs_proxy::test::MakeTestDirectory("outputs");
    obs_proxy::test::EngineOptions options;
    options.width = 320;
    options.height = 180;
    engine_ = std::make_unique<obs_proxy::test::ScopedEngine>(options);
    ASSERT_TRUE(engine_->started()) << engine_->error();
    // The ingest is only created here. A test that needs a server starts it itself, which leaves
    // others free to run without one.
    ingest_ = std::make_unique<obs_proxy::test::RtmpIngest>((run_dir_ / "ingest").string());
    ASSERT_TRUE(file_thread_.Start());

    prefs_ = std::make_unique<obs_proxy::test::OutputTestPreferences>();
    prefs_->Set("core.output.folder", (run_dir_ / "recordings").string());
    // Short retries keep the tests quick: two attempts, one second apart. LoseTheIngestWhileLive
    // replaces both values.
    prefs_->Set("core.output.retry_delay", 1);
    prefs_->Set("core.output.max_retries", 2);
    service_ = std::make_unique<FaultyOutputService>(prefs_.get());
    service_->ConnectOutputSignals();

    auto room = std::make_unique<ScriptedLiveRoom>();
    // The raw pointer is taken before ownership moves into the bindings, so tests can go on
    // scripting the room that the controller owns.
    room_ = room.get();
    room_->ui_runner = base::ThreadTaskRunnerHandle::Get();
    room_->info.live_kind = 1;
    room_->info.stream_key = "key-of-room";

    OutputControllerBindings bindings;
    bindings.output_service = service_.get();
    bindings.reset_video = base::Bind([] { return true; });
    bindings.live_room = std::move(room);
    // File work and ingest probes share one thread, so a slow task of one kind holds up the other.
    bindings.file_task_runner = file_thread_.task_runner();
    bindings.probe_task_runner = file_thread_.task_runner();
    // The lambda reads the member at each call, so a test can switch recording_sync_ on between
    // two broadcasts without initializing the controller again.
    bindings.recording_sync = base::Bind([this] { return recording_sync_; });
    bindings.notify = base::Bind(&OutputControllerTest::Record, base::Unretained(this));
    // Each text is "text" plus its id, so a test can tell from a message which string was chosen:
    // id 32885 gives "text32885".
    bindings.text = base::Bind([](int id) { return base::UTF8ToUTF16("text" + std::to_string(id)); });
    controller_.Initialize(std::move(bindings));
  }

  // Takes things down in the reverse order of use. The outputs are stopped and the controller is
  // uninitialized while the service it points to still exists; then the file thread ends, and the
  // engine goes last because the service's outputs live in it.
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, when the service may not have been
    // made.
    if (service_) {
      service_->ForceStopStreaming();
      service_->StopRecording();
      // Gives the outputs up to 10 seconds to drain. A timeout is not reported as a failure; the
      // teardown simply goes on.
      RunUntil([this] { return !service_->IsActive(); }, 10);
      controller_.Uninitialize();
    }
    file_thread_.Stop();
    service_.reset();
    ingest_.reset();
    engine_.reset();
  }

  // Details is an untyped pointer, so the notification type alone decides what it is cast to. Each
  // cast must match what the controller passes for that type. The pointed-to value is copied,
  // which lets tests read it after the call is over. Types without a case are recorded with no
  // details.
  void Record(int type, const void* details) {
    Sent sent{type};
    switch (type) {
      case NOTIFICATION_STREAMING_IGNITING:
      case NOTIFICATION_STREAMING_STARTED:
      case NOTIFICATION_LIVE_ROOM_CLOSED:
      case NOTIFICATION_OUTPUT_STATUS_37:
        sent.flag = *static_cast<const bool*>(details);
        break;
      case NOTIFICATION_LIVE_ROOM_OPENED:
      case NOTIFICATION_COLIVE_JOIN_FAILED:
        sent.value = *static_cast<const int*>(details);
        break;
      case NOTIFICATION_STREAMING_ERROR:
        sent.error = *static_cast<const LiveStreamingErrorDetails*>(details);
        break;
      case NOTIFICATION_RECORDING_STOPPED:
      case NOTIFICATION_RECORDING_START_FAILED:
        sent.recording = *static_cast<const RecordingStatusDetails*>(details);
        break;
      case NOTIFICATION_OUTPUT_STATUS_38:
        sent.report = *static_cast<const StreamingStopReport*>(details);
        break;
    }
    // The feedback and the picture's QP come as streams of samples while
    // live, not as steps of the sequence.
    if (type != NOTIFICATION_STREAMING_FEEDBACK && type != NOTIFICATION_OUTPUT_STATUS_35)
      sent_.push_back(sent);
  }

  std::vector<int> Types() const {
    std::vector<int> types;
    for (const Sent& sent : sent_)
      types.push_back(sent.type);
    return types;
  }
  bool Saw(int type) const {
    for (const Sent& sent : sent_)
      if (sent.type == type)
        return true;
    return false;
  }
  int Count(int type) const {
    int n = 0;
    for (const Sent& sent : sent_)
      n += sent.type == type;
    return n;
  }
  // Searches from the newest entry back. The reference points into sent_ and is good only until
  // the next notification or clear. A type that never came yields an entry with defaults, so its
  // flag reads false and its value 0.
  const Sent& Last(int type) const {
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
      if (it->type == type)
        return *it;
    static Sent none{0};
    return none;
  }

  void GoLive() {
    // The address is copied into the room's script at each call, so a restarted ingest or a case
    // with its own address is picked up by the next start.
    room_->info.server_address = ingest_->server_url();
    controller_.StartLiveStreaming();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(RunUntil([this] { return controller_.IsStreaming(); }, 15)) << ::testing::PrintToString(Types());
  }

  // Goes live and kills the ingest; returns once the engine reconnects.
  // Its retry delay is long: the engine alone would not try again within a
  // test.
  void LoseTheIngestWhileLive(std::chrono::steady_clock::time_point* live_since = nullptr) {
    // Both values are set before going live so that this stream starts with them. With 120 seconds
    // between attempts, a return within a test's waiting time must come from something other than
    // the engine's own retry.
    prefs_->Set("core.output.retry_delay", 120);
    prefs_->Set("core.output.max_retries", 10);
    ASSERT_TRUE(ingest_->Start());
    GoLive();
    // Taken once the stream is live, so a length measured from here does not exceed the real one
    // by the time spent connecting.
    if (live_since)
      *live_since = std::chrono::steady_clock::now();
    // Cleared between going live and the loss, so the first entry a test sees afterwards belongs
    // to the reconnect.
    sent_.clear();
    ingest_->Kill();
    ASSERT_TRUE(RunUntil([this] { return controller_.reconnect_attempt() > 0; }, 15));
  }

  // Declared first, so it exists before the other members and is destroyed after them. It gives
  // the test thread the task runner that SetUp hands to the room and that posted replies come back
  // on.
  base::MessageLoopForUI loop_;
  base::Thread file_thread_{"FileThread"};
  fs::path run_dir_;
  std::unique_ptr<obs_proxy::test::ScopedEngine> engine_;
  std::unique_ptr<obs_proxy::test::RtmpIngest> ingest_;
  std::unique_ptr<obs_proxy::test::OutputTestPreferences> prefs_;
  std::unique_ptr<FaultyOutputService> service_;
  // Not owned; the controller's bindings hold the object.
  ScriptedLiveRoom* room_ = nullptr;
  bool recording_sync_ = false;
  OutputController controller_;
  std::vector<Sent> sent_;
};

TEST_F(OutputControllerTest, GoesLiveAndStopsWithTheFullSequence) {
  ASSERT_TRUE(ingest_->Start());
  GoLive();
  EXPECT_TRUE(room_->start_on_file_thread);
  // The flag starts at 0 and no test writes it, so a 1 shows that the controller set it through
  // the client during the start.
  EXPECT_EQ(1, room_->cdn_flag);
  EXPECT_EQ(ingest_->server_url(), controller_.GetServerAddress());
  bool ok = false;
  // Reads the stream back from the ingest as a viewer would, which proves that media arrives and
  // not just that the state says live. The timeout is in microseconds, so ffprobe gives up after 5
  // seconds without data.
  std::string probe = obs_proxy::test::RunProgram(
      "ffprobe -v error -rw_timeout 5000000 -show_entries stream=codec_name -of csv=p=0 '" +
          ingest_->server_url() + "/key-of-room' 2>/dev/null",
      &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(std::string::npos, probe.find("h264"));
  EXPECT_NE(std::string::npos, probe.find("aac"));

  controller_.StopLiveStreaming();
  // Ready is reached only after the stop has run its course, so waiting for it lets the whole
  // sequence be compared.
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 15));
  EXPECT_EQ(kGoLiveAndStop, Types());
  // False marks a fresh start; a stream that came back after a loss sends true. For the closed
  // room, false means an ordinary end and true a restart.
  EXPECT_FALSE(Last(NOTIFICATION_STREAMING_STARTED).flag);
  EXPECT_FALSE(Last(NOTIFICATION_LIVE_ROOM_CLOSED).flag);
  EXPECT_EQ(ingest_->server_url(), Last(NOTIFICATION_OUTPUT_STATUS_38).report.livehost);
  EXPECT_GT(Last(NOTIFICATION_OUTPUT_STATUS_38).report.total_bytes, 0);
  EXPECT_EQ(1, room_->close_calls);
  // An ordinary room's address is dropped at the end, unlike a studio room's, which stays.
  EXPECT_TRUE(controller_.GetServerAddress().empty());
}

// The program's exit cuts a draining stop short: the stop still reports,
// and the room is still closed at the site.
TEST_F(OutputControllerTest, ForcedStopStillReportsAndClosesTheRoom) {
  ASSERT_TRUE(ingest_->Start());
  GoLive();
  controller_.ForceStopStreaming();
  EXPECT_TRUE(controller_.IsStreaming()) << "only a stop under way is cut short";
  controller_.StopLiveStreaming();
  // The same call that did nothing above now takes effect, because a stop is under way. The
  // sequence must still be that of an unhurried stop.
  controller_.ForceStopStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 15));
  EXPECT_EQ(kGoLiveAndStop, Types());
  EXPECT_EQ(1, room_->close_calls);
}

TEST_F(OutputControllerTest, StudioRoomIsNeverClosedByTheClient) {
  ASSERT_TRUE(ingest_->Start());
  // Kind 5 makes this a studio room.
  room_->info.live_kind = 5;
  GoLive();
  EXPECT_TRUE(Last(NOTIFICATION_OUTPUT_STATUS_37).flag);
  controller_.EndLive();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 15));
  EXPECT_EQ(0, room_->close_calls);
  std::vector<int> types = Types();
  // Only the last three entries are compared. Here the closed room comes before the stop report,
  // while in an ordinary room the report comes first.
  std::vector<int> tail(types.end() - 3, types.end());
  EXPECT_EQ((std::vector<int>{NOTIFICATION_STREAMING_STOPPED, NOTIFICATION_LIVE_ROOM_CLOSED,
                              NOTIFICATION_OUTPUT_STATUS_38}),
            tail);
  EXPECT_EQ(ingest_->server_url(), controller_.GetServerAddress());
  EXPECT_FALSE(Saw(NOTIFICATION_STREAMING_ERROR));
}

TEST_F(OutputControllerTest, OpeningFailuresEndInReadyWithOneError) {
  // The first three rows fail before the site is asked: room and area both missing give 6, the
  // room alone 7, the area alone 8. The last two reach the site and fail there, one with a code
  // and one without an answer.
  struct Case {
    int64_t room;
    int64_t area;
    bool ok;
    int code;
    std::pair<int, int> expected;
    const char* text_prefix;
  } cases[] = {
      {-1, 33, true, 0, {LiveStreamingErrorDetails::OutputError, 7}, "text32885"},
      {-1, 0, true, 0, {LiveStreamingErrorDetails::OutputError, 6}, "text32884"},
      {1001, 0, true, 0, {LiveStreamingErrorDetails::OutputError, 8}, "text32886"},
      {1001, 33, true, 60024, {LiveStreamingErrorDetails::ServerError, 60024}, "60024 text32873 no room"},
      {1001, 33, false, 0, {LiveStreamingErrorDetails::ServerError, INT_MIN}, "text32873 text32874"},
  };
  for (const Case& c : cases) {
    sent_.clear();
    room_->room = c.room;
    room_->area = c.area;
    room_->start_ok = c.ok;
    room_->start_code = c.code;
    room_->start_message = "no room";
    int starts_before = room_->start_calls;
    controller_.StartLiveStreaming();
    ASSERT_TRUE(RunUntil([this] { return Saw(NOTIFICATION_STREAMING_ERROR); }, 5));
    // Leaves a fifth of a second for a second error to turn up before the list is compared.
    RunUntil([] { return false; }, 0.2);
    EXPECT_TRUE(controller_.IsStreamingReady());
    EXPECT_EQ((std::vector<int>{NOTIFICATION_STREAMING_IGNITING, NOTIFICATION_STREAMING_ERROR}), Types());
    const LiveStreamingErrorDetails& error = Last(NOTIFICATION_STREAMING_ERROR).error;
    EXPECT_EQ(c.expected, error.error_code) << c.room << " " << c.area << " " << c.code;
    // Position 0 means the message begins with the prefix. For the refusal that is the code, then
    // the text, then the site's own "no room".
    EXPECT_EQ(0u, base::UTF16ToUTF8(error.error_message).find(c.text_prefix)) << base::UTF16ToUTF8(error.error_message);
    // The condition covers both comparisons: a missing room or area leaves the count as it was,
    // otherwise it grows by one. With 0 calls before, the row with code 60024 must end at 1.
    EXPECT_EQ(c.room == -1 || c.area < 1 ? starts_before : starts_before + 1, room_->start_calls);
  }
}

// After its five reconnects the stream ends with the reason, in an
// ordinary room (which the client closes) as in a studio room (which the
// site closes itself): the toolbar must not just fall back to its start.
TEST_F(OutputControllerTest, IngestDownReconnectsFiveTimesThenEndsWithTheReason) {
  const struct {
    int live_kind;
    int close_calls;
  } cases[] = {{0, 1}, {5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.live_kind);
    sent_.clear();
    room_->close_calls = 0;
    room_->info.live_kind = c.live_kind;
    // A free port has no listener, so every connection attempt fails without the ingest being
    // involved.
    room_->info.server_address = "rtmp://127.0.0.1:" + std::to_string(obs_proxy::test::FreeLoopbackPort()) + "/live";
    controller_.StartLiveStreaming();
    ASSERT_TRUE(RunUntil([this] { return Saw(NOTIFICATION_STREAMING_ERROR); }, 30));
    // Five attempts are expected although SetUp sets max_retries to 2, so this count does not
    // follow that preference.
    EXPECT_EQ(5, Count(NOTIFICATION_OUTPUT_STATUS_36));
    // Checked as soon as the error is seen and before waiting for ready: by the time the user is
    // told, an ordinary room has already been closed.
    EXPECT_EQ(c.close_calls, room_->close_calls);
    ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 5));
    const LiveStreamingErrorDetails& error = Last(NOTIFICATION_STREAMING_ERROR).error;
    EXPECT_EQ(std::make_pair(static_cast<int>(LiveStreamingErrorDetails::OutputError),
                             static_cast<int>(StreamingErrorCode::ConnectFailed)),
              error.error_code);
    EXPECT_EQ(room_->info.server_address, error.streaming_details.ingest_server);
    EXPECT_FALSE(error.streaming_details.rtmp_error_message.empty());
  }
}

TEST_F(OutputControllerTest, IngestLostAndBackKeepsTheStreamLive) {
  ASSERT_TRUE(ingest_->Start());
  GoLive();
  ingest_->Kill();
  // The outage of 1.5 seconds is longer than one retry delay and shorter than two, so a first
  // attempt can fail and a later one still find the ingest.
  RunUntil([] { return false; }, 1.5);
  ASSERT_TRUE(ingest_->Start());
  // libobs reconnects by itself (2 retries, 1 s apart): no stop reaches the
  // controller and the stream is live again on the ingest.
  bool ok = false;
  // The moment of the return is not fixed, so the ingest is asked up to five times, a second
  // apart, until one read succeeds.
  for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
    RunUntil([] { return false; }, 1.0);
    obs_proxy::test::RunProgram("ffprobe -v error -rw_timeout 3000000 -show_entries stream=codec_name -of csv=p=0 '" +
                                    ingest_->server_url() + "/key-of-room' 2>/dev/null",
                                &ok);
  }
  EXPECT_TRUE(ok);
  EXPECT_TRUE(controller_.IsStreaming());
  controller_.StopLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 15));
  EXPECT_FALSE(Saw(NOTIFICATION_STREAMING_ERROR));
}

// libobs waits its retry delay before each reconnect attempt; the stream is
// tried again the moment the ingest answers, and goes on in the same room.
TEST_F(OutputControllerTest, AnIngestThatAnswersAgainIsTriedAtOnceInTheSameRoom) {
  std::chrono::steady_clock::time_point live_since;
  ASSERT_NO_FATAL_FAILURE(LoseTheIngestWhileLive(&live_since));
  RunUntil([] { return false; }, 4);
  ASSERT_TRUE(ingest_->Start());
  // The limit of 60 seconds is half the engine's 120-second delay, so a return in time cannot be
  // the engine's own next attempt.
  ASSERT_TRUE(RunUntil([this] { return Saw(NOTIFICATION_STREAMING_STARTED); }, 60)) << ::testing::PrintToString(Types());
  EXPECT_EQ((std::vector<int>{NOTIFICATION_OUTPUT_STATUS_36, NOTIFICATION_STREAMING_STARTED}), Types());
  EXPECT_TRUE(Last(NOTIFICATION_STREAMING_STARTED).flag) << "the stream came back; it did not start anew";
  EXPECT_EQ(0, controller_.reconnect_attempt());
  EXPECT_TRUE(controller_.IsStreaming());
  // Still the one call from the first start: coming back does not open the room again.
  EXPECT_EQ(1, room_->start_calls);
  EXPECT_EQ(0, room_->close_calls);
  bool ok = false;
  std::string probe = obs_proxy::test::RunProgram(
      "ffprobe -v error -rw_timeout 5000000 -show_entries stream=codec_name -of csv=p=0 '" +
          ingest_->server_url() + "/key-of-room' 2>/dev/null",
      &ok);
  EXPECT_NE(std::string::npos, probe.find("h264"));

  controller_.StopLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 15));
  auto live_seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - live_since).count();
  // The two seconds allow for rounding and for the stop itself. The outage lasts over 4 seconds,
  // more than that margin: if 10 seconds have passed and the stream returned at 6, a length
  // counted from the return would be 4 and fail against 8.
  EXPECT_GE(Last(NOTIFICATION_OUTPUT_STATUS_38).report.duration_seconds, live_seconds - 2)
      << "the broadcast's length counts from its start, not from the return";
  EXPECT_EQ(1, room_->close_calls);
  EXPECT_FALSE(Saw(NOTIFICATION_STREAMING_ERROR));
}

// A stop asked for while the stream waits for its ingest ends the broadcast
// as any stop does, even when the ingest answers at that moment.
TEST_F(OutputControllerTest, AStopWhileReconnectingEndsTheBroadcast) {
  ASSERT_NO_FATAL_FAILURE(LoseTheIngestWhileLive());
  // The ingest is back just before the stop, so a reconnect and the stop compete, and the stop has
  // to win.
  ASSERT_TRUE(ingest_->Start());
  controller_.StopLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 15));
  EXPECT_EQ((std::vector<int>{NOTIFICATION_OUTPUT_STATUS_36, NOTIFICATION_STREAMING_STOPPING,
                              NOTIFICATION_STREAMING_STOPPED, NOTIFICATION_OUTPUT_STATUS_38,
                              NOTIFICATION_LIVE_ROOM_CLOSED}),
            Types());
  // Waits four probe periods, long enough for a probe still running after the stop to show itself
  // by restarting the output.
  RunUntil([] { return false; }, 4 * IngestProbe::kProbePeriod.InSecondsF());
  EXPECT_FALSE(service_->IsStreaming()) << "nothing started the output again";
  EXPECT_EQ(1, room_->close_calls);
}

TEST_F(OutputControllerTest, RecordingAloneAndBesideTheStream) {
  controller_.StartRecording();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsRecording(); }, 10));
  RunUntil([] { return false; }, 1.5);
  controller_.StopRecording();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsRecordingReady(); }, 10));
  EXPECT_EQ((std::vector<int>{NOTIFICATION_RECORDING_STARTING, NOTIFICATION_RECORDING_STARTED,
                              NOTIFICATION_RECORDING_STOPPING, NOTIFICATION_RECORDING_STOPPED}),
            Types());
  const RecordingStatusDetails& stopped = Last(NOTIFICATION_RECORDING_STOPPED).recording;
  // Kind 4 is what an ordinary stop carries; a failed start carries 3.
  EXPECT_EQ(4, stopped.error_kind);
  EXPECT_TRUE(fs::exists(stopped.path));

  // With recording_sync the stream brings a recording along.
  sent_.clear();
  recording_sync_ = true;
  ASSERT_TRUE(ingest_->Start());
  GoLive();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsRecording(); }, 10));
  controller_.StopLiveStreaming();
  // Waits for the stream alone and not for the recording, so that the next start can overlap with
  // the first file being finished.
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 15));

  // Live again at once, while that recording most likely still finishes its
  // file: the second broadcast records too, once the first file is done.
  GoLive();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsRecording(); }, 15)) << ::testing::PrintToString(Types());
  // Exactly one recording has ended when the second one runs: the first file was completed and the
  // second is still open.
  EXPECT_EQ(1, Count(NOTIFICATION_RECORDING_STOPPED));
  controller_.StopLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady() && controller_.IsRecordingReady(); }, 15));
  // A set of paths, so two broadcasts written to the same file would count once. The recording
  // made alone was cleared from sent_ and is not counted.
  std::set<std::string> files;
  for (const Sent& sent : sent_)
    if (sent.type == NOTIFICATION_RECORDING_STOPPED && fs::exists(sent.recording.path))
      files.insert(sent.recording.path);
  EXPECT_EQ(2u, files.size());
}

TEST_F(OutputControllerTest, RecordingThatCannotStartReportsKind3) {
  // A plain file stands where the output folder's parent should be, so the folder cannot be
  // created.
  std::ofstream(run_dir_ / "plain-file") << "x";
  prefs_->Set("core.output.folder", (run_dir_ / "plain-file" / "sub").string());
  controller_.StartRecording();
  // Checked without waiting: the failure is reported before StartRecording returns.
  EXPECT_TRUE(controller_.IsRecordingReady());
  EXPECT_EQ((std::vector<int>{NOTIFICATION_RECORDING_STARTING, NOTIFICATION_RECORDING_START_FAILED}), Types());
  EXPECT_EQ(3, Last(NOTIFICATION_RECORDING_START_FAILED).recording.error_kind);
  EXPECT_EQ(u"text32864", Last(NOTIFICATION_RECORDING_START_FAILED).recording.error_text);
}

TEST_F(OutputControllerTest, SettingsChangeWhileLiveRestartsBothOutputs) {
  ASSERT_TRUE(ingest_->Start());
  GoLive();
  controller_.StartRecording();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsRecording(); }, 10));
  sent_.clear();

  RestartModeSet modes;
  // Reopening the room is not asked for, so both outputs restart within the room already open.
  modes.AddRecording();
  modes.AddStreaming();
  controller_.Restart(modes);
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreaming() && controller_.IsRecording(); }, 20))
      << ::testing::PrintToString(Types());
  std::vector<int> types = Types();
  // Gives the position of the first entry of a type, or the size of the list when it is absent. An
  // absent type therefore sorts last, and the left side of each comparison below has to be present
  // for it to hold.
  auto at = [&types](int type) { return std::find(types.begin(), types.end(), type) - types.begin(); };
  EXPECT_LT(at(NOTIFICATION_RECORDING_STOPPING), at(NOTIFICATION_STREAMING_STOPPING));
  EXPECT_LT(at(NOTIFICATION_STREAMING_STOPPED), at(NOTIFICATION_LIVE_ROOM_CLOSED));
  EXPECT_LT(at(NOTIFICATION_RECORDING_STOPPED), at(NOTIFICATION_RECORDING_STARTING));
  EXPECT_LT(at(NOTIFICATION_LIVE_ROOM_CLOSED), at(NOTIFICATION_STREAMING_IGNITING));
  EXPECT_LT(at(NOTIFICATION_STREAMING_IGNITING), at(NOTIFICATION_STREAMING_STARTING));
  // True tells listeners that the closing belongs to a restart, as does the flag on the igniting
  // that follows. The started flag stays false because the output begins anew.
  EXPECT_TRUE(Last(NOTIFICATION_LIVE_ROOM_CLOSED).flag);
  EXPECT_TRUE(Last(NOTIFICATION_STREAMING_IGNITING).flag);
  EXPECT_FALSE(Last(NOTIFICATION_STREAMING_STARTED).flag);
  // The site sees nothing of the restart: no close, and no start beyond the first.
  EXPECT_EQ(0, room_->close_calls);
  EXPECT_EQ(1, room_->start_calls);
}

// The restart cannot make the outputs again: nothing hangs on "closing",
// the room is closed at the site, the failure is told, and the next start
// works.
TEST_F(OutputControllerTest, RestartWhoseOutputsCannotBeMadeClosesTheRoomAndTells) {
  struct Case {
    const char* name;
    bool recording;
    bool reopen_room;
  } cases[] = {{"same room, with the recording", true, false}, {"new room", false, true}};
  ASSERT_TRUE(ingest_->Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Switched back before each case, because going live needs outputs that can be made.
    service_->fail_recreate = false;
    room_->close_calls = 0;
    GoLive();
    RestartModeSet modes;
    if (c.recording) {
      controller_.StartRecording();
      ASSERT_TRUE(RunUntil([this] { return controller_.IsRecording(); }, 10));
      modes.AddRecording();
    }
    if (c.reopen_room)
      modes.AddReopenLiveRoom();
    else
      modes.AddStreaming();
    sent_.clear();
    // Set only once everything runs, so the failure falls between the restart's stop and its new
    // start.
    service_->fail_recreate = true;
    controller_.Restart(modes);
    ASSERT_TRUE(RunUntil([this] { return Saw(NOTIFICATION_STREAMING_ERROR); }, 20)) << ::testing::PrintToString(Types());
    EXPECT_TRUE(controller_.IsStreamingReady());
    EXPECT_TRUE(controller_.IsRecordingReady());
    // A restart that works closes no room when the room is kept; one that fails has to close it,
    // since no stream will follow.
    EXPECT_EQ(1, room_->close_calls);
    const LiveStreamingErrorDetails& error = Last(NOTIFICATION_STREAMING_ERROR).error;
    EXPECT_EQ(std::make_pair(static_cast<int>(LiveStreamingErrorDetails::OutputError),
                             static_cast<int>(StreamingErrorCode::StartFailed)),
              error.error_code);
    EXPECT_FALSE(error.error_message.empty());
    EXPECT_EQ(c.recording, Saw(NOTIFICATION_RECORDING_START_FAILED));
    if (c.recording)
      EXPECT_EQ(3, Last(NOTIFICATION_RECORDING_START_FAILED).recording.error_kind);
    // The failure comes before the new start is announced.
    EXPECT_FALSE(Saw(NOTIFICATION_STREAMING_IGNITING));
    // Gives a repeated error half a second to appear, so the count of one covers more than the
    // first moment.
    RunUntil([] { return false; }, 0.5);
    EXPECT_EQ(1, Count(NOTIFICATION_STREAMING_ERROR));
  }
  service_->fail_recreate = false;
  GoLive();
}

// These bindings have no co-streaming output service.
TEST_F(OutputControllerTest, CoStreamingIsRefusedCleanly) {
  controller_.StartColiveStreaming(1, 2, "77");
  EXPECT_EQ(0, Last(NOTIFICATION_COLIVE_JOIN_FAILED).value);
  sent_.clear();
  controller_.StartRecording();
  // With a recording begun just before, the same request sends no join failure, and the stream
  // stays ready.
  controller_.StartColiveStreaming(1, 2, "77");
  EXPECT_FALSE(Saw(NOTIFICATION_COLIVE_JOIN_FAILED));
  EXPECT_TRUE(controller_.IsStreamingReady());
}

}  // namespace
}  // namespace orvelle
