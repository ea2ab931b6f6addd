// Scripted battles against a real orvelle-site: the real service core, the
// room's comment connection and message parsing. The opponent is the
// site's own; its battle clock is frozen and moved by the test, so every
// phase arrives when the script says.
#include "orvelle/orvelle/kessamo/melee/melee_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/run_loop.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"
#include "secret/secret_core_impl.h"
#include "tests/support/site_process.h"

namespace {

using json = nlohmann::json;
using MC = MeleeController;

// The site's frozen time at the start of each test. Because it stands still within a phase, the
// expected total and remaining seconds are equal, as in "pking 1 120 120".
constexpr int64_t kClock = 1900000000;

// Guards g_log_lines and the vector behind it, since lines may be logged from threads other than
// the test's.
std::mutex g_log_mutex;
std::vector<std::string>* g_log_lines = nullptr;

// Keeps a line from its tag onward, which drops the prefix with time and place and lets tests
// compare plain text. Returning false leaves the normal log output running.
bool CaptureLog(int severity, const char*, int, size_t, const std::string& line) {
  std::lock_guard<std::mutex> lock(g_log_mutex);
  for (const char* tag : {"## MELEE", "Check failed"}) {
    if (g_log_lines && line.find(tag) != std::string::npos)
      g_log_lines->push_back(line.substr(line.find(tag)));
  }
  return false;
}

// Handed to the broadcast service as its source of a database, so the battles run without one.
OrvelleDatabase* NoDatabase() {
  return nullptr;
}

// Writes votes, kill mode and then being killed and immune for each side: "5:40 k1 s10 r00 name"
// is a streamer behind in kill mode. Without a best sender the text ends in a space, which the
// expected strings must keep.
std::string Bar(const MC::ProgressBarInfo& bar) {
  return std::to_string(bar.self_votes) + ":" + std::to_string(bar.remote_votes) + " k" +
         std::to_string(bar.kill_mode) + " s" + std::to_string(bar.self_being_killed) +
         std::to_string(bar.self_immune) + " r" + std::to_string(bar.remote_being_killed) +
         std::to_string(bar.remote_immune) + " " + bar.self_best_uname;
}

// Wires a real core, room connection and controller to one site process, records callbacks in
// calls_ and log lines in log_, and gives the scripts helpers to move the site's battle and wait
// for what follows.
class MeleeControllerSiteTest : public ::testing::Test {
 protected:
  // One site serves the whole suite, so whatever a test changes there outlives it and SetUp has to
  // put it back.
  static void SetUpTestSuite() { site_ = new orvelle_test::SiteProcess(); }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->ok()) << site_->error();
    ui_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, &loop_);
    logging::SetLogMessageHandler(&CaptureLog);
    {
      std::lock_guard<std::mutex> lock(g_log_mutex);
      g_log_lines = &log_;
    }
    // mkdtemp fills in the six X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/melee_controller_XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    room_ = site_->demo_room_id();
    // Removes faults left by a test that stopped before its own clean-up.
    site_->Admin("DELETE", "/admin/faults");
    Admin("/admin/battle/reset");
    Admin("/admin/battle/clock", {{"now", kClock}});
    // Written anew for each test because some of them change pre_s or match_s on the shared site.
    Admin("/admin/battle/settings", {{"match_s", 3}, {"match_limit_s", 60}, {"pre_s", 5}, {"pk_s", 120},
                                     {"freeze_s", 10}, {"over_s", 30}});
    Admin("/admin/rooms/" + std::to_string(room_), {{"live_status", 1}, {"locked", false}});

    secret::SecretCoreImpl::Options options;
    options.site_url = site_->base_url();
    options.timeout_ms = 15000;
    core_ = new secret::SecretCoreImpl(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    std::string token = site_->Login();
    ASSERT_FALSE(token.empty());
    // The login is given an hour of life, far longer than any wait in these tests.
    core_->SetLoginInfo(false, site_->demo_uid(), orvelle_test::SiteProcess::kDemoUser, token, "",
                        time(nullptr) + 3600, "", "", false);
    core_->user_context()->set_room_id(room_);
    broadcast_ = std::make_unique<OrvelleBroadcastService>(core_.get(), &NoDatabase);
    broadcast_->StartListening(site_->demo_uid(), room_);
    // Waits until the site counts a connection for the room; a battle message sent earlier could
    // miss the controller.
    ASSERT_TRUE(RunUntil([&] {
      return site_->Admin("GET", "/admin/rooms/" + std::to_string(room_)).data()["connections"].get<int>() > 0;
    }));
    // Created after the broadcast service, whose observer list it joins and keeps a plain pointer
    // to.
    controller_ = std::make_unique<MC>(core_.get(), &broadcast_->observer_list());
    controller_->SetCallbacks(RecordingCallbacks());
  }

  void TearDown() override {
    // The controller goes first: its destructor leaves the observer list, which has to exist at
    // that moment.
    controller_.reset();
    // A failed assertion in SetUp still leads here, so the service and the core may be null.
    if (broadcast_) {
      broadcast_->StopListening();
      broadcast_.reset();
    }
    if (core_)
      core_->Shutdown();
    {
      std::lock_guard<std::mutex> lock(g_log_mutex);
      // log_ is a member of the fixture, so the global pointer to it is cleared before the fixture
      // goes away.
      g_log_lines = nullptr;
    }
    logging::SetLogMessageHandler(nullptr);
    std::filesystem::remove_all(profile_dir_);
  }

  // Every callback as "<name> <arguments>".
  MC::Callbacks RecordingCallbacks() {
    auto record = [this](std::string line) { calls_.push_back(std::move(line)); };
    // Builds the recorder for the three failure callbacks. The message text is left out, so
    // "start_failed 1 6202" reads as a valid reply with code 6202.
    auto failure = [record](std::string name) {
      return base::Bind([record, name](bool valid, int code, const std::string&) {
        record(name + " " + std::to_string(valid) + " " + std::to_string(code));
      });
    };
    MC::Callbacks c;
    c.matching_cb_ = base::Bind([record](int limit, int remaining) {
      record("matching " + std::to_string(limit) + " " + std::to_string(remaining));
    });
    c.start_matching_failed_cb_ = failure("start_failed");
    c.cancel_matching_failed_cb_ = failure("cancel_failed");
    c.matching_cancelled_cb_ = base::Bind([record](bool was_idle) { record("cancelled " + std::to_string(was_idle)); });
    c.matching_timeout_cb_ = base::Bind([record] { record("timeout"); });
    c.preparing_cb_ = base::Bind([record](const MC::ProgressBarInfo& bar, int total, int remaining) {
      record("preparing " + std::to_string(total) + " " + std::to_string(remaining));
    });
    c.pking_cb_ = base::Bind([record](const MC::ProgressBarInfo& bar, bool from_preparing, int total, int remaining) {
      record("pking " + std::to_string(from_preparing) + " " + std::to_string(total) + " " +
             std::to_string(remaining) + " " + Bar(bar));
    });
    c.updating_cb_ = base::Bind(
        [record](MC::UpdatingTime time, bool changed, const MC::ProgressBarInfo& bar, int total, int remaining) {
          // The times are left out, so a refresh can be matched without knowing how far the phase
          // has run.
          record("updating " + std::to_string(time) + " " + std::to_string(changed) + " " + Bar(bar));
        });
    c.progressing_cb_ = base::Bind([record](int self, int remote, const std::string& best) {
      record("progress " + std::to_string(self) + ":" + std::to_string(remote) + " " + best);
    });
    c.immune_gifts_cb_ = base::Bind([record](bool own, int gift_id, const std::string& msg) {
      record("immune " + std::to_string(own) + " " + std::to_string(gift_id));
    });
    c.value_addition_cb_ = base::Bind([record](bool has, double addition, const std::string& name) {
      // The bonus is recorded in whole hundredths: 0.2 becomes 20.
      record("bonus " + std::to_string(has) + " " + std::to_string(static_cast<int>(addition * 100)) + " " + name);
    });
    c.settlement_cb_ = base::Bind([record](const MC::BattleSettlementInfo& info, int pk_id) {
      record("settlement " + std::to_string(info.result) + " " + std::to_string(pk_id));
    });
    c.settlement_failed_cb_ = failure("settlement_failed");
    c.freezing_cb_ = base::Bind(
        [record](const MC::ProgressBarInfo& bar, int self_type, int remote_type, int total, int remaining) {
          record("freezing " + std::to_string(self_type) + " " + std::to_string(remote_type) + " " +
                 std::to_string(total) + " " + std::to_string(remaining));
        });
    c.finished_cb_ = base::Bind([record] { record("finished"); });
    return c;
  }

  orvelle_test::SiteProcess::Response Admin(const std::string& path, const json& body = json::object()) {
    return site_->Admin("POST", path, body);
  }
  // Without an action the request goes to the battle itself; with one, to a path such as
  // /admin/battle/12/advance. A refused command marks the test as failed but does not stop it.
  json Battle(int pk_id, const std::string& action = "", const json& body = json::object()) {
    auto reply = Admin("/admin/battle/" + std::to_string(pk_id) + (action.empty() ? "" : "/" + action), body);
    EXPECT_EQ(reply.code(), 0) << action << ": " << reply.body;
    return reply.data();
  }
  // Starts a matching on the site alone; the controller hears of it only when it polls.
  int SiteMatch() {
    auto reply = Admin("/admin/battle/rooms/" + std::to_string(room_) + "/match");
    EXPECT_EQ(reply.code(), 0) << reply.body;
    return reply.data()["pk_id"];
  }

  // Runs the loop in slices of 20 ms, so replies, room messages and timers are handled on this
  // thread between checks. The default limit allows 750 slices, and the condition is asked once
  // more at the end, so a change in the last slice still counts.
  bool RunUntil(const std::function<bool()>& condition, int limit_ms = 15000) {
    for (int waited = 0; !condition() && waited < limit_ms; waited += 20) {
      base::RunLoop run_loop;
      base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(),
                                                    base::TimeDelta::FromMilliseconds(20));
      run_loop.Run();
    }
    return condition();
  }
  // Compares whole lines and looks through everything recorded so far, so a test that repeats a
  // script must clear calls_ first.
  bool Called(const std::string& line) const { return std::find(calls_.begin(), calls_.end(), line) != calls_.end(); }
  // Matches by prefix: "settlement" also counts "settlement_failed", while "settlement " with a
  // space does not.
  int Count(const std::string& prefix) const {
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
  }
  ::testing::AssertionResult WaitCall(const std::string& line, int limit_ms = 15000) {
    if (RunUntil([&] { return Called(line); }, limit_ms))
      return ::testing::AssertionSuccess();
    // Lists what did arrive, since a wrong argument in a callback would otherwise look like a
    // missing one.
    std::string seen;
    for (const std::string& call : calls_)
      seen += "[" + call + "] ";
    return ::testing::AssertionFailure() << "no callback " << line << "; seen " << seen;
  }
  ::testing::AssertionResult WaitStatus(MC::LocalStatus status) {
    if (RunUntil([&] { return controller_->local_status() == status; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << controller_->local_status() << ", not " << status;
  }
  // log_ is not emptied when a test clears calls_, so a match may come from any earlier step of
  // the same test.
  bool Logged(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(text) != l.npos; });
  }
  // How often the site heard |op| from the room.
  int Requests(const std::string& op) {
    int count = 0;
    const auto log = site_->Admin("GET", "/admin/battle/requests");
    for (const json& entry : log.data()["requests"])
      count += entry["op"] == op;
    return count;
  }
  // A battle matched through the controller's own request, run without
  // votes to its freeze: its id, 0 when it did not get there.
  int MatchToADrawnFreeze() {
    const int pk = MatchByRequest();
    Battle(pk, "advance");
    // Each phase is awaited before the next advance. Had the controller missed the PK phase, it
    // would take the freeze as one without a settlement and the callers would wait in vain.
    if (!WaitStatus(MC::LS_PREPARING))
      return 0;
    Battle(pk, "advance");
    if (!WaitCall("pking 1 120 120 0:0 k0 s00 r00 "))
      return 0;
    Battle(pk, "advance");
    // Nobody voted, so the score is 0:0 and both sides freeze with type 1.
    return WaitCall("freezing 1 1 10 10") ? pk : 0;
  }
  // The controller matched through its own request: the battle's id.
  int MatchByRequest() {
    controller_->Match();
    EXPECT_TRUE(WaitCall("matching 60 60"));
    EXPECT_EQ(controller_->local_status(), MC::LS_MATCHING);
    // The id comes from the site because the controller's own pk_id() stays 0 until the battle has
    // a phase.
    return site_->Admin("GET", "/admin/battle/rooms/" + std::to_string(room_)).data()["pk_id"];
  }

  static orvelle_test::SiteProcess* site_;
  // Declared before the thread, core and controller, so it is destroyed after them.
  base::MessageLoopForUI loop_;
  std::unique_ptr<OrvelleThreadImpl> ui_;
  NotificationService notification_service_;
  std::string profile_dir_;
  int64_t room_ = 0;
  scoped_refptr<secret::SecretCoreImpl> core_;
  std::unique_ptr<OrvelleBroadcastService> broadcast_;
  std::unique_ptr<MC> controller_;
  std::vector<std::string> calls_;
  std::vector<std::string> log_;
};

