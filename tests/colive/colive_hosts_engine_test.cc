// Two hosts co-streaming on the real engine against the real site and
// ingest: each runs the whole co-streaming stack of the program (presenter,
// controller, output controller, the engine's outputs with the module
// "pairlink", a scene collection, a signed-in service core and the room's
// comment connection). Host A (red) runs in the test; host B (blue) is this
// same binary started with --colive-host, which goes live, matches whenever
// it is idle and reports what it sees on its standard output. A random
// match links them with the peer on the right half of both rooms' pictures;
// every way a session ends brings both back to their plain streams on the
// same live rooms. The engine's video is reset at each switch, as in the
// program, and lets go of a stopped co-streaming output slowly, as on a busy
// machine: no reset may come while that output is still active.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/thread.h"
#include "obs/obs_proxy/app/obs_access_stub.h"
#include "obs/obs_proxy/core_proxy/output_services/colive_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_output_service_impl.h"
#include "obs/obs_proxy/core_proxy/output_services/test/table_preferences.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_collection_impl.h"
#include "obs/obs_proxy/test/scoped_engine.h"
#include "obs/obs_proxy/test/test_proxy_delegate.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_observer.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/kessamo/obs/live_room_client.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "secret/public/room_info_store.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "tests/colive/live_rooms.h"
#include "tests/support/child_process.h"
#include "tests/support/ingest_process.h"
#include "tests/support/site_process.h"

namespace {

using json = nlohmann::json;
using colive_test::SelfPath;
using obs_proxy::test::RunUntil;
using P = orvelle::ColiveUIPresenter;

constexpr uint32_t kRed = 0xFF0000FF;   // ABGR
constexpr uint32_t kBlue = 0xFFFF0000;  // ABGR
constexpr int64_t kClock = 1900000000;
constexpr char kJoinMicScene[] = "Scene JoinMic";
// Each host's engine, which draws and encodes on the processor: the walks
// tell the pictures apart by their colours, so a small one does.
constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 360;
constexpr int kFramesPerSecond = 10;
constexpr char kRemoteItem[] = "remote join mic";
constexpr auto kSlowLetGo = std::chrono::milliseconds(400);

// Every "## COLIVE ## Exit" line gives the reason a session ended.
std::mutex g_exit_mutex;
std::vector<int> g_exit_reasons;

bool KeepExitReasons(int, const char*, int, size_t, const std::string& line) {
  const size_t at = line.find("## COLIVE ## Exit ls: ");
  const size_t reason = line.find(" reason: ", at == std::string::npos ? 0 : at);
  if (at != std::string::npos && reason != std::string::npos) {
    std::lock_guard<std::mutex> lock(g_exit_mutex);
    g_exit_reasons.push_back(std::stoi(line.substr(reason + 9)));
  }
  return false;
}

std::vector<int> ExitReasons() {
  std::lock_guard<std::mutex> lock(g_exit_mutex);
  return g_exit_reasons;
}

OrvelleDatabase* NoDatabase() {
  return nullptr;
}

obs_output_t* ColiveOutput() {
  return obs_get_output_by_name(obs_proxy::kColiveOutputName);
}

bool IsColiveOutputActive() {
  obs_output_t* output = ColiveOutput();
  const bool active = obs_output_active(output);
  obs_output_release(output);
  return active;
}

// The engine thread that lets go of a stopped output's encoders calls the
// output's "deactivate" handlers before it marks the output inactive.
void LetGoSlowly(void*, calldata_t*) {
  std::this_thread::sleep_for(kSlowLetGo);
}

// What a host needs of its account on the site.
struct Account {
  std::string site_url;
  int64_t uid = 0;
  std::string user;
  std::string token;
  int64_t room = 0;
};

// Writes the presenter's reports as short lines and confirms every escape.
class Recorder : public orvelle::ColiveUIObserver {
 public:
  explicit Recorder(std::function<void(const std::string&)> say) : say_(std::move(say)) {}
  void OnJoinMicStatusChanged(int status) override {
    state = status;
    say_("state " + std::to_string(status));
  }
  void OnVotesChanged(int64_t self_votes, int64_t remote_votes, int gift_id) override {
    say_("votes " + std::to_string(self_votes) + " " + std::to_string(remote_votes) + " " + std::to_string(gift_id));
  }
  void OnBalance(const orvelle::ColiveController::BalanceInfo& info) override {
    say_("balance " + std::to_string(info.self_votes) + " " + std::to_string(info.remote_votes));
  }
  bool ConfirmEscape(orvelle::ColiveController::EscapeStage stage, int, int) override {
    say_("confirm " + std::to_string(stage));
    return true;
  }

