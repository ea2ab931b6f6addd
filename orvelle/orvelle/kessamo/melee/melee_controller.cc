/*
 * Runs a state machine on two values: ls_, the phase the controller has reached, and ss_, the last
 * battle status the site sent. Replies from requester_ move ls_ and fire the callbacks, and each
 * state reply also rearms the heartbeat, so one answer leads to the next question. Room messages
 * either bring such a question forward or carry scores, gifts and bonuses to the callbacks. The
 * settlement runs beside the phases, guarded by is_balanced_ and retried by its own timer. The
 * ways back to idle cancel open requests and clear the battle fields before the presenter is told.
 */
#include "orvelle/orvelle/kessamo/melee/melee_controller.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "orvelle/orvelle/database/danmaku_data.h"
#include "secret/public/secret_core.h"

// State changes and requests: "## MELEE ## <event> ls: <status>"; the
// battle-state replies: "## MELEE-INFO ## ...".
#define MELEE_LOG(event) LOG(INFO) << "## MELEE ## " << (event) << " ls: " << ls_
#define MELEE_INFO_LOG() LOG(INFO) << "## MELEE-INFO ## "

namespace {

// A state reply with this code ends a matching, or stops the polling when idle, and is not counted
// as a failure.
constexpr int kNotInPhase = 6204;
constexpr int kBattleRoomType = 6;
constexpr int kHeartbeatSeconds = 1;
constexpr int kBalanceRetrySeconds = 3;
// Failed settlement requests in a row after which the streamer is told.
constexpr int kSettleFailuresTold = 3;
constexpr int kIdleFailureLimit = 10;

// Both ends count, so 1001 and 1101, the two statuses that lead to OnFinished, are over, while 501
// is still a freeze.
bool IsOverStatus(int status) {
  return status >= 1001 && status <= 1101;
}

// Only logs and lets the program go on, so the caller has to return by itself.
void FailedCheck() {
  LOG(ERROR) << "Check failed: false. ";
}

}  // namespace

// |core| is used only when no |requester| is handed in. A null observer list is accepted and
// skipped here and in the destructor.
MeleeController::MeleeController(secret::SecretCore* core,
                                 ObserverList<BroadcastServiceObserver>* broadcast_observers,
                                 std::unique_ptr<MeleeServerRequester> requester)
    : broadcast_observers_(broadcast_observers),
      obs_status_(std::make_unique<ObsStatus>(this)),
      requester_(requester ? std::move(requester) : std::make_unique<MeleeServerRequester>(core, this)) {
  if (broadcast_observers_)
    broadcast_observers_->AddObserver(this);
}

// The order matters: first no more room messages, then no more timer ticks, and only then the
// requester, because the message and timer handlers use requester_ without a null check.
MeleeController::~MeleeController() {
  if (broadcast_observers_)
    broadcast_observers_->RemoveObserver(this);
  heartbeat_timer_.Stop();
  balance_timer_.Stop();
  requester_.reset();
  obs_status_.reset();
}

// Leaves ls_, cancelling_, self_is_init_ and idle_failures_ alone; callers set ls_ themselves.
// With ss_ at 0 the next battle's first status counts as a change, which makes the streamer's side
// be worked out again.
void MeleeController::ResetBattleFields() {
  pk_id_ = 0;
  kill_mode_ = false;
  is_balanced_ = false;
  settle_failures_ = 0;
  self_votes_ = 0;
  remote_votes_ = 0;
  ss_ = 0;
}

// Presenter calls ---------------------------------------------------------------

void MeleeController::Match() {
  MELEE_LOG("Match!");
  if (ls_ != LS_IDLE) {
    FailedCheck();
    return;
  }
  ResetBattleFields();
  // Changed before the request goes out, since OnSRStartMatching drops a success that finds any
  // other status.
  ls_ = LS_MATCH_REQUESTED;
  requester_->RequestStartMatching();
}

void MeleeController::CancelMatching() {
  MELEE_LOG("CancelMatching!");
  // Relies on the order of LocalStatus: idle, requested and matching pass, preparing and later do
  // not. Idle passes because the site may hold a matching this controller does not know of.
  // cancelling_ holds back a second request until the reply.
  if (ls_ > LS_MATCHING || cancelling_)
    return;
  cancelling_ = true;
  requester_->RequestCancelMatching();
}

// Timers -------------------------------------------------------------------------

