// The session's operations, the room's PK messages, the phase handlers, the
// output notifications and the usage events. Replies, the heartbeat,
// quitting and the end of a session are in colive_controller_session.cc.
#include "orvelle/orvelle/kessamo/colive/colive_controller.h"

#include <algorithm>

#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/strings/stringprintf.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/kessamo/colive/colive_log.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "secret/public/account_info.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace orvelle {
namespace {

// RemoveRemoteJoinMicItem() finds the scene by this name, so it has to equal the name the
// collection gives the scene made by CreateJoinMicScene().
constexpr char kJoinMicScene[] = "Scene JoinMic";
// Used both to add and to remove the peer's item. The removal goes by name, so the two uses must
// stay the same.
constexpr char kRemoteItemName[] = "remote join mic";

// Usage events.
constexpr int kEventColiveError = 60;
// The milestones go out through ReportMilestone() with error_type 0; kEventColiveError belongs to
// ReportColiveError().
constexpr int kEventMatched = 61;
constexpr int kEventChannelJoined = 62;
constexpr int kEventPeerJoined = 63;
constexpr int kEventPKFinished = 64;

// The host (and port) of a stream address: never its path or stream key.
std::string HostOf(const std::string& address) {
  size_t start = address.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = address.find_first_of("/?", start);
  return address.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Not owned. Null means no controller is registered, which the free IsColiveIdle() answers as
// idle.
ColiveController* g_program_controller = nullptr;

// Each delegate callback is optional: one that was left unset is skipped, so the handlers can fire
// without checking.
template <typename Callback, typename... Args>
void Fire(const Callback& callback, Args&&... args) {
  if (!callback.is_null())
    callback.Run(std::forward<Args>(args)...);
}

}  // namespace

ColiveController::ColiveController(Bindings bindings) : bindings_(std::move(bindings)) {
  if (bindings_.broadcast_observers)
    bindings_.broadcast_observers->AddObserver(this);
  registrar_.Add(this, NOTIFICATION_ROOM_LOCKED, NotificationService::AllSources());
  obs_status_ = std::make_unique<ObsStatus>(this);
  pk_requests_ = std::make_unique<ColivePKRequests>(bindings_.core, this);
  config_requests_ = std::make_unique<ColiveInviteConfigRequests>(bindings_.core, this);
}

// The request helpers and the status object were given this controller, so they are destroyed
// here, while its other members still exist. The timers stop first, so none can run into a
// half-dismantled controller.
ColiveController::~ColiveController() {
  hb_timer_.Stop();
  balance_timer_.Stop();
  ClearDelegate();
  config_requests_.reset();
  pk_requests_.reset();
  obs_status_.reset();
  registrar_.RemoveAll();
  if (bindings_.broadcast_observers)
    bindings_.broadcast_observers->RemoveObserver(this);
}

int64_t ColiveController::own_uid() const {
  return bindings_.core ? bindings_.core->account_info().uid : 0;
}

// Gives 0 when there is no core or no user context. TakeSides(), MakeBalance() and the cut-off
// check compare room ids with this value.
int ColiveController::own_room_id() const {
  secret::UserContext* context = bindings_.core ? bindings_.core->user_context() : nullptr;
  return context ? static_cast<int>(context->room_id()) : 0;
}

bool ColiveController::IsColiveAvailable() const {
  return bindings_.output && bindings_.output->IsColiveAvailable();
}

// Operations -----------------------------------------------------------------

void ColiveController::Invite(int room_id) {
  COLIVE_LOG("Invite!") << " room_id: " << room_id;
  if (local_status_ != LS_IDLE) {
    NOTREACHED();
    return;
  }
  // Whatever the last session left is cleared before the new status is set, and the status is set
  // before the request starts, so even an immediate reply would find LS_INVITE_REQUESTED.
  ResetSession();
  SetStatus(LS_INVITE_REQUESTED);
  pk_requests_->StartInviting(room_id);
}

void ColiveController::Match() {
  COLIVE_LOG("Match!");
  if (local_status_ != LS_IDLE) {
    NOTREACHED();
    return;
  }
  ResetSession();
  SetStatus(LS_MATCH_REQUESTED);
  pk_requests_->StartMatching();
}

void ColiveController::AcceptInvitation(int invite_id) {
  COLIVE_LOG("AcceptInvitation!") << " invite_id: " << invite_id;
  pk_requests_->AcceptInvite(invite_id);
}

void ColiveController::RefuseInvitation(int invite_id, int type) {
  COLIVE_LOG("RefuseInvitation!") << " invite_id: " << invite_id << " type: " << type;
  refused_invite_id_ = invite_id;
  pk_requests_->RefuseInvite(invite_id, type);
}

void ColiveController::CancelInvitation() {
  COLIVE_LOG("CancelInvitation!");
  // From LS_LINKED on the invitation has turned into a session, and taking the invitation back no
  // longer applies.
  if (local_status_ >= LS_LINKED) {
    NOTREACHED();
    return;
  }
  // The flag makes the cancel a single shot: a second call sends no further request.
  if (cancel_invitation_requested_)
    return;
  cancel_invitation_requested_ = true;
  // While the start request is pending its reply sends the cancel.
  if (local_status_ == LS_INVITING || local_status_ == LS_INVITED)
    pk_requests_->CancelInviting(invite_id_);
}

void ColiveController::CancelMatching() {
  COLIVE_LOG("CancelMatching!");
  if (local_status_ >= LS_LINKED) {
    NOTREACHED();
    return;
  }
  if (cancel_matching_requested_)
    return;
  // Set even while the match request is still unanswered. In that state nothing is sent from here
  // and only the flag records the wish.
  cancel_matching_requested_ = true;
  if (local_status_ == LS_MATCHING)
    pk_requests_->CancelMatching();
}

// Asks for another round but changes no local state. Agreement arrives as DT_PK_AGAIN and is only
// announced; the new round begins when DT_PK_MIC_END carries a nonzero mic_end_type and
// OnDoEncoring() takes over.
void ColiveController::Encore() {
  COLIVE_LOG("Encore!");
  if (local_status_ != LS_PUNISHING) {
    NOTREACHED();
    return;
  }
  pk_requests_->RequestEncore(cur_pk_id_);
}

void ColiveController::SetInviteSwitch(bool on) {
  invite_switch_on_ = on;
  if (!on) {
    // Switching invitations off must not cut the heartbeat of a running session, so it stops only
    // in the idle and quitting states.
    if (local_status_ == LS_IDLE || local_status_ == LS_QUITTING)
      StopHeartbeat();
    return;
  }
  if (is_streaming_)
    StartHeartbeat();
}

// With no peer item yet the choice is only remembered; AddRemoteJoinMicItem() applies it when the
// item is made.
void ColiveController::SetRemoteAudioMuted(bool muted) {
  if (muted == remote_audio_muted_)
    return;
  if (remote_item_)
    remote_item_->SetMuted(muted);
  remote_audio_muted_ = muted;
}

void ColiveController::SetPeerBlacklisted(int64_t uid, bool on) {
  pk_requests_->SetPKBlacklist(uid, on);
}

void ColiveController::SendPeerRoomRequest(int room_id) {
  pk_requests_->SendPeerRoomRequest(room_id);
}

void ColiveController::CreateJoinMicScene() {
  if (obs_proxy::SceneCollection* collection = scene_collection())
    collection->CreateJoinMicScene();
}

void ColiveController::RemoveJoinMicScene() {
  if (obs_proxy::SceneCollection* collection = scene_collection())
    collection->RemoveJoinMicScene();
}

// Room messages --------------------------------------------------------------

void ColiveController::NewDanmaku(const DanmakuData& danmaku) {
  if (danmaku.type != DT_CUT_OFF)
    return;
  COLIVE_LOG("DANMAKU_BC") << " type: " << danmaku.type << " roomid: " << danmaku.room_id;
  // A cut-off names its room; only our own ends our session.
  if (danmaku.room_id != own_room_id()) {
    COLIVE_DROP("OnRoomCutOff");
    return;
  }
  OnRoomCutOff();
}

// Works in two stages. Invitation messages are dispatched in every state, since an invitation
// normally finds this side idle; the handlers do their own state checks. The messages of a PK come
// after a gate that needs a session to belong to.
void ColiveController::NewPKDanmaku(const PKDanmakuData& pk) {
  COLIVE_LOG("DANMAKU_BC") << " type: " << pk.type;
  switch (pk.type) {
    case DT_PK_INVITE_INIT:
      return OnBCInviting(pk);
    case DT_PK_INVITE_CANCEL:
      return OnBCInvitingRemoteCancelled(pk);
    case DT_PK_INVITE_REFUSE:
      return OnBCInvitingRemoteRefused(pk);
    case DT_PK_INVITE_SWITCH_OPEN:
      return OnBCInviteSwitch(true);
    case DT_PK_INVITE_SWITCH_CLOSE:
      return OnBCInviteSwitch(false);
    case DT_PK_INVITE_FAIL:
      return OnBCInvitingFailed(pk);
    default:
      break;
  }
  // The idle status alone does not settle it: a received invitation leaves local_status_ at
  // LS_IDLE, so IsColiveBusy() is asked as well. Otherwise the DT_PK_MATCH that follows an
  // accepted invitation would be lost. While quitting, late messages are ignored so that they
  // cannot revive the session.
  if ((local_status_ == LS_IDLE && !IsColiveBusy()) || local_status_ == LS_QUITTING)
    return;
  switch (pk.type) {
    case DT_PK_PRE:
      return OnBCStartPKCountdown(pk);
    case DT_PK_START:
      return OnBCStartPK(pk);
    case DT_PK_END:
      return OnBCStopPK(pk);
    case DT_PK_AGAIN:
      return OnBCEncoring(pk);
    case DT_PK_SETTLE:
      return OnBCBalance(pk);
    case DT_PK_PROCESS:
      return OnBCProgressing(pk);
    case DT_PK_MATCH:
      return OnBCMatchingSucceeded(pk);
    case DT_PK_MIC_END:
      return OnBCColiveFinished(pk);
    case DT_PK_CLICK_AGAIN:
      return OnBCRemoteEncore(pk);
    default:
      return;
  }
}

// Tells whether a message belongs to the current PK. With cur_pk_id_ 0 any id passes, as no PK is
// known yet; with 41 held, a message for 42 is logged and dropped.
bool ColiveController::MatchesPK(const char* event, const PKDanmakuData& pk) {
  if (cur_pk_id_ == 0 || cur_pk_id_ == pk.pk_id)
    return true;
  COLIVE_DROP(event) << " cur_pk_id_: " << cur_pk_id_ << " new_pk_id_: " << pk.pk_id;
  return false;
}

void ColiveController::OnBCStartPKCountdown(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCStartPKCountdown") << " pk_id: " << pk.pk_id;
  // The LS_ values are compared by order, and a session moves up through them. A repeated or
  // overtaken message therefore finds the status already at or past its own phase and is dropped;
  // the start and stop handlers use the same guard.
  if (local_status_ >= LS_COUNTDOWN) {
    COLIVE_DROP("OnBCStartPKCountdown");
    return;
  }
  if (!MatchesPK("OnBCStartPKCountdown", pk))
    return;
  // Has to run before the durations are worked out, because they are differences of the stored
  // times. OnBCStartPK() and OnBCStopPK() also use these stored times, not those of their own
  // messages.
  TakeTimes(pk.pk_pre_time, pk.pk_start_time, pk.pk_end_time, pk.end_time);
  // This number moves alongside local_status_: 100 when linked, 200 here, 300 for the PK, 400 for
  // the punishment, and 1000 or more once a finish message ends the session.
  local_pk_status_ = 200;
  OnCountdown(pk.pk_topic, pk_pre_time_, pk_start_time_, pk_end_time_, end_time_, pk_start_time_ - pk_pre_time_, -1);
}

void ColiveController::OnBCStartPK(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCStartPK") << " pk_id: " << pk.pk_id;
  if (local_status_ >= LS_PKING) {
    COLIVE_DROP("OnBCStartPK");
    return;
  }
  if (!MatchesPK("OnBCStartPK", pk))
    return;
  local_pk_status_ = 300;
  OnStartPK(pk.pk_topic, pk_end_time_ - pk_start_time_, -1);
}

void ColiveController::OnBCStopPK(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCStopPK") << " pk_id: " << pk.pk_id;
  if (local_status_ >= LS_PUNISHING) {
    COLIVE_DROP("OnBCStopPK");
    return;
  }
  if (!MatchesPK("OnBCStopPK", pk))
    return;
  local_pk_status_ = 400;
  OnPunishing(pk.punish_topic, end_time_ - pk_end_time_, -1);
}

void ColiveController::OnBCEncoring(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCEncoring") << " pk_id: " << pk.pk_id << " new_pk_id: " << pk.new_pk_id;
  if (!MatchesPK("OnBCEncoring", pk))
    return;
  // Only an announcement: cur_pk_id_ keeps the old id, because the old PK's messages still have to
  // pass MatchesPK() until OnDoEncoring() switches over.
  OnNotifyEncoring(pk.new_pk_id);
}

void ColiveController::OnBCBalance(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCBalance") << " pk_id: " << pk.pk_id << " is_balanced_: " << is_balanced_;
  if (!MatchesPK("OnBCBalance", pk))
    return;
  // A PK is settled once. The flag is set before OnBalance() runs, so a settlement that arrives
  // ahead of DT_PK_END also keeps OnPunishing() from starting the balance timer.
  if (is_balanced_) {
    COLIVE_DROP("OnBCBalance");
    return;
  }
  balance_timer_.Stop();
  is_balanced_ = true;
  OnBalance(MakeBalance(pk.init_id, pk.init_is_winner, pk.match_is_winner, pk.init_votes, pk.match_votes,
                        pk.init_uname, pk.init_face, pk.match_uname, pk.match_face, pk.best_uname, pk.best_face));
}

void ColiveController::OnBCProgressing(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCProgressing") << " pk_id: " << pk.pk_id << " init_votes: " << pk.init_votes
                                << " match_votes: " << pk.match_votes << " gift_id: " << pk.gift_id;
  // Stricter than MatchesPK(): with no current PK the votes are dropped instead of accepted. Votes
  // after the settlement or in the punishment phase come too late to show.
  if (local_status_ >= LS_PUNISHING || is_balanced_ || cur_pk_id_ == 0) {
    COLIVE_DROP("OnBCProgressing");
    return;
  }
  if (cur_pk_id_ != pk.pk_id) {
    COLIVE_DROP("OnBCProgressing") << " cur_pk_id_: " << cur_pk_id_ << " new_pk_id_: " << pk.pk_id;
    return;
  }
  // The message counts by initiator and matched side, the delegate by self and remote. With
  // init_votes 50 and match_votes 80, the matched side shows 80 for itself and 50 for the peer.
  const int self = is_initiator_ ? pk.init_votes : pk.match_votes;
  const int remote = is_initiator_ ? pk.match_votes : pk.init_votes;
  // Messages may overtake each other: the shown votes never go down.
  self_votes_ = std::max(self_votes_, self);
  // With 120 shown, a late message saying 90 leaves 120 in place; each side keeps its own maximum.
  remote_votes_ = std::max(remote_votes_, remote);
  Fire(delegate_.on_pk_progress, self_votes_, remote_votes_, pk.gift_id);
}

void ColiveController::OnBCMatchingSucceeded(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCMatchingSucceeded") << " pk_id: " << pk.pk_id << " init_id: " << pk.init_id
                                      << " match_id: " << pk.match_id;
  if (local_status_ >= LS_LINKED) {
    COLIVE_DROP("OnBCMatchingSucceeded");
    return;
  }
  if (!MatchesPK("OnBCMatchingSucceeded", pk))
    return;
  // All session fields are filled before OnMatchingSucceeded() is called, since it starts the
  // output and reports a milestone that carries cur_pk_id_.
  TakeSides(pk.init_id, pk.match_id);
  remote_uname_ = pk.uname;
  escape_count_ = pk.escape_time;
  total_escape_count_ = pk.escape_all_time;
  cur_pk_id_ = pk.pk_id;
  local_pk_status_ = 100;
  OnMatchingSucceeded(self_id_, remote_id_, cur_pk_id_, remote_uname_);
}

void ColiveController::OnBCColiveFinished(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCColiveFinished") << " pk_id: " << pk.pk_id << " type: " << pk.mic_end_type
                                   << " pk_status: " << pk.pk_status << " exception_id: " << pk.exception_id
                                   << " new_pk_id: " << pk.new_pk_id;
  if (!MatchesPK("OnBCColiveFinished", pk))
    return;
  // A nonzero type ends the link only to make room for another round, so the session goes on under
  // new_pk_id and pk_status is not looked at.
  if (pk.mic_end_type != 0) {
    OnDoEncoring(pk.new_pk_id);
    return;
  }
  // Each known final status picks its own way out: 1000 finished, 1100 interrupted, 1200 escaped,
  // 1300 exception. Any other value leaves local_pk_status_ unchanged and does not exit.
  switch (pk.pk_status) {
    case 1000:
      local_pk_status_ = pk.pk_status;
      return OnFinished();
    case 1100:
      local_pk_status_ = pk.pk_status;
      return OnInterrupted(pk.exception_id);
    case 1200:
      local_pk_status_ = pk.pk_status;
      return OnEscaped(pk.exception_id);
    case 1300:
      local_pk_status_ = pk.pk_status;
      return OnException(pk.exception_id);
    default:
      NOTREACHED();
  }
}

void ColiveController::OnBCRemoteEncore(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCRemoteEncore") << " remote_encore_requested_: " << remote_encore_requested_;
  // The peer's wish is passed on once per punishment phase; OnPunishing() clears the flag again.
  if (local_status_ != LS_PUNISHING || remote_encore_requested_) {
    COLIVE_DROP("OnBCRemoteEncore");
    return;
  }
  remote_encore_requested_ = true;
  Fire(delegate_.on_remote_encore_requested);
}

void ColiveController::OnBCInviting(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCInviting") << " invite_id: " << pk.invite_id << " is: " << invite_status_;
  if (local_status_ >= LS_LINKED) {
    COLIVE_DROP("OnBCInviting");
    return;
  }
  // Only one invitation is tracked at a time. With 7 held, a message for 9 leaves invite_id_ and
  // invite_status_ alone, yet the delegate still hears of 9 below.
  if (invite_id_ == 0 || invite_id_ == pk.invite_id) {
    // The tracked invitation has already been taken to 200 or beyond, so this is a repeat and must
    // not be announced again.
    if (invite_status_ >= 200) {
      COLIVE_DROP("OnBCInviting");
      return;
    }
    invite_id_ = pk.invite_id;
    is_invitee_ = true;
    invite_status_ = 200;
    invite_taken_beat_ = heartbeats_sent_;
  }
  InviteInfo info;
  info.invite_id = pk.invite_id;
  info.user_level = pk.master_level;
  info.uname = pk.uname;
  info.avatar = pk.face;
  info.area_name = pk.area_name;
  OnInviting(true, info);
}

void ColiveController::OnBCInvitingRemoteCancelled(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCInvitingRemoteCancelled") << " invite_id: " << pk.invite_id;
  if (local_status_ >= LS_LINKED || invite_id_ == 0) {
    COLIVE_DROP("OnBCInvitingRemoteCancelled");
    return;
  }
  // Major means the tracked invitation. Only its cancellation ends the local session; for another
  // id the delegate is merely told.
  const bool major = invite_id_ == pk.invite_id;
  if (major)
    invite_status_ = 1200;
  InviteInfo info;
  info.invite_id = pk.invite_id;
  info.user_level = pk.master_level;
  info.uname = pk.uname;
  info.avatar = pk.face;
  info.area_name = pk.area_name;
  OnInvitingRemoteCancelled(major, info);
}

void ColiveController::OnBCInvitingRemoteRefused(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCInvitingRemoteRefused") << " invite_id: " << pk.invite_id;
  if (local_status_ >= LS_LINKED || invite_id_ == 0) {
    COLIVE_DROP("OnBCInvitingRemoteRefused");
    return;
  }
  if (invite_id_ == pk.invite_id)
    invite_status_ = 1100;
  OnInvitingRemoteRefused(pk.refuse_type);
}

void ColiveController::OnBCInvitingFailed(const PKDanmakuData& pk) {
  COLIVE_LOG("OnBCInvitingFailed") << " invite_id: " << pk.invite_id;
  if (local_status_ >= LS_LINKED || invite_id_ == 0) {
    COLIVE_DROP("OnBCInvitingFailed");
    return;
  }
  const bool major = invite_id_ == pk.invite_id;
  if (major)
    invite_status_ = 1300;
  // For the tracked invitation side is is_invitee_ itself, for another id the opposite. It is
  // worked out before the call because OnInvitationFailed() may reset the session before it passes
  // side on.
  OnInvitationFailed(major, major ? is_invitee_ : !is_invitee_);
}

void ColiveController::OnBCInviteSwitch(bool open) {
  // Same heartbeat rules as SetInviteSwitch(), but here the change came as a message, so the
  // delegate is told as well.
  invite_switch_on_ = open;
  if (open) {
    if (is_streaming_)
      StartHeartbeat();
    Fire(delegate_.on_invite_switch_opened);
    return;
  }
  if (local_status_ == LS_IDLE || local_status_ == LS_QUITTING)
    StopHeartbeat();
  Fire(delegate_.on_invite_switch_closed);
}

// Phase handlers -------------------------------------------------------------

void ColiveController::OnInviting(bool invited, const InviteInfo& info) {
  // A received invitation is let through up to and including LS_INVITED, our own only below it, so
  // a second confirmation of our own is dropped. Only our own moves the status; a received one is
  // told by is_invitee_ while the status stays idle.
  if (local_status_ > LS_INVITED || (!invited && local_status_ >= LS_INVITED)) {
    COLIVE_DROP("OnInviting");
    return;
  }
  if (!invited)
    SetStatus(LS_INVITED);
  COLIVE_LOG("OnInviting") << " is: " << invite_status_ << " invited: " << invited << " invite_id: " << info.invite_id
                           << " uname: " << info.uname << " area_name: " << info.area_name
                           << " avatar: " << info.avatar << " user_level: " << info.user_level;
  Fire(delegate_.on_inviting, invited, info);
}

void ColiveController::OnInvitingRemoteCancelled(bool major, const InviteInfo& info) {
  if (local_status_ > LS_INVITED) {
    COLIVE_DROP("OnInvitingRemoteCancelled");
    return;
  }
  // The session is idle and reset before the delegate hears of it, so the callback may call
  // Invite() or Match(), which insist on LS_IDLE. The caller's info is a separate copy and
  // survives the reset.
  if (major) {
    SetStatus(LS_IDLE);
    ResetSession();
  }
  COLIVE_LOG("OnInvitingRemoteCancelled") << " is: " << invite_status_ << " major: " << major
                                          << " invite_id: " << info.invite_id << " uname: " << info.uname;
  Fire(delegate_.on_inviting_remote_cancelled, info);
}

void ColiveController::OnInvitingRemoteRefused(int refuse_type) {
  if (local_status_ > LS_INVITED) {
    COLIVE_DROP("OnInvitingRemoteRefused");
    return;
  }
  SetStatus(LS_IDLE);
  ResetSession();
  COLIVE_LOG("OnInvitingRemoteRefused") << " refuse_type: " << refuse_type;
  Fire(delegate_.on_inviting_remote_refused, refuse_type);
}

void ColiveController::OnInvitationFailed(bool major, bool side) {
  if (local_status_ > LS_INVITED) {
    COLIVE_DROP("OnInvitationFailed");
    return;
  }
  if (major) {
    SetStatus(LS_IDLE);
    ResetSession();
  }
  COLIVE_LOG("OnInvitationFailed") << " major: " << major << " side: " << side;
  Fire(delegate_.on_invitation_failed, side);
}

void ColiveController::DropReceivedInvitation(const char* why) {
  // Together the three conditions mean an invitation that was received but has not led to a link.
  // Our own invitation has left LS_IDLE, so it is not touched here.
  if (local_status_ != LS_IDLE || !is_invitee_ || !IsColiveBusy())
    return;
  COLIVE_LOG("DropReceivedInvitation") << " invite_id: " << invite_id_ << " why: " << why;
  ResetSession();
}

void ColiveController::OnMatchingSucceeded(int self_id, int remote_id, int pk_id, const std::string& remote_uname) {
  if (local_status_ > LS_INVITED) {
    COLIVE_DROP("OnMatchingSucceeded");
    return;
  }
  SetStatus(LS_LINKED);
  COLIVE_LOG("OnMatchingSucceeded") << " self_id: " << self_id << " remote_id: " << remote_id << " pk_id: " << pk_id
                                    << " escape_count: " << escape_count_
                                    << " total_escape_count: " << total_escape_count_
                                    << " remote_uname: " << remote_uname << " is_do_encoring_: " << is_do_encoring_;
  // In an encore the old channel is still being left; OnLeaveChannel() starts the new join once
  // that is done.
  if (is_do_encoring_)
    return;
  // The output is already in use for co-streaming, so it is not started a second time.
  if (bindings_.output && bindings_.output->colive_status() != OutputController::ColiveState::Idle)
    return;
  ReportMilestone(kEventMatched);
  // A join refused at once leaves before anything was announced.
  if (!StartColiveStreaming(self_id, remote_id, pk_id) || link_failed_)
    return;
  // The tracked invitation names the session; when that id is 0 the accepted one is used instead,
  // so 0 and 7 give 7.
  Fire(delegate_.on_colive_started, remote_uname_, invite_id_ ? invite_id_ : accepted_invite_id_);
}

void ColiveController::OnCountdown(const std::string& topic, int pre, int start, int end, int end_time,
                                   int duration, int remaining) {
  if (local_status_ > LS_LINKED) {
    COLIVE_DROP("OnCountdown");
    return;
  }
  SetStatus(LS_COUNTDOWN);
  // Times out of order give no negative countdown: a start of 110 with a pre time of 120 would be
  // -10 and becomes 0. The remaining seconds are passed on unclamped, and the message handlers
  // give -1 there.
  duration = std::max(duration, 0);
  COLIVE_LOG("OnCountdown") << " pk_topic: " << topic << " pk_pre_time: " << pre << " pk_start_time: " << start
                            << " pk_end_time: " << end << " end_time: " << end_time << " duration: " << duration
                            << " remaining_seconds: " << remaining;
  pk_topic_ = topic;
  Fire(delegate_.on_countdown, topic, duration, remaining);
}

void ColiveController::OnStartPK(const std::string& topic, int duration, int remaining) {
  if (local_status_ > LS_COUNTDOWN) {
    COLIVE_DROP("OnStartPK");
    return;
  }
  // OnBCProgressing() keeps the highest votes seen and drops everything once settled, so totals or
  // a flag left from an earlier round would hide the new one's votes.
  is_balanced_ = false;
  self_votes_ = 0;
  remote_votes_ = 0;
  duration = std::max(duration, 0);
  SetStatus(LS_PKING);
  COLIVE_LOG("OnStartPK") << " pk_topic: " << topic << " duration: " << duration
                          << " remaining_seconds: " << remaining;
  pk_topic_ = topic;
  Fire(delegate_.on_pk_started, topic, duration, remaining);
}

void ColiveController::OnPunishing(const std::string& topic, int duration, int remaining) {
  if (local_status_ > LS_PKING) {
    COLIVE_DROP("OnPunishing");
    return;
  }
  // The timer stands in for a settlement that has not come yet. If DT_PK_SETTLE was first,
  // is_balanced_ is already set and no timer is needed; if it comes later, OnBCBalance() stops the
  // timer.
  if (!is_balanced_ && !balance_timer_.IsRunning())
    StartBalanceTimer();
  // Each punishment phase offers a fresh encore, so both one-time notices are armed again.
  encore_notified_ = false;
  remote_encore_requested_ = false;
  SetStatus(LS_PUNISHING);
  duration = std::max(duration, 0);
  COLIVE_LOG("OnPunishing") << " punish_topic: " << topic << " duration: " << duration
                            << " remaining_seconds: " << remaining;
  punish_topic_ = topic;
  Fire(delegate_.on_punishing, topic, duration, remaining);
}

void ColiveController::OnBalance(const BalanceInfo& info) {
  COLIVE_LOG("OnBalance") << " is_self_winner: " << info.is_self_winner
                          << " is_remote_winner: " << info.is_remote_winner << " self_votes: " << info.self_votes
                          << " remote_votes: " << info.remote_votes << "\n winner_face: " << info.winner_face
                          << " winner_uname: " << info.winner_uname << "\n best_user_face: " << info.best_user_face
                          << " best_user_uname: " << info.best_user_uname;
  // MakeBalance() marks no winner when neither side won, which is how a draw is recognised here.
  is_draw_ = !info.is_self_winner && !info.is_remote_winner;
  Fire(delegate_.on_balance, info);
}

void ColiveController::OnNotifyEncoring(int new_pk_id) {
  // The agreement is announced once per round; OnPunishing() and OnDoEncoring() clear the flag.
  if (encore_notified_)
    return;
  encore_notified_ = true;
  COLIVE_LOG("OnNotifyEncoring") << " new_pk_id: " << new_pk_id;
  Fire(delegate_.on_encore_agreed);
}

// Moves the session to the next PK without ending it. The round's state is cleared, the status
// goes back to LS_LINKED and the channel is left; when OnLeaveChannel() is reached,
// is_do_encoring_ makes it join again with the new id.
void ColiveController::OnDoEncoring(int new_pk_id) {
  if (is_do_encoring_) {
    COLIVE_DROP("OnDoEncoring");
    return;
  }
  cur_pk_id_ = new_pk_id;
  remote_encore_requested_ = false;
  is_do_encoring_ = true;
  calibration_needed_ = false;
  pk_calibration_pending_ = true;
  server_time_ = 0;
  // Zero times make the computed durations 0 until TakeTimes() stores those of the new round, so
  // the old round's times cannot leak into it.
  pk_pre_time_ = pk_start_time_ = pk_end_time_ = end_time_ = 0;
  self_votes_ = remote_votes_ = 0;
  is_balanced_ = false;
  encore_notified_ = false;
  punish_calibration_pending_ = true;
  last_seconds_notice_given_ = false;
  // Requests of the old PK are dropped first and the heartbeat is started afterwards, so the
  // cancel cannot catch anything the restarted heartbeat sends.
  pk_requests_->CancelAll();
  StartHeartbeat();
  COLIVE_LOG("OnDoEncoring") << " new_pk_id: " << new_pk_id << " is_quiting_: " << is_quiting_;
  // A deliberate step backwards: from LS_PUNISHING the phase guards would reject the next
  // countdown and start. It comes before the stop, so the leave that follows finds the status and
  // the encore flag in place.
  SetStatus(LS_LINKED);
  local_pk_status_ = 100;
  StopColiveStreaming();
  Fire(delegate_.on_encore_started);
}

void ColiveController::OnFinished() {
  // Reported before the exit, while cur_pk_id_ still names the finished PK.
  ReportMilestone(kEventPKFinished);
  Exit(EXIT_REASON_FINISHED);
}

void ColiveController::OnEscaped(int exception_id) {
  // exception_id is compared with the two sides' room ids as TakeSides() set them. An id that fits
  // neither side does not end the session.
  if (exception_id == self_id_)
    Exit(EXIT_REASON_SELF_ESCAPED);
  else if (exception_id == remote_id_)
    Exit(EXIT_REASON_REMOTE_ESCAPED);
  else
    NOTREACHED();
}

void ColiveController::OnInterrupted(int exception_id) {
  // Unlike an escape, an unknown id still ends the session. With self 10 and remote 20, 20 gives
  // the remote reason, while 10 or 30 gives the self reason.
  Exit(exception_id == remote_id_ && exception_id != self_id_ ? EXIT_REASON_REMOTE_INTERRUPTED
                                                              : EXIT_REASON_SELF_INTERRUPTED);
}

void ColiveController::OnException(int exception_id) {
  Exit(EXIT_REASON_EXCEPTION);
}

void ColiveController::TakeSides(int init_id, int match_id) {
  // With our room 10, an init_id of 10 and match_id of 20 give self 10 and remote 20. With our
  // room 20 the two swap. Any room other than init_id is taken to be the matched side.
  is_initiator_ = own_room_id() == init_id;
  self_id_ = is_initiator_ ? init_id : match_id;
  remote_id_ = is_initiator_ ? match_id : init_id;
}

void ColiveController::TakeTimes(int pre, int start, int end, int end_time) {
  // The four times are kept together or not at all, since a difference with one missing would be
  // meaningless. 100, 110, 410 and 530 give a countdown of 10, a PK of 300 and a punishment of
  // 120; if one is 0, all are stored as 0.
  const bool all = pre > 0 && start > 0 && end > 0 && end_time > 0;
  pk_pre_time_ = all ? pre : 0;
  pk_start_time_ = all ? start : 0;
  pk_end_time_ = all ? end : 0;
  end_time_ = all ? end_time : 0;
}

ColiveController::BalanceInfo ColiveController::MakeBalance(int init_id, bool init_won, bool match_won,
                                                            int init_votes, int match_votes,
                                                            const std::string& init_uname,
                                                            const std::string& init_face,
                                                            const std::string& match_uname,
                                                            const std::string& match_face,
                                                            const std::string& best_uname,
                                                            const std::string& best_face) {
  // The side is taken again from the settlement's own init_id, so the result does not depend on an
  // earlier TakeSides().
  is_initiator_ = own_room_id() == init_id;
  BalanceInfo info;
  info.self_votes = is_initiator_ ? init_votes : match_votes;
  info.remote_votes = is_initiator_ ? match_votes : init_votes;
  // In a draw only the votes are filled in; the winner and best user fields keep their defaults.
  if (!init_won && !match_won)
    return info;
  info.winner_uname = init_won ? init_uname : match_uname;
  info.winner_face = init_won ? init_face : match_face;
  info.is_self_winner = is_initiator_ ? init_won : match_won;
  info.is_remote_winner = is_initiator_ ? match_won : init_won;
  info.best_user_uname = best_uname;
  info.best_user_face = best_face;
  return info;
}

// The co-streaming output and the peer's picture -------------------------------

bool ColiveController::StartColiveStreaming(int self_id, int remote_id, int pk_id) {
  COLIVE_LOG("StartColiveStreaming") << " self_id: " << self_id << " remote_id: " << remote_id
                                     << " pk_id: " << pk_id;
  // Without the engine module nothing can be joined.
  if (!IsColiveAvailable()) {
    // FailLink() follows the report, so the site is told to end a link that this side can never
    // join. The false result keeps OnMatchingSucceeded() from announcing a start.
    ReportColiveError(7, nullptr);
    FailLink();
    return false;
  }
  bindings_.output->InitializeColive();
  // An encore comes through here again with the peer's item still in place, so it is added only
  // when absent.
  if (!remote_item_)
    AddRemoteJoinMicItem(remote_id);
  // Remembered for SwitchBackToLiveStreaming(), which moves the output back only if it was moved
  // here.
  colive_output_used_ = true;
  bindings_.output->StartColiveStreaming(self_id, remote_id, std::to_string(pk_id));
  return true;
}

void ColiveController::FailLink() {
  // Acts once, and only on a link that is not already ending. Setting is_quiting_ sends the coming
  // leave down the quitting branch of OnLeaveChannel(), where link_failed_ turns the result into
  // on_colive_left with the self-interrupted reason instead of on_quit_finished.
  if (local_status_ < LS_LINKED || local_status_ >= LS_QUITTING || is_quiting_ || link_failed_)
    return;
  COLIVE_LOG("FailLink");
  link_failed_ = true;
  is_quiting_ = true;
  pk_requests_->Interrupt();
}

void ColiveController::StopColiveStreaming() {
  // Read for the log only. The stop below is asked for whatever the state, so an output that is
  // not yet publishing is stopped too.
  const bool running =
      bindings_.output && bindings_.output->colive_status() == OutputController::ColiveState::Publishing;
  COLIVE_LOG("StopColiveStreaming") << " is_colive_streaming: " << running;
  if (bindings_.output)
    bindings_.output->StopColiveStreaming();
}

// Back to the plain stream on the same live room, when it was moved.
void ColiveController::SwitchBackToLiveStreaming() {
  if (!colive_output_used_ || !bindings_.output)
    return;
  // Cleared first, so another call during the same teardown does nothing.
  colive_output_used_ = false;
  if (bindings_.output->IsStreamingReady())
    bindings_.output->TransToLiveStreaming();
}

// Null when no getter was bound, or when the getter returns none; callers have to check.
obs_proxy::SceneCollection* ColiveController::scene_collection() const {
  return bindings_.scene_collection.is_null() ? nullptr : bindings_.scene_collection.Run();
}

void ColiveController::AddRemoteJoinMicItem(int remote_id) {
  obs_proxy::SceneCollection* collection = scene_collection();
  obs_proxy::Scene* scene = collection ? collection->CreateJoinMicScene() : nullptr;
  if (!scene) {
    NOTREACHED();
    return;
  }
  obs_proxy::SceneItem* item = scene->AddColiveItem(remote_id, kRemoteItemName, true);
  if (!item) {
    NOTREACHED();
    return;
  }
  // A mute chosen before the item existed takes effect here, before remote_item_ is published to
  // SetRemoteAudioMuted().
  item->SetMuted(remote_audio_muted_);
  remote_item_ = item;
  collection->CreateRemoteJoinMicScene();
}

void ColiveController::RemoveRemoteJoinMicItem() {
  obs_proxy::SceneCollection* collection = scene_collection();
  obs_proxy::Scene* scene = collection ? collection->GetScene(kJoinMicScene) : nullptr;
  if (!scene) {
    NOTREACHED();
    // Dropped even though nothing could be removed: with its scene gone, the pointer must not be
    // used by a later mute or keep StartColiveStreaming() from adding a new item.
    remote_item_ = nullptr;
    return;
  }
  // The item goes first: the output scene's removal saves the collection,
  // which must no longer hold the peer's picture.
  scene->RemoveItem(kRemoteItemName);
  remote_item_ = nullptr;
  collection->RemoveRemoteJoinMicScene();
}

// Output notifications -------------------------------------------------------

void ColiveController::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // The notification carries no room check here, unlike the cut-off message in NewDanmaku(); both
  // end in the same handler.
  if (type == NOTIFICATION_ROOM_LOCKED)
    OnRoomCutOff();
}