orvelle_test::SiteProcess* MeleeControllerSiteTest::site_ = nullptr;

// Battles from the streamer's match to their end: the votes, kill mode and
// the outcome the site decides, and the freeze and settlement that follow.
TEST_F(MeleeControllerSiteTest, BattlesRunFromMatchThroughFreezeToTheirEnd) {
  // |freezing| is the full expected callback line and |result| the number the settlement carries.
  struct Case {
    const char* name;
    int self_votes;
    int remote_votes;
    bool kill_mode;
    const char* freezing;
    int result;
  };
  const Case cases[] = {
      {"win", 30, 10, false, "freezing 2 -1 10 10", 1},
      {"loss in kill mode", 5, 40, true, "freezing -1 3 10 10", -1},
      {"draw", 20, 20, false, "freezing 1 1 10 10", 0},
      {"win in kill mode", 50, 10, true, "freezing 3 -1 10 10", 2},
  };
  // In the first row 30:10 freezes as 2 for the streamer and -1 for the opponent; the same lead in
  // kill mode freezes as 3 and settles as 2 instead of 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one controller, and lines such as "preparing 5 5" from the row before would
    // satisfy the waits at once.
    calls_.clear();
    const int pk = MatchByRequest();
    ASSERT_GT(pk, 0);
    Battle(pk, "advance");
    ASSERT_TRUE(WaitCall("preparing 5 5"));
    EXPECT_EQ(controller_->local_status(), MC::LS_PREPARING);
    Battle(pk, "advance");
    ASSERT_TRUE(WaitCall("pking 1 120 120 0:0 k0 s00 r00 "));
    // The two gifts are awaited one by one, so the first row must show 30:0 and then 30:10.
    Battle(pk, "gift", {{"side", "self"}, {"votes", c.self_votes}, {"uname", "助攻王"}});
    ASSERT_TRUE(WaitCall("progress " + std::to_string(c.self_votes) + ":0 助攻王"));
    Battle(pk, "gift", {{"side", "opponent"}, {"votes", c.remote_votes}, {"uname", "对面粉丝"}});
    // The name stays that of the streamer's own best sender although the opponent's fan gave last.
    ASSERT_TRUE(WaitCall("progress " + std::to_string(c.self_votes) + ":" + std::to_string(c.remote_votes) + " 助攻王"));
    if (c.kill_mode) {
      Battle(pk, "kill", {{"on", true}});
      // The side behind is the one being killed: 5:40 expects s10 r00, and 50:10 expects s00 r10.
      const bool self_behind = c.self_votes < c.remote_votes;
      ASSERT_TRUE(WaitCall("updating 1 1 " + std::to_string(c.self_votes) + ":" + std::to_string(c.remote_votes) +
                           " k1 s" + (self_behind ? "10" : "00") + " r" + (self_behind ? "00" : "10") + " 助攻王"));
      // The next heartbeat in the same mode only refreshes.
      ASSERT_TRUE(RunUntil([&] { return Count("updating 1 0") > 0; }));
    }
    Battle(pk, "advance");
    ASSERT_TRUE(WaitCall(c.freezing));
    ASSERT_TRUE(WaitCall("settlement " + std::to_string(c.result) + " " + std::to_string(pk)));
    Battle(pk, "advance");
    ASSERT_TRUE(WaitCall("finished"));
    EXPECT_EQ(controller_->local_status(), MC::LS_IDLE);
    EXPECT_FALSE(controller_->heartbeat_running());
  }
  // Shows ls: 5 because OnFreezing logs after it has changed the status.
  EXPECT_TRUE(Logged("## MELEE ## OnFreezing ls: 5 self_type: 2 remote_type: -1"));
  // The status is still 2 here because the reply is logged before its phase is handled. The two
  // spaces after msg: surround an empty message.
  EXPECT_TRUE(Logged("## MELEE-INFO ## OnSRGetMeleeInfomation ls: 2 valid_resp: 1 code: 0 msg:  pk_id: "));
  EXPECT_TRUE(Logged(" ruid/rid: 42949673"));
  // Four battles, one join and one settlement request each: once settled, neither the timer nor a
  // message asks again.
  EXPECT_EQ(Requests("JoinBattle"), 4);
  EXPECT_EQ(Requests("GetBattleSettlement"), 4);
}

