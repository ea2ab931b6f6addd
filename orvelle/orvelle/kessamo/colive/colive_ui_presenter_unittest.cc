/*
 * Drives the presenter with no controller behind it: the fixture takes the callback table a
 * controller would use, and the tests run those callbacks by hand. A ticker fired by the test
 * replaces real seconds, and a recorder turns observer calls into short text lines. A typical test
 * links or starts a session, runs a callback or some ticks, and compares the recorded lines with
 * an exact list, so the order of the calls counts as much as the calls. Taking the lines also
 * empties the record, so each comparison covers what happened since the one before.
 */
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/string_number_conversions.h"

namespace orvelle {
namespace {

using P = ColiveUIPresenter;

// The presenter's one-second tick, fired by hand.
class ManualTicker : public P::Ticker {
 public:
  // The presenter takes ownership of the ticker, so the constructor writes its own address to
  // |self| to leave the test a pointer to fire it through.
  explicit ManualTicker(ManualTicker** self) { *self = this; }
  void Start(const base::Closure& tick) override {
    tick_ = tick;
    running_ = true;
  }
  // The closure is kept after a stop; |running_| alone decides whether ticks go out.
  void Stop() override { running_ = false; }
  bool IsRunning() const override { return running_; }
  // Fires |count| ticks while the ticker runs.
  void Fire(int count = 1) {
    // |running_| is read again before each tick, so a tick that makes the presenter stop the
    // ticker ends the batch early.
    for (int i = 0; i < count && running_; ++i)
      tick_.Run();
  }

 private:
  base::Closure tick_;
  bool running_ = false;
};

// Writes every observer call as a short line.
class Recorder : public ColiveUIObserver {
 public:
  explicit Recorder(bool confirm = false) : confirm_(confirm) {}
  // States are recorded as plain numbers, so the expected lists pin the numeric values as well as
  // the order.
  void OnJoinMicStatusChanged(int status) override { Add("state " + base::IntToString(status)); }
  void OnCountDown(int kind, int seconds) override {
    Add("count " + base::IntToString(kind) + ":" + base::IntToString(seconds));
  }
  void OnBalance(const ColiveController::BalanceInfo&) override { Add("balance"); }
  // Records that it was asked, leaves out the arguments and gives the answer chosen at
  // construction.
  bool ConfirmEscape(ColiveController::EscapeStage, int, int) override {
    Add("confirm");
    return confirm_;
  }
  void OnColiveRequestFailed(bool success, int code, const std::string& msg) override { Add("failed " + msg); }
  void OnColiveNotice() override { Add("notice"); }
  void OnCloseColiveWindows() override { Add("close"); }
  void OnColiveStreamingStarted() override { Add("linked"); }
  void OnColiveStreamingStopped() override { Add("unlinked"); }
  void OnColiveAttemptStarted() override { Add("attempt"); }
  void OnColiveAttemptEnded() override { Add("attempt end"); }
  void OnMatched(int invite_id) override { Add("matched " + base::IntToString(invite_id)); }
  void OnInvitationPanelClosed() override { Add("panel closed"); }

  void Add(const std::string& line) { lines.push_back(line); }
  // The move into the returned vector leaves |lines| empty, which starts a new stretch of
  // recording.
  std::vector<std::string> Take() { return std::move(lines); }
  // Looks through the lines without consuming them, for tests where the position doesn't matter.
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  std::vector<std::string> lines;
  const bool confirm_;
};

class FlaggedView : public ColiveMainView {
 public:
  // Hands out a reference, so a test can change |flags| after the view was set and the next read
  // sees the new values.
  const ColiveOpenFlags& open_flags() const override { return flags; }
  ColiveOpenFlags flags;
};

class ColiveUIPresenterTest : public testing::Test {
 protected:
  void SetUp() override {
    P::Bindings bindings;
    bindings.create_controller = false;
    bindings.ticker = std::make_unique<ManualTicker>(&ticker_);
    // Unretained holds because the presenter is a member of this fixture and is destroyed with it.
    bindings.controller.scene_collection = base::Bind(&ColiveUIPresenterTest::Collection, base::Unretained(this));
    presenter_.Initialize(std::move(bindings));
    presenter_.OnAnimationsLoaded(false);
    // With no controller created, this table is the way in for the session events the tests play.
    table_ = presenter_.MakeControllerDelegate();
    presenter_.AddObserver(&recorder_);
    // Adding an observer reports the current state to it at once. Dropping that line lets the
    // tests start from an empty record.
    recorder_.Take();
  }

