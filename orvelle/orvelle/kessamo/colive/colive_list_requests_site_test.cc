// The co-streaming list requests against a real orvelle-site through the real
// service core: follows, hosts met, the search, received invitations, the
// PK record with its avatars on the FILE thread, the blacklist state, and
// the replies that must be dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/kessamo/colive/colive_anchor_list_requests.h"
#include "orvelle/orvelle/kessamo/colive/colive_avatar_downloader.h"
#include "orvelle/orvelle/kessamo/colive/colive_invited_requests.h"
#include "orvelle/orvelle/kessamo/colive/pk_records_details_presenter.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "secret/public/secret_core.h"
#include "tests/support/signed_in_core.h"
#include "tests/support/site_process.h"

namespace orvelle {
namespace {

using json = nlohmann::json;
using FollowEachInfo = secret::LiveStreamingService::FollowEachInfo;
using OncePKAnchorsInfo = secret::LiveStreamingService::OncePKAnchorsInfo;
using PKSearchInfo = secret::LiveStreamingService::PKSearchInfo;
using PKListRateInfo = secret::LiveStreamingService::PKListRateInfo;

// The value is above the int32_t maximum, so the cast makes it negative: the expected text holds
// ring=-298343, as std::to_string prints the signed field.
constexpr int32_t kLiveRing = static_cast<int32_t>(0xFFFB7299u);

struct Host {
  int64_t uid = 0;
  int64_t room = 0;
};

// Records what each delegate receives, in order.
class Recorder : public ColiveAnchorListRequests::FollowEachDelegate,
                 public ColiveAnchorListRequests::OncePKAnchorsDelegate,
                 public ColiveAnchorListRequests::SearchDelegate,
                 public ColiveInvitedRequests::ListDelegate,
                 public ColiveInvitedRequests::ItemDelegate,
                 public PKRecordsDetailsPresenter::ListDelegate,
                 public PKRecordsDetailsPresenter::ItemDelegate,
                 public ColiveAvatarDownloader::Delegate {
 public:
  // Each callback adds exactly one line, however many entries the list has, so Wait can count
  // replies by counting lines.
  void OnFollowEachList(bool success, int count, const std::vector<FollowEachInfo>& list) override {
    std::string line = "follows " + Flag(success) + " " + std::to_string(count);
    for (const FollowEachInfo& e : list)
      line += " [" + e.uname + " live=" + std::to_string(e.live_status) + " invitable=" + std::to_string(e.invitable) +
              " level=" + std::to_string(e.level) + " ring=" + std::to_string(e.ring_color) + "]";
    Add(line);
  }
  void OnOncePKAnchors(bool success, int count, const std::vector<OncePKAnchorsInfo>& list) override {
    std::string line = "met " + Flag(success) + " " + std::to_string(count);
    for (const OncePKAnchorsInfo& e : list)
      line += " [" + e.uname + " room=" + std::to_string(e.room_id) + "]";
    Add(line);
  }
  void OnSearchResult(bool success, const std::vector<PKSearchInfo>& list) override {
    std::string line = "search " + Flag(success);
    for (const PKSearchInfo& e : list)
      line += " [" + e.uname + "]";
    Add(line);
  }
  void OnBeInvitedList(bool success, const std::vector<ColiveInvitationRecord>& records) override {
    std::string line = "invited " + Flag(success);
    for (const ColiveInvitationRecord& r : records)
      line += " [" + r.name + " first=" + Flag(r.first_status) + " uid=" + std::to_string(r.uid) + "]";
    Add(line);
  }
  void OnPKBlacklistState(bool success, int state) override {
    Add("blacklist " + Flag(success) + " " + std::to_string(state));
  }
  // The win rate is text and is printed as it came. When it is empty the line ends in a space,
  // which the failure case below relies on.
  void OnPKList(bool success, const PKListRateInfo& rate, const std::vector<ColivePKRecord>& records) override {
    std::string line = "pks " + Flag(success) + " " + std::to_string(rate.count) + "/" +
                       std::to_string(rate.win_count) + " " + rate.win_rate;
    for (const ColivePKRecord& r : records)
      line += " [" + r.name + " result=" + std::to_string(r.result) + " avatar=" + Flag(!r.avatar_data.empty()) +
              " uid=" + std::to_string(r.uid) + "]";
    Add(line);
  }

  void OnFirstDownloaded(bool success, const std::string& bytes) override { Avatar("first", success, bytes); }
  void OnSecondDownloaded(bool success, const std::string& bytes) override { Avatar("second", success, bytes); }

  // Not a delegate method: it has the shape of a plain status callback, so a test can bind it
  // straight to a service request.
  void OnStatus(bool ok, int code, const std::string&) { Add("status " + Flag(ok && code == 0)); }

  // Runs the loop until |count| replies arrived or |max_ms| passed.
  std::vector<std::string> Wait(size_t count, int max_ms = 20000) {
    // The count covers all lines since the last Clear, not only new ones. The default 20000 ms
    // makes 400 rounds of 50 ms, and 300 ms makes 6; a limit under 50 makes none. On a timeout the
    // lines so far are returned, so the caller's comparison shows what did arrive.
    for (int i = 0; i < max_ms / 50 && lines_.size() < count; ++i) {
      base::RunLoop loop;
      // The delayed quit bounds the round: replies posted to this thread run inside it. A RunLoop
      // can run only once, hence a new one per round.
      base::ThreadTaskRunnerHandle::Get()->PostDelayedTask(FROM_HERE, loop.QuitClosure(),
                                                           base::TimeDelta::FromMilliseconds(50));
      loop.Run();
    }
    return lines_;
  }
  // Runs the loop for |ms| whatever arrives.
  void RunFor(int ms) { Wait(SIZE_MAX, ms); }
  void Clear() { lines_.clear(); }

 private:
  static std::string Flag(bool value) { return value ? "1" : "0"; }
  void Avatar(const std::string& which, bool success, const std::string& bytes) {
    Add(which + " " + Flag(success) + " bytes=" + Flag(!bytes.empty()));
  }
  void Add(const std::string& line) { lines_.push_back(line); }

  std::vector<std::string> lines_;
};

// The site process and its three hosts are shared by the whole suite, while threads, profile and
// signed-in core are built anew for each test. Replies run on the test's own loop, so they arrive
// only while the recorder pumps it.
class ColiveListRequestsSiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    site_ = new orvelle_test::SiteProcess();
    // A site that did not start leaves hosts_ empty. The assertion in SetUp then stops each test
    // before its body indexes the vector.
    if (!site_->ok())
      return;
    int n = 0;
    // The order fixes the indexes the tests use: hosts_[0] is 晚风主播, hosts_[1] is 晨光主播 and
    // hosts_[2] is 单向主播, with the user names lists-1 to lists-3.
    for (const char* name : {"晚风主播", "晨光主播", "单向主播"}) {
      auto reply = site_->Admin("POST", "/admin/users",
                                {{"username", "lists-" + std::to_string(++n)}, {"password", "pass-pass-1"},
                                 {"uname", name}});
      hosts_.push_back({reply.data()["uid"].get<int64_t>(), reply.data()["room_id"].get<int64_t>()});
    }
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
    hosts_.clear();
  }

