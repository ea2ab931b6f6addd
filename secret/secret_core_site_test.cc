// The service core against a real orvelle-site on loopback: the login paths,
// going live, failures the site injects, the synchronous form, and the
// comment connection (with tokens the site refuses or that ran out).

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "base/logging.h"
#include "base/memory/weak_ptr.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"
#include "secret/login_store.h"
#include "secret/public/app_service.h"
#include "secret/public/broadcast_connection.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/secret_errors.h"
#include "secret/public/user_account_service.h"
#include "secret/public/video_upload_service.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/reply_capture.h"
#include "secret/testing/site_instance.h"

namespace secret {
namespace {

using testing::IngestInstance;
using testing::ReplyCapture;
using testing::RunCommand;
using testing::SiteInstance;
using testing::StartAndWait;
using LoginResponseInfo = UserAccountService::LoginResponseInfo;

// Logins hash passwords on the site, which takes a while on a busy machine;
// the fault test uses a core of its own with a short timeout.
constexpr unsigned kTimeoutMs = 15000;
// The slow-reply case delays the site by twice this, 3000 ms, so the request runs out of time well
// before the answer comes.
constexpr unsigned kShortTimeoutMs = 1500;

// One site and one ingest serve the whole suite, while each test gets its own core and profile
// directory. SetUp resets only the faults and the login challenge; users, rooms, counters and
// uploads stay on the site, so a test that counts such things either compares with an earlier
// value or must be the only one to create them.
class SecretCoreSiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The site needs the ingest's address and the ingest needs the site's, so the port is picked
    // before either of them starts.
    int ingest_port = testing::FreeLoopbackPort();
    site_ = new SiteInstance("rtmp://127.0.0.1:" + std::to_string(ingest_port) + "/live/");
    ingest_ = new IngestInstance(site_->url(), ingest_port);
  }
  static void TearDownTestSuite() {
    // The ingest was given the site's address, so it goes first.
    delete ingest_;
    delete site_;
    ingest_ = nullptr;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->running()) << "orvelle-site did not start (see " << site_->data_dir()
                                  << "/site.log)";
    // An earlier test may have left faults or a challenge mode on the shared site.
    site_->ClearFaults();
    site_->Call("POST", "/admin/login-challenge", {{"mode", "none"}});
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/secret_profile_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    core_ = MakeCore(site_->url());
  }

  void TearDown() override {
    // A failed assertion in SetUp skips the test body but still leads here, with no core made.
    if (core_)
      core_->Shutdown();
    std::filesystem::remove_all(profile_dir_);
  }

  // Builds a core on the test's profile directory and thread. It does not stop the core it may
  // replace: tests that swap core_ call Shutdown on the old one first. The host is null, so no
  // login notice is delivered to anyone.
  scoped_refptr<SecretCoreImpl> MakeCore(const std::string& url,
                                         unsigned timeout_ms = kTimeoutMs,
                                         CommentSocket::Timing comment_timing = {100, 400}) {
    SecretCoreImpl::Options options;
    options.site_url = url;
    options.timeout_ms = timeout_ms;
    options.comment_timing = comment_timing;
    scoped_refptr<SecretCoreImpl> core(new SecretCoreImpl(options));
    // The handle exists because loop_ has already been built on this thread.
    core->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    return core;
  }

  // PrepareLogin then Login with the given credentials.
  std::optional<std::tuple<bool, int, LoginResponseInfo>> TryLogin(const std::string& user,
                                                                   const std::string& password) {
    // An empty result means that the login was never sent or never answered; a login the site
    // refuses comes back as a normal reply with its code.
    ReplyCapture<bool, int, const std::string&, const std::string&> prepared;
    RequestHandle request;
    core_->user_account_service()->PrepareLogin(&request, prepared.callback());
    auto prepare = StartAndWait(request, &prepared);
    if (!prepare || !std::get<0>(*prepare))
      return std::nullopt;
    UserAccountService::LoginRequestInfo info;
    info.user_name = user;
    info.password = password;
    // The site issued both texts for this login and expects them back;
    // EveryLoginErrorCodeReachesTheCallback shows that it refuses others.
    info.prepared_first = std::get<2>(*prepare);
    info.prepared_second = std::get<3>(*prepare);
    // Each call gets a capture of its own, since a capture keeps the first reply it saw; the
    // request handle can be used again.
    ReplyCapture<bool, int, const LoginResponseInfo&> login;
    core_->user_account_service()->Login(&request, info, login.callback());
    return StartAndWait(request, &login);
  }

  // Signs the demo account in and stores the login.
  LoginResponseInfo LoginDemo() {
    auto reply = TryLogin(SiteInstance::kDemoUser, SiteInstance::kDemoPassword);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to return
    // one. Tests that depend on the login check its fields themselves.
    EXPECT_TRUE(reply && std::get<0>(*reply) && std::get<1>(*reply) == 0);
    if (!reply)
      return {};
    LoginResponseInfo info = std::get<2>(*reply);
    // The site gives a lifetime in seconds and the core stores a point in time: at 1000 with a
    // lifetime of 3600 the login expires at 4600. The last argument remembers the login, so it is
    // also written to the profile directory.
    core_->SetLoginInfo(false, info.uid, SiteInstance::kDemoUser, info.access_token,
                        info.refresh_token, time(nullptr) + info.expires_in, info.cookies,
                        info.cookie_urls, true);
    return info;
  }

  int64_t DemoRoomId(int64_t uid) {
    ReplyCapture<bool, int, const std::string&, const LiveStreamingService::RoomInfo&> room;
    RequestHandle request;
    core_->live_streaming_service()->GetRoomInfo(&request, uid, room.callback());
    auto reply = StartAndWait(request, &room);
    EXPECT_TRUE(reply && std::get<0>(*reply) && std::get<1>(*reply) == 0);
    // No reply yields -1, which a caller can tell from a room since it expects ids above zero.
    return reply ? std::get<3>(*reply).room_id : -1;
  }

  // Here the token is passed in by the caller and not taken from the account stored in the core. A
  // failed request yields a default config, which callers notice by its empty host list.
  DanmakuQinaService::DanmakuConfig FetchDanmakuConfig(const LoginResponseInfo& login,
                                                       int64_t room_id) {
    ReplyCapture<bool, int, const DanmakuQinaService::DanmakuConfig&> config;
    RequestHandle request;
    core_->danmaku_qina_service()->GetDanmakuConfig(&request, login.access_token, room_id,
                                                    config.callback());
    auto reply = StartAndWait(request, &config);
    EXPECT_TRUE(reply && std::get<0>(*reply) && std::get<1>(*reply) == 0);
    return reply ? std::get<2>(*reply) : DanmakuQinaService::DanmakuConfig();
  }

  static SiteInstance* site_;
  static IngestInstance* ingest_;
  // Declared before core_, so that the loop exists when the core receives its task runner and is
  // destroyed only after the fixture's reference to the core.
  base::MessageLoop loop_;
  std::string profile_dir_;
  scoped_refptr<SecretCoreImpl> core_;
};