void MeleeController::SetHBTimer() {
  // Starting a running timer would push its deadline back, so the reply to a message-driven
  // request leaves the pending beat alone.
  if (!heartbeat_timer_.IsRunning())
    heartbeat_timer_.Start(FROM_HERE, base::TimeDelta::FromSeconds(kHeartbeatSeconds), this,
                           &MeleeController::OnHeartbeat);
}

void MeleeController::SetBalanceTimer() {
  if (!balance_timer_.IsRunning())
    balance_timer_.Start(FROM_HERE, base::TimeDelta::FromSeconds(kBalanceRetrySeconds), this,
                         &MeleeController::OnBalanceTimer);
}

void MeleeController::OnHeartbeat() {
  // pk_id_ is 0 until a phase handler has stored the battle's id, so a poll during matching asks
  // with 0.
  requester_->RequestMeleeInfo(pk_id_);
}

void MeleeController::OnBalanceTimer() {
  // The settlement may have come through a settle message while this timer was waiting.
  if (is_balanced_)
    return;
  MELEE_LOG("Request result");
  requester_->RequestMeleeResult(pk_id_);
}

// Room messages and output status ------------------------------------------------

void MeleeController::NewMeleeDanmaku(const MeleeDanmakuData& melee) {
  if (ls_ == LS_IDLE)
    return;
  MELEE_LOG("NewMeleeDanmaku!") << " dt: " << melee.dt;
  switch (melee.dt) {
    case DT_PK_BATTLE_MATCH_TIMEOUT:
    case DT_PK_BATTLE_PRE:
    case DT_PK_BATTLE_START:
    case DT_PK_BATTLE_PRO_TYPE:
    case DT_PK_BATTLE_END:
      // These messages move no phase themselves; they bring the next state reply forward, and
      // OnSRGetMeleeInfomation decides from that.
      requester_->RequestMeleeInfo(pk_id_);
      break;
    case DT_PK_BATTLE_GIFT:
      OnImmuneGifts(melee);
      break;
    case DT_PK_BATTLE_VOTES_ADD:
      OnValueAddition(melee);
      break;
    case DT_PK_BATTLE_PROCESS:
      OnProgressing(melee);
      break;
    case DT_PK_BATTLE_SETTLE:
      if (!is_balanced_)
        requester_->RequestMeleeResult(pk_id_);
      break;
    default:
      break;
  }
}

void MeleeController::OnLiveRoomOpened(int room_type) {
  MELEE_LOG("OnLiveRoomOpened") << " room_type: " << room_type;
  // The first reply, a second or more later, can find ls_ idle and join a battle already under
  // way.
  if (room_type == kBattleRoomType)
    SetHBTimer();
}

// Replies -------------------------------------------------------------------------

void MeleeController::OnSRStartMatching(bool valid_resp, int code, const std::string& msg,
                                        const MeleeServerRequester::BattleJoinInfo& info) {
  MELEE_LOG("OnSRStartMatching") << " valid_resp: " << valid_resp << " code: " << code << " msg: " << msg;
  if (valid_resp && code == 0) {
    // A cancel may have returned the controller to idle while this reply was on its way; taking it
    // would show a matching the streamer gave up.
    if (ls_ != LS_MATCH_REQUESTED)
      return;
    ls_ = LS_MATCHING;
    SetHBTimer();
    // The matching has just begun, so the full limit also serves as the time left.
    if (!callbacks_.matching_cb_.is_null())
      callbacks_.matching_cb_.Run(info.match_time_limit, info.match_time_limit);
    return;
  }
  ls_ = LS_IDLE;
  ResetBattleFields();
  if (!callbacks_.start_matching_failed_cb_.is_null())
    callbacks_.start_matching_failed_cb_.Run(valid_resp, code, msg);
}

void MeleeController::OnSRCancelMatching(bool valid_resp, int code, const std::string& msg) {
  MELEE_LOG("OnSRCancelMatching") << " valid_resp: " << valid_resp << " code: " << code << " msg: " << msg;
  // Cleared on failure too, so that the streamer can try again.
  cancelling_ = false;
  if (valid_resp && code == 0) {
    OnMatchingCancelled();
    return;
  }
  if (!callbacks_.cancel_matching_failed_cb_.is_null())
    callbacks_.cancel_matching_failed_cb_.Run(valid_resp, code, msg);
}