  int state = 0;

 private:
  std::function<void(const std::string&)> say_;
};

// One host's co-streaming stack on the engine of this process, showing one
// colour. Needs the UI message loop and the notification service.
class Host {
 public:
  Host(const Account& account, uint32_t colour, std::function<void(const std::string&)> say)
      : account_(account), colour_(colour), recorder_(std::move(say)) {}

  ~Host() {
    presenter_.RemoveObserver(&recorder_);
    presenter_.Uninitialize();
    if (output_service_) {
      output_service_->ForceStopStreaming();
      if (colive_service_->IsColiveOutputActive())
        colive_service_->StopColiveOutput();
      RunUntil([this] { return !output_service_->IsActive() && !colive_service_->IsColiveOutputActive(); }, 10);
      output_.Uninitialize();
    }
    file_thread_.Stop();
    if (broadcast_)
      broadcast_->StopListening();
    broadcast_.reset();
    colive_service_.reset();
    output_service_.reset();
    collection_.reset();
    if (core_)
      core_->Shutdown();
    engine_.reset();
    obs_proxy::SetProxyDelegate(nullptr);
    if (!dir_.empty())
      std::filesystem::remove_all(dir_);
  }

  // Everything up to the plain stream on the host's room.
  std::string Start() {
    obs_proxy::test::EngineOptions options;
    options.width = kCanvasWidth;
    options.height = kCanvasHeight;
    options.fps = kFramesPerSecond;
    engine_ = std::make_unique<obs_proxy::test::ScopedEngine>(options);
    if (!engine_->started())
      return "engine: " + engine_->error();
    dir_ = obs_proxy::test::MakeTestDirectory("colive-host");
    obs_proxy::SetProxyDelegate(&delegate_);
    collection_ = obs_proxy::SceneCollectionImpl::CreateNew(dir_ + "/scenes.json");
    if (!collection_ || !collection_->current_scene())
      return "no scene collection";
    obs_proxy::SceneItem* picture =
        collection_->current_scene()->AddItem(obs_proxy::SceneItemType::ColorSource, "picture", true);
    picture->GetPropertyValues().SetInt("color", colour_);
    picture->GetPropertyValues().SetInt("width", kCanvasWidth);
    picture->GetPropertyValues().SetInt("height", kCanvasHeight);
    picture->Update();

    secret::SecretCoreImpl::Options core_options;
    core_options.site_url = account_.site_url;
    core_ = base::MakeRefCounted<secret::SecretCoreImpl>(core_options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), dir_, nullptr);
    core_->SetLoginInfo(false, account_.uid, account_.user, account_.token, "", time(nullptr) + 3600, "", "", false);
    core_->user_context()->set_room_id(account_.room);
    core_->room_info()->set_area_id(101);
    broadcast_ = std::make_unique<OrvelleBroadcastService>(core_.get(), &NoDatabase);

    if (!file_thread_.Start())
      return "no file thread";
    output_service_ = std::make_unique<obs_proxy::OBSOutputServiceImpl>(&prefs_);
    output_service_->ConnectOutputSignals();
    colive_service_ = std::make_unique<obs_proxy::ColiveOutputServiceImpl>();
    orvelle::OutputControllerBindings outputs;
    outputs.output_service = output_service_.get();
    outputs.colive_output_service = colive_service_.get();
    outputs.reset_video = base::Bind(&Host::ResetVideo, base::Unretained(this));
    outputs.live_room = orvelle::CreateSecretLiveRoomClient(core_.get());
    outputs.file_task_runner = file_thread_.task_runner();
    outputs.recording_sync = base::Bind([] { return false; });
    outputs.text = base::Bind([](int id) { return base::UTF8ToUTF16(std::to_string(id)); });
    output_.Initialize(std::move(outputs));

    P::Bindings bindings;
    bindings.controller.core = core_.get();
    bindings.controller.broadcast_observers = &broadcast_->observer_list();
    bindings.controller.output = &output_;
    bindings.controller.scene_collection =
        base::Bind([](obs_proxy::SceneCollection* collection) { return collection; },
                   static_cast<obs_proxy::SceneCollection*>(collection_.get()));
    presenter_.Initialize(std::move(bindings));
    presenter_.OnAnimationsLoaded(false);
    presenter_.AddObserver(&recorder_);

