// The room moderation operations of the service core against a real
// orvelle-site: mute, blacklist, room admins and reports, each with the
// site's refusals, and with the site gone. The site's admin comment push
// shows whether a viewer's comment would still reach the room.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/user_account_service.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/reply_capture.h"
#include "secret/testing/site_instance.h"

namespace secret {
namespace {

using testing::ReplyCapture;
using testing::SiteInstance;
using testing::StartAndWait;
using Status = ReplyCapture<bool, int, const std::string&>;

constexpr unsigned kTimeoutMs = 15000;
// Still below 2^32: squeezed into a signed 32-bit integer it would turn into -294967295, which the
// uid comparisons below would catch. The tests also use the ids just above it, +1 to +24 and +100.
constexpr int64_t kViewer = 4000000001;  // above 2^31: must survive end to end

// One site process serves the whole suite, while each test gets its own core, profile directory
// and login. Mutes, blocks and admins therefore outlive the test that made them: a test has to
// undo what would disturb the others, or use viewers of its own.
class RoomModerationSiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { site_ = new SiteInstance(); }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  // The order matters: the core is initialized with the profile directory, and LoginDemo talks
  // through the core. A failed ASSERT inside LoginDemo leaves only that function, but gtest then
  // skips the test body.
  void SetUp() override {
    ASSERT_TRUE(site_->running()) << "orvelle-site did not start (see " << site_->data_dir() << "/site.log)";
    // A writable array and not a string literal, because mkdtemp replaces the X characters in
    // place.
    char pattern[] = "/tmp/moderation_profile_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    core_ = MakeCore(site_->url());
    LoginDemo();
  }
  void TearDown() override {
    // Shutdown ends the requests in flight before the profile directory is deleted.
    core_->Shutdown();
    std::filesystem::remove_all(profile_dir_);
  }

  // Makes the calling thread the core's UI thread, so a message loop must already exist on it. The
  // host is null: no test here listens for an invalidated login.
  scoped_refptr<SecretCoreImpl> MakeCore(const std::string& url) {
    SecretCoreImpl::Options options;
    options.site_url = url;
    options.timeout_ms = kTimeoutMs;
    scoped_refptr<SecretCoreImpl> core(new SecretCoreImpl(options));
    core->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    return core;
  }

  // Logs in as the demo user and fills uid_ and room_id_. Each step feeds the next: the two
  // prepared texts go into the login, its uid and tokens into the stored login, and the uid into
  // the room lookup. Returns void because the ASSERT macros require it.
  void LoginDemo() {
    ReplyCapture<bool, int, const std::string&, const std::string&> prepared;
    RequestHandle request;
    core_->user_account_service()->PrepareLogin(&request, prepared.callback());
    auto prepare = StartAndWait(request, &prepared);
    ASSERT_TRUE(prepare && std::get<0>(*prepare));
    UserAccountService::LoginRequestInfo info;
    info.user_name = SiteInstance::kDemoUser;
    info.password = SiteInstance::kDemoPassword;
    info.prepared_first = std::get<2>(*prepare);
    info.prepared_second = std::get<3>(*prepare);
    ReplyCapture<bool, int, const UserAccountService::LoginResponseInfo&> login;
    core_->user_account_service()->Login(&request, info, login.callback());
    auto reply = StartAndWait(request, &login);
    // Both parts are needed: the bool only says that a readable answer came, the code is the
    // site's verdict.
    ASSERT_TRUE(reply && std::get<0>(*reply) && std::get<1>(*reply) == 0);
    const UserAccountService::LoginResponseInfo& account = std::get<2>(*reply);
    uid_ = account.uid;
    // The site gives a lifetime, the stored login wants a point in time, so the current time is
    // added: a lifetime of 3600 received at 1000 is stored as 4600. The room calls take no token,
    // so the login is stored before the first of them.
    core_->SetLoginInfo(false, account.uid, SiteInstance::kDemoUser, account.access_token, account.refresh_token,
                        time(nullptr) + account.expires_in, account.cookies, account.cookie_urls, true);
    ReplyCapture<bool, int, const std::string&, const LiveStreamingService::RoomInfo&> room;
    core_->live_streaming_service()->GetRoomInfo(&request, uid_, room.callback());
    auto info_reply = StartAndWait(request, &room);
    ASSERT_TRUE(info_reply && std::get<0>(*info_reply));
    room_id_ = std::get<3>(*info_reply).room_id;
  }