SiteInstance* SecretCoreSiteTest::site_ = nullptr;
IngestInstance* SecretCoreSiteTest::ingest_ = nullptr;

// Walks one session from start to end: sign in, rotate the tokens, go live, publish a stream and
// close the room. Each step uses what the one before returned, hence the fatal assertions between
// them.
TEST_F(SecretCoreSiteTest, LoginRefreshStartLiveAndCloseTheRoom) {
  LoginResponseInfo login = LoginDemo();
  ASSERT_EQ(login.status, 0);
  ASSERT_FALSE(login.access_token.empty());
  EXPECT_FALSE(login.cookie_urls.empty());

  ReplyCapture<bool, int, const LoginResponseInfo&> refreshed;
  RequestHandle request;
  core_->user_account_service()->RefreshToken(&request, login.access_token, login.refresh_token,
                                              refreshed.callback());
  auto refresh = StartAndWait(request, &refreshed);
  ASSERT_TRUE(refresh);
  auto [ok, code, tokens] = *refresh;
  ASSERT_TRUE(ok && code == 0);
  // The refresh has to hand out a different token, or the two sign-ins below would prove nothing.
  EXPECT_NE(tokens.access_token, login.access_token);

  // The old token was rotated away; the new one signs in.
  ReplyCapture<bool, int, int64_t, int64_t> old_login;
  core_->user_account_service()->LoginWithToken(&request, login.access_token,
                                                old_login.callback());
  auto old_reply = StartAndWait(request, &old_login);
  ASSERT_TRUE(old_reply);
  // The refusal is an application code sent by the site, so only the code is compared here.
  EXPECT_EQ(std::get<1>(*old_reply), -101);
  ReplyCapture<bool, int, int64_t, int64_t> new_login;
  core_->user_account_service()->LoginWithToken(&request, tokens.access_token,
                                                new_login.callback());
  auto new_reply = StartAndWait(request, &new_login);
  ASSERT_TRUE(new_reply);
  EXPECT_EQ(std::get<1>(*new_reply), 0);
  EXPECT_EQ(std::get<2>(*new_reply), login.uid);

  // The core still holds the token from LoginDemo, which the refresh has made useless; the
  // services' token callback must find the new one from here on.
  core_->SetLoginInfo(false, tokens.uid, SiteInstance::kDemoUser, tokens.access_token,
                      tokens.refresh_token, time(nullptr) + tokens.expires_in, tokens.cookies,
                      tokens.cookie_urls, true);
  int64_t room_id = DemoRoomId(login.uid);
  ASSERT_GT(room_id, 0);

  ReplyCapture<bool, int, const std::string&, const LiveStreamingService::StartLiveInfo&> started;
  core_->live_streaming_service()->StartLive(&request, room_id, 101, 0, 0, started.callback());
  auto start = StartAndWait(request, &started);
  ASSERT_TRUE(start);
  ASSERT_TRUE(std::get<0>(*start)) << std::get<2>(*start);
  ASSERT_EQ(std::get<1>(*start), 0) << std::get<2>(*start);
  // Refers into `start`, which therefore has to stay in scope until the address and key have been
  // used.
  const LiveStreamingService::StartLiveInfo& live = std::get<3>(*start);
  // Searching backwards from position 0 can match only at the very beginning, so this is a prefix
  // test.
  EXPECT_EQ(live.server_address.rfind("rtmp://127.0.0.1", 0), 0u) << live.server_address;
  EXPECT_FALSE(live.stream_key.empty());
  std::string room_path = "/admin/rooms/" + std::to_string(room_id);
  // Asks the site and not the core, so a reply that merely claims success would not pass: 1 while
  // live, 0 after the close below.
  EXPECT_EQ(site_->Call("GET", room_path)["data"]["live_status"], 1);

  // A test pattern published to the handed-out address reaches the ingest.
  ASSERT_TRUE(ingest_->running()) << "the RTMP ingest did not start";
  std::string publish_url = live.server_address + live.stream_key;
  // Publishing needs its own thread because the probe has to read while the stream is running.
  // With -re the pattern is sent in real time for 4 seconds, 60 frames at 15 per second; a key
  // frame every 15 frames lets a reader that joins late start within a second.
  std::thread publisher([&] {
    RunCommand({"ffmpeg", "-nostdin", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                "testsrc=size=320x240:rate=15", "-t", "4", "-c:v", "libx264", "-preset",
                "ultrafast", "-g", "15", "-f", "flv", publish_url});
  });
  std::string probe;
  // The times are in microseconds: the probe gives up on a silent connection after 3 seconds and
  // analyses half a second of stream, well inside the 4 seconds published.
  int probe_status = RunCommand({"ffprobe", "-v", "error", "-rw_timeout", "3000000",
                                 "-analyzeduration", "500000", "-probesize", "65536",
                                 "-show_entries", "stream=codec_type,width", "-of", "csv=p=0",
                                 publish_url},
                                &probe);
  // Joined before the results are checked: destroying a thread that is still joinable ends the
  // program, so no fatal assertion may stand between its start and this line.
  publisher.join();
  EXPECT_EQ(probe_status, 0);
  // The probe prints the codec type and the width as one comma-separated row, and the test pattern
  // is 320 pixels wide.
  EXPECT_NE(probe.find("video,320"), std::string::npos) << probe;

  ReplyCapture<bool, int, const std::string&> closed;
  core_->live_streaming_service()->CloseLiveRoom(&request, room_id, closed.callback());
  auto close = StartAndWait(request, &closed);
  ASSERT_TRUE(close);
  EXPECT_TRUE(std::get<0>(*close) && std::get<1>(*close) == 0);
  EXPECT_EQ(site_->Call("GET", room_path)["data"]["live_status"], 0);
}

