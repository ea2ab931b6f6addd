// The road of a broadcast: the output controller opens the live room through
// the real service core on the local site, streams through libobs to the
// site's RTMP ingest, and reports through the notification service to an
// ObsStatus.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/threading/thread.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/test/rtmp_ingest.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/kessamo/obs/obs_status.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/room_info_store.h"
#include "secret/public/user_account_service.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/reply_capture.h"
#include "secret/testing/site_instance.h"

namespace orvelle {
namespace {

using obs_proxy::test::RunUntil;
using secret::testing::ReplyCapture;
using secret::testing::SiteInstance;
using secret::testing::StartAndWait;

// What the output notifications told an ObsStatus, in order.
class StatusLog : public ObsStatusDelegate {
 public:
  // Reconnects are counted apart and never enter this list, so the tests can compare the exact
  // sequence however many attempts were made. A test clears the list to begin a new phase;
  // last_error and reconnects keep their values.
  std::vector<std::string> calls;
  // The tests expect 2 first when the second number is the site's own reply code, as in (2,
  // 60013), and 1 first for a StreamingErrorCode such as Disconnected.
  std::pair<int, int> last_error{0, 0};
  int reconnects = 0;

  bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

  void OnStreamingIgniting(bool) override { calls.push_back("igniting"); }
  void OnLiveRoomOpened(int) override { calls.push_back("opened"); }
  void OnStreamingStarted(bool) override { calls.push_back("started"); }
  void OnStreamingStopping() override { calls.push_back("stopping"); }
  void OnStreamingStopped() override { calls.push_back("stopped"); }
  void OnStreamingStopReport(const StreamingStopReport&) override { calls.push_back("report"); }
  void OnLiveRoomClosed(bool) override { calls.push_back("closed"); }
  void OnStreamingReconnecting() override { ++reconnects; }
  void OnStreamingError(const std::u16string& text, const std::pair<int, int>& code,
                        const obs_proxy::StreamingErrorDetails&) override {
    calls.push_back("error");
    last_error = code;
    last_error_text = base::UTF16ToUTF8(text);
  }
  std::string last_error_text;
};

// One site serves the whole suite, while the core, engine, output service and ingest are built
// anew for each test. The ingest is not started by SetUp: a test that needs one calls StartIngest,
// and the others run into a port where nothing listens.
class OutputsSiteTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The port is chosen before the site starts because the site is given its ingest address at
    // construction. Keeping the number lets a test stop the ingest and bring it back at the same
    // address.
    ingest_port_ = obs_proxy::test::FreeLoopbackPort();
    site_ = new SiteInstance("rtmp://127.0.0.1:" + std::to_string(ingest_port_) + "/live/");
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->running());
    // The site outlives each test, so faults and the login challenge left by an earlier one are
    // reset before SignIn talks to it.
    site_->ClearFaults();
    site_->Call("POST", "/admin/login-challenge", {{"mode", "none"}});
    run_dir_ = obs_proxy::test::MakeTestDirectory("outputs");

