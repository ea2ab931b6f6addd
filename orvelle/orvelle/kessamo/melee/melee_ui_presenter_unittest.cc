// The battle presenter over a controller whose site replies the test plays
// itself: the UI status table, the countdowns (ticked by the test instead
// of the clock) and what the observers hear.
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"

namespace kessamo {
namespace {

using Info = secret::LiveStreamingService::BattleInfo;

// Records the name of each request instead of sending it, so a test can check how many went out
// and then play the reply on the controller. CancelAllRequests leaves no trace in the list.
class SilentRequester : public MeleeServerRequester {
 public:
  SilentRequester() : MeleeServerRequester(nullptr, nullptr) {}
  void RequestStartMatching() override { requests.push_back("start"); }
  void RequestCancelMatching() override { requests.push_back("cancel"); }
  void RequestMeleeInfo(int pk_id) override { requests.push_back("info"); }
  void RequestMeleeResult(int pk_id) override { requests.push_back("result"); }
  void CancelAllRequests() override {}
  std::vector<std::string> requests;
};

// Turns each notice into a short string in order of arrival, so one vector comparison checks both
// content and order: "s5" is status 5, "c1:6" is countdown kind 1 at 6 seconds.
class RecordingObserver : public MeleeUIObserver {
 public:
  void OnMeleeStatusChanged(int status) override { events.push_back("s" + std::to_string(status)); }
  void OnMeleeCountdown(int kind, int seconds) override {
    events.push_back("c" + std::to_string(kind) + ":" + std::to_string(seconds));
  }
  void OnMeleeMatchingTimeout() override { events.push_back("timeout"); }
  void OnMeleeStartMatchingFailed() override { events.push_back("start_failed"); }
  // |valid| is not recorded, so no test here can tell the two values apart.
  void OnMeleeError(bool valid, int code, const std::string& msg) override {
    events.push_back("error " + std::to_string(code) + " " + msg);
  }
  void OnMeleeUpdating(MeleeController::UpdatingTime time, const MeleeController::ProgressBarInfo&) override {
    events.push_back("updating " + std::to_string(time));
  }
  // The last figure is |live| as 0 or 1; |best| is dropped.
  void OnMeleeProgress(int self, int remote, const std::string& best, bool live) override {
    events.push_back("progress " + std::to_string(self) + ":" + std::to_string(remote) + " " + std::to_string(live));
  }
  std::vector<std::string> events;
};

// Builds a reply on one fixed timeline: preparing from 1000, battle from 1010, freezing from 1130
// to 1140. The expected countdowns follow from |now|: 1004 leaves 6 seconds of preparing, 1100
// leaves 30 of battle, and 1131 leaves 9 of freezing.
Info Phase(int pk_status, int64_t now, int self_freeze = 0, int remote_freeze = 0) {
  Info info;
  info.pk_id = 31;
  info.pk_status = pk_status;
  info.match_status = 2;
  info.pre_start_time = 1000;
  info.pk_start_time = 1010;
  info.freeze_start_time = 1130;
  info.freeze_end_time = 1140;
  info.now_time = now;
  info.init_info.votes = 12;
  info.match_info.votes = 7;
  info.init_info.freeze_type = self_freeze;
  info.match_info.freeze_type = remote_freeze;
  return info;
}

class MeleeUIPresenterTest : public ::testing::Test {
 protected:
  // The presenter lives for the process, and so do its timers' loop.
  static void SetUpTestSuite() {
    // The UI thread object is built on the loop, so the loop is made first and deleted last.
    loop_ = new base::MessageLoopForUI;
    ui_ = new OrvelleThreadImpl(OrvelleThread::UI, loop_);
    notifications_ = new NotificationService;
  }
  static void TearDownTestSuite() {
    delete notifications_;
    delete ui_;
    delete loop_;
  }
  void SetUp() override {
    presenter_ = MeleeUIPresenter::GetInstance();
    auto requester = std::make_unique<SilentRequester>();
    // The raw pointer is taken before the move, as the presenter owns the requester from
    // Initialize on. It must not be used after Uninitialize.
    requester_ = requester.get();
    presenter_->Initialize(nullptr, nullptr, std::move(requester));
    // Registering with true puts "s2" in the record before the test body starts, so each test has
    // to expect it or take it away.
    presenter_->AddObserver(&observer_, true);
    controller_ = presenter_->controller_for_testing();
  }
  // The presenter is shared by all the tests, so its status would carry over into the next one
  // without the reset. The observer is a member of the fixture and has to be unregistered before
  // it is destroyed.
  void TearDown() override {
    presenter_->RemoveObserver(&observer_);
    presenter_->Uninitialize();
    presenter_->ResetStatusForTesting();
  }
  void Reply(const Info& info) { controller_->OnSRGetMeleeInfomation(true, 0, "", info); }
  // Empties the record while returning it, so each check sees only the events since the last one.
  std::vector<std::string> Take() { return std::exchange(observer_.events, {}); }