TEST_F(SecretCoreSiteTest, EveryLoginErrorCodeReachesTheCallback) {
  // A second account is used because the cases lock and disable it, which would break the demo
  // account for the other tests.
  nlohmann::json user = site_->Call("POST", "/admin/users",
                                    {{"username", "second"}, {"password", "pw-second"},
                                     {"uname", "second"}})["data"];
  ASSERT_TRUE(user.contains("uid"));
  std::string uid = std::to_string(user["uid"].get<int64_t>());
  // `code` is the application's answer and `status` a field of the login reply. Secondary
  // verification is the case where they part: the code is 0, yet status 1 says that the login is
  // not complete.
  struct Case {
    const char* name;
    const char* challenge;  // the site's login challenge mode
    const char* state;      // the second account's state
    const char* user;
    const char* password;
    int code;
    int status;
  } cases[] = {
      {"wrong password", "none", "normal", "second", "nope", -629, 0},
      {"empty password", "none", "normal", "second", "", -2, 0},
      {"account locked", "none", "locked", "second", "pw-second", -628, 0},
      {"account disabled", "none", "disabled", "second", "pw-second", -2100, 0},
      {"captcha required", "captcha", "normal", "second", "pw-second", -105, 0},
      {"secondary verification", "verify", "normal", "second", "pw-second", 0, 1},
  };
  for (const Case& c : cases) {
    // Both the mode and the state are set for each case, so no case depends on what the previous
    // one left behind.
    site_->Call("POST", "/admin/login-challenge", {{"mode", c.challenge}});
    site_->Call("POST", "/admin/users/" + uid, {{"state", c.state}});
    auto reply = TryLogin(c.user, c.password);
    ASSERT_TRUE(reply) << c.name;
    auto [ok, code, info] = *reply;
    // A refused login is still an answered request, so the flag is true in every case, and only
    // the code tells why it was refused.
    EXPECT_TRUE(ok) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(info.status, c.status) << c.name;
    // These two cases ask the user for a further step, and the reply has to say where to take it.
    if (c.code == -105 || c.status == 1)
      EXPECT_FALSE(info.url.empty()) << c.name;
  }

  // Prepared texts that the site never issued.
  site_->Call("POST", "/admin/login-challenge", {{"mode", "none"}});
  // The last case left the challenge at "verify", which the call above undoes; with the account
  // normal too, only the forged texts can be the reason for a refusal.
  site_->Call("POST", "/admin/users/" + uid, {{"state", "normal"}});
  UserAccountService::LoginRequestInfo info{"second", "pw-second", "forged", "forged"};
  ReplyCapture<bool, int, const LoginResponseInfo&> forged;
  RequestHandle request;
  core_->user_account_service()->Login(&request, info, forged.callback());
  auto reply = StartAndWait(request, &forged);
  ASSERT_TRUE(reply);
  // The password is right, and the code differs from the -629 of a wrong one, so the caller can
  // tell that the prepared texts were at fault.
  EXPECT_EQ(std::get<1>(*reply), -902);
}

// The synchronous form is for callers that block their own thread until the reply is in, so the
// callback has to run on some other thread.
TEST_F(SecretCoreSiteTest, SynchronousRequestCompletesWhileTheCallerBlocks) {
  LoginResponseInfo login = LoginDemo();
  // The delay makes it likely that this thread is already blocked in the wait when the reply
  // arrives.
  site_->SetFault({{"path", "/api/passport/refresh"}, {"delay_ms", 200}});
  // Resets itself after one wait and starts unsignalled.
  base::WaitableEvent done(false, false);
  std::atomic<bool> ran_elsewhere{false};
  LoginResponseInfo result;
  // Starts at a value that is neither success nor the -1 of a failed request.
  int code = 1;
  std::thread::id caller = std::this_thread::get_id();
  auto on_reply = [&](bool ok, int reply_code, const LoginResponseInfo& info) {
    // Everything is written before Signal and read after the wait has returned, which orders the
    // accesses between the two threads.
    ran_elsewhere = std::this_thread::get_id() != caller;
    code = ok ? reply_code : -1;
    result = info;
    done.Signal();
  };
  RequestHandle request;
  core_->user_account_service()->RefreshToken(
      &request, login.access_token, login.refresh_token,
      base::Bind([&on_reply](bool ok, int c, const LoginResponseInfo& i) { on_reply(ok, c, i); }));
  // Has to be set before the start. A reply that was posted to this thread's loop could not arrive
  // during the wait below, and the wait would run into its 10 seconds.
  request->set_synchronous(true);
  orvelle::StartSecretRequest(&request);
  // This thread's loop does not run while it waits.
  ASSERT_TRUE(done.TimedWait(base::TimeDelta::FromSeconds(10)));
  EXPECT_TRUE(ran_elsewhere);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(result.access_token.empty());
}

// Counts replies in a static, because the count is read after the object has been destroyed.
class Receiver {
 public:
  void OnAreas(bool ok, const std::vector<LiveStreamingService::AreaListInfo>& areas) {
    ++replies;
  }
  static inline int replies = 0;
  // Declared last and so destroyed first: the weak pointers are invalid before the rest of the
  // object goes.
  base::WeakPtrFactory<Receiver> weak_factory{this};
};