void MeleeController::OnSRGetMeleeInfomation(bool valid_resp, int code, const std::string& msg,
                                             const BattleInfo& info) {
  // Rearmed before anything can return, so a failed reply does not end the polling; the branches
  // that want it to end stop the timer again.
  SetHBTimer();
  if (!valid_resp)
    return;
  if (code == kNotInPhase) {
    MELEE_INFO_LOG() << "code: NOT_IN_PHASE ls: " << ls_;
    idle_failures_ = 0;
    // Idle has nothing to follow, and in matching the code means the search is over. In the other
    // statuses the polling simply goes on.
    if (ls_ == LS_IDLE)
      heartbeat_timer_.Stop();
    else if (ls_ == LS_MATCHING)
      OnMatchingTimeout();
    return;
  }
  if (code != 0) {
    MELEE_INFO_LOG() << "code: " << code << " msg: " << msg << " ls: " << ls_;
    // The && skips the increment outside idle, so these codes do not stop the polling during a
    // battle. In idle, replies 1 to 9 in a row keep the timer and the tenth stops it.
    if (ls_ == LS_IDLE && ++idle_failures_ >= kIdleFailureLimit) {
      MELEE_INFO_LOG() << "STOP_POLLING after " << idle_failures_ << " failed replies ls: " << ls_;
      idle_failures_ = 0;
      heartbeat_timer_.Stop();
    }
    return;
  }
  idle_failures_ = 0;
  if (ls_ == LS_IDLE) {
    // Reached when idle polling met a battle that was already over: OnFinished refused it and left
    // ss_ at, say, 1001, so the next successful reply ends the polling here.
    if (IsOverStatus(ss_)) {
      MELEE_INFO_LOG() << "ALREADY_END ss: " << ss_;
      heartbeat_timer_.Stop();
      return;
    }
    // With another match_status the reply falls through to the phases below, which is how a
    // running battle is joined from idle.
    if (info.match_status == 1) {
      MELEE_INFO_LOG() << "GOTO_MATCHING";
      ls_ = LS_MATCHING;
      if (!callbacks_.matching_cb_.is_null())
        callbacks_.matching_cb_.Run(info.match_duration, static_cast<int>(info.match_end_time - info.now_time));
      return;
    }
  }
  // The side is worked out only on a status change, and before SelfSide is used here or in the
  // phase handlers. For 1001 and 1101 the earlier value stays.
  if (info.pk_status != ss_) {
    if (info.pk_status >= 101 && info.pk_status <= 501)
      self_is_init_ = requester_->room_id() == info.init_info.room_id;
    const auto& self = SelfSide(info);
    const auto& remote = RemoteSide(info);
    MELEE_INFO_LOG() << "OnSRGetMeleeInfomation ls: " << ls_ << " valid_resp: " << valid_resp << " code: " << code
                     << " msg: " << msg << " pk_id: " << info.pk_id << " pk_val_name: " << info.pk_val_name
                     << " match_status: " << info.match_status << " pk_status: " << info.pk_status
                     << " suid/rid: " << self.uid << "/" << self.room_id << " ruid/rid: " << remote.uid << "/"
                     << remote.room_id;
  }
  // Stored before the switch because OnFinished resets it to 0; stored afterwards, 1001 would stay
  // behind and stop later idle polling.
  ss_ = info.pk_status;
  switch (info.pk_status) {
    case 101:
      OnPreparing(info);
      break;
    case 201:
    case 301:
      OnPKing(info, info.pk_status == 301);
      break;
    case 401:
    case 501:
      OnFreezing(info, info.pk_status == 501);
      break;
    case 1001:
    case 1101:
      OnFinished();
      break;
    default:
      break;
  }
}

void MeleeController::OnSRGetMeleeResult(bool valid_resp, int code, const std::string& msg,
                                         const BattleSettlementInfo& info) {
  MELEE_LOG("OnSRGetMeleeResult") << " valid_resp: " << valid_resp << " code: " << code << " msg: " << msg
                                  << " is_balanced_: " << is_balanced_ << " settle_status: " << info.settle_status;
  // The timer and a settle message can each have a request out; the first settlement counts and a
  // later reply is dropped.
  if (is_balanced_)
    return;
  if (!valid_resp) {
    // Equality rather than >= tells the streamer at the third failure in a row and stays quiet at
    // the fourth and fifth.
    if (++settle_failures_ == kSettleFailuresTold && !callbacks_.settlement_failed_cb_.is_null())
      callbacks_.settlement_failed_cb_.Run(valid_resp, code, msg);
    SetBalanceTimer();
    return;
  }
  settle_failures_ = 0;
  // A valid reply with another code starts no retry timer; a later settle message can still prompt
  // a new request.
  if (code == 0)
    OnBalance(info);
}

// Phases --------------------------------------------------------------------------