TEST_F(MeleeControllerSiteTest, AMatchThatSkipsThePreparingPhaseGoesStraightToPK) {
  // With no preparing time the first advance leads straight into the PK phase.
  Admin("/admin/battle/settings", {{"pre_s", 0}});
  const int pk = MatchByRequest();
  Battle(pk, "advance");
  // The leading 0 is from_preparing, false because the controller came from matching.
  ASSERT_TRUE(WaitCall("pking 0 120 120 0:0 k0 s00 r00 "));
  EXPECT_EQ(Count("preparing"), 0);
  EXPECT_TRUE(Logged("## MELEE ## OnPKing ls: 2"));
}

TEST_F(MeleeControllerSiteTest, MatchingWithoutAnOpponentTimesOutAndStopsPolling) {
  // With this setting the advance below ends the matching without an opponent.
  Admin("/admin/battle/settings", {{"match_s", -1}});
  const int pk = MatchByRequest();
  Battle(pk, "advance");
  ASSERT_TRUE(WaitCall("timeout"));
  EXPECT_EQ(controller_->local_status(), MC::LS_IDLE);
  EXPECT_FALSE(controller_->heartbeat_running());
  // Either line shows that the end was noticed while still matching.
  EXPECT_TRUE(Logged("## MELEE-INFO ## code: NOT_IN_PHASE ls: 2") || Logged("## MELEE ## OnMatchingTimeout ls: 2"));
}