TEST_F(SecretCoreSiteTest, ReplyForAReceiverThatIsGoneIsDropped) {
  site_->SetFault({{"path", "/api/room/areas"}, {"delay_ms", 150}});
  // The counter belongs to the class and would keep its value if the test were repeated in one
  // process.
  Receiver::replies = 0;
  auto receiver = std::make_unique<Receiver>();
  RequestHandle request;
  // A callback bound to a weak pointer does nothing once its object is gone; with a plain pointer,
  // the late reply would call into freed memory.
  core_->live_streaming_service()->GetAreaList(
      &request, base::Bind(&Receiver::OnAreas, receiver->weak_factory.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
  // The reply is held back 150 ms by the fault, so the receiver is destroyed while its request is
  // still under way.
  receiver.reset();

  // A second request after the first one proves the first reply was in.
  ReplyCapture<bool, const std::vector<LiveStreamingService::AreaListInfo>&> later;
  core_->live_streaming_service()->GetAreaList(&request, later.callback());
  auto reply = StartAndWait(request, &later);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(std::get<0>(*reply));
  EXPECT_EQ(Receiver::replies, 0);
}

// Separates the two kinds of failure: when no usable answer came, the flag is false and the code
// names the cause; when the site answered properly with an error, the flag is true and the code is
// the site's.
TEST_F(SecretCoreSiteTest, InjectedFaultsEndInFailureWithinTheTimeout) {
  LoginResponseInfo login = LoginDemo();
  core_->Shutdown();
  // The login above ran on the core with the long timeout, since a busy machine could need more
  // than 1500 ms for it. Only the faulty requests use the short one.
  core_ = MakeCore(site_->url(), kShortTimeoutMs);
  // A new core starts with an empty account, so the token has to be handed over. Not remembering
  // it also clears the login that LoginDemo saved in the shared profile directory.
  core_->SetLoginInfo(false, login.uid, SiteInstance::kDemoUser, login.access_token,
                      login.refresh_token, 0, "", "", false);
  struct Case {
    const char* name;
    nlohmann::json fault;
    bool ok;
    int code;
  } cases[] = {
      {"slow reply", {{"delay_ms", kShortTimeoutMs * 2}}, false, kErrorTimeout},
      {"http error", {{"status", 503}}, false, 503},
      {"malformed body", {{"malformed", true}}, false, kErrorMalformedReply},
      {"dropped connection", {{"drop", true}}, false, kErrorConnection},
      {"application error", {{"code", 60013}, {"message", "locked"}}, true, 60013},
  };
  for (Case& c : cases) {
    site_->ClearFaults();
    // Added here for all cases, so that each fault strikes the room request alone.
    c.fault["path"] = "/api/room/info";
    site_->SetFault(c.fault);
    ReplyCapture<bool, int, const std::string&, const LiveStreamingService::RoomInfo&> room;
    RequestHandle request;
    core_->live_streaming_service()->GetRoomInfo(&request, login.uid, room.callback());
    auto reply = StartAndWait(request, &room);
    // An empty result means that the callback never ran, which is worse than any failure code: the
    // caller would wait for ever.
    ASSERT_TRUE(reply) << c.name << ": no reply at all";
    EXPECT_EQ(std::get<0>(*reply), c.ok) << c.name;
    EXPECT_EQ(std::get<1>(*reply), c.code) << c.name;
    // The text has to be filled in for local failures too, where no site message exists, so that
    // the caller has something to show.
    EXPECT_FALSE(std::get<2>(*reply).empty()) << c.name;
  }
}

TEST_F(SecretCoreSiteTest, RefusedConnectionFailsAndShutdownFailsLaterRequests) {
  core_->Shutdown();
  // Nothing listens on the discard port of loopback.
  core_ = MakeCore("http://127.0.0.1:9");
  ReplyCapture<bool, const std::vector<LiveStreamingService::AreaListInfo>&> refused;
  RequestHandle request;
  core_->live_streaming_service()->GetAreaList(&request, refused.callback());
  auto reply = StartAndWait(request, &refused);
  ASSERT_TRUE(reply);
  // This callback has no code, so a refused connection shows only in the flag.
  EXPECT_FALSE(std::get<0>(*reply));

  // From here on requests can no longer reach the network, but each still owes its caller a reply;
  // a dropped callback would leave the caller waiting.
  core_->Shutdown();
  ReplyCapture<bool, int, const std::string&> after;
  core_->live_streaming_service()->CloseLiveRoom(&request, 1, after.callback());
  auto late = StartAndWait(request, &after);
  ASSERT_TRUE(late);
  EXPECT_FALSE(std::get<0>(*late));
  EXPECT_EQ(std::get<1>(*late), kErrorShutdown);
}

TEST_F(SecretCoreSiteTest, CrashDumpUploadAndUsageEventsReachTheSite) {
  LoginResponseInfo login = LoginDemo();
  // The full dump is 200 * 1024 = 204800 bytes. The empty one is refused by the site with a code,
  // so the request itself still succeeds.
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  } cases[] = {
      {"dump", std::string(200 * 1024, '\x7f'), 0},
      {"empty dump", "", -2},
  };
  for (const Case& c : cases) {
    ReplyCapture<bool, int, const AppService::UploadInfo&> uploaded;
    RequestHandle request;
    // The space and the ampersand in the name would cut or split it if it were sent without
    // escaping.
    core_->app_service()->UploadFile(&request, "dump", "a b&c.dmp", c.bytes,
                                     uploaded.callback());
    auto reply = StartAndWait(request, &uploaded);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_TRUE(std::get<0>(*reply)) << c.name;
    EXPECT_EQ(std::get<1>(*reply), c.code) << c.name;
    if (c.code == 0) {
      EXPECT_FALSE(std::get<2>(*reply).url.empty());
      // The site reports the size it received, so a shortened body would show here.
      EXPECT_EQ(std::get<2>(*reply).size, static_cast<int64_t>(c.bytes.size()));
    }
  }

  ReplyCapture<bool, int, const std::string&> reported;
  RequestHandle request;
  core_->event_tracking_service()->ReportEvent(&request, 5, login.uid, "resolution:1920*1080;dpi:100",
                                               reported.callback());
  auto reply = StartAndWait(request, &reported);
  ASSERT_TRUE(reply);
  EXPECT_TRUE(std::get<0>(*reply) && std::get<1>(*reply) == 0);
  // Callers of ReportEvent pass no callback at all.
  core_->event_tracking_service()->ReportEvent(&request, 1, login.uid, "",
                                               EventTrackingService::ReportCallback());
  // Nobody waits for this reply: the test ends at once and TearDown shuts the core down, so a null
  // callback has to be tolerated whether the answer or the shutdown comes first.
  orvelle::StartSecretRequest(&request);
}

TEST_F(SecretCoreSiteTest, UploadReportsAndCompleteCallsReachTheSite) {
  using Status = std::tuple<bool, int, std::string>;
  // One capture per reply: a capture keeps the first reply it saw.
  auto run = [](auto start) -> std::optional<Status> {
    // The capture lives on this stack frame, so StartAndWait has to return before the frame ends.
    ReplyCapture<bool, int, const std::string&> reported;
    RequestHandle request;
    start(&request, reported.callback());
    return StartAndWait(request, &reported);
  };
  auto startup = run([&](RequestHandle* request, auto callback) {
    core_->event_tracking_service()->ReportStartup(request, 0, "0", callback);
  });
  ASSERT_TRUE(startup);
  EXPECT_TRUE(std::get<0>(*startup) && std::get<1>(*startup) == 0);
  // The quotes and the space in the file name, and the colon and slashes in the address, show
  // whether the fields reach the site unaltered.
  const std::map<std::string, std::string> fields = {
      {"progress", "33"}, {"filename", "a \"b\".mp4"}, {"filesize", "5"}, {"cdn", "http://127.0.0.1/x"}};
  auto event = run([&](RequestHandle* request, auto callback) {
    core_->event_tracking_service()->ReportUploadEvent(request, 3, fields, callback);
  });
  ASSERT_TRUE(event);
  EXPECT_TRUE(std::get<0>(*event) && std::get<1>(*event) == 0);
  nlohmann::json events = site_->Call("GET", "/admin/upload-events")["data"];
  // Exactly one entry holds only because no other test of this suite reports a startup or an
  // upload event to the shared site.
  ASSERT_EQ(events["startups"].size(), 1u);
  EXPECT_EQ(events["startups"][0]["text"], "0");
  ASSERT_EQ(events["events"].size(), 1u);
  EXPECT_EQ(events["events"][0]["kind"], 3);
  // The whole set is compared, so a missing, added or altered field fails; the numbers stay
  // strings, as they were sent.
  EXPECT_EQ(events["events"][0]["fields"], nlohmann::json(fields));

  // Completing an upload whose chunks never came is refused for good, as is
  // an address with a wrong key; an address that is not http fails locally.
  nlohmann::json upload = site_->Call("POST", "/admin/uploads", {{"filename", "a.mp4"}})["data"];
  const std::string complete_url = upload["complete_url"];
  // The wrong-key address is the real one cut before "key=" with another key put behind it, so
  // nothing but the key differs. The first two cases are answered by the site and have a true
  // flag; the last is turned down before anything is sent.
  struct Case {
    const char* name;
    std::string url;
    bool ok;
    int code;
  } cases[] = {
      {"no chunks", complete_url, true, -2},
      {"wrong key", complete_url.substr(0, complete_url.find("key=")) + "key=wrong", true, -2},
      {"not http", "file:///etc/passwd", false, kErrorBadArgument},
  };
  for (const Case& c : cases) {
    auto reply = run([&](RequestHandle* request, auto callback) {
      core_->video_upload_service()->CompleteUpload(request, c.url, "a.mp4", 1, 5,
                                                    "5d41402abc4b2a76b9719d911017c592", callback);
    });
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(std::get<0>(*reply), c.ok) << c.name;
    EXPECT_EQ(std::get<1>(*reply), c.code) << c.name;
  }
  // Three calls were made and the site counts one: the wrong key was turned away before it was
  // counted, and the local address never left the core.
  EXPECT_EQ(site_->Call("GET", "/admin/uploads/" + std::to_string(upload["upload_id"].get<int64_t>()))["data"]
                ["complete_calls"],
            1);
}

// Serves one HTTP request on loopback with a body shorter than announced.
class ShortBodyServer {
 public:
  // The socket is listening and port_ is filled before the thread starts, so url() can be used as
  // soon as the constructor returns; a client that comes before accept waits in the queue.
  ShortBodyServer() {
    listen_fd_ = testing::ListenOnLoopback(&port_);
    thread_ = std::thread([this] {
      int fd = accept(listen_fd_, nullptr, nullptr);
      char request[4096];
      // One read is enough, since the request's content does not matter and the answer is fixed.
      read(fd, request, sizeof(request));
      // Announces 1000 bytes and carries 10; closing the connection afterwards is what makes the
      // body end too soon.
      const char reply[] =
          "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 1000\r\n"
          "ETag: \"t2\"\r\n\r\n0123456789";
      // Leaves out the terminating zero of the array, which would otherwise be sent as an eleventh
      // byte.
      write(fd, reply, sizeof(reply) - 1);
      close(fd);
    });
  }
  // Waits for the one request, so a test that creates this server has to connect to it, or the
  // destructor blocks in accept's thread. The socket is closed only once the thread has finished
  // with it.
  ~ShortBodyServer() {
    thread_.join();
    close(listen_fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/a.jpg"; }

 private:
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(SecretCoreSiteTest, AvatarDownloadHonoursTheCacheTagAndFlagsAShortBody) {
  LoginResponseInfo login = LoginDemo();
  ReplyCapture<bool, int, const UserAccountService::UserInfoData&> user;
  RequestHandle request;
  core_->user_account_service()->GetUserInfo(&request, login.access_token, user.callback());
  auto user_reply = StartAndWait(request, &user);
  ASSERT_TRUE(user_reply && std::get<0>(*user_reply) && std::get<1>(*user_reply) == 0);
  std::string face = std::get<2>(*user_reply).face;
  ASSERT_FALSE(face.empty());

  using Avatar = UserAccountService::UserAvatarInfo;
  ReplyCapture<bool, const Avatar&> fresh;
  // Without a cache tag the site has nothing to compare, so the whole image comes back together
  // with the tag for the next request.
  core_->user_account_service()->GetUserAvatar(&request, face, "", fresh.callback());
  auto first = StartAndWait(request, &fresh);
  ASSERT_TRUE(first && std::get<0>(*first));
  Avatar image = std::get<1>(*first);
  EXPECT_FALSE(image.data.empty());
  EXPECT_FALSE(image.bad_download);
  ASSERT_FALSE(image.cache_tag.empty());

  ReplyCapture<bool, const Avatar&> cached;
  core_->user_account_service()->GetUserAvatar(&request, face, image.cache_tag, cached.callback());
  auto second = StartAndWait(request, &cached);
  ASSERT_TRUE(second && std::get<0>(*second));
  // An unchanged image counts as success with no data, so a caller must keep its cached copy and
  // not replace it with the empty reply.
  EXPECT_TRUE(std::get<1>(*second).data.empty()) << "the cached copy is current";

  ShortBodyServer server;
  ReplyCapture<bool, const Avatar&> cut;
  core_->user_account_service()->GetUserAvatar(&request, server.url(), "", cut.callback());
  auto third = StartAndWait(request, &cut);
  ASSERT_TRUE(third && std::get<0>(*third));
  // A cut body does not clear the success flag: the caller has to look at bad_download as well.
  // The 10 bytes that came are handed over along with the announced 1000, so the two can be
  // compared.
  EXPECT_TRUE(std::get<1>(*third).bad_download);
  EXPECT_EQ(std::get<1>(*third).content_length, 1000);
  EXPECT_EQ(std::get<1>(*third).data, "0123456789");

  // Resources never reach local files.
  ReplyCapture<bool, const std::string&> file;
  core_->danmaku_qina_service()->DownloadData(&request, "file:///etc/passwd", file.callback());
  auto local = StartAndWait(request, &file);
  ASSERT_TRUE(local);
  // The address scheme is refused, and no byte of the file may turn up in the reply.
  EXPECT_FALSE(std::get<0>(*local));
  EXPECT_TRUE(std::get<1>(*local).empty());
}

// Records what the comment connection reports. The core passes the test's task runner to the
// connection for its delegate calls, so they run on the test's own loop and the vectors need no
// lock. Tests wait for a state of these vectors through RunUntil, which each call re-examines.
class RecordingDelegate : public BroadcastConnection::Delegate {
 public:
  void OnBroadcastMessage(scoped_refptr<SharedDictionary> message) override {
    // With exceptions switched off, bad JSON gives a value that is not an object and is recorded
    // as -1, as is an object without a sequence number. A stray message thus spoils the expected
    // sequence and does not go unnoticed.
    nlohmann::json command = nlohmann::json::parse(message->json(), nullptr, false);
    seqs.push_back(command.is_object() ? command.value("seq", -1) : -1);
    MaybeQuit();
  }
  void OnPopularity(int value) override {
    popularity.push_back(value);
    MaybeQuit();
  }
  void OnConnectionChanged(bool value) override {
    joined.push_back(value);
    MaybeQuit();
  }

  // Runs the loop until `condition` holds or `limit` passed.
  bool RunUntil(std::function<bool()> condition,
                base::TimeDelta limit = base::TimeDelta::FromSeconds(10)) {
    done = std::move(condition);
    // The awaited events may be in already; without this check the loop would run to its limit, as
    // no further call would end it.
    if (done())
      return true;
    base::RunLoop run_loop;
    quit = run_loop.QuitClosure();
    // Ends the loop if the condition is never met. After an early finish the task stays queued,
    // but its closure does nothing once this RunLoop is gone.
    base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), limit);
    run_loop.Run();
    // Marks that no loop is running, so later calls only record.
    quit.Reset();
    // Asked again, since the loop also ends at the limit: false then means that the time ran out.
    return done();
  }

  std::vector<int> seqs;
  std::vector<int> popularity;
  std::vector<bool> joined;

 private:
  void MaybeQuit() {
    // `quit` is tested first on purpose: between runs `done` still holds the last condition, whose
    // captured locals may no longer exist.
    if (!quit.is_null() && done && done())
      quit.Run();
  }

  std::function<bool()> done;
  base::Closure quit;
};

TEST_F(SecretCoreSiteTest, CommentConnectionDeliversInOrderAndReconnectsAfterADrop) {
  LoginResponseInfo login = LoginDemo();
  int64_t room_id = DemoRoomId(login.uid);
  DanmakuQinaService::DanmakuConfig danmaku = FetchDanmakuConfig(login, room_id);
  ASSERT_FALSE(danmaku.host_list.empty());
  // The host list has to name the site's comment port, not the one its HTTP interface uses.
  EXPECT_EQ(danmaku.host_list[0].port, site_->ws_port());

  RecordingDelegate delegate;
  core_->broadcast_connection()->Connect(login.uid, room_id, danmaku.host_list, danmaku.token,
                                         &delegate);
  // The site announces the popularity right after a successful handshake.
  ASSERT_TRUE(delegate.RunUntil([&] { return !delegate.popularity.empty(); }));

  std::string room_path = "/admin/rooms/" + std::to_string(room_id);
  // Numbers the commands, so that a lost, repeated or misplaced one can be seen: push(0, 19) sends
  // 0 to 18, and the large command takes 19.
  auto push = [&](int first, int count) {
    for (int seq = first; seq < first + count; ++seq)
      site_->Call("POST", room_path + "/command", {{"cmd", "DANMU_MSG"}, {"seq", seq}});
  };
  push(0, 19);
  // A command far above libsoup's default frame limit of 128 KiB.
  site_->Call("POST", room_path + "/command",
              {{"cmd", "NOTICE_MSG"}, {"seq", 19}, {"msg", std::string(300 * 1024, 'x')}});
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.seqs.size() >= 20; }));

  site_->Call("POST", room_path + "/popularity", {{"popularity", 4321}});
  // Reading the last entry is valid because the wait above has ensured that there is at least one.
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.popularity.back() == 4321; }));

  // The site announces the popularity after a handshake, so an entry beyond this count is taken as
  // the sign of a reconnect.
  size_t handshakes = delegate.popularity.size();
  site_->Call("POST", room_path + "/drop");
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.popularity.size() > handshakes; }))
      << "no new handshake after the drop";
  // Sent only after the new handshake, so that the connection is there to receive them.
  push(20, 10);
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.seqs.size() >= 30; }));
  std::vector<int> expected(30);
  for (int i = 0; i < 30; ++i)
    expected[i] = i;
  // The list has to be 0 to 29 exactly: equality rules out gaps, duplicates and wrong order, also
  // across the reconnect.
  EXPECT_EQ(delegate.seqs, expected);

  core_->broadcast_connection()->Disconnect();
  push(30, 1);
  // The condition is never true, so this simply runs the loop for 300 ms and gives a late message
  // the chance to arrive.
  delegate.RunUntil([&] { return false; }, base::TimeDelta::FromMilliseconds(300));
  EXPECT_EQ(delegate.seqs.size(), 30u);
}