  void SetUp() override {
    ASSERT_TRUE(site_->ok()) << site_->error();
    // The test's thread becomes the UI thread and FILE gets a thread of its own; both are set up
    // before the core starts.
    ui_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, &loop_);
    file_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::FILE);
    ASSERT_TRUE(file_->Start());
    // mkdtemp writes the final name into its argument, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/colive_lists_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    core_ = orvelle_test::StartSignedInCore(site_, profile_dir_);
    // The site outlives the test, so lists, PK state and faults left by an earlier one are wiped
    // here. Otherwise results would depend on the order in which the tests run.
    for (const char* path : {"/admin/lists/reset", "/admin/pk/reset"})
      Admin(path);
    site_->Admin("DELETE", "/admin/faults");
  }

  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when core_ may still be null. The core
    // is shut down while both threads still exist.
    if (core_)
      core_->Shutdown();
    file_.reset();
    ui_.reset();
    std::filesystem::remove_all(profile_dir_);
  }

  static json Admin(const std::string& path, const json& body = json::object()) {
    auto reply = site_->Admin("POST", path, body);
    // EXPECT and not ASSERT, as a fatal assertion needs a function that returns void.
    EXPECT_EQ(reply.code(), 0) << path << " " << reply.body;
    return reply.data();
  }
  static void Follow(int64_t from, int64_t to) { Admin("/admin/lists/follows", {{"uid", from}, {"target_uid", to}}); }
  static void SetLive(int64_t room, bool live) {
    Admin("/admin/rooms/" + std::to_string(room), {{"live_status", live ? 1 : 0}});
  }
  static std::string AvatarPath(int64_t uid) { return "/static/avatar/" + std::to_string(uid) + ".jpg"; }

  static orvelle_test::SiteProcess* site_;
  static std::vector<Host> hosts_;

  // Declared before ui_, which is given its address, so it is destroyed after it.
  base::MessageLoopForUI loop_;
  std::unique_ptr<OrvelleThreadImpl> ui_;
  std::unique_ptr<OrvelleProcessSubThread> file_;
  std::string profile_dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  Recorder recorder_;
};