  LiveStreamingService* live() { return core_->live_streaming_service(); }

  // What the site does with a comment of |uid| now: "" delivered, else
  // "muted" or "blocked".
  std::string CommentFate(int64_t uid, const std::string& uname, int level = 1) {
    // The comment also acquaints the site with the viewer: later calls block by name alone or
    // appoint by uid alone, and the lists still return both.
    nlohmann::json reply = site_->Call("POST", "/admin/rooms/" + std::to_string(room_id_) + "/comment",
                                       {{"uid", uid}, {"uname", uname}, {"text", "hello"}, {"level", level}});
    // A data object without "refused" yields "?", which matches none of the expected fates, so
    // such a reply cannot pass for a delivered comment.
    return reply["data"].value("refused", std::string("?"));
  }

  // Runs one operation to its end and copies the reply into a tuple that owns its message.
  // `status` and `request` live on this stack frame, which stays until the wait is over. No reply
  // at all becomes (false, -1, "no reply").
  std::tuple<bool, int, std::string> RunStatus(std::function<void(RequestHandle*, Status&)> start) {
    Status status;
    RequestHandle request;
    start(&request, status);
    auto reply = StartAndWait(request, &status);
    return reply ? std::make_tuple(std::get<0>(*reply), std::get<1>(*reply), std::get<2>(*reply))
                 : std::make_tuple(false, -1, std::string("no reply"));
  }

  // The last value is the number of seconds the mute still runs. An open room gives (true, 0, 0),
  // which a missing reply, (false, -1, 0), cannot be mistaken for.
  std::tuple<bool, int, int> Banned() {
    ReplyCapture<bool, int, int> banned;
    RequestHandle request;
    live()->GetRoomBanned(&request, room_id_, banned.callback());
    auto reply = StartAndWait(request, &banned);
    return reply ? *reply : std::make_tuple(false, -1, 0);
  }

  std::vector<LiveStreamingService::BlockedUserItem> BlockedPage(int page, int* code = nullptr) {
    ReplyCapture<bool, int, const std::vector<LiveStreamingService::BlockedUserItem>&> list;
    RequestHandle request;
    live()->GetBlockedUsers(&request, room_id_, page, list.callback());
    auto reply = StartAndWait(request, &list);
    // EXPECT and not ASSERT, since this function returns a value. After a failure the caller can
    // get an empty list, so it must check the size before it indexes.
    EXPECT_TRUE(reply && std::get<0>(*reply));
    if (code)
      *code = reply ? std::get<1>(*reply) : -1;
    return reply ? std::get<2>(*reply) : std::vector<LiveStreamingService::BlockedUserItem>();
  }