// Captures every log line while it lives.
class LogCapture {
 public:
  LogCapture() {
    // Drops what an earlier capture left; no handler is installed yet, so nobody else is writing.
    Lines().clear();
    logging::SetLogMessageHandler([](int, const char*, int, size_t, const std::string& line) {
      // Log lines can come from any thread.
      std::lock_guard<std::mutex> hold(Lock());
      Lines().push_back(line);
      // False lets the line go on to the normal log as well.
      return false;
    });
  }
  ~LogCapture() { logging::SetLogMessageHandler(nullptr); }

  std::vector<std::string> lines() const {
    // Returns a copy, so a test can walk through the lines while new ones are being added.
    std::lock_guard<std::mutex> hold(Lock());
    return Lines();
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
};

TEST_F(SecretCoreSiteTest, HeartbeatsKeepTheCommentConnectionOpen) {
  // This site closes a comment connection silent for a second.
  SiteInstance strict("rtmp://127.0.0.1:1/live/", {"--ws-idle-timeout", "1"});
  ASSERT_TRUE(strict.running());
  core_->Shutdown();
  core_ = MakeCore(strict.url(), kTimeoutMs, {100, 400, /*heartbeat_ms=*/250, 5000});
  LoginResponseInfo login = LoginDemo();
  int64_t room_id = DemoRoomId(login.uid);
  DanmakuQinaService::DanmakuConfig danmaku = FetchDanmakuConfig(login, room_id);
  ASSERT_FALSE(danmaku.host_list.empty());

  LogCapture log;
  RecordingDelegate delegate;
  core_->broadcast_connection()->Connect(login.uid, room_id, danmaku.host_list, danmaku.token,
                                         &delegate);
  // Each heartbeat reply carries the popularity: eight of them span two of
  // the site's silence limits.
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.popularity.size() >= 9; }));
  // The delegate is a local that the connection knows by pointer, so the connection is ended
  // before the delegate goes.
  core_->broadcast_connection()->Disconnect();
  // The count alone would not do, since a connection that was closed and opened again also
  // collects popularity values. The log has to show that no close took place.
  for (const std::string& line : log.lines())
    EXPECT_EQ(line.find("closed: code"), std::string::npos) << line;
}