    secret::SecretCoreImpl::Options options;
    options.site_url = site_->url();
    options.timeout_ms = kSiteTimeoutMs;
    core_ = new secret::SecretCoreImpl(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), run_dir_, nullptr);
    // A fatal assertion inside SignIn returns only from SignIn; this wrapper is what makes SetUp
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(SignIn());

    obs_proxy::test::EngineOptions engine_options;
    engine_options.width = 320;
    engine_options.height = 180;
    engine_ = std::make_unique<obs_proxy::test::ScopedEngine>(engine_options);
    ASSERT_TRUE(engine_->started()) << engine_->error();
    ASSERT_TRUE(file_thread_.Start());

    prefs_.Set("core.output.folder", run_dir_ + "/recordings");
    // A short delay and a single retry are the defaults here. The service gets a pointer to
    // prefs_, so a test overrides them with Set before it calls StartLiveStreaming.
    prefs_.Set("core.output.retry_delay", 1);
    prefs_.Set("core.output.max_retries", 1);
    service_ = std::make_unique<obs_proxy::OBSOutputServiceImpl>(&prefs_);
    service_->ConnectOutputSignals();

    OutputControllerBindings bindings;
    bindings.output_service = service_.get();
    bindings.reset_video = base::Bind([] { return true; });
    bindings.live_room = CreateSecretLiveRoomClient(core_.get());
    bindings.file_task_runner = file_thread_.task_runner();
    bindings.probe_task_runner = file_thread_.task_runner();
    bindings.recording_sync = base::Bind([] { return false; });
    // Puts the string id itself into the text, so a test can tell which message was chosen without
    // loading resources: id 32880 becomes "text32880".
    bindings.text = base::Bind([](int id) { return base::UTF8ToUTF16("text" + std::to_string(id)); });
    controller_.Initialize(std::move(bindings));
    status_ = std::make_unique<ObsStatus>(&log_);
  }

  // googletest runs this even when SetUp failed half way, hence the checks on service_ and core_.
  // The status goes first, so the forced stop below is no longer reported to log_.
  void TearDown() override {
    status_.reset();
    if (service_) {
      service_->ForceStopStreaming();
      // The forced stop is given time to finish while the message loop still runs and the
      // controller is still bound to the service.
      RunUntil([this] { return !service_->IsActive(); }, 10);
      controller_.Uninitialize();
    }
    // Joins the thread the controller was given for file and probe work before the service and the
    // engine are destroyed.
    file_thread_.Stop();
    service_.reset();
    engine_.reset();
    if (core_)
      core_->Shutdown();
    ingest_.reset();
  }

  // Signs in in two steps and then looks up the room: PrepareLogin returns two strings that Login
  // must send back, and GetRoomInfo needs the uid from the Login reply. StartAndWait's result is
  // tested before it is dereferenced, as it may hold no reply.
  void SignIn() {
    secret::RequestHandle request;
    ReplyCapture<bool, int, const std::string&, const std::string&> prepared;
    core_->user_account_service()->PrepareLogin(&request, prepared.callback());
    auto prepare = StartAndWait(request, &prepared);
    ASSERT_TRUE(prepare && std::get<0>(*prepare));
    secret::UserAccountService::LoginRequestInfo info;
    info.user_name = SiteInstance::kDemoUser;
    info.password = SiteInstance::kDemoPassword;
    info.prepared_first = std::get<2>(*prepare);
    info.prepared_second = std::get<3>(*prepare);
    ReplyCapture<bool, int, const secret::UserAccountService::LoginResponseInfo&> login;
    core_->user_account_service()->Login(&request, info, login.callback());
    auto reply = StartAndWait(request, &login);
    // A reply that arrived can still carry a refusal, so both the success flag and a zero code are
    // required.
    ASSERT_TRUE(reply && std::get<0>(*reply) && std::get<1>(*reply) == 0);
    const auto& answer = std::get<2>(*reply);
    // The reply gives a lifetime in seconds, while the core is handed a point in time: with
    // expires_in 3600 at time 1000000 it receives 1003600.
    core_->SetLoginInfo(false, answer.uid, SiteInstance::kDemoUser, answer.access_token, answer.refresh_token,
                        time(nullptr) + answer.expires_in, answer.cookies, answer.cookie_urls, false);

    ReplyCapture<bool, int, const std::string&, const secret::LiveStreamingService::RoomInfo&> room;
    core_->live_streaming_service()->GetRoomInfo(&request, answer.uid, room.callback());
    auto room_reply = StartAndWait(request, &room);
    ASSERT_TRUE(room_reply && std::get<0>(*room_reply));
    room_id_ = std::get<3>(*room_reply).room_id;
    // What the user information service stores after the room information.
    core_->user_context()->set_room_id(room_id_);
    core_->room_info()->set_area_id(101);
  }

  // The site's own view of the room.
  nlohmann::json Room() const { return site_->Call("GET", "/admin/rooms/" + std::to_string(room_id_))["data"]; }
  // The site shows 2 while the room is live and 0 once it is closed. The fallback -1 matches
  // neither, so a missing field fails a check instead of passing as closed.
  int LiveStatus() const { return Room().value("live_status", -1); }
  int Publishes() const { return Room().value("publishes", -1); }

  // The new ingest is constructed before the assignment releases the old one, and both would use
  // ingest_port_, so a running ingest must be reset before this is called again.
  void StartIngest() {
    ingest_ = std::make_unique<secret::testing::IngestInstance>(site_->url(), ingest_port_);
    ASSERT_TRUE(ingest_->running());
  }

  // Long enough for a loaded machine; a reply held back longer counts as
  // none.
  static constexpr unsigned kSiteTimeoutMs = 8000;

  static SiteInstance* site_;
  static int ingest_port_;

  // Declared first because SetUp takes this thread's task runner from it, and because members are
  // destroyed in reverse order, which keeps the loop alive until the others are gone.
  base::MessageLoopForUI loop_;
  NotificationService notification_service_;
  base::Thread file_thread_{"FileThread"};
  std::string run_dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  int64_t room_id_ = -1;
  std::unique_ptr<secret::testing::IngestInstance> ingest_;
  std::unique_ptr<obs_proxy::test::ScopedEngine> engine_;
  obs_proxy::test::OutputTestPreferences prefs_;
  std::unique_ptr<obs_proxy::OBSOutputServiceImpl> service_;
  OutputController controller_;
  // Must stay above status_, which holds a pointer to it.
  StatusLog log_;
  std::unique_ptr<ObsStatus> status_;
};

