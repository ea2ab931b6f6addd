// The co-streaming controller's request replies, the heartbeat with its PK
// clock calibration, the result poll, quitting, the cut-off, Exit and the
// reset between sessions.
#include <algorithm>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/time/time.h"
#include "orvelle/orvelle/kessamo/colive/colive_controller.h"
#include "orvelle/orvelle/kessamo/colive/colive_log.h"

namespace orvelle {
namespace {

// The timer is one-shot and is armed again by the status reply, so the gap between two beats is
// this second plus the time the reply took, and slow replies do not pile up.
constexpr base::TimeDelta kHeartbeatDelay = base::TimeDelta::FromSeconds(1);
// Wait before the PK result is asked for again while the site has none to give.
constexpr base::TimeDelta kBalanceDelay = base::TimeDelta::FromSeconds(1);
// Calibration is for replies that took longer than this.
constexpr int kMaxElapsedSeconds = 3;
// The notice is due strictly below this many seconds: 30 left does not trigger it, 29 does.
constexpr int kLastSecondsNotice = 30;
// This code means the encore request already stands, so it is passed over like a success.
constexpr int kEncoreAskedAlready = 401;

// Runs a delegate entry only if it is set. Entries may be unset, since ClearDelegate swaps in an
// empty table while replies can still arrive.
template <typename Callback, typename... Args>
void Fire(const Callback& callback, Args&&... args) {
  if (!callback.is_null())
    callback.Run(std::forward<Args>(args)...);
}

// Both parts are needed: success tells that a valid response came, and code 0 that the site agreed
// to the request.
bool Succeeded(bool success, int code) {
  return success && code == 0;
}

}  // namespace

// Works only inside handlers whose parameters are named success, code and msg. It ends as an open
// stream expression, so a handler can append its own fields.
#define COLIVE_REPLY(event) COLIVE_LOG(event) << " valid_resp: " << success << " code: " << code << " msg: " << msg

// Replies --------------------------------------------------------------------

void ColiveController::OnSRStartInviting(bool success, int code, const std::string& msg,
                                         const PKInviteResultInfo& info) {
  COLIVE_REPLY("OnSRStartInviting") << " status: " << info.status << " invite_id: " << info.invite_id;
  // Only a request still waiting for its answer may be taken. A late reply would otherwise bring
  // back an invitation that has already been left.
  if (local_status_ != LS_INVITE_REQUESTED) {
    COLIVE_DROP("OnSRStartInviting");
    return;
  }
  if (!Succeeded(success, code)) {
    SetStatus(LS_IDLE);
    cancel_invitation_requested_ = false;
    Fire(delegate_.on_inviting_failed, success, code, msg);
    // A quit made while the request was out only set is_quiting_. With no invitation to cancel, it
    // is completed here.
    if (is_quiting_) {
      is_quiting_ = false;
      Fire(delegate_.on_quit_finished);
    }
    return;
  }
  if (info.status != 1 && info.status != 2) {
    NOTREACHED();
    return;
  }
  const bool delivered = info.status == 1;
  SetStatus(delivered ? LS_INVITED : LS_INVITING);
  // The site's status scale is mirrored at once, so OnSRGetPKInviteInfo reports only what is new.
  // With 100 stored, a later 200 is handled; with 200 stored, the same 200 is ignored.
  invite_status_ = delivered ? 200 : 100;
  invite_id_ = info.invite_id;
  is_invitee_ = false;
  // A cancel or quit asked for before the reply had no invite id to name. Now that the id is
  // known, the cancellation goes out, and OnSRCancelInviting finishes the job.
  if (is_quiting_ || cancel_invitation_requested_)
    pk_requests_->CancelInviting(invite_id_);
  StartHeartbeat();
  Fire(delegate_.on_inviting_started, !delivered);
}

// Takes the reply only in LS_MATCH_REQUESTED. On success it starts the heartbeat, which notices a
// match through the PK status; a quit or cancel asked for meanwhile is sent on from here.
void ColiveController::OnSRStartMatching(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSRStartMatching");
  if (local_status_ != LS_MATCH_REQUESTED) {
    COLIVE_DROP("OnSRStartMatching");
    return;
  }
  if (!Succeeded(success, code)) {
    SetStatus(LS_IDLE);
    cancel_matching_requested_ = false;
    Fire(delegate_.on_matching_failed, success, code, msg);
    // ResetSession clears is_quiting_, so the flag is copied first; otherwise the presenter would
    // not hear that its quit is finished.
    const bool quitting = is_quiting_;
    ResetSession();
    if (quitting)
      Fire(delegate_.on_quit_finished);
    return;
  }
  SetStatus(LS_MATCHING);
  if (is_quiting_ || cancel_matching_requested_)
    pk_requests_->CancelMatching();
  StartHeartbeat();
  Fire(delegate_.on_matching_started);
}

// Ends an invitation of this room once the site confirms the cancel. A refused cancel leaves the
// session as it was and clears is_quiting_, so that quitting can be tried again.
void ColiveController::OnSRCancelInviting(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSRCancelInviting");
  cancel_invitation_requested_ = false;
  // OnRoomCutOff leaves this pair of values behind after sending the cancel. The room is gone by
  // then, so the session ends even if the site refused.
  const bool cut_off = local_status_ == LS_QUITTING && exit_reason_ == EXIT_REASON_CUT_OFF;
  if (!Succeeded(success, code) && !cut_off) {
    Fire(delegate_.on_cancel_inviting_failed, success, code, msg);
    is_quiting_ = false;
    return;
  }
  SetStatus(LS_IDLE);
  pk_requests_->CancelAll();
  // The heartbeat goes on after the session only to hear of new invitations, which needs both the
  // invite switch and a running stream. It is started again because the cancelled requests may
  // include the status request whose reply would have armed the timer.
  if (cut_off || !invite_switch_on_ || !is_streaming_)
    StopHeartbeat();
  else
    StartHeartbeat();
  // Read before ResetSession clears it. It decides whether the presenter is told of a finished
  // quit or of a plain cancellation.
  const bool quitting = is_quiting_;
  ResetSession();
  Fire(quitting ? delegate_.on_quit_finished : delegate_.on_inviting_cancelled);
}

// Follows the same path as OnSRCancelInviting: a refused cancel keeps the match going unless the
// room was cut off, and a confirmed one resets the session and reports either the quit or the
// cancellation.
void ColiveController::OnSRCancelMatching(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSRCancelMatching");
  // Like the invitation's, so that a later cancel can be sent again.
  cancel_matching_requested_ = false;
  const bool cut_off = local_status_ == LS_QUITTING && exit_reason_ == EXIT_REASON_CUT_OFF;
  if (!Succeeded(success, code) && !cut_off) {
    Fire(delegate_.on_cancel_matching_failed, success, code, msg);
    is_quiting_ = false;
    return;
  }
  SetStatus(LS_IDLE);
  pk_requests_->CancelAll();
  if (cut_off || !invite_switch_on_ || !is_streaming_)
    StopHeartbeat();
  else
    StartHeartbeat();
  const bool quitting = is_quiting_;
  ResetSession();
  Fire(quitting ? delegate_.on_quit_finished : delegate_.on_matching_cancelled);
}

// Only passes the answer on and changes no state. The link itself begins when PK status 100
// reaches OnMatchingSucceeded.
void ColiveController::OnSRAcceptInvite(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSRAcceptInvite");
  Fire(delegate_.on_accept_invite_reply, success, code, msg);
}

// The refused id is compared with the current one, so a late reply cannot drop a newer invitation
// that has taken its place.
void ColiveController::OnSRRefuseInvite(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSRRefuseInvite");
  // A refused invitation no longer holds the room; after a failed refusal
  // it still may be accepted, and the heartbeat learns when it is gone.
  if (Succeeded(success, code) && refused_invite_id_ == invite_id_)
    DropReceivedInvitation("refused");
  Fire(delegate_.on_refuse_invite_reply, success, code, msg);
}

// Completes the escape that DoQuit asked for. When the site refuses, the PK goes on and
// is_quiting_ is cleared, since Quit and DoQuit do nothing while it is set.
void ColiveController::OnSREscape(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSREscape");
  if (Succeeded(success, code)) {
    Exit(EXIT_REASON_SELF_ESCAPED);
    return;
  }
  Fire(delegate_.on_escape_failed, success, code, msg);
  is_quiting_ = false;
}

// Answers the interruption sent either by FailLink or by DoQuit while the peer has not joined.
// Only in the second case can a refusal keep the session alive.
void ColiveController::OnSRInterrupt(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSRInterrupt");
  // A failed link cannot stay even when the site keeps the PK.
  if (Succeeded(success, code) || link_failed_) {
    Exit(EXIT_REASON_SELF_INTERRUPTED);
    return;
  }
  Fire(delegate_.on_escape_failed, success, code, msg);
  is_quiting_ = false;
}

void ColiveController::OnSRRequestEncore(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSRRequestEncore");
  if (Succeeded(success, code) || code == kEncoreAskedAlready)
    return;
  Fire(delegate_.on_request_failed, success, code, msg);
}

// Brings the invitation up to the state the site reports, after the heartbeat has seen a higher
// status than the one stored here.
void ColiveController::OnSRGetPKInviteInfo(bool success, int code, const std::string& msg, const PKInviteInfo& info) {
  COLIVE_REPLY("OnSRGetPKInviteInfo") << " invite_id: " << info.invite_id << " status: " << info.status
                                      << " room_id: " << info.room_id << " caller_room_id: " << info.caller_room_id;
  if (local_status_ == LS_QUITTING)
    return;
  if (!Succeeded(success, code)) {
    Fire(delegate_.on_request_failed, success, code, msg);
    return;
  }
  // The status may only rise, so an answer that repeats or trails a known state is dropped and the
  // presenter is not told twice.
  if (info.status <= invite_status_)
    return;
  const bool target = info.caller_room_id == own_room_id();
  InviteInfo invite;
  invite.invite_id = invite_id_;
  invite.user_level = info.user_level;
  invite.uname = info.uname;
  invite.avatar = info.face;
  invite.area_name = info.area_name;
  switch (info.status) {
    case 200:
      invite_status_ = 200;
      OnInviting(target, invite);
      return;
    // The id moves to accepted_invite_id_ and invite_id_ becomes 0, so later heartbeats no longer
    // ask about this invitation. The session goes on through the PK status.
    case 1000:
      accepted_invite_id_ = invite_id_;
      invite_id_ = 0;
      return;
    case 1100:
      invite_status_ = 1100;
      if (!target)
        OnInvitingRemoteRefused(info.refuse_type);
      return;
    case 1200:
      invite_status_ = 1200;
      if (target)
        OnInvitingRemoteCancelled(true, invite);
      return;
    case 1300:
      invite_status_ = 1300;
      OnInvitationFailed(true, target);
      return;
    default:
      invite_status_ = info.status;
  }
}

// Catches up with the site's view of the PK when a room message was missed. It refreshes ids,
// times and names first, then enters the phase for the reported status, but only if that is ahead
// of the local one.
void ColiveController::OnSRGetPKInfomation(bool success, int code, const std::string& msg, const PKInfo& info) {
  COLIVE_REPLY("OnSRGetPKInfomation") << " pk_status: " << info.pk_status << " pk_id: " << info.pk_id
                                      << "\n init_id: " << info.init_id << " match_id: " << info.match_id
                                      << " init_uname: " << info.init_uname << " match_uname: " << info.match_uname;
  if (local_status_ == LS_QUITTING)
    return;
  // A missing response and a nonzero code are kept apart here: the first says nothing about the PK
  // and leaves the session running, the second ends it.
  if (!success) {
    Fire(delegate_.on_request_failed, success, code, msg);
    return;
  }
  if (code != 0) {
    // The PK is over.
    if (local_status_ != LS_IDLE)
      Exit(EXIT_REASON_FINISHED);
    else
      NOTREACHED();
    return;
  }
  // A different id that has not ended abnormally is the next round. With PK 50 held and 51
  // reported at status 200, the encore path takes over before the old round's fields are
  // overwritten.
  if (cur_pk_id_ && info.pk_id && cur_pk_id_ != info.pk_id && info.pk_status <= 1000) {
    OnDoEncoring(info.pk_id);
    return;
  }
  cur_pk_id_ = info.pk_id;
  total_escape_count_ = info.total_escape_count;
  TakeTimes(info.pk_pre_time, info.pk_start_time, info.pk_end_time, info.end_time);
  TakeSides(static_cast<int>(info.init_id), static_cast<int>(info.match_id));
  // The site counts by init and match side, so own and peer values can be picked only after
  // TakeSides has settled is_initiator_.
  escape_count_ = is_initiator_ ? info.init_escape_count : info.match_escape_count;
  remote_uname_ = is_initiator_ ? info.match_uname : info.init_uname;
  // Times and names are refreshed even when the phase is not new. With 300 held, a reply of 200
  // stops here and does not throw the vote back to the countdown.
  if (info.pk_status <= local_pk_status_)
    return;
  local_pk_status_ = info.pk_status;
  // Measured on the site's clock as of the last good heartbeat and held at -1 once passed: until
  // 1000 at time 940 gives 60, at time 1010 gives -1 instead of -10.
  auto remaining = [this](int until) { return std::max(until - server_time_, -1); };
  // Phase lengths are differences of the four PK times. With pre 100, start 110, vote end 410 and
  // end 590, the countdown lasts 10 seconds, the vote 300 and the punishment 180.
  switch (info.pk_status) {
    case 100:
      return OnMatchingSucceeded(self_id_, remote_id_, cur_pk_id_, remote_uname_);
    case 200:
      return OnCountdown(info.pk_topic, pk_pre_time_, pk_start_time_, pk_end_time_, end_time_,
                         pk_start_time_ - pk_pre_time_, remaining(pk_start_time_));
    case 300:
      return OnStartPK(info.pk_topic, pk_end_time_ - pk_start_time_, remaining(pk_end_time_));
    case 400:
      return OnPunishing(info.punish_topic, end_time_ - pk_end_time_, remaining(end_time_));
    case 1000:
      return OnFinished();
    case 1100:
      return OnInterrupted(static_cast<int>(info.exception_id));
    case 1200:
      return OnEscaped(static_cast<int>(info.exception_id));
    case 1300:
      return OnException(static_cast<int>(info.exception_id));
    default:
      return;
  }
}

void ColiveController::OnSRGetBalanceInfomation(bool success, int code, const std::string& msg,
                                                const PKResultInfo& info) {
  COLIVE_REPLY("OnSRGetBalanceInfomation") << " is_balanced_: " << is_balanced_;
  // A result is taken once. Replies still on their way after that must not show the balance again.
  if (is_balanced_)
    return;
  if (!Succeeded(success, code)) {
    // A failed reply arms the next try only during the punishment stage, so the poll dies out by
    // itself when that stage is left.
    if (local_status_ == LS_PUNISHING && !balance_timer_.IsRunning())
      StartBalanceTimer();
    return;
  }
  is_balanced_ = true;
  OnBalance(MakeBalance(static_cast<int>(info.init_room_id), info.init_is_winner, info.match_is_winner,
                        info.init_votes, info.match_votes, info.init_uname, info.init_face, info.match_uname,
                        info.match_face, info.best_uname, info.best_face));
}

// Both peer menu replies go through one callback. The last argument tells the presenter which item
// was answered, here chosen by the direction of the blacklist change.
void ColiveController::OnSRSetPKBlacklist(bool success, int code, const std::string& msg, int on) {
  COLIVE_REPLY("OnSRSetPKBlacklist") << " on: " << on;
  Fire(delegate_.on_peer_menu_reply, success, code, msg, on ? CONTEXT_MENU_BLACKLIST_ON : CONTEXT_MENU_BLACKLIST_OFF);
}

void ColiveController::OnSRSendPeerRoomRequest(bool success, int code, const std::string& msg) {
  COLIVE_REPLY("OnSRSendPeerRoomRequest");
  Fire(delegate_.on_peer_menu_reply, success, code, msg, CONTEXT_MENU_PEER_ROOM);
}

// Listening for invitations while streaming ------------------------------------

void ColiveController::OnSRGetInviteConfig(bool success, int code, const std::string& msg,
                                           const InviteConfigInfo& info, bool flag) {
  if (!flag) {
    LOG(ERROR) << "Check failed: is_switch.";
    return;
  }
  if (!Succeeded(success, code)) {
    NOTREACHED();
    return;
  }
  // Turning the switch off only clears the flag. The heartbeat is left alone, because a running
  // session may depend on it.
  if (info.switch_status != 1) {
    invite_switch_on_ = false;
    return;
  }
  invite_switch_on_ = true;
  COLIVE_LOG("Listen!");
  StartHeartbeat();
}

// Called for the end of listening, not of a session: in any status other than idle or quitting the
// heartbeat keeps running, since the session still follows the PK through it.
void ColiveController::StopListening() {
  COLIVE_LOG("StopListening!");
  is_streaming_ = false;
  config_requests_->CancelAll();
  if (local_status_ == LS_IDLE || local_status_ == LS_QUITTING)
    StopHeartbeat();
}

// Heartbeat and result poll ----------------------------------------------------

void ColiveController::StartHeartbeat() {
  // A pending beat keeps its deadline. Restarting it on each call could push the beat back again
  // and again.
  if (!hb_timer_.IsRunning())
    hb_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("ColiveController::SetHBTimer"), kHeartbeatDelay, this,
                    &ColiveController::OnHeartbeat);
}