// The counter lives as long as the site process, so tests on the shared site compare it with an
// earlier reading. A reply that is no object or has no counter gives -1.
int64_t RefusedAuths(const SiteInstance& site, int64_t room_id) {
  nlohmann::json room = site.Call("GET", "/admin/rooms/" + std::to_string(room_id));
  return room.is_object() ? room["data"].value("refused_auths", int64_t{-1}) : -1;
}

// The comment connection with tokens the site refuses or that ran out.
class CommentTokenTest : public SecretCoreSiteTest {
 protected:
  // Signs the demo account in and connects its room's comments with a
  // fresh config; the room id once the first handshake is through, else -1.
  int64_t ConnectDemoRoom(RecordingDelegate* delegate) {
    LoginResponseInfo login = LoginDemo();
    int64_t room_id = DemoRoomId(login.uid);
    DanmakuQinaService::DanmakuConfig danmaku = FetchDanmakuConfig(login, room_id);
    core_->broadcast_connection()->Connect(login.uid, room_id, danmaku.host_list, danmaku.token,
                                           delegate);
    // The popularity comes only once the handshake has succeeded, so its first value serves as the
    // sign of a joined room.
    return delegate->RunUntil([&] { return !delegate->popularity.empty(); }) ? room_id : -1;
  }
};