orvelle_test::SiteProcess* ColiveListRequestsSiteTest::site_ = nullptr;
std::vector<Host> ColiveListRequestsSiteTest::hosts_;

TEST_F(ColiveListRequestsSiteTest, AnchorListsCarryTheSitesHostsAndFlags) {
  const int64_t me = site_->demo_uid();
  const Host evening = hosts_[0], morning = hosts_[1], one_way = hosts_[2];
  // Two pairs follow each other and the third follow goes one way only, so the expected count is 2
  // out of three hosts.
  Follow(me, evening.uid);
  Follow(evening.uid, me);
  Follow(morning.uid, me);
  Follow(me, morning.uid);
  Follow(me, one_way.uid);  // not followed back: not mutual
  // The evening host is live and takes invitations; the morning one is not live.
  SetLive(evening.room, true);
  SetLive(morning.room, false);
  // Turns invitations on for the evening host alone; together with the live status this gives it
  // live=1 invitable=1 below, against 0 and 0 for the morning host.
  Admin("/admin/pk/rooms/" + std::to_string(evening.room) + "/act", {{"action", "switch"}, {"on", 1}});
  // Three matches with two hosts: the morning one is met twice but must be listed once, so the
  // count is 2.
  for (const Host& met : {morning, evening, morning})
    Admin("/admin/lists/pks", {{"init_room", site_->demo_room_id()}, {"match_room", met.room}});

  // The recorder implements every delegate type, so without the cast the choice between the
  // constructors would be ambiguous.
  ColiveAnchorListRequests follows(core_.get(), static_cast<ColiveAnchorListRequests::FollowEachDelegate*>(&recorder_));
  ColiveAnchorListRequests met(core_.get(), static_cast<ColiveAnchorListRequests::OncePKAnchorsDelegate*>(&recorder_));
  follows.RequestFollowEachList();
  EXPECT_EQ(recorder_.Wait(1), std::vector<std::string>{"follows 1 2 [晚风主播 live=1 invitable=1 level=5 ring=" +
                                                          std::to_string(kLiveRing) +
                                                          "] [晨光主播 live=0 invitable=0 level=5 ring=-1]"});
  recorder_.Clear();
  met.RequestOncePKAnchors();
  EXPECT_EQ(recorder_.Wait(1), std::vector<std::string>{"met 1 2 [晨光主播 room=" + std::to_string(morning.room) +
                                                          "] [晚风主播 room=" + std::to_string(evening.room) + "]"});

  // A failing site reaches the delegate as a failure with an empty list.
  recorder_.Clear();
  // With times set to 1 the fault hits only the next request for this path. The delegate must see
  // count 0 too, not the 2 from the earlier reply.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/pk/follows"}, {"code", 60099}, {"times", 1}});
  follows.RequestFollowEachList();
  EXPECT_EQ(recorder_.Wait(1), std::vector<std::string>{"follows 0 0"});
}