void ColiveController::StopHeartbeat() {
  hb_timer_.Stop();
}

// Sends one status request and does not arm the timer. The next beat depends on OnSRGetPKStatus,
// so whoever cancels that request must call StartHeartbeat if polling is to go on.
void ColiveController::OnHeartbeat() {
  ++heartbeats_sent_;
  pk_requests_->GetPKStatus(cur_pk_id_, invite_id_, 1);
}

// The centre of the polling loop: it arms the next beat, notes the site's time, picks up or drops
// invitations, asks for PK details when the site is ahead, and corrects the presenter's clock.
void ColiveController::OnSRGetPKStatus(bool success, int code, const std::string& msg, const PKStatusInfo& status,
                                       int elapsed_time) {
  // Comes before every return, so that a failed reply, or one that arrives while quitting, does
  // not end the polling.
  StartHeartbeat();
  if (local_status_ == LS_QUITTING)
    return;
  // Clocks are shown from the countdown on. A reply after 4 seconds, or a failed one, marks them
  // as doubtful; one after 3 seconds does not. The mark stays until a timely reply can use it.
  if (local_status_ >= LS_COUNTDOWN && (elapsed_time > kMaxElapsedSeconds || !Succeeded(success, code))) {
    calibration_needed_ = true;
    COLIVE_LOG("Calibration needed!") << " elapsed_time: " << elapsed_time;
  }
  if (!Succeeded(success, code)) {
    LOG(WARNING) << "## COLIVE ## OnSRGetPKStatus ls: " << local_status_ << " valid_resp: " << success
                 << " code: " << code << " msg: " << msg;
    Fire(delegate_.on_request_failed, success, code, msg);
    return;
  }
  server_time_ = status.timestamp;
  if (status.pk_status < 100 && status.invite_pending && status.invite_status > invite_status_) {
    // An invitation sent by this room has its id stored by OnSRStartInviting. If none is held, the
    // one reported by the site must have come from the other side. This has to be read before the
    // next line stores the id.
    is_invitee_ = invite_id_ == 0;
    invite_id_ = status.invite_id;
    invite_taken_beat_ = heartbeats_sent_;
    pk_requests_->GetPKInviteInfo(invite_id_);
  }
  // The site holds no invitation and no PK for the room: a received one
  // that ended unseen (timed out, withdrawn, answered elsewhere) is gone.
  if (status.pk_status == 0 && !status.invite_pending && heartbeats_sent_ > invite_taken_beat_)
    DropReceivedInvitation("not on the site");
  // The site is ahead, for example 300 against a local 200, so a phase change was missed. The
  // local status is not raised here: OnSRGetPKInfomation needs the difference to enter the phase.
  if (status.pk_status > local_pk_status_) {
    COLIVE_LOG("Inconsistent status:") << " lss: " << local_pk_status_ << " ss: " << status.pk_status;
    pk_requests_->GetPKInfo(true, status.pk_status >= 1000 ? 0 : cur_pk_id_);
    return;
  }
  // Without PK times, or before the vote starts, there is no clock to correct. A slow reply
  // carries a timestamp that is already old, so the correction waits for a timely one.
  if (!pk_start_time_ || server_time_ < pk_start_time_ || elapsed_time > kMaxElapsedSeconds)
    return;
  if (server_time_ <= pk_end_time_) {
    const int left = pk_end_time_ - server_time_;
    // The first timely reply of the vote clears pk_calibration_pending_, so only that reply can
    // act on a doubt raised earlier. A doubt raised later in the vote is carried into the
    // punishment stage.
    if (calibration_needed_ && pk_calibration_pending_) {
      calibration_needed_ = false;
      Fire(delegate_.on_calibration, true, left);
    } else if (left < kLastSecondsNotice && !last_seconds_notice_given_) {
      Fire(delegate_.on_calibration, true, left);
      // Set so that the correction near the end is sent once. With the vote ending at 1000, time
      // 970 leaves 30 and sends nothing, while time 971 leaves 29 and sends it. If the branch
      // above fired, the notice waits for the next beat.
      last_seconds_notice_given_ = true;
    }
    pk_calibration_pending_ = false;
    return;
  }
  // Reached only after the vote's end, so the time left now runs to end_time_, and false tells the
  // presenter that it belongs to the punishment stage.
  if (server_time_ <= end_time_) {
    if (calibration_needed_ && punish_calibration_pending_) {
      calibration_needed_ = false;
      Fire(delegate_.on_calibration, false, end_time_ - server_time_);
    }
    punish_calibration_pending_ = false;
  }
}