TEST_F(MeleeControllerSiteTest, MatchAndCancelTwiceSendOneRequestEach) {
  MatchByRequest();
  // Refused by the idle check in Match, which logs the failed check and sends nothing.
  controller_->Match();
  EXPECT_TRUE(Logged("Check failed: false. "));
  controller_->CancelMatching();
  // Comes before the first reply, so cancelling_ holds it back.
  controller_->CancelMatching();
  ASSERT_TRUE(WaitCall("cancelled 0"));
  EXPECT_EQ(controller_->local_status(), MC::LS_IDLE);
  EXPECT_EQ(Requests("JoinBattle"), 1);
  EXPECT_EQ(Requests("CancelBattleMatching"), 1);
  // Cancelling while idle asks the site, which knows no matching.
  controller_->CancelMatching();
  // The 1 says the site did answer, and 6203 is its code. That the request went out at all shows
  // the earlier reply cleared cancelling_.
  ASSERT_TRUE(WaitCall("cancel_failed 1 6203"));
}

TEST_F(MeleeControllerSiteTest, AStartReplyArrivingAfterTheCancelIsIgnored) {
  // Gives the site a matching to cancel, as the controller's own join is held up below and would
  // arrive too late for that.
  SiteMatch();
  // Holds up one join for 1.5 seconds, long enough for the cancel to overtake it.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/battle/join"}, {"delay_ms", 1500}, {"times", 1}});
  controller_->Match();
  controller_->CancelMatching();
  ASSERT_TRUE(WaitCall("cancelled 0"));
  // The join reaches the site after the cancel and starts a new matching
  // there; its reply finds the controller idle.
  ASSERT_TRUE(RunUntil([&] {
    return site_->Admin("GET", "/admin/battle/rooms/" + std::to_string(room_)).data()["match_state"] == 1;
  }));
  // The condition cannot come true, so this just runs the loop for half a second to let the late
  // join reply arrive.
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(controller_->local_status(), MC::LS_IDLE);
  // A reply taken by mistake would have recorded "matching 60 60".
  EXPECT_EQ(Count("matching"), 0);
}