TEST_F(ColiveListRequestsSiteTest, ASecondSearchDropsTheFirstAndAGoneRequesterGetsNothing) {
  ColiveAnchorListRequests search(core_.get(), static_cast<ColiveAnchorListRequests::SearchDelegate*>(&recorder_));
  // The loop does not run between the two calls, so the first search is still open when the second
  // replaces it.
  search.SearchAnchors(L"晨");
  search.SearchAnchors(L"主播");
  // Both searches reach the site, on connections of their own, so in
  // either order; the first one's reply may come after the second's.
  json log;
  // A default json is null and has size 0, so the loop runs at least once. It asks the site every
  // 50 ms, for up to 400 rounds or about 20 s, until both searches are logged.
  for (int i = 0; i < 400 && log.size() < 2; ++i) {
    recorder_.RunFor(50);
    log = site_->Admin("GET", "/admin/lists/requests").data()["requests"];
  }
  ASSERT_EQ(log.size(), 2u) << log.dump();
  // Chosen by keyword, since the log may hold the two requests in either order.
  const json& second = log[0]["args"]["keyword"] == "主播" ? log[0] : log[1];
  EXPECT_EQ(second["args"], json({{"keyword", "主播"}, {"type", "live_user"}, {"page", "1"}, {"page_size", "50"}}));
  recorder_.Wait(1);
  // One reply is in by now; the extra 300 ms gives the replaced search time to show up as a second
  // line, which would break the comparison.
  EXPECT_EQ(recorder_.Wait(2, 300), std::vector<std::string>{"search 1 [晚风主播] [晨光主播] [单向主播]"});

  recorder_.Clear();
  {
    ColiveAnchorListRequests gone(core_.get(), static_cast<ColiveAnchorListRequests::SearchDelegate*>(&recorder_));
    // The requester is destroyed before the loop runs again, so the reply for 晚风 comes back to an
    // object that no longer exists.
    gone.SearchAnchors(L"晚风");
  }
  // A search without matches is still a success, so the one expected line is "search 1" with no
  // names. A line from the gone requester would add a second one.
  search.SearchAnchors(L"无此人");
  recorder_.Wait(1);
  EXPECT_EQ(recorder_.Wait(2, 300), std::vector<std::string>{"search 1"});
}

