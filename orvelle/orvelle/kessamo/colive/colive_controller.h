#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_CONTROLLER_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_CONTROLLER_H_

#include <memory>
#include <string>

#include "base/callback.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/observer_list.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/kessamo/colive/colive_pk_requests.h"
#include "orvelle/orvelle/kessamo/obs/obs_status.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"

namespace obs_proxy {
class SceneCollection;
class SceneItem;
}  // namespace obs_proxy

namespace secret {
class SecretCore;
}

namespace orvelle {

class OutputController;

// One co-streaming session at a time: two hosts link their streams after a
// random match or an invitation, may hold a PK (a timed vote, a punishment
// stage, further rounds) and leave by finishing, escaping, an interruption,
// a site exception or the room being cut off. It follows the room's PK
// messages and the output notifications, polls the site once a second
// while a session is active, moves the stream to the co-streaming output
// and back, and reports everything through its callback table. It never
// touches a view. UI thread only.
class ColiveController : public BroadcastServiceObserver,
                         public NotificationObserver,
                         public ObsStatusDelegate,
                         public ColivePKRequests::Delegate,
                         public ColiveInviteConfigRequests::Delegate {
 public:
  enum LocalStatus {
    LS_IDLE = 0,
    LS_MATCH_REQUESTED = 1,
    LS_MATCHING = 2,
    LS_INVITE_REQUESTED = 3,
    LS_INVITING = 4,
    LS_INVITED = 5,
    LS_LINKED = 6,
    LS_COUNTDOWN = 7,
    LS_PKING = 8,
    LS_PUNISHING = 9,
    LS_QUITTING = 10,
  };

  enum ExitReason {
    EXIT_REASON_NONE = 0,
    EXIT_REASON_FINISHED = 1,
    EXIT_REASON_REMOTE_ESCAPED = 2,
    EXIT_REASON_SELF_ESCAPED = 3,
    EXIT_REASON_REMOTE_INTERRUPTED = 4,
    EXIT_REASON_SELF_INTERRUPTED = 5,
    EXIT_REASON_CUT_OFF = 6,
    EXIT_REASON_EXCEPTION = 7,
  };

  enum EscapeStage {
    ESCAPE_STAGE_BEFORE_LINK = 0,
    ESCAPE_STAGE_IN_PK = 1,
    ESCAPE_STAGE_AFTER_RESULT = 2,
  };

  enum ContextMenuItem {
    CONTEXT_MENU_BLACKLIST_ON = 0,
    CONTEXT_MENU_BLACKLIST_OFF = 1,
    CONTEXT_MENU_PEER_ROOM = 2,
  };

  struct InviteInfo {
    int invite_id = 0;
    int user_level = 0;
    std::string uname;
    std::string avatar;
    std::string area_name;
  };

  struct BalanceInfo {
    bool is_self_winner = false;
    bool is_remote_winner = false;
    int self_votes = 0;
    int remote_votes = 0;
    std::string winner_uname;
    std::string winner_face;
    std::string best_user_uname;
    std::string best_user_face;
  };

  using PKInviteResultInfo = secret::LiveStreamingService::PKInviteResultInfo;
  using PKInviteInfo = secret::LiveStreamingService::PKInviteInfo;
  using PKInfo = secret::LiveStreamingService::PKInfo;
  using PKResultInfo = secret::LiveStreamingService::PKResultInfo;
  using PKStatusInfo = secret::LiveStreamingService::PKStatusInfo;
  using InviteConfigInfo = secret::LiveStreamingService::InviteConfigInfo;
  using Reply = base::Callback<void(bool, int, const std::string&)>;
  using Phase = base::Callback<void(const std::string& topic, int duration, int remaining)>;

  // The callback table, filled once by the presenter; the index of each
  // entry is its number in the presenter's table.
  struct Delegate {
    base::Closure on_matching_started;                                      // 0
    Reply on_matching_failed;                                               // 1
    Reply on_cancel_matching_failed;                                        // 2
    base::Closure on_matching_cancelled;                                    // 3
    base::Callback<void(bool pending)> on_inviting_started;                 // 4
    Reply on_inviting_failed;                                               // 5
    Reply on_cancel_inviting_failed;                                        // 6
    base::Closure on_inviting_cancelled;                                    // 7
    base::Callback<void(bool invited, const InviteInfo&)> on_inviting;      // 8
    base::Callback<void(const InviteInfo&)> on_inviting_remote_cancelled;   // 9
    base::Callback<void(int refuse_type)> on_inviting_remote_refused;       // 10
    base::Callback<void(bool invitee_side)> on_invitation_failed;           // 11
    base::Closure on_invite_switch_opened;                                  // 12
    base::Closure on_invite_switch_closed;                                  // 13
    Reply on_accept_invite_reply;                                           // 14
    Reply on_refuse_invite_reply;                                           // 15
    base::Closure on_streaming_stopping;                                    // 16
    base::Callback<void(const std::string& remote_uname, int invite_id)> on_colive_started;  // 17
    base::Closure on_remote_joined;                                         // 18
    Phase on_countdown;                                                     // 19
    Phase on_pk_started;                                                    // 20
    base::Callback<void(int self_votes, int remote_votes, int gift_id)> on_pk_progress;  // 21
    base::Callback<void(bool pk_stage, int remaining_seconds)> on_calibration;           // 22
    base::Callback<void(const BalanceInfo&)> on_balance;                    // 23
    Phase on_punishing;                                                     // 24
    base::Closure on_remote_encore_requested;                               // 25
    base::Closure on_encore_agreed;                                         // 26
    base::Closure on_encore_started;                                        // 27
    base::Closure on_exit;                                                  // 28
    base::Callback<void(ExitReason)> on_colive_left;                        // 29
    base::Closure on_quit_finished;                                         // 30
    base::Callback<bool(EscapeStage, int escape_count, int total_escape_count)> confirm_quit;  // 31
    Reply on_escape_failed;                                                 // 32
    Reply on_request_failed;                                                // 33
    base::Callback<void(bool, int, const std::string&, ContextMenuItem)> on_peer_menu_reply;  // 34
  };

  // What the controller works with; the program passes its own parts.
  struct Bindings {
    secret::SecretCore* core = nullptr;
    base::ObserverList<BroadcastServiceObserver>* broadcast_observers = nullptr;
    OutputController* output = nullptr;
    // The engine's scene collection; null (or unset) when there is none.
    base::Callback<obs_proxy::SceneCollection*()> scene_collection;
  };

  explicit ColiveController(Bindings bindings);
  ~ColiveController() override;
  ColiveController(const ColiveController&) = delete;
  ColiveController& operator=(const ColiveController&) = delete;

  void SetDelegate(Delegate delegate) { delegate_ = std::move(delegate); }
  void ClearDelegate() { delegate_ = Delegate(); }

  // Operations of the presenter.
  void Invite(int room_id);
  void Match();
  void AcceptInvitation(int invite_id);
  void RefuseInvitation(int invite_id, int type);
  void CancelInvitation();
  void CancelMatching();
  void Encore();
  void Quit();
  void DoQuit();
  void SetInviteSwitch(bool on);
  void SetRemoteAudioMuted(bool muted);
  void SetPeerBlacklisted(int64_t uid, bool on);
  void SendPeerRoomRequest(int room_id);
  void CreateJoinMicScene();
  void RemoveJoinMicScene();

  bool IsColiveBusy() const { return invite_status_ >= 1 && invite_status_ <= 1099; }
  bool IsInvitePending() const { return local_status_ >= LS_INVITE_REQUESTED && local_status_ <= LS_INVITED; }
  bool IsColiveIdle() const { return local_status_ == LS_IDLE && !IsColiveBusy(); }
  bool IsRemoteEncoreRequested() const { return remote_encore_requested_; }
  std::string GetRemoteUname() const { return remote_uname_; }
  bool IsColiveAvailable() const;

  LocalStatus local_status() const { return local_status_; }
  int local_pk_status() const { return local_pk_status_; }
  int invite_status() const { return invite_status_; }
  int cur_pk_id() const { return cur_pk_id_; }
  int invite_id() const { return invite_id_; }
  bool is_heartbeat_running() const { return hb_timer_.IsRunning(); }
  bool is_balance_timer_running() const { return balance_timer_.IsRunning(); }

  // BroadcastServiceObserver:
  void NewDanmaku(const DanmakuData& danmaku) override;
  void NewPKDanmaku(const PKDanmakuData& pk) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 private:
  // ObsStatusDelegate:
  void OnStreamingIgniting(bool restart) override;
  void OnStreamingStopping() override;
  void OnLiveRoomClosed(bool restart_follows) override;
  void OnStreamingError(const std::u16string& error_message, const std::pair<int, int>& error_code,
                        const obs_proxy::StreamingErrorDetails& details) override;
  void OnColiveJoinChannelSuccess() override;
  void OnColiveJoinFailed(int code) override;
  void OnColiveUserJoined(int uid) override;
  void OnColiveStreamingStopped() override;
  void OnColiveConnectionInterrupted() override;
  void OnColiveConnectionLost() override;
  void OnColiveConnectionBanned() override;
  void OnColiveStreamPublished(const std::string& url, int code) override;
  void OnColiveStreamMessageError(int uid, int code) override;
  void OnColiveError(int code) override;

  // ColivePKRequests::Delegate:
  void OnSRStartInviting(bool success, int code, const std::string& msg, const PKInviteResultInfo& info) override;
  void OnSRAcceptInvite(bool success, int code, const std::string& msg) override;
  void OnSRCancelInviting(bool success, int code, const std::string& msg) override;
  void OnSRRefuseInvite(bool success, int code, const std::string& msg) override;
  void OnSRGetPKInviteInfo(bool success, int code, const std::string& msg, const PKInviteInfo& info) override;
  void OnSRStartMatching(bool success, int code, const std::string& msg) override;
  void OnSRGetPKInfomation(bool success, int code, const std::string& msg, const PKInfo& info) override;
  void OnSRCancelMatching(bool success, int code, const std::string& msg) override;
  void OnSRGetBalanceInfomation(bool success, int code, const std::string& msg, const PKResultInfo& info) override;
  void OnSRGetPKStatus(bool success, int code, const std::string& msg, const PKStatusInfo& status,
                       int elapsed_time) override;
  void OnSRRequestEncore(bool success, int code, const std::string& msg) override;
  void OnSREscape(bool success, int code, const std::string& msg) override;
  void OnSRInterrupt(bool success, int code, const std::string& msg) override;
  void OnSRSetPKBlacklist(bool success, int code, const std::string& msg, int on) override;
  void OnSRSendPeerRoomRequest(bool success, int code, const std::string& msg) override;

  // ColiveInviteConfigRequests::Delegate:
  void OnSRGetInviteConfig(bool success, int code, const std::string& msg, const InviteConfigInfo& info,
                           bool flag) override;

  // Room message handlers.
  void OnBCStartPKCountdown(const PKDanmakuData& pk);
  void OnBCStartPK(const PKDanmakuData& pk);
  void OnBCStopPK(const PKDanmakuData& pk);
  void OnBCEncoring(const PKDanmakuData& pk);
  void OnBCBalance(const PKDanmakuData& pk);
  void OnBCProgressing(const PKDanmakuData& pk);
  void OnBCMatchingSucceeded(const PKDanmakuData& pk);
  void OnBCColiveFinished(const PKDanmakuData& pk);
  void OnBCRemoteEncore(const PKDanmakuData& pk);
  void OnBCInviting(const PKDanmakuData& pk);
  void OnBCInvitingRemoteCancelled(const PKDanmakuData& pk);
  void OnBCInvitingRemoteRefused(const PKDanmakuData& pk);
  void OnBCInvitingFailed(const PKDanmakuData& pk);
  void OnBCInviteSwitch(bool open);
  // False (with the drop logged) when the message belongs to another PK.
  bool MatchesPK(const char* event, const PKDanmakuData& pk);

  // Phase handlers.
  void OnInviting(bool invited, const InviteInfo& info);
  void OnInvitingRemoteCancelled(bool major, const InviteInfo& info);
  void OnInvitingRemoteRefused(int refuse_type);
  void OnInvitationFailed(bool major, bool side);
  void OnMatchingSucceeded(int self_id, int remote_id, int pk_id, const std::string& remote_uname);
  void OnCountdown(const std::string& topic, int pre, int start, int end, int end_time, int duration,
                   int remaining);
  void OnStartPK(const std::string& topic, int duration, int remaining);
  void OnPunishing(const std::string& topic, int duration, int remaining);
  void OnBalance(const BalanceInfo& info);
  void OnNotifyEncoring(int new_pk_id);
  void OnDoEncoring(int new_pk_id);
  void OnFinished();
  void OnEscaped(int exception_id);
  void OnInterrupted(int exception_id);
  void OnException(int exception_id);
  void OnLeaveChannel();
  // The invitation this room received is answered or gone: the room is no
  // longer held for it.
  void DropReceivedInvitation(const char* why);
  // The init and match sides of a PK as this room sees them.
  void TakeSides(int init_id, int match_id);
  // Takes the four PK times only when all are set.
  void TakeTimes(int pre, int start, int end, int end_time);
  BalanceInfo MakeBalance(int init_id, bool init_won, bool match_won, int init_votes, int match_votes,
                          const std::string& init_uname, const std::string& init_face,
                          const std::string& match_uname, const std::string& match_face,
                          const std::string& best_uname, const std::string& best_face);

  // The co-streaming output and the peer's picture.
  // False when the link could not be started (the session is then left,
  // see FailLink).
  bool StartColiveStreaming(int self_id, int remote_id, int pk_id);
  // The link cannot be made or kept (no engine module, a refused or failed
  // join, a ban): the site is asked to end the PK for both rooms as
  // interrupted by this one, which is no escape, and its end is told as an
  // interruption on this side.
  void FailLink();
  // Linked, but the peer's picture never came: leaving is no escape.
  bool IsAwaitingPeer() const { return local_status_ == LS_LINKED && !remote_joined_; }
  void StopColiveStreaming();
  void SwitchBackToLiveStreaming();
  void AddRemoteJoinMicItem(int remote_id);
  void RemoveRemoteJoinMicItem();
  obs_proxy::SceneCollection* scene_collection() const;

  // Timers, quitting, cut-off and the end of a session.
  void StartHeartbeat();
  void StopHeartbeat();
  void OnHeartbeat();
  void StartBalanceTimer();
  void OnBalanceTimer();
  void OnRoomCutOff();
  void Exit(ExitReason reason);
  void StopListening();
  void ResetSession();
  void SetStatus(LocalStatus status) { local_status_ = status; }

  // Usage events 60-64.
  void ReportMilestone(int event_id);
  void ReportColiveError(int error_type, const int* error_code);
  void ReportEvent(int event_id, const std::string& text);

  int64_t own_uid() const;
  int own_room_id() const;

  Bindings bindings_;
  Delegate delegate_;

  LocalStatus local_status_ = LS_IDLE;
  int local_pk_status_ = 0;
  int invite_status_ = 0;
  int invite_id_ = 0;
  int accepted_invite_id_ = 0;
  bool is_invitee_ = false;
  int server_time_ = 0;
  int pk_pre_time_ = 0;
  int pk_start_time_ = 0;
  int pk_end_time_ = 0;
  int end_time_ = 0;
  int cur_pk_id_ = 0;
  int self_id_ = -1;
  int remote_id_ = -1;
  int escape_count_ = -1;
  int total_escape_count_ = -1;
  bool is_initiator_ = false;
  std::string remote_uname_;
  std::string pk_topic_;
  std::string punish_topic_;
  int self_votes_ = 0;
  int remote_votes_ = 0;
  bool is_balanced_ = false;
  bool is_draw_ = false;
  bool is_quiting_ = false;
  bool encore_notified_ = false;
  bool remote_encore_requested_ = false;
  bool is_do_encoring_ = false;
  bool calibration_needed_ = false;
  bool pk_calibration_pending_ = true;
  bool punish_calibration_pending_ = true;
  bool last_seconds_notice_given_ = false;
  bool cancel_matching_requested_ = false;
  bool cancel_invitation_requested_ = false;
  // FailLink ended this session.
  bool link_failed_ = false;
  // The peer joined the co-streaming channel in this session.
  bool remote_joined_ = false;
  // The received invitation the last refusal answered.
  int refused_invite_id_ = 0;
  // Heartbeats sent, and how many had been sent when the received
  // invitation was taken: only a later beat can tell it is gone.
  int heartbeats_sent_ = 0;
  int invite_taken_beat_ = 0;
  ExitReason exit_reason_ = EXIT_REASON_NONE;

  bool is_streaming_ = false;
  bool invite_switch_on_ = false;
  bool remote_audio_muted_ = false;
  // The plain stream was moved to the co-streaming output in this session.
  bool colive_output_used_ = false;
  obs_proxy::SceneItem* remote_item_ = nullptr;
  base::OneShotTimer hb_timer_;
  base::OneShotTimer balance_timer_;
  NotificationRegistrar registrar_;
  std::unique_ptr<ObsStatus> obs_status_;
  std::unique_ptr<ColivePKRequests> pk_requests_;
  std::unique_ptr<ColiveInviteConfigRequests> config_requests_;
};

// The program's session controller, for the parts that only ask whether a
// session is running (live and recording toggles, settings). Set by the
// application object for its life; null otherwise.
void SetProgramColiveController(ColiveController* controller);
// True while no session runs (also when there is no controller).
bool IsColiveIdle();

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_CONTROLLER_H_