  // Counts the request and returns null, so a test can tell whether the scene was asked for
  // without having one.
  obs_proxy::SceneCollection* Collection() {
    ++collection_asks_;
    return nullptr;
  }

  // Links the session the way a random match does.
  void Link() {
    // The order is that of a session: the request, the matching, the peer found, the peer joined.
    // The lines of these steps are dropped, so a test sees what follows the link.
    presenter_.Match();
    table_.on_matching_started.Run();
    table_.on_colive_started.Run("peer", 0);
    table_.on_remote_joined.Run();
    recorder_.Take();
  }

  // Declared before the presenter and so destroyed after it: the observer's address stays valid
  // for the presenter's whole life.
  Recorder recorder_;
  P presenter_;
  // Owned by the presenter; filled in by the ticker's constructor during SetUp.
  ManualTicker* ticker_ = nullptr;
  ColiveController::Delegate table_;
  int collection_asks_ = 0;
};

TEST_F(ColiveUIPresenterTest, AnAddedObserverHearsTheCurrentStateFirst) {
  Link();
  table_.on_pk_started.Run("topic", 300, -1);
  Recorder late;
  presenter_.AddObserver(&late);
  // No event came after AddObserver, so a line here can come from the registration alone. ASSERT
  // stops the test before front() would read an empty vector.
  ASSERT_FALSE(late.lines.empty());
  EXPECT_EQ(late.lines.front(), "state 13");
  // |late| is a local that ends before the fixture's presenter does, so it has to be taken off the
  // list here.
  presenter_.RemoveObserver(&late);
}

TEST_F(ColiveUIPresenterTest, PhaseCountDownsStartAtTheCappedValue) {
  // A remaining time of 0 or more wins over the duration, and a negative one means there is none.
  // The result is then held to the cap: 420 remaining with a cap of 300 gives 300, while 3
  // remaining with a cap of 5 stays 3.
  struct Case {
    int duration, remaining, cap, expected;
  } cases[] = {
      {300, -1, 300, 300},  // no remaining time: the duration
      {300, 420, 300, 300},  // capped
      {300, 0, 300, 0},
      {0, -1, 120, 120},  // neither: the cap
      {5, 3, 5, 3},
      {120, 130, 120, 120},
  };
  for (const Case& c : cases)
    EXPECT_EQ(P::CountDownStart(c.duration, c.remaining, c.cap), c.expected)
        << c.duration << " " << c.remaining << " " << c.cap;

  Link();
  // The same rule through the callbacks: with a duration of 5 and 9 remaining the count starts at
  // 5, not 9.
  table_.on_countdown.Run("", 5, 9);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 12", "count 2:5"}));
  table_.on_pk_started.Run("", 300, 0);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 13", "count 3:0"}));
  // A count that starts at 0 is told once on entry. The next tick tells 0 again and stops the
  // ticker, so the count doesn't go below zero.
  ticker_->Fire();
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"count 3:0"}));
  EXPECT_FALSE(ticker_->IsRunning());
}