TEST_F(ColiveListRequestsSiteTest, InvitationsKeepAllButWithdrawnOnesAndBlacklistStateFollowsTheSite) {
  const Host evening = hosts_[0], morning = hosts_[1], one_way = hosts_[2];
  // Newest first on the site: statuses 1, 4, 3, 2; the withdrawn one goes.
  for (auto [host, status] : {std::pair{morning, 2}, {one_way, 3}, {morning, 4}, {evening, 1}})
    Admin("/admin/lists/invitations", {{"from_room", host.room}, {"to_room", site_->demo_room_id()}, {"status", status}});

  ColiveInvitedRequests list(core_.get(), static_cast<ColiveInvitedRequests::ListDelegate*>(&recorder_));
  list.RequestBeInvitedList();
  // Four invitations give three rows: only the accepted one has first=1, the unanswered and the
  // refused one have 0, and the withdrawn one from the morning host is left out.
  EXPECT_EQ(recorder_.Wait(1),
            std::vector<std::string>{"invited 1 [晚风主播 first=1 uid=" + std::to_string(evening.uid) +
                                     "] [单向主播 first=0 uid=" + std::to_string(one_way.uid) +
                                     "] [晨光主播 first=0 uid=" + std::to_string(morning.uid) + "]"});

  // The blacklist that SetPKBlacklist writes, read by both kinds of rows.
  recorder_.Clear();
  secret::RequestHandle request;
  core_->live_streaming_service()->SetPKBlacklist(&request, site_->demo_uid(), true, evening.uid,
                                                  base::Bind(&Recorder::OnStatus, base::Unretained(&recorder_)));
  request->Start(base::ThreadTaskRunnerHandle::Get());
  // The handle is let go before the reply is in, and the reply is still expected on the next line.
  request = nullptr;
  // The write must be confirmed before the reads below start, or a read could reach the site first
  // and find the old state. ASSERT ends the test here, as they would mean nothing after a failed
  // write.
  ASSERT_EQ(recorder_.Wait(1), std::vector<std::string>{"status 1"});
  ColiveInvitedRequests row(core_.get(), static_cast<ColiveInvitedRequests::ItemDelegate*>(&recorder_));
  PKRecordsDetailsPresenterImpl record_row(core_.get(), static_cast<PKRecordsDetailsPresenter::ItemDelegate*>(&recorder_));
  row.RequestPKBlacklistState(evening.uid);
  // The recorder is not cleared after the write, so its status line stays first and the counts go
  // on to 2 and 3.
  EXPECT_EQ(recorder_.Wait(2), (std::vector<std::string>{"status 1", "blacklist 1 1"}));
  record_row.RequestPKBlacklistState(morning.uid);
  EXPECT_EQ(recorder_.Wait(3), (std::vector<std::string>{"status 1", "blacklist 1 1", "blacklist 1 0"}));
}

TEST_F(ColiveListRequestsSiteTest, PkRecordsKeepEveryRowWhenAvatarsFailOrRunOutOfTime) {
  const Host won = hosts_[0], failed_avatar = hosts_[1], slow_avatar = hosts_[2];
  const int64_t room = site_->demo_room_id();
  // Oldest first: a win, a draw, a loss by escape; then 1 of 3 won.
  Admin("/admin/lists/pks", {{"init_room", room}, {"match_room", won.room}, {"init_votes", 30}, {"match_votes", 10}});
  // No votes are given for either side, which makes the draw. The streamer's room is the matched
  // one here, so records started by the other host are covered too.
  Admin("/admin/lists/pks", {{"init_room", failed_avatar.room}, {"match_room", room}});
  // Again without votes, so only escaped_room turns this one into a loss for the streamer.
  Admin("/admin/lists/pks", {{"init_room", room}, {"match_room", slow_avatar.room}, {"escaped_room", room}});
  site_->Admin("POST", "/admin/faults", {{"path", AvatarPath(failed_avatar.uid)}, {"status", 500}});
  // The delay of 30000 ms is longer than the 20000 ms Wait allows, so the list arrives in time
  // only if the presenter stops waiting for this avatar itself.
  site_->Admin("POST", "/admin/faults", {{"path", AvatarPath(slow_avatar.uid)}, {"delay_ms", 30000}});

  // The limit is the program's own: a loaded machine can take a few hundred
  // milliseconds for an avatar that does answer.
  PKRecordsDetailsPresenterImpl presenter(core_.get(), static_cast<PKRecordsDetailsPresenter::ListDelegate*>(&recorder_));
  presenter.GetPKList();
  // Newest first: loss 0, draw 1, win 2. One win in 3 gives 33.3%, and the two rows whose avatars
  // failed or came too late stay in the list with empty image data.
  EXPECT_EQ(recorder_.Wait(1),
            std::vector<std::string>{"pks 1 3/1 33.3% [单向主播 result=0 avatar=0 uid=" +
                                     std::to_string(slow_avatar.uid) + "] [晨光主播 result=1 avatar=0 uid=" +
                                     std::to_string(failed_avatar.uid) + "] [晚风主播 result=2 avatar=1 uid=" +
                                     std::to_string(won.uid) + "]"});

  // A failed list request: no rows, no FILE work.
  recorder_.Clear();
  site_->Admin("POST", "/admin/faults", {{"path", "/api/pk/list"}, {"status", 500}, {"times", 1}});
  presenter.GetPKList();
  EXPECT_EQ(recorder_.Wait(1), std::vector<std::string>{"pks 0 0/0 "});
}