const secret::LiveStreamingService::BattleSideInfo& MeleeController::SelfSide(const BattleInfo& info) const {
  return self_is_init_ ? info.init_info : info.match_info;
}

const secret::LiveStreamingService::BattleSideInfo& MeleeController::RemoteSide(const BattleInfo& info) const {
  return self_is_init_ ? info.match_info : info.init_info;
}

MeleeController::ProgressBarInfo MeleeController::MakeProgressBarInfo(const BattleInfo& info, bool kill_mode) const {
  const auto& self = SelfSide(info);
  const auto& remote = RemoteSide(info);
  ProgressBarInfo bar;
  bar.self_votes = self.votes;
  bar.remote_votes = remote.votes;
  bar.self_face = self.face;
  bar.remote_face = remote.face;
  bar.pk_val_name = info.pk_val_name;
  bar.self_uid = self.uid;
  bar.remote_uid = remote.uid;
  bar.self_room_id = self.room_id;
  bar.remote_room_id = remote.room_id;
  bar.kill_mode = kill_mode;
  // One status field per side carries both marks, so a side cannot be being killed and immune at
  // once.
  bar.self_being_killed = self.status == 1;
  bar.remote_being_killed = remote.status == 1;
  bar.self_immune = self.status == 2;
  bar.remote_immune = remote.status == 2;
  bar.self_best_uname = self.best_uname;
  bar.has_addition = info.has_addition;
  bar.addition = info.addition;
  return bar;
}

void MeleeController::OnPreparing(const BattleInfo& info) {
  // Both spans use the site's times, not the local clock. With 5 seconds of preparing, asked 2
  // seconds in, total is 5 and remaining 3.
  const int total = static_cast<int>(info.pk_start_time - info.pre_start_time);
  const int remaining = static_cast<int>(info.pk_start_time - info.now_time);
  const ProgressBarInfo bar = MakeProgressBarInfo(info, false);
  if (ls_ == LS_PREPARING) {
    if (!callbacks_.updating_cb_.is_null())
      callbacks_.updating_cb_.Run(UT_PREPARING, false, bar, total, remaining);
    return;
  }
  MELEE_LOG("OnPreparing");
  ls_ = LS_PREPARING;
  pk_id_ = info.pk_id;
  if (!callbacks_.preparing_cb_.is_null())
    callbacks_.preparing_cb_.Run(bar, total, remaining);
}

void MeleeController::OnPKing(const BattleInfo& info, bool kill_mode) {
  const int total = static_cast<int>(info.freeze_start_time - info.pk_start_time);
  const int remaining = static_cast<int>(info.freeze_start_time - info.now_time);
  const ProgressBarInfo bar = MakeProgressBarInfo(info, kill_mode);
  if (ls_ == LS_PKING) {
    // Compared before kill_mode_ is overwritten: going from 201 to 301 gives true once, and the
    // next 301 gives false.
    const bool mode_changed = kill_mode_ != kill_mode;
    kill_mode_ = kill_mode;
    if (!callbacks_.updating_cb_.is_null())
      callbacks_.updating_cb_.Run(UT_PKING, mode_changed, bar, total, remaining);
    return;
  }
  // Read before ls_ changes; false when the preparing phase was skipped, missed between two
  // replies, or over before the battle was joined.
  const bool from_preparing = ls_ == LS_PREPARING;
  MELEE_LOG("OnPKing");
  ls_ = LS_PKING;
  kill_mode_ = kill_mode;
  pk_id_ = info.pk_id;
  if (!callbacks_.pking_cb_.is_null())
    callbacks_.pking_cb_.Run(bar, from_preparing, total, remaining);
}

void MeleeController::OnFreezing(const BattleInfo& info, bool kill_mode) {
  const int total = static_cast<int>(info.freeze_end_time - info.freeze_start_time);
  const int remaining = static_cast<int>(info.freeze_end_time - info.now_time);
  const ProgressBarInfo bar = MakeProgressBarInfo(info, kill_mode);
  if (ls_ == LS_FREEZING) {
    if (!callbacks_.updating_cb_.is_null())
      callbacks_.updating_cb_.Run(UT_FREEZING, false, bar, total, remaining);
    return;
  }
  // A battle picked up after its PK phase gets no settlement.
  if (!is_balanced_)
    is_balanced_ = ls_ != LS_PKING;
  // Set after the test above, which needs the phase before the freeze.
  ls_ = LS_FREEZING;
  if (!is_balanced_)
    SetBalanceTimer();
  pk_id_ = info.pk_id;
  const int self_type = SelfSide(info).freeze_type;
  const int remote_type = RemoteSide(info).freeze_type;
  // Logged after the change, so this line shows ls: 5, while OnPKing logs the status it leaves.
  MELEE_LOG("OnFreezing") << " self_type: " << self_type << " remote_type: " << remote_type;
  if (!callbacks_.freezing_cb_.is_null())
    callbacks_.freezing_cb_.Run(bar, self_type, remote_type, total, remaining);
}