void ColiveController::OnStreamingIgniting(bool restart) {
  // Set before the invite configuration is requested, because SetInviteSwitch() starts the
  // heartbeat only while this flag holds.
  is_streaming_ = true;
  config_requests_->GetInviteConfig(true);
}

void ColiveController::OnStreamingStopping() {
  // Only a notice: listening goes on until OnLiveRoomClosed() or OnStreamingError() stops it.
  Fire(delegate_.on_streaming_stopping);
}

void ColiveController::OnLiveRoomClosed(bool restart_follows) {
  StopListening();
}

void ColiveController::OnStreamingError(const std::u16string& error_message, const std::pair<int, int>& error_code,
                                        const obs_proxy::StreamingErrorDetails& details) {
  StopListening();
}

void ColiveController::OnColiveJoinChannelSuccess() {
  COLIVE_LOG("OnJoinChannelSucceeded");
  ReportMilestone(kEventChannelJoined);
  // The join finished after the session had begun to end. The peer's picture is taken down and the
  // channel left at once; the resulting stop leads to OnLeaveChannel(), which completes the exit.
  if (local_status_ == LS_QUITTING) {
    RemoveRemoteJoinMicItem();
    StopColiveStreaming();
  }
}

void ColiveController::OnColiveUserJoined(int uid) {
  COLIVE_LOG("OnColiveUserJoined") << " uid: " << uid;
  ReportMilestone(kEventPeerJoined);
  remote_joined_ = true;
  Fire(delegate_.on_remote_joined);
}