void ColiveController::StartBalanceTimer() {
  balance_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("ColiveController::SetBalanceTimer"), kBalanceDelay, this,
                       &ColiveController::OnBalanceTimer);
}

// Checked again on firing, because the result may have come in while the timer was waiting.
void ColiveController::OnBalanceTimer() {
  if (!is_balanced_)
    pk_requests_->GetBalanceInfo(cur_pk_id_);
}

// Quitting, cut-off and the end of a session ---------------------------------

void ColiveController::Quit() {
  // One quit at a time. The flag covers a quit waiting for its reply, the status a session already
  // being taken down.
  COLIVE_LOG("Quit!") << " is_quiting_: " << is_quiting_;
  if (is_quiting_ || local_status_ == LS_QUITTING)
    return;
  // Nothing runs that leaving would end: no question.
  if (local_status_ == LS_IDLE && !IsColiveBusy()) {
    DoQuit();
    return;
  }
  bool confirmed = false;
  // Relies on the order of LocalStatus: all values up to LS_INVITED come before the link. Escape
  // counts do not matter at that point, so -1 is passed. In all three questions an unset
  // confirm_quit counts as a no.
  if (local_status_ <= LS_INVITED || IsAwaitingPeer()) {
    confirmed = !delegate_.confirm_quit.is_null() && delegate_.confirm_quit.Run(ESCAPE_STAGE_BEFORE_LINK, -1, -1);
  } else if (local_status_ == LS_PUNISHING && is_balanced_ && is_draw_) {
    confirmed = !delegate_.confirm_quit.is_null() && delegate_.confirm_quit.Run(ESCAPE_STAGE_AFTER_RESULT, -1, -1);
  } else {
    confirmed = !delegate_.confirm_quit.is_null() &&
                delegate_.confirm_quit.Run(ESCAPE_STAGE_IN_PK, escape_count_, total_escape_count_);
  }
  if (confirmed)
    DoQuit();
}