    broadcast_->StartListening(account_.uid, account_.room);
    output_.StartLiveStreaming();
    if (!RunUntil([this] { return output_.IsStreaming(); }, 30))
      return "the plain stream did not start";
    return std::string();
  }

  // Once per session, while the co-streaming output runs.
  void SlowDownColiveRelease() {
    obs_output_t* output = ColiveOutput();
    if (output)
      signal_handler_connect(obs_output_get_signal_handler(output), "deactivate", &LetGoSlowly, nullptr);
    obs_output_release(output);
  }

  // Idle on the plain stream, with no co-streaming output running.
  bool IsPlain() const {
    return recorder_.state == P::kIdle && output_.IsStreaming() &&
           output_.colive_status() == orvelle::OutputController::ColiveState::Idle &&
           !colive_service_->IsColiveOutputActive();
  }

  // "x,y" of the peer's item in the co-streaming scene; "none" without it.
  std::string RemoteItemPlace() {
    obs_proxy::Scene* scene = collection_->GetScene(kJoinMicScene);
    obs_proxy::SceneItem* item = scene ? scene->GetItem(kRemoteItem) : nullptr;
    if (!item)
      return "none";
    const obs_proxy::SceneItemTransform transform = item->GetTransform();
    return std::to_string(static_cast<int>(transform.x)) + "," + std::to_string(static_cast<int>(transform.y));
  }

  P& presenter() { return presenter_; }
  orvelle::ColiveController* controller() { return presenter_.controller(); }
  orvelle::OutputController& output() { return output_; }
  int state() const { return recorder_.state; }
  int early_resets() const { return early_resets_; }

 private:
  // Early: under a co-streaming output still active, or refused because
  // some output still holds the video.
  bool ResetVideo() {
    if (IsColiveOutputActive())
      ++early_resets_;
    obs_video_info info;
    if (!obs_get_video_info(&info))
      return false;
    const int rv = obs_reset_video(&info);
    if (rv != OBS_VIDEO_SUCCESS) {
      LOG(ERROR) << "The video reset was refused: rv = " << rv;
      ++early_resets_;
    }
    return rv == OBS_VIDEO_SUCCESS;
  }

  Account account_;
  uint32_t colour_;
  Recorder recorder_;
  std::string dir_;
  std::unique_ptr<obs_proxy::test::ScopedEngine> engine_;
  obs_proxy::test::TestProxyDelegate delegate_;
  std::unique_ptr<obs_proxy::SceneCollectionImpl> collection_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  std::unique_ptr<OrvelleBroadcastService> broadcast_;
  base::Thread file_thread_{"FileThread"};
  obs_proxy::test::OutputTestPreferences prefs_;
  std::unique_ptr<obs_proxy::OBSOutputServiceImpl> output_service_;
  std::unique_ptr<obs_proxy::ColiveOutputServiceImpl> colive_service_;
  orvelle::OutputController output_;
  P presenter_;
  int early_resets_ = 0;
};

// Host B -------------------------------------------------------------------------

std::atomic<bool> g_host_stop{false};

void Say(const std::string& line) {
  printf("%s\n", line.c_str());
  fflush(stdout);
}

// argv: --colive-host <site url> <uid> <user> <token> <room>
int RunHost(char** argv) {
  signal(SIGTERM, [](int) { g_host_stop = true; });
  Account account;
  account.site_url = argv[2];
  account.uid = std::stoll(argv[3]);
  account.user = argv[4];
  account.token = argv[5];
  account.room = std::stoll(argv[6]);
  logging::SetLogMessageHandler(&KeepExitReasons);
  base::MessageLoopForUI loop;
  OrvelleThreadImpl ui(OrvelleThread::UI, &loop);
  NotificationService notifications;
  size_t exits_told = 0;
  int sessions = 0;
  {
    Host host(account, kBlue, &Say);
    const std::string error = host.Start();
    if (!error.empty()) {
      Say("error " + error);
      return 1;
    }
    // Every finished session is told once the host is plain again; then
    // it matches anew.
    while (!g_host_stop) {
      RunUntil([&] { return g_host_stop || ExitReasons().size() > exits_told || host.state() == P::kRemoteJoined ||
                            (host.IsPlain() && sessions == static_cast<int>(exits_told)); },
               1);
      const std::vector<int> reasons = ExitReasons();
      for (; exits_told < reasons.size(); ++exits_told)
        Say("exit " + std::to_string(reasons[exits_told]));
      if (host.state() == P::kRemoteJoined) {
        host.SlowDownColiveRelease();
        Say("item " + host.RemoteItemPlace());
        RunUntil([&] { return g_host_stop || host.state() != P::kRemoteJoined; }, 600);
      }
      if (host.IsPlain() && sessions == static_cast<int>(exits_told)) {
        Say("plain " + std::to_string(sessions) + " early resets " + std::to_string(host.early_resets()));
        ++sessions;
        host.presenter().Match();
      }
    }
  }
  return 0;
}