TEST_F(MeleeControllerSiteTest, AFailedStartReturnsToIdleWithTheSitesCode) {
  // A limit of no battles a day makes the site refuse the join.
  Admin("/admin/battle/settings", {{"daily_limit", 0}});
  controller_->Match();
  ASSERT_TRUE(WaitCall("start_failed 1 6202"));
  EXPECT_EQ(controller_->local_status(), MC::LS_IDLE);
}

// After a restart the live room opens as a battle room: the heartbeat picks
// the battle up in its phase; one picked up in its freeze gets no
// settlement.
TEST_F(MeleeControllerSiteTest, ARestartPicksTheBattleUpWhereItStands) {
  int pk = SiteMatch();
  Battle(pk, "advance");
  // Two advances bring the battle to its PK phase before the controller has asked about it.
  Battle(pk, "advance");
  controller_->OnLiveRoomOpened(6);
  // Joined from idle, so from_preparing is 0 although the site did go through preparing.
  ASSERT_TRUE(WaitCall("pking 0 120 120 0:0 k0 s00 r00 "));
  Battle(pk, "advance");
  ASSERT_TRUE(WaitCall("freezing 1 1 10 10"));
  // This battle was seen in its PK phase, so its settlement is still fetched.
  ASSERT_TRUE(WaitCall("settlement 0 " + std::to_string(pk)));
  Battle(pk, "advance");
  ASSERT_TRUE(WaitCall("finished"));

  // The second battle repeats the line "freezing 1 1 10 10", so the first one's must be gone.
  calls_.clear();
  Admin("/admin/battle/reset");
  Admin("/admin/battle/clock", {{"now", kClock + 1000}});
  pk = SiteMatch();
  // Three advances put the new battle in its freeze before the controller first sees it.
  for (int step = 0; step < 3; ++step)
    Battle(pk, "advance");
  // Counted before the controller joins, so the comparison below covers this battle alone.
  const int settlements = Requests("GetBattleSettlement");
  controller_->OnLiveRoomOpened(6);
  ASSERT_TRUE(WaitCall("freezing 1 1 10 10"));
  // Sends the settle message once more; is_balanced_ was set on joining the freeze, so it must
  // lead to no request.
  Battle(pk, "settle_again");
  Battle(pk, "advance");
  ASSERT_TRUE(WaitCall("finished"));
  EXPECT_EQ(Requests("GetBattleSettlement"), settlements);
  EXPECT_EQ(Count("settlement"), 0);
}