// Leaves without asking. What is sent depends on the status, and except when idle, the quit is
// finished later by the reply to that request.
void ColiveController::DoQuit() {
  COLIVE_LOG("DoQuit!") << " is_quiting_: " << is_quiting_;
  if (is_quiting_)
    return;
  switch (local_status_) {
    case LS_IDLE:
      Fire(delegate_.on_quit_finished);
      return;
    case LS_MATCH_REQUESTED:
    case LS_INVITE_REQUESTED:
      // The start reply finishes the quit.
      is_quiting_ = true;
      return;
    case LS_MATCHING:
      is_quiting_ = true;
      CancelMatching();
      return;
    case LS_INVITING:
    case LS_INVITED:
      is_quiting_ = true;
      CancelInvitation();
      return;
    case LS_QUITTING:
      return;
    // Linked or later. is_quiting_ stays set until the reply: OnSREscape or OnSRInterrupt either
    // exits or clears it.
    default:
      is_quiting_ = true;
      if (IsAwaitingPeer())
        pk_requests_->Interrupt();
      else
        pk_requests_->Escape();
  }
}

// Like DoQuit, but the site's consent is not awaited: a linked session exits at once, and a
// pending match or invitation is marked so that even a refused cancel ends it. A quit already
// under way is left to finish.
void ColiveController::OnRoomCutOff() {
  COLIVE_LOG("OnRoomCutOff") << " is_quiting_: " << is_quiting_;
  if (is_quiting_)
    return;
  switch (local_status_) {
    case LS_IDLE:
      Fire(delegate_.on_quit_finished);
      return;
    case LS_MATCH_REQUESTED:
    // There is nothing to cancel yet. The start reply sees is_quiting_ and then either sends the
    // cancel or, on failure, reports the quit as finished.
    case LS_INVITE_REQUESTED:
      is_quiting_ = true;
      return;
    case LS_MATCHING:
      is_quiting_ = true;
      CancelMatching();
      SetStatus(LS_QUITTING);
      // Together with LS_QUITTING this is what the cancel replies test to finish despite a
      // refusal.
      exit_reason_ = EXIT_REASON_CUT_OFF;
      return;
    case LS_INVITING:
    case LS_INVITED:
      is_quiting_ = true;
      CancelInvitation();
      SetStatus(LS_QUITTING);
      exit_reason_ = EXIT_REASON_CUT_OFF;
      return;
    case LS_QUITTING:
      return;
    default:
      is_quiting_ = true;
      Exit(EXIT_REASON_CUT_OFF);
  }
}