// Host A and the test -------------------------------------------------------------

struct Room {
  int64_t id = 0;
  std::string url;  // where the room's stream plays
};

class ColiveHostsEngineTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(colive_test::StartSiteWithIngest(&site_, &ingest_));
    Admin("/admin/pk/clock", {{"now", kClock}});
    Admin("/admin/pk/settings", {{"match_s", 3}, {"pre_s", 10}, {"pk_s", 300}, {"punish_s", 120}});

    a_account_ = {site_->base_url(), site_->demo_uid(), orvelle_test::SiteProcess::kDemoUser, site_->Login(),
                  site_->demo_room_id()};
    auto made = site_->Admin("POST", "/admin/users", {{"username", "blue"}, {"password", "blue-pass-1"},
                                                      {"uname", "蓝方主播"}});
    ASSERT_EQ(made.code(), 0) << made.body;
    Account b{site_->base_url(), made.data()["uid"].get<int64_t>(), "blue", site_->Login("blue", "blue-pass-1"),
              made.data()["room_id"].get<int64_t>()};
    a_ = PlayableRoom(a_account_);
    b_ = PlayableRoom(b);
    host_b_ = new orvelle_test::ChildProcess();
    ASSERT_TRUE(host_b_->Start({SelfPath(), "--colive-host", b.site_url, std::to_string(b.uid), b.user, b.token,
                                std::to_string(b.room)},
                               {{"ORVELLE_SITE_URL", site_->base_url()}}, BPath(".out"), BPath(".err")));
  }
  static void TearDownTestSuite() {
    delete host_b_;
    delete ingest_;
    delete site_;
  }

  static std::string BPath(const std::string& suffix) { return site_->dir() + "/host-b" + suffix; }

  // The room's play address: its key stays the same across starts.
  static Room PlayableRoom(const Account& account) {
    auto started =
        site_->Call("POST", "/api/live/start", {{"room_id", account.room}, {"area_id", 101}}, account.token);
    EXPECT_EQ(started.code(), 0) << started.body;
    return {account.room, started.data()["server_address"].get<std::string>() +
                              started.data()["stream_key"].get<std::string>()};
  }

  static json Admin(const std::string& path, const json& body = json::object()) {
    auto reply = site_->Admin("POST", path, body);
    EXPECT_EQ(reply.code(), 0) << path << ": " << reply.body;
    return reply.data();
  }

  void SetUp() override {
    ASSERT_TRUE(host_b_->IsRunning()) << BTail();
    logging::SetLogMessageHandler(&KeepExitReasons);
    ui_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, &loop_);
    a_host_ = std::make_unique<Host>(a_account_, kRed, [this](const std::string& line) { a_lines_.push_back(line); });
    const std::string error = a_host_->Start();
    ASSERT_TRUE(error.empty()) << error;
    a_exits_ = ExitReasons().size();
  }

  void TearDown() override {
    a_host_.reset();
    ui_.reset();
    logging::SetLogMessageHandler(nullptr);
  }

  // The halves of a room's picture, once they show |expected| or after a
  // few tries. ffmpeg reads them on a thread of its own while this one
  // keeps running host A: a host that falls silent for the site's 30 s is
  // taken for lost, and reading a stream on a busy machine can take that.
  static std::string Picture(const Room& room, const std::string& expected) {
    std::string seen;
    auto reading =
        std::async(std::launch::async, [&] { colive_test::WaitForHalves(room.url, site_->dir(), expected, &seen); });
    RunUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 600);
    reading.get();
    return seen;
  }

  static std::vector<std::string> BLines(const std::string& prefix) {
    std::vector<std::string> lines;
    std::string text = orvelle_test::ReadFile(BPath(".out"));
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
        break;
      std::string line = text.substr(start, end - start);
      if (line.rfind(prefix, 0) == 0)
        lines.push_back(line.substr(prefix.size()));
      start = end + 1;
    }
    return lines;
  }
  static std::string BTail() {
    std::string err = orvelle_test::ReadFile(BPath(".err"));
    if (err.size() > 4000)
      err = err.substr(err.size() - 4000);
    return "\n--- host B\n" + orvelle_test::ReadFile(BPath(".out")) + "\n--- its log\n" + err;
  }
  bool WaitB(const std::string& prefix, size_t count, double seconds = 40) {
    return RunUntil([&] { return BLines(prefix).size() >= count; }, seconds);
  }
  bool ALogged(const std::string& line) const {
    return std::find(a_lines_.begin(), a_lines_.end(), line) != a_lines_.end();
  }
  std::string ALines() const { return testing::PrintToString(a_lines_); }

  // A random match with B, who waits in the queue: linked, both pictures
  // joined. Returns the PK id.
  int Link() {
    const size_t b_items = BLines("item ").size();
    EXPECT_TRUE(WaitB("plain ", sessions_ + 1)) << BTail();
    a_lines_.clear();
    a_host_->presenter().Match();
    EXPECT_TRUE(RunUntil([&] { return a_host_->state() == P::kRemoteJoined; }, 40)) << ALines() << BTail();
    a_host_->SlowDownColiveRelease();
    EXPECT_TRUE(WaitB("item ", b_items + 1)) << BTail();
    // The peer's item fills the right half of the co-streaming scene.
    const std::string right_half = std::to_string(kCanvasWidth / 2) + ",0";
    EXPECT_EQ(a_host_->RemoteItemPlace(), right_half);
    EXPECT_EQ(BLines("item ").back(), right_half);
    EXPECT_EQ(a_host_->output().colive_status(), orvelle::OutputController::ColiveState::Publishing);
    return a_host_->controller()->cur_pk_id();
  }

  // Both sessions ended with the given reasons, and both hosts are back on
  // their plain streams on the same live rooms.
  void ExpectBothPlain(int a_reason, int b_reason, const std::string& what) {
    SCOPED_TRACE(what);
    const size_t a_exits = a_exits_;
    ++sessions_;
    ASSERT_TRUE(RunUntil([&] { return ExitReasons().size() > a_exits; }, 30)) << ALines();
    EXPECT_EQ(ExitReasons()[a_exits], a_reason);
    a_exits_ = ExitReasons().size();
    ASSERT_TRUE(WaitB("exit ", sessions_)) << BTail();
    EXPECT_EQ(BLines("exit ")[sessions_ - 1], std::to_string(b_reason));
    EXPECT_TRUE(RunUntil([&] { return a_host_->IsPlain(); }, 30)) << ALines();
    EXPECT_TRUE(WaitB("plain ", sessions_ + 1)) << BTail();
    EXPECT_EQ(a_host_->early_resets(), 0);
    EXPECT_EQ(BLines("plain ").back(), std::to_string(sessions_) + " early resets 0");
    EXPECT_EQ(a_host_->RemoteItemPlace(), "none");
    EXPECT_EQ(Picture(a_, "RR"), "RR");
    EXPECT_EQ(Picture(b_, "BB"), "BB");
    for (int64_t room : {a_.id, b_.id})
      EXPECT_EQ(site_->Admin("GET", "/admin/rooms/" + std::to_string(room)).data()["live_status"], 2) << room;
  }

  static orvelle_test::SiteProcess* site_;
  static orvelle_test::IngestProcess* ingest_;
  static orvelle_test::ChildProcess* host_b_;
  static Account a_account_;
  static Room a_, b_;
  // Sessions B has ended so far, across the tests of the suite.
  static inline size_t sessions_ = 0;

  base::MessageLoopForUI loop_;
  std::unique_ptr<OrvelleThreadImpl> ui_;
  NotificationService notifications_;
  std::unique_ptr<Host> a_host_;
  std::vector<std::string> a_lines_;
  size_t a_exits_ = 0;
};