TEST_F(MeleeControllerSiteTest, AMatchStartedOnTheSiteIsFollowedFromTheLiveRoom) {
  SiteMatch();
  controller_->OnLiveRoomOpened(6);
  // Comes from a state reply rather than a join reply: the idle controller reads match_status 1
  // and moves to matching.
  ASSERT_TRUE(WaitCall("matching 60 60"));
  EXPECT_TRUE(Logged("## MELEE-INFO ## GOTO_MATCHING"));
  EXPECT_TRUE(Logged("## MELEE ## OnLiveRoomOpened ls: 0 room_type: 6"));
  EXPECT_EQ(controller_->local_status(), MC::LS_MATCHING);
}

TEST_F(MeleeControllerSiteTest, TheSettlementIsRetriedOnlyAfterAFailedReplyAndFetchedOnce) {
  // The site withholds the settlement, so a request gets a valid reply with code 6205 instead of a
  // result.
  Admin("/admin/battle/settings", {{"hold_settle", true}});
  const int pk = MatchToADrawnFreeze();
  ASSERT_GT(pk, 0);
  // Held back: the balance timer asks once and gets a code; no retry.
  ASSERT_TRUE(RunUntil([&] { return Logged("## MELEE ## OnSRGetMeleeResult ls: 5 valid_resp: 1 code: 6205"); }));
  // Makes one settlement request fail, the one that the settle message below sets off.
  Admin("/admin/battle/settings", {{"settle_faults", 1}});
  Battle(pk, "settle");
  // The message's request fails without a reply; the timer asks again.
  ASSERT_TRUE(WaitCall("settlement 0 " + std::to_string(pk), 10000));
  EXPECT_TRUE(Logged("## MELEE ## OnSRGetMeleeResult ls: 5 valid_resp: 0"));
  EXPECT_TRUE(Logged("## MELEE ## Request result ls: 5"));
  const int settlements = Requests("GetBattleSettlement");
  // By now the settlement is in, so the repeated messages must leave the request count as it was.
  Battle(pk, "settle_again");
  Battle(pk, "settle_again");
  Battle(pk, "advance");
  ASSERT_TRUE(WaitCall("finished"));
  EXPECT_EQ(Requests("GetBattleSettlement"), settlements);
  // The prefix covers "settlement_failed" too, so this also shows that a single failure was not
  // reported to the streamer.
  EXPECT_EQ(Count("settlement"), 1);
}

// The site keeps failing the settlement (HTTP 500): after three tries the
// streamer is told, once, and the asking goes on until it arrives.
TEST_F(MeleeControllerSiteTest, ASettlementThatKeepsFailingIsToldAndStillFetched) {
  // Four failures: the third is told, the fourth passes silently, and the fifth request brings the
  // settlement.
  Admin("/admin/battle/settings", {{"settle_faults", 4}});
  const int pk = MatchToADrawnFreeze();
  ASSERT_GT(pk, 0);
  // The 0 marks a reply without a valid answer. The retries are three seconds apart, hence the
  // longer limit.
  ASSERT_TRUE(WaitCall("settlement_failed 0 500", 20000));
  ASSERT_TRUE(WaitCall("settlement 0 " + std::to_string(pk), 20000));
  EXPECT_EQ(Count("settlement_failed"), 1);
  // The trailing space keeps "settlement_failed" out of this count.
  EXPECT_EQ(Count("settlement "), 1);
}