SiteInstance* OutputsSiteTest::site_ = nullptr;
int OutputsSiteTest::ingest_port_ = 0;

TEST_F(OutputsSiteTest, GoesLiveOnTheSiteAndStops) {
  ASSERT_NO_FATAL_FAILURE(StartIngest());
  controller_.StartLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreaming(); }, 20)) << testing::PrintToString(log_.calls);
  // The site is polled separately because its view of the room may change later than the
  // controller's state.
  EXPECT_TRUE(RunUntil([this] { return LiveStatus() == 2; }, 10));
  controller_.StopLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreamingReady(); }, 20));
  EXPECT_EQ((std::vector<std::string>{"igniting", "opened", "started", "stopping", "stopped", "report", "closed"}),
            log_.calls);
  // Read without waiting: the controller may report ready only after the room has been closed on
  // the site.
  EXPECT_EQ(0, LiveStatus());
}

TEST_F(OutputsSiteTest, SiteRefusalAndMissingRoomEndInReadyWithOneError) {
  site_->SetFault({{"path", "/api/live/start"}, {"code", 60013}, {"message", "locked"}, {"times", 1}});
  controller_.StartLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return log_.Saw("error"); }, 15));
  EXPECT_TRUE(controller_.IsStreamingReady());
  EXPECT_EQ((std::vector<std::string>{"igniting", "error"}), log_.calls);
  EXPECT_EQ(std::make_pair(2, 60013), log_.last_error);

  // Without this the "error" of the first half would satisfy the next wait at once.
  log_.calls.clear();
  // With no room id the start fails before any room is opened, so "opened" is again absent, and
  // the error is (1, 7) instead of a site code.
  core_->user_context()->set_room_id(-1);
  controller_.StartLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return log_.Saw("error"); }, 15));
  EXPECT_EQ((std::vector<std::string>{"igniting", "error"}), log_.calls);
  EXPECT_EQ(std::make_pair(1, 7), log_.last_error);
  EXPECT_TRUE(controller_.IsStreamingReady());
}

// A StartLive the site never answers properly is told with the text that
// says the room was not opened, never with a bare number.
TEST_F(OutputsSiteTest, StartLiveTransportFaultsEachShowAReadableText) {
  // The last case holds the reply for 10000 ms, 2000 beyond the client's timeout of 8000, so the
  // client gives up first. The wait of 30 below leaves room for that.
  const nlohmann::json faults[] = {
      {{"status", 500}},
      {{"malformed", true}},
      {{"drop", true}},
      {{"delay_ms", kSiteTimeoutMs + 2000}},
  };
  for (const nlohmann::json& fault : faults) {
    site_->ClearFaults();
    nlohmann::json installed = fault;
    installed["path"] = "/api/live/start";
    installed["times"] = 1;
    site_->SetFault(installed);
    log_.calls.clear();
    controller_.StartLiveStreaming();
    ASSERT_TRUE(RunUntil([this] { return log_.Saw("error"); }, 30)) << fault.dump();
    EXPECT_TRUE(controller_.IsStreamingReady()) << fault.dump();
    EXPECT_EQ((std::vector<std::string>{"igniting", "error"}), log_.calls) << fault.dump();
    // Two strings joined by a space, the same pair for every kind of fault.
    EXPECT_EQ("text32873 text32874", log_.last_error_text) << fault.dump();
    EXPECT_EQ(0, LiveStatus()) << fault.dump();
  }
}