orvelle_test::SiteProcess* ColiveHostsEngineTest::site_ = nullptr;
orvelle_test::IngestProcess* ColiveHostsEngineTest::ingest_ = nullptr;
orvelle_test::ChildProcess* ColiveHostsEngineTest::host_b_ = nullptr;
Account ColiveHostsEngineTest::a_account_;
Room ColiveHostsEngineTest::a_;
Room ColiveHostsEngineTest::b_;

TEST_F(ColiveHostsEngineTest, MatchedHostsHoldAPKOnTheJoinedPictureAndFinish) {
  const int pk = Link();
  ASSERT_GT(pk, 0);
  // Own picture left, the peer's right, in both rooms.
  EXPECT_EQ(Picture(a_, "RB"), "RB");
  EXPECT_EQ(Picture(b_, "BR"), "BR");

  const std::string phase = "/admin/pk/" + std::to_string(pk);
  Admin(phase + "/advance");  // PK_PRE
  EXPECT_TRUE(RunUntil([&] { return a_host_->state() == P::kPKCountdown; }, 15)) << ALines();
  Admin(phase + "/advance");  // PK_START
  EXPECT_TRUE(RunUntil([&] { return a_host_->state() == P::kPKing; }, 15)) << ALines();
  EXPECT_TRUE(WaitB("state " + std::to_string(P::kPKing), 1, 15)) << BTail();

  // Gifts from the site move both hosts' bars, each from its own side.
  Admin(phase + "/gift", {{"room_id", a_.id}, {"votes", 50}, {"gift_id", 31036}, {"uid", 9001}});
  EXPECT_TRUE(RunUntil([&] { return ALogged("votes 50 0 31036"); }, 15)) << ALines();
  EXPECT_TRUE(WaitB("votes 0 50 31036", 1)) << BTail();
  Admin(phase + "/gift", {{"room_id", b_.id}, {"votes", 20}, {"gift_id", 31037}, {"uid", 9002}});
  EXPECT_TRUE(RunUntil([&] { return ALogged("votes 50 20 31037"); }, 15)) << ALines();
  EXPECT_TRUE(WaitB("votes 20 50 31037", 1)) << BTail();

  Admin(phase + "/advance");  // PK_END and PK_SETTLE: A won
  EXPECT_TRUE(RunUntil([&] { return ALogged("balance 50 20"); }, 15)) << ALines();
  EXPECT_TRUE(ALogged("state " + std::to_string(P::kWon))) << ALines();
  EXPECT_TRUE(WaitB("balance 20 50", 1)) << BTail();
  EXPECT_TRUE(WaitB("state " + std::to_string(P::kLost), 1)) << BTail();

  Admin(phase + "/advance");  // PK_MIC_END 1000
  ExpectBothPlain(orvelle::ColiveController::EXIT_REASON_FINISHED, orvelle::ColiveController::EXIT_REASON_FINISHED,
                  "finished");
}