  static SiteInstance* site_;
  // Declared before core_, so it is built before the core and destroyed after it.
  base::MessageLoop loop_;
  std::string profile_dir_;
  scoped_refptr<SecretCoreImpl> core_;
  int64_t uid_ = 0;
  int64_t room_id_ = 0;
};

SiteInstance* RoomModerationSiteTest::site_ = nullptr;

// Takes the room from open to a mute for members, then to one by level, and back to open. The last
// step matters beyond this test, because the first line expects an open room.
TEST_F(RoomModerationSiteTest, MuteSilencesTheRoomUntilItIsEnded) {
  EXPECT_EQ(std::make_tuple(true, 0, 0), Banned());
  EXPECT_EQ("", CommentFate(kViewer, "viewer-a"));

  auto [ok, code, message] = RunStatus([&](RequestHandle* r, Status& s) {
    live()->SetRoomBanned(r, 3, room_id_, "member", 1, s.callback());
  });
  ASSERT_TRUE(ok && code == 0) << message;
  auto [banned_ok, banned_code, seconds] = Banned();
  EXPECT_TRUE(banned_ok && banned_code == 0);
  // 3 minutes are 180 seconds. The lower bound leaves up to 9 seconds for the round trips, the
  // upper one catches a wrong unit.
  EXPECT_GT(seconds, 170);
  EXPECT_LE(seconds, 180);
  // The level 60 shows that a "member" mute does not spare high levels, although the call passed
  // level 1.
  EXPECT_EQ("muted", CommentFate(kViewer, "viewer-a", 60));
  // The streamer still speaks.
  EXPECT_EQ("", CommentFate(uid_, "demo"));

  // Below a level only.
  std::tie(ok, code, message) = RunStatus([&](RequestHandle* r, Status& s) {
    // Sent while the first mute still runs, so it also shows that a new mute replaces the old one.
    // The level is an exclusive bound: with 20, a comment of level 19 is muted and one of level 20
    // passes.
    live()->SetRoomBanned(r, 10, room_id_, "level", 20, s.callback());
  });
  ASSERT_TRUE(ok && code == 0) << message;
  EXPECT_EQ("muted", CommentFate(kViewer, "viewer-a", 19));
  EXPECT_EQ("", CommentFate(kViewer, "viewer-a", 20));

  std::tie(ok, code, message) = RunStatus([&](RequestHandle* r, Status& s) {
    // Zero minutes are accepted together with "off"; with "member" the next test expects a
    // refusal.
    live()->SetRoomBanned(r, 0, room_id_, "off", 1, s.callback());
  });
  ASSERT_TRUE(ok && code == 0) << message;
  EXPECT_EQ(std::make_tuple(true, 0, 0), Banned());
  EXPECT_EQ("", CommentFate(kViewer, "viewer-a", 1));
}

TEST_F(RoomModerationSiteTest, MuteRequestsTheSiteRefuses) {
  struct Case {
    int minutes;
    const char* type;
    int level;
  } cases[] = {
      {3, "everyone", 1},  // unknown type
      {3, "level", 61},    // level out of range
      {3, "level", 0},
      {0, "member", 1},  // the rest of a live that is not running
  };
  for (const Case& c : cases) {
    auto [ok, code, message] = RunStatus([&](RequestHandle* r, Status& s) {
      live()->SetRoomBanned(r, c.minutes, room_id_, c.type, c.level, s.callback());
    });
    // A refusal is still a readable answer, so ok stays true and the refusal shows in the code and
    // the message.
    EXPECT_TRUE(ok) << c.type;
    EXPECT_EQ(-2, code) << c.type << " " << c.level;
    EXPECT_FALSE(message.empty());
  }
  // Another streamer's room.
  auto [ok, code, message] = RunStatus([&](RequestHandle* r, Status& s) {
    // Here the test asks only for some refusal, not for a particular code.
    live()->SetRoomBanned(r, 3, room_id_ + 1000, "member", 1, s.callback());
  });
  EXPECT_TRUE(ok);
  EXPECT_NE(0, code);
}

// Blocks are made by name but removed by the id of the list entry. The 24 "many-" viewers stay
// blocked on the shared site when the test ends, so other tests should not expect their comments
// to be delivered.
TEST_F(RoomModerationSiteTest, BlockedUsersAreSilencedListedInPagesAndUnblocked) {
  EXPECT_EQ("", CommentFate(kViewer, "viewer-b"));
  auto [ok, code, message] = RunStatus([&](RequestHandle* r, Status& s) {
    // 720 hours is the longest block accepted here; 721 is refused further down.
    live()->AddBlockedUser(r, room_id_, "viewer-b", 1, 720, s.callback());
  });
  ASSERT_TRUE(ok && code == 0) << message;
  EXPECT_EQ("blocked", CommentFate(kViewer, "viewer-b"));
  // Kept for the whole test: the entry's id, read before the other blocks are added, is what
  // removes it later.
  std::vector<LiveStreamingService::BlockedUserItem> page = BlockedPage(1);
  ASSERT_EQ(1u, page.size());
  EXPECT_EQ("viewer-b", page[0].user_name);
  EXPECT_EQ(kViewer, page[0].uid);
  EXPECT_EQ(19u, page[0].date.size()) << page[0].date;

  // 24 more: pages of 10, 10 and 5.
  for (int i = 0; i < 24; ++i) {
    const std::string name = "many-" + std::to_string(i);
    // The name must be known to the site before it can be blocked; an unknown one is answered with
    // -404. The uids run from 4000000002 for many-0 to 4000000025 for many-23.
    CommentFate(kViewer + 1 + i, name);
    std::tie(ok, code, message) = RunStatus([&](RequestHandle* r, Status& s) {
      live()->AddBlockedUser(r, room_id_, name, 1, 1, s.callback());
    });
    ASSERT_TRUE(ok && code == 0) << message;
  }
  // The first block and the 24 new ones make 25 entries. A page past the end is an empty list and
  // not an error, since BlockedPage also expects ok.
  EXPECT_EQ(10u, BlockedPage(1).size());
  EXPECT_EQ(10u, BlockedPage(2).size());
  EXPECT_EQ(5u, BlockedPage(3).size());
  EXPECT_EQ(0u, BlockedPage(4).size());

  std::tie(ok, code, message) = RunStatus([&](RequestHandle* r, Status& s) {
    live()->RemoveBlockedUser(r, room_id_, page[0].id, s.callback());
  });
  ASSERT_TRUE(ok && code == 0) << message;
  EXPECT_EQ("", CommentFate(kViewer, "viewer-b"));
  // Removing it again, and blocking with hours out of range or an unknown name.
  std::tie(ok, code, message) = RunStatus([&](RequestHandle* r, Status& s) {
    live()->RemoveBlockedUser(r, room_id_, page[0].id, s.callback());
  });
  EXPECT_TRUE(ok);
  // This is the site's own code inside a readable reply. An HTTP status of 404 would come as a
  // positive code with ok false.
  EXPECT_EQ(-404, code);
  // Each case has one wrong part: the known name comes with hours just outside 1 to 720, the
  // unknown name with valid hours.
  for (auto [name, hours, expected] : {std::make_tuple("viewer-b", 0, -2), std::make_tuple("viewer-b", 721, -2),
                                       std::make_tuple("nobody-here", 5, -404)}) {
    std::tie(ok, code, message) = RunStatus([&](RequestHandle* r, Status& s) {
      live()->AddBlockedUser(r, room_id_, name, 1, hours, s.callback());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(expected, code) << name << " " << hours;
  }
}

TEST_F(RoomModerationSiteTest, AdminsAreAppointedPerRoomAndDismissed) {
  // Gives the uid its name: the appointment below sends only the uid, yet the admin list must
  // return "helper".
  CommentFate(kViewer + 100, "helper");
  auto appoint = [&](int64_t uid) {
    return RunStatus([&](RequestHandle* r, Status& s) { live()->AppointRoomAdmin(r, uid, uid_, s.callback()); });
  };
  auto [ok, code, message] = appoint(kViewer + 100);
  ASSERT_TRUE(ok && code == 0) << message;
  // Appointing again is refused with the site's own words.
  std::tie(ok, code, message) = appoint(kViewer + 100);
  EXPECT_TRUE(ok);
  // The three refusals have separate codes: 60021 for someone who is already an admin, 60023 for
  // the streamer's own uid, 60022 for dismissing someone who is not an admin.
  EXPECT_EQ(60021, code);
  EXPECT_FALSE(message.empty());
  std::tie(ok, code, message) = appoint(uid_);
  EXPECT_EQ(60023, code);

  ReplyCapture<bool, int, const std::string&, const LiveStreamingService::PageInfo&,
               const std::vector<LiveStreamingService::RoomAdminInfo>&>
      admins;
  RequestHandle request;
  live()->GetRoomAdmins(&request, 1, admins.callback());
  auto list = StartAndWait(request, &admins);
  ASSERT_TRUE(list && std::get<0>(*list) && std::get<1>(*list) == 0);
  EXPECT_EQ(1, std::get<3>(*list).total_pages);
  // Exactly one entry, so this relies on no other admin being left in the shared room; the
  // dismissal at the end keeps that true for a repeated run.
  ASSERT_EQ(1u, std::get<4>(*list).size());
  EXPECT_EQ(kViewer + 100, std::get<4>(*list)[0].uid);
  EXPECT_EQ("helper", std::get<4>(*list)[0].user_name);

  // An admin is never muted.
  std::tie(ok, code, message) = RunStatus([&](RequestHandle* r, Status& s) {
    live()->SetRoomBanned(r, 3, room_id_, "member", 1, s.callback());
  });
  EXPECT_EQ("", CommentFate(kViewer + 100, "helper"));
  // Opens the room again for the other tests on the same site.
  RunStatus([&](RequestHandle* r, Status& s) { live()->SetRoomBanned(r, 0, room_id_, "off", 1, s.callback()); });

  auto dismiss = [&](int64_t uid) {
    return RunStatus([&](RequestHandle* r, Status& s) { live()->DismissRoomAdmin(r, uid, uid_, s.callback()); });
  };
  std::tie(ok, code, message) = dismiss(kViewer + 100);
  EXPECT_TRUE(ok && code == 0) << message;
  std::tie(ok, code, message) = dismiss(kViewer + 100);
  EXPECT_EQ(60022, code);
}

TEST_F(RoomModerationSiteTest, ReportsCarryAReasonOfAtMostAHundredCharacters) {
  std::string hundred;
  // The character takes 3 bytes in UTF-8, so the text is 300 bytes long. Its acceptance shows that
  // the limit counts characters and not bytes.
  for (int i = 0; i < 100; ++i)
    hundred += "字";
  // Both edges are covered: 100 characters pass, 101 are refused, and so is an empty reason.
  struct Case {
    std::string reason;
    int code;
  } cases[] = {{"spam", 0}, {hundred, 0}, {hundred + "字", -2}, {"", -2}};
  for (const Case& c : cases) {
    auto [ok, code, message] = RunStatus([&](RequestHandle* r, Status& s) {
      live()->ReportDanmaku(r, room_id_, kViewer, "bad words", c.reason, s.callback());
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.code, code) << c.reason.size();
  }
  nlohmann::json reports = site_->Call("GET", "/admin/rooms/" + std::to_string(room_id_) + "/reports");
  // Two of the four reports were accepted. At least, not exactly, because the site keeps reports
  // from earlier runs of the test.
  ASSERT_GE(reports["data"]["list"].size(), 2u);
  EXPECT_EQ(kViewer, reports["data"]["list"][0]["uid"].get<int64_t>());
}

// SetUp has already logged in against the running site, which is where uid_ and room_id_ come
// from. Only then is the core exchanged for one whose address has no site behind it.
TEST_F(RoomModerationSiteTest, WithTheSiteGoneEveryOperationFails) {
  // The old core must be shut down here, because TearDown reaches only the one that core_ holds by
  // then.
  core_->Shutdown();
  core_ = MakeCore("http://127.0.0.1:" + std::to_string(testing::FreeLoopbackPort()));
  // A made-up login that expires a minute from now; it is not remembered, so it is not saved for a
  // next start.
  core_->SetLoginInfo(false, uid_, SiteInstance::kDemoUser, "token", "", time(nullptr) + 60, "", "", false);
  EXPECT_FALSE(std::get<0>(Banned()));
  // Also true for the tuple RunStatus makes up when no reply came, so these checks accept a failed
  // reply and a missing one alike.
  auto failed = [](std::tuple<bool, int, std::string> reply) { return !std::get<0>(reply); };
  EXPECT_TRUE(failed(RunStatus([&](RequestHandle* r, Status& s) {
    live()->SetRoomBanned(r, 3, room_id_, "member", 1, s.callback());
  })));
  EXPECT_TRUE(failed(RunStatus([&](RequestHandle* r, Status& s) {
    live()->AddBlockedUser(r, room_id_, "x", 1, 1, s.callback());
  })));
  EXPECT_TRUE(failed(RunStatus(
      [&](RequestHandle* r, Status& s) { live()->RemoveBlockedUser(r, room_id_, 1, s.callback()); })));
  EXPECT_TRUE(failed(
      RunStatus([&](RequestHandle* r, Status& s) { live()->AppointRoomAdmin(r, kViewer, uid_, s.callback()); })));
  EXPECT_TRUE(failed(
      RunStatus([&](RequestHandle* r, Status& s) { live()->DismissRoomAdmin(r, kViewer, uid_, s.callback()); })));
  EXPECT_TRUE(failed(RunStatus(
      [&](RequestHandle* r, Status& s) { live()->ReportDanmaku(r, room_id_, kViewer, "c", "r", s.callback()); })));
  // Written out because BlockedPage expects ok to be true. It is also stricter than the checks
  // above: the completion must really have run, and with ok false.
  ReplyCapture<bool, int, const std::vector<LiveStreamingService::BlockedUserItem>&> list;
  RequestHandle request;
  live()->GetBlockedUsers(&request, room_id_, 1, list.callback());
  auto reply = StartAndWait(request, &list);
  ASSERT_TRUE(reply);
  EXPECT_FALSE(std::get<0>(*reply));
}

}  // namespace
}  // namespace secret