// The engine itself keeps a stream whose ingest went away; every attempt is
// told, and the stream is tried again as soon as the ingest answers (long
// before the engine's own retry delay) and carries on in the same room.
TEST_F(OutputsSiteTest, AnIngestThatComesBackIsReconnectedAfterTheToldAttempts) {
  prefs_.Set("core.output.max_retries", 20);
  // Longer than the 60 allowed for the recovery below, so the test can pass only if the returning
  // ingest triggers the retry, not the engine's own timer.
  prefs_.Set("core.output.retry_delay", 120);
  ASSERT_NO_FATAL_FAILURE(StartIngest());
  controller_.StartLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreaming() && LiveStatus() == 2; }, 20))
      << testing::PrintToString(log_.calls);
  int publishes = Publishes();
  // From here "started" can only mean the stream's second start.
  log_.calls.clear();
  ingest_.reset();
  ASSERT_TRUE(RunUntil([this] { return log_.reconnects > 0; }, 30));
  // Still the first attempt, since the long retry delay keeps a second one from following; a
  // successful reconnect must set the count back to 0.
  EXPECT_EQ(1, controller_.reconnect_attempt());
  ASSERT_NO_FATAL_FAILURE(StartIngest());
  ASSERT_TRUE(RunUntil([this] { return log_.Saw("started") && LiveStatus() == 2; }, 60))
      << testing::PrintToString(log_.calls);
  EXPECT_TRUE(controller_.IsStreaming());
  EXPECT_EQ(0, controller_.reconnect_attempt());
  EXPECT_EQ((std::vector<std::string>{"started"}), log_.calls) << "no stop, no error, no room opened or closed";
  EXPECT_EQ(publishes + 1, Publishes()) << "the same room's stream published again";
}

// An ingest that never comes back: the engine's attempts are told while the
// ingest is probed in vain, then its give-up ends the broadcast with its
// text and closes the room.
TEST_F(OutputsSiteTest, AnIngestGoneForGoodEndsTheBroadcastAfterTheEnginesAttempts) {
  // Together with the retry delay of 1 from SetUp this makes the engine give up soon, after
  // exactly the two reconnects counted below.
  prefs_.Set("core.output.max_retries", 2);
  ASSERT_NO_FATAL_FAILURE(StartIngest());
  controller_.StartLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return controller_.IsStreaming() && LiveStatus() == 2; }, 20))
      << testing::PrintToString(log_.calls);
  log_.calls.clear();
  ingest_.reset();
  ASSERT_TRUE(RunUntil([this] { return log_.Saw("error"); }, 60)) << testing::PrintToString(log_.calls);
  EXPECT_EQ(2, log_.reconnects);
  EXPECT_EQ(std::make_pair(1, static_cast<int>(obs_proxy::StreamingErrorCode::Disconnected)), log_.last_error);
  EXPECT_EQ("text32880", log_.last_error_text);
  EXPECT_TRUE(controller_.IsStreamingReady());
  EXPECT_EQ(0, LiveStatus());
}

// No ingest is ever started here, so the first connection already fails. The five reconnects are
// not the max_retries preference, which SetUp left at 1, and the final error is (1, 2) rather than
// the Disconnected of a stream that had been running.
TEST_F(OutputsSiteTest, IngestKeptDownClosesTheRoomAfterFiveReconnects) {
  controller_.StartLiveStreaming();
  ASSERT_TRUE(RunUntil([this] { return log_.Saw("error"); }, 60)) << testing::PrintToString(log_.calls);
  EXPECT_EQ(5, log_.reconnects);
  EXPECT_EQ(std::make_pair(1, 2), log_.last_error);
  EXPECT_TRUE(controller_.IsStreamingReady());
  EXPECT_EQ(0, LiveStatus());
}

}  // namespace
}  // namespace orvelle