TEST_F(ColiveUIPresenterTest, SixHundredSecondsOfMatchingCancelAndNoticeOnce) {
  presenter_.Match();
  table_.on_matching_started.Run();
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 7", "attempt", "state 8", "count 1:0"}));
  // Matching counts up from 0, so 599 ticks end at 599, and one more reaches the limit and stops
  // the ticker. That tick changes no state: the presenter stays in matching until the cancel is
  // answered.
  ticker_->Fire(599);
  EXPECT_EQ(recorder_.Take().back(), "count 1:599");
  ticker_->Fire();
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"count 1:600"}));
  EXPECT_FALSE(ticker_->IsRunning());
  table_.on_matching_cancelled.Run();
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 2", "attempt end", "notice"}));
  // A later cancel by hand gives no notice.
  presenter_.Match();
  // The record isn't taken after the second Match(), so the check below covers this whole attempt
  // and would catch a notice carried over from the first.
  table_.on_matching_started.Run();
  table_.on_matching_cancelled.Run();
  EXPECT_FALSE(recorder_.Has("notice"));
}

TEST_F(ColiveUIPresenterTest, AFailedCancelKeepsMatchingAndItsCount) {
  presenter_.Match();
  table_.on_matching_started.Run();
  // Brings the count to its limit, where the ticker has stopped, before the cancel is refused.
  ticker_->Fire(600);
  recorder_.Take();
  table_.on_cancel_matching_failed.Run(true, 1, "still matching");
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"failed still matching"}));
  EXPECT_EQ(presenter_.ui_state(), P::kMatching);
  EXPECT_EQ(presenter_.count_down_seconds(), 600);
  // A failed start, by contrast, returns to idle.
  table_.on_matching_failed.Run(false, 0, "");
  // The last line ends in a blank because the message was empty. The state and the end of the
  // attempt are told before the failure.
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 2", "attempt end", "failed "}));
}

TEST_F(ColiveUIPresenterTest, AbnormalExitsCountThreeDownAndCloseTheWindows) {
  const struct {
    ColiveController::ExitReason reason;
    int state;
  } cases[] = {
      {ColiveController::EXIT_REASON_REMOTE_ESCAPED, 17},
      {ColiveController::EXIT_REASON_REMOTE_INTERRUPTED, 16},
      {ColiveController::EXIT_REASON_SELF_INTERRUPTED, 14},
      {ColiveController::EXIT_REASON_EXCEPTION, 18},
  };
  for (const auto& c : cases) {
    // The round before ended in idle, so each reason needs a newly linked session.
    Link();
    table_.on_colive_left.Run(c.reason);
    // More ticks than a count from 3 to 0 needs; the surplus shows that nothing follows the
    // closing of the windows.
    ticker_->Fire(5);
    const std::string state = "state " + base::IntToString(c.state);
    EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{state, "count 6:3", "count 6:2", "count 6:1", "count 6:0",
                                                          "state 2", "unlinked", "attempt end", "close"}))
        << c.reason;
  }
  // A finished session returns to idle and leaves the windows open.
  Link();
  // No count of kind 6 and no "close" here, unlike the four reasons above.
  table_.on_colive_left.Run(ColiveController::EXIT_REASON_FINISHED);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 2", "unlinked", "attempt end"}));
}

TEST_F(ColiveUIPresenterTest, EscapeIsConfirmedWhenAnyObserverSaysSo) {
  // The fixture's recorder is the one observer so far and answers no, so the result is no.
  EXPECT_FALSE(table_.confirm_quit.Run(ColiveController::ESCAPE_STAGE_IN_PK, 1, 3));
  Recorder yes(true);
  // Joins after an observer that answers no, so the yes below shows that one refusal doesn't
  // settle the matter.
  presenter_.AddObserver(&yes);
  EXPECT_TRUE(table_.confirm_quit.Run(ColiveController::ESCAPE_STAGE_IN_PK, 1, 3));
  // Both were asked.
  EXPECT_TRUE(recorder_.Has("confirm"));
  // A local observer has to leave the presenter before it goes out of scope.
  presenter_.RemoveObserver(&yes);
}