TEST_F(MeleeControllerSiteTest, IdleAfterAnEndedBattleOrRepeatedFailuresStopsPolling) {
  const int pk = SiteMatch();
  // Four advances take the battle through preparing, PK and freeze to its end, all unseen by the
  // controller.
  for (int step = 0; step < 4; ++step)
    Battle(pk, "advance");
  controller_->OnLiveRoomOpened(6);
  // It takes two replies: the first meets 1001 in idle, logs the failed check and leaves ss_ at
  // 1001, and the second finds that value and stops the timer.
  ASSERT_TRUE(RunUntil([&] { return Logged("## MELEE-INFO ## ALREADY_END ss: 1001"); }));
  EXPECT_TRUE(Logged("Check failed: false. "));
  EXPECT_FALSE(controller_->heartbeat_running());

  // No number of times is given, so the fault stays until it is deleted and can meet all ten
  // polls.
  site_->Admin("POST", "/admin/faults", {{"path", "/api/battle/info"}, {"code", 500}, {"message", "忙"}});
  controller_->OnLiveRoomOpened(6);
  // Ten replies with a second before each poll need at least ten seconds, so the default limit
  // would be tight.
  ASSERT_TRUE(RunUntil([&] { return Logged("STOP_POLLING after 10 failed replies"); }, 20000));
  EXPECT_FALSE(controller_->heartbeat_running());
  site_->Admin("DELETE", "/admin/faults");
}

TEST_F(MeleeControllerSiteTest, ScoresNeverGoBackAndGiftsAndBonusesReachTheCallbacks) {
  const int pk = MatchByRequest();
  Battle(pk, "advance");
  ASSERT_TRUE(WaitStatus(MC::LS_PREPARING));
  // Sent during preparing, where gift messages already count while scores do not.
  Battle(pk, "immune", {{"side", "opponent"}, {"gift_id", 77}});
  // The 0 is own_room: the gift belongs to the opponent's room.
  ASSERT_TRUE(WaitCall("immune 0 77"));
  Battle(pk, "advance");
  ASSERT_TRUE(WaitStatus(MC::LS_PKING));
  Battle(pk, "gift", {{"side", "self"}, {"votes", 9}, {"uname", "甲"}});
  ASSERT_TRUE(WaitCall("progress 9:0 甲"));
  // An older score, as a late message would carry it, changes nothing.
  Admin("/admin/rooms/" + std::to_string(room_) + "/command",
        {{"cmd", "PK_BATTLE_PROCESS"}, {"pk_id", pk},
         {"data", {{"init_info", {{"votes", 3}, {"best_uname", "乙"}}}, {"match_info", {{"votes", 0}, {"best_uname", ""}}}}}});
  // Its 90 votes are higher than the current 9, so only the battle id, one too large, can keep
  // this message out.
  Admin("/admin/rooms/" + std::to_string(room_) + "/command",
        {{"cmd", "PK_BATTLE_PROCESS"}, {"pk_id", pk + 1},
         {"data", {{"init_info", {{"votes", 90}, {"best_uname", "丙"}}}, {"match_info", {{"votes", 0}, {"best_uname", ""}}}}}});
  // Sent after both score messages, so waiting for it gives them time to arrive before the count
  // below.
  Battle(pk, "bonus", {{"addition", 0.2}});
  ASSERT_TRUE(WaitCall("bonus 1 20 战力"));
  EXPECT_EQ(Count("progress"), 1);
  Battle(pk, "bonus", {{"on", false}});
  // A bonus that is off reaches the callback as 0 with an empty name, hence the space at the end.
  ASSERT_TRUE(WaitCall("bonus 0 0 "));
}