void MeleeController::OnFinished() {
  if (ls_ == LS_IDLE) {
    FailedCheck();
    return;
  }
  MELEE_LOG("OnFinished");
  ls_ = LS_IDLE;
  // Open requests belong to the battle that ended; a late settlement must not be taken for the
  // next one.
  requester_->CancelAllRequests();
  heartbeat_timer_.Stop();
  balance_timer_.Stop();
  ResetBattleFields();
  // Comes last, so a handler that calls Match finds ls_ idle and the fields cleared.
  if (!callbacks_.finished_cb_.is_null())
    callbacks_.finished_cb_.Run();
}

void MeleeController::OnMatchingTimeout() {
  if (ls_ == LS_IDLE) {
    FailedCheck();
    return;
  }
  MELEE_LOG("OnMatchingTimeout");
  ls_ = LS_IDLE;
  requester_->CancelAllRequests();
  heartbeat_timer_.Stop();
  ResetBattleFields();
  if (!callbacks_.matching_timeout_cb_.is_null())
    callbacks_.matching_timeout_cb_.Run();
}

void MeleeController::OnMatchingCancelled() {
  MELEE_LOG("OnMatchingCancelled");
  requester_->CancelAllRequests();
  // Read before ls_ is overwritten, so the callback can tell a cancel that found the controller
  // idle.
  const bool was_idle = ls_ == LS_IDLE;
  ls_ = LS_IDLE;
  heartbeat_timer_.Stop();
  ResetBattleFields();
  if (!callbacks_.matching_cancelled_cb_.is_null())
    callbacks_.matching_cancelled_cb_.Run(was_idle);
}

// Score and bonus messages ------------------------------------------------------

void MeleeController::OnProgressing(const MeleeDanmakuData& melee) {
  if (ls_ != LS_PKING || melee.pk_id != pk_id_)
    return;
  const int self = self_is_init_ ? melee.init_votes : melee.match_votes;
  const int remote = self_is_init_ ? melee.match_votes : melee.init_votes;
  const std::string& best = self_is_init_ ? melee.init_best_uname : melee.match_best_uname;
  // A score never goes back: an out-of-order message is dropped.
  if (self < self_votes_ || remote < remote_votes_)
    return;
  MELEE_LOG("OnProgressing") << " self: " << self << " remote: " << remote;
  // Equal values pass the test above, so a message that moves one side alone gets through: 30:0
  // may be followed by 30:10.
  self_votes_ = self;
  remote_votes_ = remote;
  if (!callbacks_.progressing_cb_.is_null())
    callbacks_.progressing_cb_.Run(self, remote, best);
}

void MeleeController::OnImmuneGifts(const MeleeDanmakuData& melee) {
  if (ls_ < LS_PREPARING || melee.pk_id != pk_id_)
    return;
  MELEE_LOG("OnImmuneGifts");
  if (!callbacks_.immune_gifts_cb_.is_null())
    callbacks_.immune_gifts_cb_.Run(melee.room_id == requester_->room_id(), melee.gift_id, melee.gift_msg);
}

void MeleeController::OnValueAddition(const MeleeDanmakuData& melee) {
  if (ls_ < LS_PREPARING)
    return;
  MELEE_LOG("OnValueAddition") << " has: " << melee.has_votes_add << "add: " << melee.pk_votes_add
                               << " val_name: " << melee.pk_votes_name;
  // A bonus that is off is passed on as 0 with an empty name, whatever the message still carries.
  if (!callbacks_.value_addition_cb_.is_null())
    callbacks_.value_addition_cb_.Run(melee.has_votes_add, melee.has_votes_add ? melee.pk_votes_add : 0,
                                      melee.has_votes_add ? melee.pk_votes_name : std::string());
}

void MeleeController::OnBalance(const BattleSettlementInfo& info) {
  // Set before the callback and kept until the fields are reset, so neither the timer nor a settle
  // message asks again for this battle.
  is_balanced_ = true;
  MELEE_LOG("OnBalance");
  if (!callbacks_.settlement_cb_.is_null())
    callbacks_.settlement_cb_.Run(info, pk_id_);
}