TEST_F(ColiveUIPresenterTest, ResultsAndThePunishmentNotice) {
  Link();
  // A BalanceInfo left at its defaults counts as a draw: it brings state 21 and no balance line.
  // With |is_self_winner| set, state 19 is followed by the balance.
  ColiveController::BalanceInfo draw;
  table_.on_balance.Run(draw);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 21"}));
  ColiveController::BalanceInfo won;
  won.is_self_winner = true;
  table_.on_balance.Run(won);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 19", "balance"}));

  // 11 remaining of 120 starts the count one above the value at which the notice state is raised,
  // so the ticks below cross that point.
  table_.on_punishing.Run("", 120, 11);
  recorder_.Take();
  ticker_->Fire();  // 11 -> 10
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"count 5:10"}));
  ticker_->Fire();  // at 10: the notice state, once
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 23", "count 5:9"}));
  ticker_->Fire();
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"count 5:8"}));
}

TEST_F(ColiveUIPresenterTest, InvitationPathsReturnToIdle) {
  presenter_.Invite(42, "face");
  table_.on_inviting_started.Run(false);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"attempt", "state 4", "count 0:15"}));
  EXPECT_EQ(presenter_.GetRemoteFace(), "face");
  // The refusal ends the attempt but doesn't return to idle: state 5 and the refuse type stay
  // until the invitation is cancelled below.
  table_.on_inviting_remote_refused.Run(P::kRefuseBadNetwork);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 5", "attempt end"}));
  EXPECT_EQ(presenter_.GetRefuseType(), P::kRefuseBadNetwork);
  presenter_.CancelInvitation(true);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 2", "panel closed"}));
  // The peer's toast ran out: no answer, told as a failed invitation.
  presenter_.Invite(42, "face");
  table_.on_inviting_started.Run(false);
  recorder_.Take();
  // The same callback with another reason leads to state 6 instead of 5.
  table_.on_inviting_remote_refused.Run(P::kRefuseUnanswered);
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 6", "attempt end"}));
  presenter_.CancelInvitation(true);
  recorder_.Take();
  // Outside idle an invitation is refused.
  presenter_.Match();
  recorder_.Take();
  // The call leaves no line, and the face is still that of the last invitation that was taken up.
  presenter_.Invite(42, "other");
  EXPECT_TRUE(recorder_.lines.empty());
  EXPECT_EQ(presenter_.GetRemoteFace(), "face");
}

TEST_F(ColiveUIPresenterTest, TheWindowsOpenFlagsLinkOnlyWhenBothAreSet) {
  FlaggedView view;
  presenter_.SetMainView(&view);
  EXPECT_TRUE(recorder_.Take().empty());
  // Changed in place on the view already set; the presenter acts on them when the view reopens,
  // passing through state 9 to 10.
  view.flags.accepted_invitation = view.flags.show_link_view = true;
  presenter_.OnMainViewReopened();
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 9", "state 10"}));
  // The view is a local, so it is cleared before the test ends, and doing so brings the linked
  // presenter back to idle.
  presenter_.ClearMainView();
  EXPECT_EQ(recorder_.Take(), (std::vector<std::string>{"state 2"}));
}

TEST_F(ColiveUIPresenterTest, AnUnchangedCropTouchesNothing) {
  // Equals the crop the presenter starts with, so the scene collection isn't asked for.
  presenter_.SetCropRect(gfx::RectF(0.5f, 0.f, 0.5f, 1.f));
  EXPECT_EQ(collection_asks_, 0);
  // Moves x from 0.5 to 0.25, which asks for the collection once. It comes back null, and the new
  // rectangle is kept all the same.
  presenter_.SetCropRect(gfx::RectF(0.25f, 0.f, 0.5f, 1.f));
  EXPECT_EQ(collection_asks_, 1);
  EXPECT_FLOAT_EQ(presenter_.crop_rect().x(), 0.25f);
}

}  // namespace
}  // namespace orvelle