// Pushes comments seq `first` .. `first + count - 1` to the room.
void PushComments(const SiteInstance& site, int64_t room_id, int first, int count) {
  for (int seq = first; seq < first + count; ++seq) {
    site.Call("POST", "/admin/rooms/" + std::to_string(room_id) + "/command",
              {{"cmd", "DANMU_MSG"}, {"seq", seq}});
  }
}

// Down for longer than the first pauses, the site comes back well before
// the next paused reconnect: the connection knocks at the comment port
// meanwhile and joins at once, and with a new token, since the restarted
// site forgot the old one; the delegate hears the room lost and back.
TEST_F(CommentTokenTest, CommentConnectionReturnsWithANewTokenAsSoonAsTheRestartedSiteAnswers) {
  // Killing the shared site would take it away from the other tests.
  SiteInstance site;
  ASSERT_TRUE(site.running());
  core_->Shutdown();
  // The first pause is 4 seconds and the next is 8, long enough to tell a paused reconnect from
  // one that the probing brought about.
  CommentSocket::Timing timing{4000, 60000};
  // Knocks at the port ten times a second during a pause.
  timing.probe_ms = 100;
  core_ = MakeCore(site.url(), kTimeoutMs, timing);
  RecordingDelegate delegate;
  const int64_t room_id = ConnectDemoRoom(&delegate);
  ASSERT_NE(room_id, -1);

  // Installed before the kill, so that no line about the reconnects is missed.
  LogCapture log;
  site.Kill();
  auto logged = [&log](const std::string& text) {
    for (const std::string& line : log.lines()) {
      if (line.find(text) != std::string::npos)
        return true;
    }
    return false;
  };
  // The first reconnect found nobody there; the next one waits 8 s.
  for (int i = 0; i < 100 && !logged(" in 8000 ms"); ++i)
    delegate.RunUntil([] { return false; }, base::TimeDelta::FromMilliseconds(100));
  // The loop above also ends after its 100 rounds of 100 ms, so the line is looked for once more.
  // Those 10 seconds leave room for the first pause of 4.
  ASSERT_TRUE(logged(" in 8000 ms"));
  ASSERT_TRUE(site.Restart());
  // The limit of 5 seconds is below the pause of 8, so a handshake in time can come only from the
  // probing.
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.popularity.size() > 1; }, base::TimeDelta::FromSeconds(5)))
      << "no handshake with the restarted site before the paused reconnect";
  PushComments(site, room_id, 0, 3);
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.seqs.size() >= 3; }));
  EXPECT_EQ(delegate.seqs, (std::vector<int>{0, 1, 2}));
  // The restarted process counts from zero, so 0 means that the old token was never even tried.
  EXPECT_EQ(RefusedAuths(site, room_id), 0);
  // Told once that the room was lost, once that it is back.
  EXPECT_EQ(delegate.joined, (std::vector<bool>{true, false, true}));
  core_->broadcast_connection()->Disconnect();
}

// A token the site declared expired is refused on the next handshake; the
// connection asks for a new one, once, and keeps the room.
TEST_F(CommentTokenTest, CommentConnectionTakesANewTokenWhenTheSiteRefusesIt) {
  RecordingDelegate delegate;
  const int64_t room_id = ConnectDemoRoom(&delegate);
  ASSERT_NE(room_id, -1);
  // Other tests may have caused refusals in this room, so only the difference counts.
  int64_t refused = RefusedAuths(*site_, room_id);

  std::string room_path = "/admin/rooms/" + std::to_string(room_id);
  // At least one and not exactly one, because tokens issued to earlier tests may expire along with
  // it.
  EXPECT_GE(site_->Call("POST", room_path + "/expire-tokens")["data"].value("expired", 0), 1);
  // The token matters only at a handshake, so the open connection is dropped to bring one about.
  site_->Call("POST", room_path + "/drop");
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.popularity.size() > 1; }))
      << "no handshake after the token was refused";
  PushComments(*site_, room_id, 0, 3);
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.seqs.size() >= 3; }));
  EXPECT_EQ(delegate.seqs, (std::vector<int>{0, 1, 2}));
  // One refusal and no more: the old token was tried once and then replaced, not sent again.
  EXPECT_EQ(RefusedAuths(*site_, room_id), refused + 1);
  core_->broadcast_connection()->Disconnect();
}

// A connection started with a token past its validity asks for a new one
// before its handshake instead of being refused first.
TEST_F(CommentTokenTest, CommentConnectionStartedWithAnOldTokenRenewsItFirst) {
  core_->Shutdown();
  CommentSocket::Timing timing{100, 400};
  // With a validity of zero each token counts as too old from the moment it is received.
  timing.token_validity_ms = 0;
  core_ = MakeCore(site_->url(), kTimeoutMs, timing);
  LoginResponseInfo login = LoginDemo();
  int64_t room_id = DemoRoomId(login.uid);
  DanmakuQinaService::DanmakuConfig danmaku = FetchDanmakuConfig(login, room_id);
  std::string room_path = "/admin/rooms/" + std::to_string(room_id);
  // Makes the site agree that the token is old, so that using it would raise the count read in the
  // next line.
  site_->Call("POST", room_path + "/expire-tokens");
  int64_t refused = RefusedAuths(*site_, room_id);

  RecordingDelegate delegate;
  core_->broadcast_connection()->Connect(login.uid, room_id, danmaku.host_list, danmaku.token,
                                         &delegate);
  ASSERT_TRUE(delegate.RunUntil([&] { return !delegate.popularity.empty(); }));
  PushComments(*site_, room_id, 0, 3);
  ASSERT_TRUE(delegate.RunUntil([&] { return delegate.seqs.size() >= 3; }));
  // No change in the count shows that the connection asked for a new token before its first
  // handshake.
  EXPECT_EQ(RefusedAuths(*site_, room_id), refused);
  core_->broadcast_connection()->Disconnect();
}