void ColiveController::OnColiveJoinFailed(int code) {
  COLIVE_LOG("OnColiveStartingError") << " error_code: " << code;
  // Join codes 0, 1 and 2 are reported as types 8, 9 and 10. Any other becomes 7, the type
  // StartColiveStreaming() also uses when co-streaming is unavailable.
  ReportColiveError(code == 0 ? 8 : code == 1 ? 9 : code == 2 ? 10 : 7, nullptr);
  FailLink();
}

void ColiveController::OnColiveConnectionLost() {
  ReportColiveError(1, nullptr);
}

void ColiveController::OnColiveConnectionInterrupted() {
  ReportColiveError(2, nullptr);
}

// Lost and interrupted connections come back by themselves; a ban does not.
void ColiveController::OnColiveConnectionBanned() {
  ReportColiveError(3, nullptr);
  FailLink();
}

void ColiveController::OnColiveError(int code) {
  ReportColiveError(4, &code);
}

void ColiveController::OnColiveStreamPublished(const std::string& url, int code) {
  // Code 0 is a successful publish and is not reported.
  if (code != 0)
    ReportColiveError(5, &code);
}

void ColiveController::OnColiveStreamMessageError(int uid, int code) {
  ReportColiveError(6, &code);
}

void ColiveController::OnColiveStreamingStopped() {
  OnLeaveChannel();
}