// What the battle panel reads after a battle: the battle is the room's
// newest record and its gift senders are its contributors, both paged the
// way the panel and the settlement window ask for them; the tasks follow
// the day's matches.
TEST_F(MeleeControllerSiteTest, AFinishedBattleBecomesARecordAndItsSendersRankAsContributors) {
  // Eleven older records and the battle below make twelve, which is two pages of ten.
  Admin("/admin/battle/rooms/" + std::to_string(room_) + "/records", {{"count", 11}});
  const int pk = MatchByRequest();
  Battle(pk, "advance");
  Battle(pk, "advance");
  ASSERT_TRUE(WaitStatus(MC::LS_PKING));
  // The smaller gift goes first, so the ranking below has to come from the votes and not from the
  // order of sending.
  Battle(pk, "gift", {{"side", "self"}, {"votes", 8}, {"uname", "次席"}});
  Battle(pk, "gift", {{"side", "self"}, {"votes", 30}, {"uname", "助攻王"}});
  Battle(pk, "gift", {{"side", "opponent"}, {"votes", 5}, {"uname", "对面粉丝"}});
  Battle(pk, "advance");
  // The freeze may pass unseen between two replies; the test waits only for the end.
  Battle(pk, "advance");
  ASSERT_TRUE(WaitCall("finished"));

  secret::LiveStreamingService* service = core_->live_streaming_service();
  using Page = secret::LiveStreamingService::BattlePanelRecordPageInfo;
  using Row = secret::LiveStreamingService::BattlePanelRecordInfo;
  std::vector<std::pair<Page, std::vector<Row>>> pages;
  for (int page : {1, 2}) {
    secret::RequestHandle request;
    service->GetBattlePanelRecords(&request, room_, page, 10,
                                   base::Bind([&pages](bool ok, int code, const std::string&, const Page& info,
                                                       const std::vector<Row>& rows) {
                                     EXPECT_TRUE(ok && code == 0);
                                     pages.push_back({info, rows});
                                   }));
    orvelle::StartSecretRequest(&request);
    // Waits inside the loop, so the first page is stored before the second is asked for and
    // pages[0] is page 1.
    ASSERT_TRUE(RunUntil([&] { return pages.size() == static_cast<size_t>(page); }));
  }
  EXPECT_EQ(pages[0].first.total_page, 2);
  ASSERT_EQ(pages[0].second.size(), 10u);
  ASSERT_EQ(pages[1].second.size(), 2u);
  // The gifts add up to 38:5, a win for the streamer.
  EXPECT_EQ(pages[0].second[0].result, 1);
  EXPECT_EQ(pages[0].second[0].best_assist, "助攻王");
  // 4294967296 is 2 to the power of 32, so a uid cut down to 32 bits could not pass.
  EXPECT_GT(pages[0].second[0].opponent_uid, int64_t{4294967296});
  // Twelve records put the oldest of the eleven made at the start second on page two.
  EXPECT_EQ(pages[1].second[1].opponent_name, "对手主播11");

  using Entry = secret::LiveStreamingService::BattleAssistRankInfo;
  // Asks for one page of contributors starting at |value| and turns it into text: first whether it
  // succeeded and the next start, then one line per sender. The callback writes to locals by
  // reference, so the wait must come before the return.
  auto ranks = [&](int value) {
    std::vector<std::string> seen;
    bool done = false;
    secret::RequestHandle request;
    service->GetBattleAssistRank(&request, site_->demo_uid(), room_, pk, value,
                                 base::Bind([&](bool ok, int code, const std::string&, int next,
                                                const std::vector<Entry>& entries) {
                                   seen.push_back(std::to_string(ok && code == 0) + " next " + std::to_string(next));
                                   for (const Entry& entry : entries)
                                     seen.push_back(entry.uname + " " + std::to_string(entry.score));
                                   done = true;
                                 }));
    orvelle::StartSecretRequest(&request);
    EXPECT_TRUE(RunUntil([&] { return done; }));
    return seen;
  };
  EXPECT_EQ(ranks(0), (std::vector<std::string>{"1 next 0", "助攻王 30", "次席 8"}));
  Battle(pk, "contributors", {{"count", 12}});
  // With twelve contributors the first page points on to 10; a next of 0, as above and below,
  // marks the end.
  EXPECT_EQ(ranks(0).front(), "1 next 10");
  EXPECT_EQ(ranks(10), (std::vector<std::string>{"1 next 0", "观众11 20", "观众12 10"}));

  std::vector<std::string> tasks;
  secret::RequestHandle request;
  service->GetBattleTasks(&request, site_->demo_uid(),
                          base::Bind([&](bool ok, int code, const std::string&,
                                         const std::vector<secret::LiveStreamingService::BattleTaskInfo>& daily,
                                         const std::vector<secret::LiveStreamingService::BattleTaskInfo>& season) {
                            for (const auto& task : daily)
                              tasks.push_back(task.title + " " + std::to_string(task.finished) + " " +
                                              std::to_string(task.progress) + "/" + std::to_string(task.target));
                            // Added even when there are no daily tasks, so the wait below ends on
                            // any reply. Of the season tasks only the number is kept.
                            tasks.push_back(std::to_string(season.size()));
                          }));
  orvelle::StartSecretRequest(&request);
  ASSERT_TRUE(RunUntil([&] { return !tasks.empty(); }));
  // One match today finishes the task with a target of 1 and leaves the one with a target of 3 at
  // 1/3.
  EXPECT_EQ(tasks, (std::vector<std::string>{"每日首战 1 1/1", "连战三场 0 1/3", "2"}));
}

}  // namespace