TEST_F(SecretCoreSiteTest, TokensAndPasswordsNeverReachTheLog) {
  // Starts before the login, so that the lines of the login itself are examined too.
  LogCapture log;
  LoginResponseInfo login = LoginDemo();
  // These checks also protect the search below: an empty text is found in every line and would
  // make it fail for the wrong reason.
  ASSERT_FALSE(login.access_token.empty());
  ASSERT_FALSE(login.refresh_token.empty());
  // The result does not matter; the password only has to pass through a refused login, whose
  // messages might quote it.
  TryLogin(SiteInstance::kDemoUser, "wrong-password-xyz");
  // A body that cannot be parsed is the case in which printing the raw reply would be tempting,
  // and this reply belongs to a token request.
  site_->SetFault({{"path", "/api/passport/refresh"}, {"malformed", true}});
  ReplyCapture<bool, int, const LoginResponseInfo&> refreshed;
  RequestHandle request;
  core_->user_account_service()->RefreshToken(&request, login.access_token, login.refresh_token,
                                              refreshed.callback());
  ASSERT_TRUE(StartAndWait(request, &refreshed));
  core_->Logout();

  std::vector<std::string> lines = log.lines();
  // Without any captured line the loop below would pass without testing anything.
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    // The elements have to be of one type for the loop to accept the list, hence the explicit
    // strings.
    for (const std::string& secret : {login.access_token, login.refresh_token,
                                      std::string(SiteInstance::kDemoPassword),
                                      std::string("wrong-password-xyz")}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }

  // The saved login is readable by the user only and kept no token after
  // the logout.
  std::string path = profile_dir_ + "/" + LoginStore::kFileName;
  // The keyword is needed because a function of the same name hides the type.
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Read from disk by a separate store, so the result does not come from the core's memory.
  LoginRecord saved = LoginStore(path).Load();
  // LoginDemo asked for the login to be remembered, and ForgetTokens leaves the name and that
  // choice in place.
  EXPECT_EQ(saved.user_name, SiteInstance::kDemoUser);
  EXPECT_TRUE(saved.access_token.empty());
}

TEST_F(SecretCoreSiteTest, UpdateChecksAnswerWhatTheSitePublished) {
  const std::string package = profile_dir_ + "/package.tar.gz";
  // Random content of a known length; the size is compared below, and the checksum with the one
  // the site worked out when it took the package.
  ASSERT_EQ(RunCommand({"sh", "-c", "head -c 5000 /dev/urandom > '" + package + "'"}), 0);
  // Sets the version this client claims to be and asks once, so each call below differs only in
  // that version.
  auto check = [&](const std::string& client_version) {
    core_->app_service()->SetClientVersion(client_version);
    ReplyCapture<AppService::UpdateResult, const AppService::AppUpdateInfo&> checked;
    RequestHandle request;
    core_->app_service()->CheckUpdate(&request, checked.callback());
    return StartAndWait(request, &checked);
  };
  auto reply = check("1.0.0.1");
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::get<0>(*reply), AppService::kNoNewerVersion) << "nothing is published yet";

  nlohmann::json published = site_->Call("POST", "/admin/update/package",
                                         {{"file", package}, {"version", "linux-x64-1.0.0.2"}, {"build", 1500},
                                          {"notes", "修复"}, {"forced", true}});
  ASSERT_EQ(published.value("code", -1), 0) << published.dump();
  reply = check("1.0.0.1");
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::get<0>(*reply), AppService::kNewerVersion);
  // Refers into `reply`, so it must not be used after `reply` is assigned again below.
  const AppService::AppUpdateInfo& info = std::get<1>(*reply);
  EXPECT_EQ(info.build, 1500);
  EXPECT_EQ(info.version, "linux-x64-1.0.0.2");
  EXPECT_EQ(info.size, 5000);
  // The expected checksum and address come from the site's own answer to the publishing call,
  // since the test cannot know them beforehand.
  EXPECT_EQ(info.md5, published["data"]["md5"]);
  EXPECT_EQ(info.notes, "修复");
  EXPECT_EQ(info.url, published["data"]["url"]);

  reply = check("1.0.0.2");
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::get<0>(*reply), AppService::kNoNewerVersion) << "the running version is the offered one";

  // A version with only two parts also has to count as older than 1.0.0.2.
  core_->app_service()->SetClientVersion("1.0");
  ReplyCapture<AppService::DownloadResult, const AppService::DownloadInfo&> manual;
  RequestHandle request;
  core_->app_service()->DownloadUpdate(&request, manual.callback());
  auto manual_reply = StartAndWait(request, &manual);
  ASSERT_TRUE(manual_reply);
  EXPECT_EQ(std::get<0>(*manual_reply), AppService::kNewerVersion);
  EXPECT_EQ(std::get<1>(*manual_reply).build, 1500);
  EXPECT_EQ(std::get<1>(*manual_reply).size, 5000);

  ReplyCapture<bool, int, const AppService::UpgradeInfo&> upgrade;
  core_->app_service()->GetUpgradeInfo(&request, upgrade.callback());
  auto upgrade_reply = StartAndWait(request, &upgrade);
  ASSERT_TRUE(upgrade_reply);
  EXPECT_TRUE(std::get<0>(*upgrade_reply) && std::get<1>(*upgrade_reply) == 0);
  // Published as a boolean, but handed to the caller as text.
  EXPECT_EQ(std::get<2>(*upgrade_reply).forced, "1");

  // An application code inside a proper reply, not an HTTP status: the check must report failure
  // and not that there is nothing newer.
  site_->SetFault({{"path", "/api/app/check-update"}, {"code", 500}});
  reply = check("1.0.0.1");
  ASSERT_TRUE(reply);
  EXPECT_EQ(std::get<0>(*reply), AppService::kCheckFailed) << "an application error is a failed check";
  // The site is shared, and the first check of this test relies on nothing being published.
  site_->Call("DELETE", "/admin/update/package");
}

}  // namespace
}  // namespace secret