// The end of every channel stay, with three possible causes tested in a fixed order. Quitting
// comes first, because a quit requested during an encore must not join again. Next comes the
// encore, which joins the new PK, and last an exit that has already set LS_QUITTING.
void ColiveController::OnLeaveChannel() {
  COLIVE_LOG("OnLeaveChannel") << " is_quiting_: " << is_quiting_ << " is_do_encoring_: " << is_do_encoring_;
  if (is_quiting_) {
    // Copied because the session is reset before the flag is needed to choose the callback.
    const bool link_failed = link_failed_;
    SwitchBackToLiveStreaming();
    ResetSession();
    SetStatus(LS_IDLE);
    if (link_failed)
      Fire(delegate_.on_colive_left, EXIT_REASON_SELF_INTERRUPTED);
    else
      Fire(delegate_.on_quit_finished);
    return;
  }
  if (is_do_encoring_) {
    // Cleared before the new join, or the next leave would be taken for another encore.
    is_do_encoring_ = false;
    StartColiveStreaming(self_id_, remote_id_, cur_pk_id_);
    return;
  }
  if (local_status_ != LS_QUITTING) {
    NOTREACHED();
    return;
  }
  // Saved ahead of the reset. The delegate is called last, when the status is idle and the output
  // is switched back, so it may start a new session from the callback.
  const ExitReason reason = exit_reason_;
  ResetSession();
  SetStatus(LS_IDLE);
  SwitchBackToLiveStreaming();
  Fire(delegate_.on_colive_left, reason);
}