// Common end of a linked session. It stops polling, moves to LS_QUITTING, tells the presenter and
// takes down the peer's picture and the stream. It does not call ResetSession itself, so the
// reason stays readable during the teardown.
void ColiveController::Exit(ExitReason reason) {
  COLIVE_LOG("Exit") << " reason: " << reason << " exit_reason_: " << exit_reason_;
  // A second exit is ignored, so the first reason stands. A session marked as cut off is the
  // exception and may still pass through.
  if (local_status_ == LS_QUITTING && exit_reason_ != EXIT_REASON_CUT_OFF)
    return;
  StopHeartbeat();
  balance_timer_.Stop();
  SetStatus(LS_QUITTING);
  pk_requests_->CancelAll();
  // Polling resumes for new invitations only. While the status is LS_QUITTING, the replies just
  // keep the timer going and change nothing else.
  if (invite_switch_on_ && is_streaming_)
    StartHeartbeat();
  exit_reason_ = reason;
  is_do_encoring_ = false;
  calibration_needed_ = false;
  punish_calibration_pending_ = true;
  pk_calibration_pending_ = true;
  last_seconds_notice_given_ = false;
  Fire(delegate_.on_exit);
  RemoveRemoteJoinMicItem();
  StopColiveStreaming();
}

// Returns the session's fields to their idle values. The status, the timers and the listening
// flags are not touched, so callers set those themselves, and they must copy is_quiting_ first if
// they still need it.
void ColiveController::ResetSession() {
  server_time_ = 0;
  pk_pre_time_ = pk_start_time_ = pk_end_time_ = end_time_ = 0;
  cur_pk_id_ = 0;
  // Minus one stands for unknown here, since 0 would be a valid escape count.
  self_id_ = remote_id_ = -1;
  escape_count_ = total_escape_count_ = -1;
  self_votes_ = remote_votes_ = 0;
  encore_notified_ = false;
  remote_encore_requested_ = false;
  is_do_encoring_ = false;
  calibration_needed_ = false;
  pk_calibration_pending_ = true;
  punish_calibration_pending_ = true;
  last_seconds_notice_given_ = false;
  cancel_matching_requested_ = false;
  cancel_invitation_requested_ = false;
  remote_uname_.clear();
  pk_topic_.clear();
  punish_topic_.clear();
  is_quiting_ = false;
  link_failed_ = false;
  remote_joined_ = false;
  exit_reason_ = EXIT_REASON_NONE;
  // Back to zero, or the next PK would be ignored: its statuses start at 100 and count only when
  // higher than the stored one. The same holds for invite_status_ below.
  local_pk_status_ = 0;
  invite_id_ = 0;
  accepted_invite_id_ = 0;
  invite_status_ = 0;
}

}  // namespace orvelle