  static base::MessageLoopForUI* loop_;
  static OrvelleThreadImpl* ui_;
  static NotificationService* notifications_;
  MeleeUIPresenter* presenter_ = nullptr;
  SilentRequester* requester_ = nullptr;
  MeleeController* controller_ = nullptr;
  RecordingObserver observer_;
};

base::MessageLoopForUI* MeleeUIPresenterTest::loop_ = nullptr;
OrvelleThreadImpl* MeleeUIPresenterTest::ui_ = nullptr;
NotificationService* MeleeUIPresenterTest::notifications_ = nullptr;

TEST_F(MeleeUIPresenterTest, StatusesAndCountdownsFollowABattleFromMatchToFinish) {
  EXPECT_EQ(Take(), std::vector<std::string>{"s2"});
  presenter_->Match();
  presenter_->Match();  // not in status 2 any more: nothing
  EXPECT_EQ(requester_->requests, std::vector<std::string>{"start"});
  MeleeServerRequester::BattleJoinInfo join;
  join.match_time_limit = 3;
  controller_->OnSRStartMatching(true, 0, "", join);
  EXPECT_EQ(Take(), (std::vector<std::string>{"s3", "s4", "c0:0"}));
  // The count-up stops at the limit; every tick is pushed.
  for (int tick = 0; tick < 3; ++tick)
    presenter_->TickCountdownForTesting(MeleeUIPresenter::kCountMatching);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c0:1", "c0:2", "c0:3"}));
  // The limit is 3, so the third tick must also have stopped the timer.
  EXPECT_FALSE(presenter_->countdown_running());

  Reply(Phase(101, 1004));
  EXPECT_EQ(Take(), (std::vector<std::string>{"s5", "c1:6"}));
  EXPECT_EQ(presenter_->preparing_elapsed(), 4);
  Reply(Phase(201, 1010));
  EXPECT_EQ(Take(), (std::vector<std::string>{"s6", "c2:120"}));
  EXPECT_TRUE(presenter_->is_pk_from_preparing());
  // A switch of kill mode restarts the countdown with its kind.
  Reply(Phase(301, 1100));
  EXPECT_EQ(Take(), (std::vector<std::string>{"s8", "c3:30"}));
  // The mode is the same as a second earlier, so neither a status nor a countdown may be pushed.
  Reply(Phase(301, 1101));
  EXPECT_EQ(Take(), std::vector<std::string>{"updating 1"});
  // Leaving kill mode gives status 7 rather than the 6 of the start, with 1130 - 1102 = 28 seconds
  // left.
  Reply(Phase(201, 1102));
  EXPECT_EQ(Take(), (std::vector<std::string>{"s7", "c2:28"}));
  // The final score comes first, marked not live, then the outcome, then the countdown of 1140 -
  // 1131 = 9.
  Reply(Phase(401, 1131, 2, -1));
  EXPECT_EQ(Take(), (std::vector<std::string>{"progress 12:7 0", "s9", "c4:9"}));
  presenter_->TickCountdownForTesting(MeleeUIPresenter::kCountFreezing);
  EXPECT_EQ(Take(), std::vector<std::string>{"c4:8"});
  Reply(Phase(1001, 1145));
  EXPECT_EQ(Take(), std::vector<std::string>{"s2"});
  EXPECT_FALSE(presenter_->countdown_running());
}

TEST_F(MeleeUIPresenterTest, FreezingOutcomesGiveTheirStatuses) {
  struct Case {
    int self_type;
    int remote_type;
    int status;
  };
  // The 2 in the last row is a marker, not the expected status: the check below turns it into 6,
  // the status the battle had before freezing.
  const Case cases[] = {{2, -1, 9}, {3, -1, 10}, {-1, 2, 11}, {-1, 3, 12}, {1, 1, 13}, {-1, -1, 2}};
  for (const Case& c : cases) {
    // Gives each row its own number in a failure message: 2 and -1 make 19, 1 and 1 make 11.
    SCOPED_TRACE(c.self_type * 10 + c.remote_type);
    Reply(Phase(201, 1010));
    Take();
    Reply(Phase(401, 1135, c.self_type, c.remote_type));
    // An outcome outside the table keeps the status and still counts down.
    EXPECT_EQ(presenter_->status(), c.status == 2 ? 6 : c.status);
    // Only the last event is compared, so the countdown must follow the outcome status. 1140 -
    // 1135 leaves 5.
    EXPECT_EQ(Take().back(), "c4:5");
    Reply(Phase(1001, 1145));
    EXPECT_EQ(presenter_->status(), 2);
  }
}

// The order differs between the two failures: a refused start returns to status 2 before its
// notices, while a timeout is announced before the status changes.
TEST_F(MeleeUIPresenterTest, FailuresAndTimeOutsReturnToReadyWithTheirNotices) {
  Take();
  presenter_->Match();
  controller_->OnSRStartMatching(true, 6202, "今日匹配次数已满", {});
  EXPECT_EQ(Take(), (std::vector<std::string>{"s3", "s2", "start_failed", "error 6202 今日匹配次数已满"}));

  presenter_->Match();
  MeleeServerRequester::BattleJoinInfo join;
  join.match_time_limit = 60;
  controller_->OnSRStartMatching(true, 0, "", join);
  Take();
  // While matching is under way, an info reply with this code counts as a timeout, even though the
  // limit of 60 has not been ticked through.
  controller_->OnSRGetMeleeInfomation(true, 6204, "", {});
  EXPECT_EQ(Take(), (std::vector<std::string>{"timeout", "s2"}));
}

}  // namespace
}  // namespace kessamo