// Usage events ---------------------------------------------------------------

void ColiveController::ReportMilestone(int event_id) {
  ReportEvent(event_id, base::StringPrintf("error_type:%d;pk_id:%d;up_id:%lld;room_id:%d", 0, cur_pk_id_,
                                           static_cast<long long>(own_uid()), own_room_id()));
}

void ColiveController::ReportColiveError(int error_type, const int* error_code) {
  std::string text = base::StringPrintf("error_type:%d;pk_id:%d;up_id:%lld;room_id:%d", error_type, cur_pk_id_,
                                        static_cast<long long>(own_uid()), own_room_id());
  // A pointer rather than a number, so that a report without a code differs from one whose code is
  // 0. With type 4 and code -3 the text begins with error_type:4 and has error_code:-3 just before
  // the url.
  if (error_code)
    text += base::StringPrintf(";error_code:%d", *error_code);
  const std::string address = bindings_.output ? bindings_.output->GetServerAddress() : std::string();
  // Only the host goes into the report, which keeps the path and stream key out of it. With no
  // output the field is still written, with nothing after the colon.
  text += ";url:" + HostOf(address);
  ReportEvent(kEventColiveError, text);
}

void ColiveController::ReportEvent(int event_id, const std::string& text) {
  // Reporting is optional: without a core or tracking service the event is dropped and the session
  // carries on.
  if (!bindings_.core || !bindings_.core->event_tracking_service())
    return;
  secret::RequestHandle request = nullptr;
  // The empty callback means that no reply is awaited, so a failed report goes unnoticed here.
  bindings_.core->event_tracking_service()->ReportEvent(&request, event_id, own_uid(), text,
                                                        secret::EventTrackingService::ReportCallback());
  StartSecretRequest(&request);
}

// Replaces any earlier controller. The pointer is not owned, so it has to be replaced or set to
// null before that controller is destroyed.
void SetProgramColiveController(ColiveController* controller) {
  g_program_controller = controller;
}

bool IsColiveIdle() {
  return !g_program_controller || g_program_controller->IsColiveIdle();
}

}  // namespace orvelle