TEST_F(ColiveHostsEngineTest, EveryWayOutReturnsBothHostsToThePlainStream) {
  using CC = orvelle::ColiveController;
  struct Case {
    const char* what;
    std::function<void(int pk)> end;
    int a_reason;
    int b_reason;
  } cases[] = {
      {"A escapes", [&](int) { a_host_->presenter().Quit(); }, CC::EXIT_REASON_SELF_ESCAPED,
       CC::EXIT_REASON_REMOTE_ESCAPED},
      {"A interrupted",
       [&](int pk) { Admin("/admin/pk/" + std::to_string(pk) + "/end", {{"status", 1100}, {"exception_id", a_.id}}); },
       CC::EXIT_REASON_SELF_INTERRUPTED, CC::EXIT_REASON_REMOTE_INTERRUPTED},
      {"site exception",
       [&](int pk) { Admin("/admin/pk/" + std::to_string(pk) + "/end", {{"status", 1300}, {"exception_id", a_.id}}); },
       CC::EXIT_REASON_EXCEPTION, CC::EXIT_REASON_EXCEPTION},
      // The site cuts A's room off: A leaves on its cut-off, and the site
      // ends the PK for B.
      {"A cut off",
       [&](int) { Admin("/admin/pk/rooms/" + std::to_string(a_.id) + "/cut-off", {{"msg", "违规"}}); },
       CC::EXIT_REASON_CUT_OFF, CC::EXIT_REASON_REMOTE_INTERRUPTED},
  };
  for (const Case& c : cases) {
    const int pk = Link();
    ASSERT_GT(pk, 0) << c.what;
    Admin("/admin/pk/" + std::to_string(pk) + "/advance");  // PK_PRE
    Admin("/admin/pk/" + std::to_string(pk) + "/advance");  // PK_START
    ASSERT_TRUE(RunUntil([&] { return a_host_->state() == P::kPKing; }, 15)) << c.what << ALines();
    c.end(pk);
    ExpectBothPlain(c.a_reason, c.b_reason, c.what);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 7 && std::string(argv[1]) == "--colive-host")
    return RunHost(argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