TEST_F(ColiveListRequestsSiteTest, BalanceCardAvatarsArriveEachOnItsOwnAndAGoneDownloaderGetsNothing) {
  const Host winner = hosts_[0], best_user = hosts_[1];
  site_->Admin("POST", "/admin/faults", {{"path", AvatarPath(best_user.uid)}, {"status", 500}});
  {
    ColiveAvatarDownloader downloader(core_.get(), &recorder_);
    // The second avatar is asked for first and fails, which must not hold back or spoil the first
    // one.
    downloader.DownloadSecond(site_->base_url() + AvatarPath(best_user.uid));
    downloader.DownloadFirst(site_->base_url() + AvatarPath(winner.uid));
    std::vector<std::string> lines = recorder_.Wait(2);
    // The two downloads may finish in either order, so the lines are sorted before they are
    // compared.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"first 1 bytes=1", "second 0 bytes=0"}));
  }
  recorder_.Clear();
  // Lifts the 500 on the best user's avatar, which now has to succeed, before the winner's avatar
  // gets its delay.
  site_->Admin("DELETE", "/admin/faults");
  site_->Admin("POST", "/admin/faults", {{"path", AvatarPath(winner.uid)}, {"delay_ms", 300}});
  {
    ColiveAvatarDownloader gone(core_.get(), &recorder_);
    gone.DownloadFirst(site_->base_url() + AvatarPath(winner.uid));
  }
  ColiveAvatarDownloader later(core_.get(), &recorder_);
  later.DownloadSecond(site_->base_url() + AvatarPath(best_user.uid));
  // The gone downloader's avatar answers 300 ms later than this one.
  EXPECT_EQ(recorder_.Wait(1), std::vector<std::string>{"second 1 bytes=1"});
  // Another 1000 ms goes well past the 300 ms delay, so a delivery from the gone downloader would
  // appear here as a second line.
  EXPECT_EQ(recorder_.Wait(2, 1000), std::vector<std::string>{"second 1 bytes=1"});
}

TEST_F(ColiveListRequestsSiteTest, AClosedRecordListGetsNothingWhileItsDownloadsFinish) {
  Admin("/admin/lists/pks", {{"init_room", site_->demo_room_id()}, {"match_room", hosts_[0].room}});
  // The FILE thread is held until the list is gone.
  base::WaitableEvent release(false, false);
  // Occupies the FILE thread, so work posted to it later queues up behind this task. The
  // unretained pointer holds because the test waits for file_done before the event leaves scope.
  OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE, base::Bind(&base::WaitableEvent::Wait, base::Unretained(&release)));
  {
    PKRecordsDetailsPresenterImpl presenter(core_.get(),
                                            static_cast<PKRecordsDetailsPresenter::ListDelegate*>(&recorder_));
    presenter.GetPKList();
    // Gives the list reply and the avatar download up to 1500 ms to get as far as they can while
    // FILE is blocked; the presenter is then destroyed with that work pending.
    recorder_.Wait(1, 1500);
  }
  release.Signal();
  base::WaitableEvent file_done(false, false);
  // Posted behind the work already queued on FILE, so its signal means those tasks have run.
  // Waiting for it blocks this thread without running the loop.
  OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE,
                          base::Bind(&base::WaitableEvent::Signal, base::Unretained(&file_done)));
  file_done.Wait();
  // Only now does the loop run again, so anything the FILE tasks posted back has 500 ms to arrive;
  // the recorder must still be empty.
  EXPECT_TRUE(recorder_.Wait(1, 500).empty());
}

}  // namespace
}  // namespace orvelle
