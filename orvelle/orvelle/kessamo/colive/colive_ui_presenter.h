// The one object through which the co-streaming windows, toasts, boxes and
// the toolbar reach the co-streaming session. It owns the controller, turns
// its callbacks into one numbered UI state (the join-mic status 0-29) and
// observer calls, runs the one-second count-downs the windows show, keeps
// the crop of the streamer's own picture in the co-streaming scene, mutes
// the desktop sound while a session is linked (the invited side links
// before its window opens) and holds the motions the co-streaming views
// play. Views never call the controller. UI thread only.
#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_UI_PRESENTER_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_UI_PRESENTER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/observer_list.h"
#include "base/timer/timer.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "orvelle/orvelle/kessamo/animation/orvelle_animation_service_observer.h"
#include "orvelle/orvelle/kessamo/colive/colive_controller.h"
#include "orvelle/orvelle/kessamo/colive/colive_desktop_audio_mute.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_observer.h"
#include "ui/gfx/rect_f.h"

class OrvelleSequenceImageWrapper;
class PrefRegistrySimple;

namespace orvelle {

// The two flags the co-streaming window stored from its last showing: both
// set when it opened for an invitation just accepted in the toast.
struct ColiveOpenFlags {
  bool accepted_invitation = false;
  bool show_link_view = false;
  bool both() const { return accepted_invitation && show_link_view; }
};

// The co-streaming window as the presenter sees it.
class ColiveMainView {
 public:
  virtual const ColiveOpenFlags& open_flags() const = 0;

 protected:
  virtual ~ColiveMainView() = default;
};

class ColiveUIPresenter : public OrvelleAnimationServiceObserver, public obs_proxy_ui::UIProxyObserver {
 public:
  // Why an invitation was refused, as the invited side sends it: the four
  // reasons of the refusal dialog, the toast running out unanswered, and
  // "not now" (the dialog's first choice, a stopping stream, another
  // invitation taken).
  enum RefuseReason {
    kRefuseBusyWithAnotherHost = 1,
    kRefusePreparingAShow = 2,
    kRefuseBadNetwork = 3,
    kRefuseOther = 4,
    kRefuseUnanswered = 5,
    kRefuseNotNow = 6,
  };
  // Join-mic statuses (the UI state).
  enum State {
    kNotInitialized = 0,
    kInitialized = 1,
    kIdle = 2,
    kInvitePending = 3,
    kInviting = 4,
    kInviteRefused = 5,
    kInviteFailed = 6,
    kMatchRequested = 7,
    kMatching = 8,
    kLinking = 9,
    kLinked = 10,
    kRemoteJoined = 11,
    kPKCountdown = 12,
    kPKing = 13,
    kInterruptedHere = 14,
    kRemoteInterrupted = 16,
    kRemoteEscaped = 17,
    kException = 18,
    kWon = 19,
    kLost = 20,
    kDraw = 21,
    kPunishing = 22,
    kPunishEnding = 23,
    kEncoreRequested = 24,
    kEncoreRefused = 25,
    kRemoteEncoreRequested = 26,
    kEncoreAgreed = 27,
    kEncoreStarted = 28,
    kExiting = 29,
  };

  // Count-down kinds (the first argument of OnCountDown).
  enum CountDownKind {
    kCountDownInvite = 0,
    kCountDownMatching = 1,
    kCountDownPKStart = 2,
    kCountDownPK = 3,
    kCountDownPunish = 5,
    kCountDownExit = 6,
  };

  static constexpr int kMotionCount = 9;
  static constexpr int kMatchingTimeout = 600;

  // The one-second tick behind the count-downs; tests drive their own.
  class Ticker {
   public:
    virtual ~Ticker() = default;
    // (Re)starts: |tick| runs every second, the first one second from now.
    virtual void Start(const base::Closure& tick) = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
  };

  // What the presenter works with besides the controller's own parts.
  struct Bindings {
    ColiveController::Bindings controller;
    // Null in tests: no controller is made and operations go nowhere.
    bool create_controller = true;
    std::unique_ptr<Ticker> ticker;
    // Reports a usage event; unset: none is sent.
    base::Callback<void(int event_id, const std::string& text)> report_event;
  };

  static ColiveUIPresenter* GetInstance();
  static void RegisterPrefs(PrefRegistrySimple* registry);

  ColiveUIPresenter();
  ~ColiveUIPresenter() override;
  ColiveUIPresenter(const ColiveUIPresenter&) = delete;
  ColiveUIPresenter& operator=(const ColiveUIPresenter&) = delete;

  void Initialize(Bindings bindings);
  void Uninitialize();

  void AddObserver(ColiveUIObserver* observer);
  void RemoveObserver(ColiveUIObserver* observer);
  bool HasObserver(ColiveUIObserver* observer) const;

  int ui_state() const { return ui_state_; }
  int64_t count_down_seconds() const { return count_down_seconds_; }
  ColiveController* controller() const { return controller_.get(); }
  bool IsColiveIdle() const;

  void SetMainView(ColiveMainView* view);
  void ClearMainView();
  void OnMainViewReopened();
  ColiveMainView* main_view() const { return colive_window_; }

  void Invite(int room_id, const std::string& face);
  void Match();
  void CancelInvitation(bool close_after);
  void CancelMatching();
  void AcceptInvitation(int invite_id);
  void RefuseInvitation(int invite_id, int reason);
  void Quit();
  void DoQuit();
  void Encore();
  void RefuseEncore(bool from_box);
  void ReportMatchClicked();

  std::wstring GetPKTopic() const { return pk_topic_; }
  std::wstring GetPunishTopic() const { return punish_topic_; }
  std::string GetRemoteFace() const { return remote_face_; }
  // The reason of the last refusal of the own invitation; 0 when none was
  // given.
  int GetRefuseType() const { return refuse_type_; }
  std::wstring GetRemoteName() const;

  bool IsColiveBusy() const;
  bool IsInvitePending() const;
  bool IsRemoteEncoreRequested() const;
  bool IsColiveAvailable() const;

  void SetRemoteAudioMuted(bool muted);
  void SetInviteSwitch(bool on);
  void SetPeerBlacklisted(int64_t uid, bool on);
  void SendPeerRoomRequest(int room_id);
  void CreateJoinMicScene();
  void RemoveJoinMicScene();

  void SetCropRect(const gfx::RectF& rect);
  const gfx::RectF& crop_rect() const { return crop_rect_; }
  void ApplyCrop();

  scoped_refptr<OrvelleSequenceImageWrapper> GetMotion(int kind);
  void StartMotion(int kind);
  void StopMotion(int kind);

  // The table the controller calls back through; Initialize installs it.
  ColiveController::Delegate MakeControllerDelegate();

  // OrvelleAnimationServiceObserver:
  void OnAnimationsLoaded(bool loaded) override;

  // obs_proxy_ui::UIProxyObserver:
  void OnCurrentSceneChanged(int index) override;

  // The start value of count-down kinds 2, 3 and 5.
  static int CountDownStart(int duration, int remaining, int cap);

 private:
  void SetUIState(int state);
  void ReportEvent(int event_id, const std::string& text);
  void StartCountDown(int kind);
  void StopCountDown();
  void OnCountDownTick(int kind);
  void StartPhaseCountDown(int kind, int duration, int remaining, int cap);
  void EndLink();
  void EndAttempt();
  void CloseSession();
  void EnterLinked();
  void ClearTopics();
  void ApplyRemoteItemLayout();
  obs_proxy::SceneCollection* scene_collection() const;

  // Controller callbacks, by their index in the table.
  void OnMatchingStarted();
  void OnMatchingFailed(bool success, int code, const std::string& msg);
  void OnCancelMatchingFailed(bool success, int code, const std::string& msg);
  void OnMatchingCancelled();
  void OnInviteSwitchChanged(bool on);
  void OnCalibration(bool pk_stage, int remaining_seconds);
  void OnOtherRequestFailed(bool success, int code, const std::string& msg);
  void OnInvitingStarted(bool pending);
  void OnInvitingFailed(bool success, int code, const std::string& msg);
  void OnCancelInvitingFailed(bool success, int code, const std::string& msg);
  void OnInvitingCancelled();
  void OnInviting(bool invited, const ColiveController::InviteInfo& info);
  void OnInvitingRemoteCancelled(const ColiveController::InviteInfo& info);
  void OnInvitingRemoteRefused(int refuse_type);
  void OnInvitationFailed(bool invitee_side);
  void OnAcceptInviteReply(bool success, int code, const std::string& msg);
  void OnRefuseInviteReply(bool success, int code, const std::string& msg);
  void OnStreamingStopping();
  void OnColiveStarted(const std::string& remote_uname, int invite_id);
  void OnRemoteJoined();
  void OnPKCountdown(const std::string& topic, int duration, int remaining);
  void OnPKStarted(const std::string& topic, int duration, int remaining);
  void OnPKProgress(int self_votes, int remote_votes, int gift_id);
  void OnBalance(const ColiveController::BalanceInfo& info);
  void OnPunishing(const std::string& topic, int duration, int remaining);
  void OnEncoreStarted();
  void OnExit();
  void OnColiveLeft(ColiveController::ExitReason reason);
  void OnQuitFinished();
  bool ConfirmQuit(ColiveController::EscapeStage stage, int escape_count, int total_escape_count);
  void OnEscapeFailed(bool success, int code, const std::string& msg);
  void OnPeerMenuReply(bool success, int code, const std::string& msg, ColiveController::ContextMenuItem item);

  int ui_state_ = kNotInitialized;
  std::unique_ptr<ColiveController> controller_;
  // Held from the link to its end, whether or not a window is open.
  std::unique_ptr<ColiveDesktopAudioMute> desktop_audio_;
  Bindings bindings_;
  ColiveMainView* colive_window_ = nullptr;
  bool observing_ui_proxy_ = false;
  base::ObserverList<ColiveUIObserver> observers_;
  std::map<int, scoped_refptr<OrvelleSequenceImageWrapper>> motion_wrappers_;
  std::unique_ptr<Ticker> count_down_timer_;
  int64_t count_down_seconds_ = 0;
  std::wstring pk_topic_;
  std::wstring punish_topic_;
  std::string remote_face_;
  int refuse_type_ = 0;
  gfx::RectF crop_rect_{0.5f, 0.f, 0.5f, 1.f};
  bool matching_timed_out_ = false;
  bool punish_notice_given_ = false;
  bool linked_ = false;
  bool attempt_active_ = false;
  bool close_after_cancel_ = false;
  base::WeakPtrFactory<ColiveUIPresenter> weak_factory_{this};
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_UI_PRESENTER_H_
