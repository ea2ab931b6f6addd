/*
 * Stands between the co-streaming controller and the windows: operations pass down to the
 * controller, and its callbacks become a UI state, a one-second count and observer notifications.
 * Initialize comes first, and the state reaches kIdle once the animation service reports, after
 * which Invite and Match are accepted. States are compared by number, so the order of their
 * constants matters. linked_ and attempt_active_ pair the start and end notifications, while the
 * single timer and count_down_seconds_ are shared by all phases, so starting one count replaces
 * another.
 */
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/memory/singleton.h"
#include "base/prefs/pref_registry.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "obs/obs_proxy/utils/video_setup.h"
#include "orvelle/orvelle/kessamo/animation/orvelle_animation_service.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_wrapper.h"
#include "orvelle/orvelle/usage_event_ids.h"

namespace orvelle {

namespace {

constexpr char kInviteGuidePref[] = "kessamo.colive.invite_guide";
constexpr char kJoinMicScene[] = "Scene JoinMic";
constexpr char kRemoteItemName[] = "remote join mic";
constexpr int kInviteAnswerSeconds = 15;
constexpr int kExitSeconds = 3;
// These three limits, in seconds, are the largest remaining time a phase count accepts, and also
// its starting value when the site gives neither a remaining time nor a duration.
constexpr int kPKStartCap = 5;
constexpr int kPKCap = 300;
constexpr int kPunishCap = 120;
// The punishment state changes to kPunishEnding on the first tick that finds this many seconds or
// fewer left.
constexpr int kPunishNoticeSeconds = 10;
// Motion kinds 0-8 play these animations of the animation service.
constexpr int kMotionAnimation[ColiveUIPresenter::kMotionCount] = {4, 0, 5, 1, 6, 2, 1, 6, 3};

// The ticker used when the bindings bring none. The first tick comes a full second after Start,
// and starting a running timer replaces its task, so the tick of an earlier phase does not go on
// beside the new one.
class RepeatingTicker : public ColiveUIPresenter::Ticker {
 public:
  void Start(const base::Closure& tick) override { timer_.Start(FROM_HERE, base::TimeDelta::FromSeconds(1), tick); }
  void Stop() override { timer_.Stop(); }
  bool IsRunning() const override { return timer_.IsRunning(); }

 private:
  base::RepeatingTimer timer_;
};

// The cast is unchecked, so the installed proxy has to be a UIProxyImpl. A null instance stays
// null, which the callers test for.
obs_proxy_ui::UIProxyImpl* UIProxy() {
  return static_cast<obs_proxy_ui::UIProxyImpl*>(obs_proxy_ui::UIProxy::GetInstance());
}

}  // namespace

// static
ColiveUIPresenter* ColiveUIPresenter::GetInstance() {
  return Singleton<ColiveUIPresenter>::get();
}

// static
void ColiveUIPresenter::RegisterPrefs(PrefRegistrySimple* registry) {
  // The default of true holds for a profile that has no stored value yet.
  registry->RegisterBooleanPref(kInviteGuidePref, true);
}

ColiveUIPresenter::ColiveUIPresenter() = default;

ColiveUIPresenter::~ColiveUIPresenter() {
  if (ui_state_ != kNotInitialized)
    Uninitialize();
}

// A second call while initialized returns at once and its bindings are dropped; Uninitialize has
// to run before new ones are taken.
void ColiveUIPresenter::Initialize(Bindings bindings) {
  if (ui_state_ != kNotInitialized)
    return;
  bindings_ = std::move(bindings);
  // The ticker is moved out of bindings_, which holds none from here on.
  count_down_timer_ = bindings_.ticker ? std::move(bindings_.ticker) : std::make_unique<RepeatingTicker>();
  // Must precede the animation step below, because OnAnimationsLoaded ignores calls while the
  // state is kNotInitialized.
  SetUIState(kInitialized);
  desktop_audio_ = std::make_unique<ColiveDesktopAudioMute>();
  controller_.reset();
  // Without create_controller the presenter runs with no controller, which is why the operations
  // and queries test for null.
  if (bindings_.create_controller)
    controller_ = std::make_unique<ColiveController>(bindings_.controller);
  SetProgramColiveController(controller_.get());
  OrvelleAnimationService* animations = OrvelleAnimationService::GetInstance();
  animations->AddObserver(this);
  // The service may have finished loading before this observer was added, so that case is handled
  // directly and the state moves on to kIdle.
  if (animations->IsLoaded())
    OnAnimationsLoaded(true);
  // Set last, when the state, the ticker and the mute object that the callbacks use are in place.
  if (controller_)
    controller_->SetDelegate(MakeControllerDelegate());
}

// The controller is detached first, while the members its callbacks use still exist, and the
// published pointer is withdrawn before the controller is destroyed.
void ColiveUIPresenter::Uninitialize() {
  if (controller_)
    controller_->ClearDelegate();
  OrvelleAnimationService::GetInstance()->RemoveObserver(this);
  // Motion wrappers are reference counted and can outlive this map, for example in a posted
  // StartMotion task, so they are detached and stopped before the references are dropped.
  for (auto& motion : motion_wrappers_) {
    if (motion.second) {
      motion.second->SetObserver(nullptr);
      motion.second->Stop();
      motion.second->Reset();
    }
  }
  motion_wrappers_.clear();
  if (count_down_timer_)
    count_down_timer_->Stop();
  if (observing_ui_proxy_ && UIProxy())
    UIProxy()->RemoveObserver(this);
  observing_ui_proxy_ = false;
  colive_window_ = nullptr;
  SetProgramColiveController(nullptr);
  controller_.reset();
  // A session still linked ends here: its mute goes with it.
  desktop_audio_.reset();
  // Observers stay registered and hear this state. The flags are cleared directly afterwards, so
  // no stopped or ended notification goes out for a session cut off here.
  SetUIState(kNotInitialized);
  linked_ = attempt_active_ = matching_timed_out_ = punish_notice_given_ = false;
}

// The newcomer gets the current state at once and need not wait for the next change. This also
// happens when it is already registered, but it is not added twice.
void ColiveUIPresenter::AddObserver(ColiveUIObserver* observer) {
  observer->OnJoinMicStatusChanged(ui_state_);
  if (!observers_.HasObserver(observer))
    observers_.AddObserver(observer);
}

void ColiveUIPresenter::RemoveObserver(ColiveUIObserver* observer) {
  observers_.RemoveObserver(observer);
}

bool ColiveUIPresenter::HasObserver(ColiveUIObserver* observer) const {
  return observers_.HasObserver(observer);
}

// Any state numbered up to kIdle counts, and the controller must not be busy either. With no
// controller the state alone decides.
bool ColiveUIPresenter::IsColiveIdle() const {
  return ui_state_ <= kIdle && !IsColiveBusy();
}

// The window ------------------------------------------------------------------

void ColiveUIPresenter::SetMainView(ColiveMainView* view) {
  colive_window_ = view;
  // The flag keeps this to one registration however often a view is set. If the proxy does not
  // exist yet, the next SetMainView tries again.
  if (!observing_ui_proxy_ && UIProxy()) {
    UIProxy()->AddObserver(this);
    observing_ui_proxy_ = true;
  }
  // A window that already has both open flags skips the invitation and matching states and goes
  // straight to linked.
  if (ui_state_ == kIdle && view && view->open_flags().both())
    EnterLinked();
}

// Detaches the view and stops the count. The controller is not told, and linked_ and
// attempt_active_ keep their values. States below kIdle are left alone, so a presenter that is not
// initialized does not appear ready.
void ColiveUIPresenter::ClearMainView() {
  colive_window_ = nullptr;
  if (observing_ui_proxy_ && UIProxy())
    UIProxy()->RemoveObserver(this);
  observing_ui_proxy_ = false;
  StopCountDown();
  if (ui_state_ > kIdle)
    SetUIState(kIdle);
}

// Acts from kIdle up to just before kLinking, so a session already linked or further on is not set
// back.
void ColiveUIPresenter::OnMainViewReopened() {
  if (ui_state_ >= kIdle && ui_state_ < kLinking && colive_window_ && colive_window_->open_flags().both())
    EnterLinked();
}

// Operations ------------------------------------------------------------------

void ColiveUIPresenter::Invite(int room_id, const std::string& face) {
  // Accepted in kIdle alone. The state is not changed here: it stays kIdle until the controller
  // reports through OnInvitingStarted.
  if (ui_state_ != kIdle) {
    NOTREACHED();
    return;
  }
  // The attempt is opened before the controller is called, so that a failure reported during that
  // call finds it open and closes it with a matching end notification.
  attempt_active_ = true;
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveAttemptStarted());
  remote_face_ = face;
  if (controller_)
    controller_->Invite(room_id);
}

void ColiveUIPresenter::Match() {
  if (ui_state_ != kIdle) {
    NOTREACHED();
    return;
  }
  // Unlike Invite, the state leaves kIdle before the controller is called, so a second click is
  // refused while the request is on its way.
  SetUIState(kMatchRequested);
  attempt_active_ = true;
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveAttemptStarted());
  if (controller_)
    controller_->Match();
}

void ColiveUIPresenter::CancelInvitation(bool close_after) {
  // After a refusal or a failure there is no invitation left to cancel, so the panel just closes
  // and close_after is not looked at.
  if (ui_state_ == kInviteRefused || ui_state_ == kInviteFailed) {
    SetUIState(kIdle);
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnInvitationPanelClosed());
    return;
  }
  // Kept until OnInvitingCancelled, which reads it to decide whether the panel closes too.
  close_after_cancel_ = close_after;
  if (controller_)
    controller_->CancelInvitation();
}

void ColiveUIPresenter::CancelMatching() {
  if (controller_)
    controller_->CancelMatching();
}

void ColiveUIPresenter::AcceptInvitation(int invite_id) {
  if (controller_)
    controller_->AcceptInvitation(invite_id);
}

void ColiveUIPresenter::RefuseInvitation(int invite_id, int reason) {
  if (controller_)
    controller_->RefuseInvitation(invite_id, reason);
}

void ColiveUIPresenter::Quit() {
  if (controller_)
    controller_->Quit();
}

void ColiveUIPresenter::DoQuit() {
  if (controller_)
    controller_->DoQuit();
}

void ColiveUIPresenter::Encore() {
  ReportEvent(USAGE_EVENT_COLIVE_15, std::string());
  if (controller_)
    controller_->Encore();
  // Set without waiting for an answer. Consent from the other side arrives later as kEncoreAgreed.
  SetUIState(kEncoreRequested);
}

// A local decision: it reports the click and changes the state, but makes no controller call. The
// reported place is 2 for the box and 1 otherwise.
void ColiveUIPresenter::RefuseEncore(bool from_box) {
  ReportEvent(USAGE_EVENT_COLIVE_CLICK_PLACE, base::StringPrintf("clickplace:%d", from_box ? 2 : 1));
  SetUIState(kEncoreRefused);
}

// Running a null callback would crash, so without a bound reporter the event is dropped.
void ColiveUIPresenter::ReportEvent(int event_id, const std::string& text) {
  if (!bindings_.report_event.is_null())
    bindings_.report_event.Run(event_id, text);
}

void ColiveUIPresenter::ReportMatchClicked() {
  ReportEvent(USAGE_EVENT_COLIVE_14, std::string());
}

std::wstring ColiveUIPresenter::GetRemoteName() const {
  return controller_ ? base::UTF8ToWide(controller_->GetRemoteUname()) : std::wstring();
}

bool ColiveUIPresenter::IsColiveBusy() const {
  return controller_ && controller_->IsColiveBusy();
}

bool ColiveUIPresenter::IsInvitePending() const {
  return controller_ && controller_->IsInvitePending();
}

bool ColiveUIPresenter::IsRemoteEncoreRequested() const {
  return controller_ && controller_->IsRemoteEncoreRequested();
}

bool ColiveUIPresenter::IsColiveAvailable() const {
  return controller_ && controller_->IsColiveAvailable();
}

void ColiveUIPresenter::SetRemoteAudioMuted(bool muted) {
  if (controller_)
    controller_->SetRemoteAudioMuted(muted);
}

void ColiveUIPresenter::SetInviteSwitch(bool on) {
  if (controller_)
    controller_->SetInviteSwitch(on);
}

void ColiveUIPresenter::SetPeerBlacklisted(int64_t uid, bool on) {
  if (controller_)
    controller_->SetPeerBlacklisted(uid, on);
}

void ColiveUIPresenter::SendPeerRoomRequest(int room_id) {
  if (controller_)
    controller_->SendPeerRoomRequest(room_id);
}

void ColiveUIPresenter::CreateJoinMicScene() {
  if (controller_)
    controller_->CreateJoinMicScene();
}

void ColiveUIPresenter::RemoveJoinMicScene() {
  if (controller_)
    controller_->RemoveJoinMicScene();
}

// Crop and layout -------------------------------------------------------------

void ColiveUIPresenter::SetCropRect(const gfx::RectF& rect) {
  // Exact comparison is enough to skip a repeated rectangle. A change of scene under the same
  // rectangle is handled by OnCurrentSceneChanged instead.
  if (rect.x() == crop_rect_.x() && rect.y() == crop_rect_.y() && rect.width() == crop_rect_.width() &&
      rect.height() == crop_rect_.height())
    return;
  crop_rect_ = rect;
  ApplyCrop();
}

// Fetched anew at each use, and null when no getter is bound, so callers must check the result.
obs_proxy::SceneCollection* ColiveUIPresenter::scene_collection() const {
  return bindings_.controller.scene_collection.is_null() ? nullptr : bindings_.controller.scene_collection.Run();
}

// Does nothing until the join-mic scene exists. crop_rect_ keeps its value meanwhile, so a later
// call applies it.
void ColiveUIPresenter::ApplyCrop() {
  obs_proxy::SceneCollection* collection = scene_collection();
  obs_proxy::Scene* scene = collection ? collection->GetScene(kJoinMicScene) : nullptr;
  if (!scene)
    return;
  // The output takes the left edge of the crop alone, not the whole rectangle.
  if (bindings_.controller.output)
    bindings_.controller.output->SetColiveCropRatio(crop_rect_.x());
  obs_proxy::Scene* current = collection->current_scene();
  // The join-mic scene holds other scenes as items under their own names, so the item to crop is
  // the one named after the current scene.
  obs_proxy::SceneItem* item = current ? scene->GetItem(current->name()) : nullptr;
  if (item)
    item->CropToRegion(crop_rect_.x(), crop_rect_.y(), crop_rect_.width(), crop_rect_.height(), 0.f, 0.f);
}

// Gives the remote picture the right half of the canvas. With 1920x1080, half is 960 and the
// bounds start at x 960, y 0 and measure 960x1080. An odd width rounds down.
void ColiveUIPresenter::ApplyRemoteItemLayout() {
  obs_proxy::SceneCollection* collection = scene_collection();
  obs_proxy::Scene* scene = collection ? collection->GetScene(kJoinMicScene) : nullptr;
  obs_proxy::SceneItem* item = scene ? scene->GetItem(kRemoteItemName) : nullptr;
  if (!item)
    return;
  uint32_t width = 0;
  uint32_t height = 0;
  if (!obs_proxy::GetCanvasSize(&width, &height))
    return;
  const int half = static_cast<int>(width / 2);
  item->SetBounds(half, 0, half, static_cast<int>(height), obs_proxy::BoundsKind::ScaleOuter);
  item->SetOrder(3);
}

// The index is not needed, since ApplyCrop asks the collection for its current scene.
void ColiveUIPresenter::OnCurrentSceneChanged(int index) {
  ApplyCrop();
}

// Motions ---------------------------------------------------------------------

scoped_refptr<OrvelleSequenceImageWrapper> ColiveUIPresenter::GetMotion(int kind) {
  // A kind is absent when the animations have not loaded or the service had none for it. That is
  // logged and answered with null, and both callers then do nothing.
  auto found = motion_wrappers_.find(kind);
  if (found == motion_wrappers_.end()) {
    LOG(ERROR) << "Check failed: motion_wrappers_.find(type) != motion_wrappers_.end()";
    return nullptr;
  }
  return found->second;
}

void ColiveUIPresenter::StartMotion(int kind) {
  scoped_refptr<OrvelleSequenceImageWrapper> motion = GetMotion(kind);
  if (!motion)
    return;
  // Started on the FILE thread. The bound reference keeps the wrapper alive until the task runs,
  // even if the map is cleared in between.
  OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE_WITH_EXPLICIT_FUNCTION("StartMotion"),
                          base::Bind(&OrvelleSequenceImageWrapper::Start, motion));
}

void ColiveUIPresenter::StopMotion(int kind) {
  scoped_refptr<OrvelleSequenceImageWrapper> motion = GetMotion(kind);
  if (!motion)
    return;
  // The observer is removed before stopping, so it is not told about this stop.
  motion->SetObserver(nullptr);
  motion->Stop();
}

// A failed load still leads to kIdle: co-streaming then works without motions, and GetMotion
// returns null for kinds not in the map.
void ColiveUIPresenter::OnAnimationsLoaded(bool loaded) {
  if (ui_state_ == kNotInitialized)
    return;
  if (loaded) {
    OrvelleAnimationService* animations = OrvelleAnimationService::GetInstance();
    for (int kind = 0; kind < kMotionCount; ++kind) {
      // Several kinds may ask for the same animation: kinds 3 and 6 both use 1, and kinds 4 and 7
      // both use 6. A kind the service has nothing for is left out of the map.
      if (scoped_refptr<OrvelleSequenceImageWrapper> motion = animations->GetAnimation(kMotionAnimation[kind]))
        motion_wrappers_[kind] = motion;
    }
  }
  SetUIState(kIdle);
  // The state is tested again although it was just set, because an observer may have moved it on
  // during the notification.
  if (colive_window_ && colive_window_->open_flags().both() && ui_state_ < kLinking)
    EnterLinked();
}

// State and count-downs -------------------------------------------------------

void ColiveUIPresenter::SetUIState(int state) {
  // Only changes are logged, but observers are told even when the state is the same. The member is
  // written before they are called, so one that asks the presenter back sees the new state.
  if (state != ui_state_)
    LOG(INFO) << "Co-streaming UI state " << state;
  ui_state_ = state;
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnJoinMicStatusChanged(state));
}

// Two notifications in a row, so observers can prepare on kLinking before kLinked arrives.
void ColiveUIPresenter::EnterLinked() {
  SetUIState(kLinking);
  SetUIState(kLinked);
}

// static
int ColiveUIPresenter::CountDownStart(int duration, int remaining, int cap) {
  // A remaining time of -1 means unknown. With cap 300, remaining 120 gives 120 and 400 gives 300;
  // -1 with duration 180 gives 180, and -1 with duration 0 gives 300. The cap limits the remaining
  // time but not the duration: -1 with duration 600 gives 600.
  int value = remaining <= cap ? remaining : cap;
  if (value == -1)
    value = duration == 0 ? cap : duration;
  return value;
}

void ColiveUIPresenter::StartPhaseCountDown(int kind, int duration, int remaining, int cap) {
  count_down_seconds_ = CountDownStart(duration, remaining, cap);
  // The starting value is shown now, as the first tick is a second away and already reports the
  // next value.
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnCountDown(kind, static_cast<int>(count_down_seconds_)));
  StartCountDown(kind);
}

void ColiveUIPresenter::StartCountDown(int kind) {
  // The kind is bound into the tick, so the tick knows its phase without a member. The weak
  // pointer makes a late tick harmless after the presenter is gone.
  if (count_down_timer_)
    count_down_timer_->Start(base::Bind(&ColiveUIPresenter::OnCountDownTick, weak_factory_.GetWeakPtr(), kind));
}

void ColiveUIPresenter::StopCountDown() {
  if (count_down_timer_)
    count_down_timer_->Stop();
}

void ColiveUIPresenter::OnCountDownTick(int kind) {
  // Tested before the count goes down: from 120, the 110th tick leaves 10 and the 111th sets
  // kPunishEnding and reports 9. The flag limits this to once per punishment; without it each
  // later tick would set the state again.
  if (kind == kCountDownPunish && count_down_seconds_ <= kPunishNoticeSeconds && !punish_notice_given_) {
    punish_notice_given_ = true;
    SetUIState(kPunishEnding);
  }
  // Matching counts up to its limit, the other phases count down and stop at 0.
  if (kind == kCountDownMatching) {
    if (count_down_seconds_ < kMatchingTimeout)
      ++count_down_seconds_;
  } else if (count_down_seconds_ > 0) {
    --count_down_seconds_;
  }
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnCountDown(kind, static_cast<int>(count_down_seconds_)));
  if (kind == kCountDownMatching) {
    if (count_down_seconds_ >= kMatchingTimeout) {
      count_down_seconds_ = kMatchingTimeout;
      StopCountDown();
      // Set before the cancel is requested, so that OnMatchingCancelled can tell a time-out from a
      // cancel by the user. The state stays kMatching until the controller answers.
      matching_timed_out_ = true;
      CancelMatching();
    }
    return;
  }
  if (count_down_seconds_ > 0)
    return;
  StopCountDown();
  // An exit count shows 3 at the start, then 2, 1 and 0, and the third tick closes the session. In
  // the other phases reaching 0 just stops the timer, and the next state comes from the
  // controller.
  if (kind == kCountDownExit)
    CloseSession();
}

// Can be called from several endings of one session. The flag is cleared before observers are
// told, so a repeated or nested call sends no second notification.
void ColiveUIPresenter::EndLink() {
  if (!linked_)
    return;
  linked_ = false;
  if (desktop_audio_)
    desktop_audio_->End();
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveStreamingStopped());
}

// Closes what Invite, Match or an accepted invitation opened, once per attempt, in the same way as
// EndLink.
void ColiveUIPresenter::EndAttempt() {
  if (!attempt_active_)
    return;
  attempt_active_ = false;
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveAttemptEnded());
}

// The state becomes kIdle first, so observers told of the end already see an idle presenter. The
// windows close last, after the link and the attempt have ended.
void ColiveUIPresenter::CloseSession() {
  SetUIState(kIdle);
  EndLink();
  EndAttempt();
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnCloseColiveWindows());
}

void ColiveUIPresenter::ClearTopics() {
  pk_topic_.clear();
  punish_topic_.clear();
}

// Controller callbacks --------------------------------------------------------

ColiveController::Delegate ColiveUIPresenter::MakeControllerDelegate() {
  // The callbacks hold a weak pointer, so one that runs after the presenter is destroyed does
  // nothing.
  base::WeakPtr<ColiveUIPresenter> self = weak_factory_.GetWeakPtr();
  ColiveController::Delegate d;
  d.on_matching_started = base::Bind(&ColiveUIPresenter::OnMatchingStarted, self);
  d.on_matching_failed = base::Bind(&ColiveUIPresenter::OnMatchingFailed, self);
  d.on_cancel_matching_failed = base::Bind(&ColiveUIPresenter::OnCancelMatchingFailed, self);
  d.on_matching_cancelled = base::Bind(&ColiveUIPresenter::OnMatchingCancelled, self);
  d.on_inviting_started = base::Bind(&ColiveUIPresenter::OnInvitingStarted, self);
  d.on_inviting_failed = base::Bind(&ColiveUIPresenter::OnInvitingFailed, self);
  d.on_cancel_inviting_failed = base::Bind(&ColiveUIPresenter::OnCancelInvitingFailed, self);
  d.on_inviting_cancelled = base::Bind(&ColiveUIPresenter::OnInvitingCancelled, self);
  d.on_inviting = base::Bind(&ColiveUIPresenter::OnInviting, self);
  d.on_inviting_remote_cancelled = base::Bind(&ColiveUIPresenter::OnInvitingRemoteCancelled, self);
  d.on_inviting_remote_refused = base::Bind(&ColiveUIPresenter::OnInvitingRemoteRefused, self);
  d.on_invitation_failed = base::Bind(&ColiveUIPresenter::OnInvitationFailed, self);
  // Both switch events share one handler, with the new setting bound in.
  d.on_invite_switch_opened = base::Bind(&ColiveUIPresenter::OnInviteSwitchChanged, self, true);
  d.on_invite_switch_closed = base::Bind(&ColiveUIPresenter::OnInviteSwitchChanged, self, false);
  d.on_accept_invite_reply = base::Bind(&ColiveUIPresenter::OnAcceptInviteReply, self);
  d.on_refuse_invite_reply = base::Bind(&ColiveUIPresenter::OnRefuseInviteReply, self);
  d.on_streaming_stopping = base::Bind(&ColiveUIPresenter::OnStreamingStopping, self);
  d.on_colive_started = base::Bind(&ColiveUIPresenter::OnColiveStarted, self);
  d.on_remote_joined = base::Bind(&ColiveUIPresenter::OnRemoteJoined, self);
  d.on_countdown = base::Bind(&ColiveUIPresenter::OnPKCountdown, self);
  d.on_pk_started = base::Bind(&ColiveUIPresenter::OnPKStarted, self);
  d.on_pk_progress = base::Bind(&ColiveUIPresenter::OnPKProgress, self);
  d.on_calibration = base::Bind(&ColiveUIPresenter::OnCalibration, self);
  d.on_balance = base::Bind(&ColiveUIPresenter::OnBalance, self);
  d.on_punishing = base::Bind(&ColiveUIPresenter::OnPunishing, self);
  // The braces turn the state constant into the int that SetUIState takes, so these events need no
  // handler of their own.
  d.on_remote_encore_requested = base::Bind(&ColiveUIPresenter::SetUIState, self, int{kRemoteEncoreRequested});
  d.on_encore_agreed = base::Bind(&ColiveUIPresenter::SetUIState, self, int{kEncoreAgreed});
  d.on_encore_started = base::Bind(&ColiveUIPresenter::OnEncoreStarted, self);
  d.on_exit = base::Bind(&ColiveUIPresenter::OnExit, self);
  d.on_colive_left = base::Bind(&ColiveUIPresenter::OnColiveLeft, self);
  d.on_quit_finished = base::Bind(&ColiveUIPresenter::OnQuitFinished, self);
  // Unretained: a bool answer cannot come from a weak binding; the
  // controller that calls it is owned by the presenter.
  d.confirm_quit = base::Bind(&ColiveUIPresenter::ConfirmQuit, base::Unretained(this));
  d.on_escape_failed = base::Bind(&ColiveUIPresenter::OnEscapeFailed, self);
  d.on_request_failed = base::Bind(&ColiveUIPresenter::OnOtherRequestFailed, self);
  d.on_peer_menu_reply = base::Bind(&ColiveUIPresenter::OnPeerMenuReply, self);
  return d;
}

void ColiveUIPresenter::OnMatchingStarted() {
  matching_timed_out_ = false;
  SetUIState(kMatching);
  // Matching shows elapsed time, so it starts at 0 and that 0 is shown before the first tick.
  count_down_seconds_ = 0;
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnCountDown(kCountDownMatching, 0));
  StartCountDown(kCountDownMatching);
}

void ColiveUIPresenter::OnMatchingFailed(bool success, int code, const std::string& msg) {
  SetUIState(kIdle);
  EndAttempt();
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveRequestFailed(success, code, msg));
}

// The site still matches after a failed cancel: the matching state and its
// count stay (a timed-out count goes on from where it stopped), and only the
// error is shown.
void ColiveUIPresenter::OnCancelMatchingFailed(bool success, int code, const std::string& msg) {
  // If the state has already left kMatching there is no matching to keep, and the reply is treated
  // as a failed match: back to kIdle with the attempt ended.
  if (ui_state_ != kMatching) {
    OnMatchingFailed(success, code, msg);
    return;
  }
  matching_timed_out_ = false;
  // After a time-out the timer is stopped with the count at kMatchingTimeout. Once restarted, the
  // next tick finds the limit still reached and asks for the cancel again.
  if (!count_down_timer_->IsRunning())
    StartCountDown(kCountDownMatching);
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveRequestFailed(success, code, msg));
}

void ColiveUIPresenter::OnInviteSwitchChanged(bool on) {
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnInviteSwitchChanged(on));
}

void ColiveUIPresenter::OnCalibration(bool pk_stage, int remaining_seconds) {}

void ColiveUIPresenter::OnOtherRequestFailed(bool success, int code, const std::string& msg) {}

void ColiveUIPresenter::OnMatchingCancelled() {
  StopCountDown();
  SetUIState(kIdle);
  EndAttempt();
  // A cancel caused by the time-out also gets a notice; one made by the user does not. The flag is
  // cleared before the notice goes out.
  if (matching_timed_out_) {
    matching_timed_out_ = false;
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveNotice());
  }
}

void ColiveUIPresenter::OnInvitingStarted(bool pending) {
  // A pending invitation has no answer time running yet. The 15-second count starts when this is
  // called again with false, for instance from OnInviting.
  if (pending) {
    SetUIState(kInvitePending);
    return;
  }
  SetUIState(kInviting);
  count_down_seconds_ = kInviteAnswerSeconds;
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnCountDown(kCountDownInvite, kInviteAnswerSeconds));
  StartCountDown(kCountDownInvite);
}

// Observers hear of the failure while the attempt is still open; then the attempt ends, the panel
// closes and the error is shown.
void ColiveUIPresenter::OnInvitingFailed(bool success, int code, const std::string& msg) {
  SetUIState(kIdle);
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnStartInvitationFailed());
  EndAttempt();
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnInvitationPanelClosed());
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveRequestFailed(success, code, msg));
}

// The invitation still stands, so the state and its count are left as they are.
void ColiveUIPresenter::OnCancelInvitingFailed(bool success, int code, const std::string& msg) {
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnCancelInvitationFailed());
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveRequestFailed(success, code, msg));
}

void ColiveUIPresenter::OnInvitingCancelled() {
  StopCountDown();
  SetUIState(kIdle);
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnInvitationCancelled());
  EndAttempt();
  // The panel closes only if the cancel asked for it; otherwise it stays open in kIdle for another
  // invitation.
  if (close_after_cancel_)
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnInvitationPanelClosed());
}

void ColiveUIPresenter::OnInviting(bool invited, const ColiveController::InviteInfo& info) {
  // True means this side received the invitation: observers are told and the state stays. False
  // means the own invitation is now waiting for an answer, so its count begins.
  if (invited) {
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnInvitationReceived(info));
    return;
  }
  OnInvitingStarted(false);
}

void ColiveUIPresenter::OnInvitingRemoteCancelled(const ColiveController::InviteInfo& info) {
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnInvitationCancelledByRemote(info));
}

void ColiveUIPresenter::OnInvitingRemoteRefused(int refuse_type) {
  // A toast that ran out is no answer, which the site's own time-out tells
  // as a failed invitation.
  if (refuse_type == kRefuseUnanswered) {
    OnInvitationFailed(false);
    return;
  }
  StopCountDown();
  // Stored before the state changes, so an observer reacting to kInviteRefused can already read
  // the reason.
  refuse_type_ = refuse_type;
  SetUIState(kInviteRefused);
  EndAttempt();
}

void ColiveUIPresenter::OnInvitationFailed(bool invitee_side) {
  // A failed invitation from someone else does not touch the own state, count or attempt.
  if (invitee_side) {
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnReceivedInvitationFailed());
    return;
  }
  StopCountDown();
  SetUIState(kInviteFailed);
  EndAttempt();
}

void ColiveUIPresenter::OnAcceptInviteReply(bool success, int code, const std::string& msg) {
  // For the invited side the attempt begins here, once the site has taken the acceptance. The last
  // test avoids a second start notification when an attempt is already open.
  if (success && code == 0 && !attempt_active_) {
    attempt_active_ = true;
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveAttemptStarted());
  }
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnAcceptInvitationResult(success, code, msg));
}

void ColiveUIPresenter::OnRefuseInviteReply(bool success, int code, const std::string& msg) {
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnRefuseInvitationResult(success, code, msg));
}

void ColiveUIPresenter::OnStreamingStopping() {
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnStreamingStopping());
}

// Drops what is left of the previous phase, including its count, before the link begins. The
// desktop audio mute begins before observers hear of the stream, and they get the invite id before
// the linked states.
void ColiveUIPresenter::OnColiveStarted(const std::string& remote_uname, int invite_id) {
  ClearTopics();
  matching_timed_out_ = false;
  punish_notice_given_ = false;
  StopCountDown();
  linked_ = true;
  if (desktop_audio_)
    desktop_audio_->Begin();
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveStreamingStarted());
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnMatched(invite_id));
  EnterLinked();
}

void ColiveUIPresenter::OnRemoteJoined() {
  // Placed before the state changes, so the layout is done when observers react.
  ApplyRemoteItemLayout();
  SetUIState(kRemoteJoined);
}

void ColiveUIPresenter::OnPKCountdown(const std::string& topic, int duration, int remaining) {
  // The topic is stored ahead of the state, so observers can read it as soon as they hear
  // kPKCountdown.
  pk_topic_ = base::UTF8ToWide(topic);
  SetUIState(kPKCountdown);
  // With the cap of 5, remaining 8 starts at 5 and remaining 3 starts at 3.
  StartPhaseCountDown(kCountDownPKStart, duration, remaining, kPKStartCap);
}

void ColiveUIPresenter::OnPKStarted(const std::string& topic, int duration, int remaining) {
  pk_topic_ = base::UTF8ToWide(topic);
  SetUIState(kPKing);
  StartPhaseCountDown(kCountDownPK, duration, remaining, kPKCap);
}

void ColiveUIPresenter::OnPKProgress(int self_votes, int remote_votes, int gift_id) {
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_,
                    OnVotesChanged(static_cast<int64_t>(self_votes), static_cast<int64_t>(remote_votes), gift_id));
}

void ColiveUIPresenter::OnBalance(const ColiveController::BalanceInfo& info) {
  if (info.is_self_winner) {
    SetUIState(kWon);
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnBalance(info));
  } else if (info.is_remote_winner) {
    SetUIState(kLost);
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnBalance(info));
  } else {
    // A draw has no winner to present, so the state is the whole message and OnBalance is not
    // sent.
    SetUIState(kDraw);
  }
}

void ColiveUIPresenter::OnPunishing(const std::string& topic, int duration, int remaining) {
  punish_topic_ = base::UTF8ToWide(topic);
  // Cleared for each punishment, or the ending notice of a later round would not appear.
  punish_notice_given_ = false;
  SetUIState(kPunishing);
  StartPhaseCountDown(kCountDownPunish, duration, remaining, kPunishCap);
}

// Another round begins with nothing left of the last one: the count, both topics and the
// punishment notice are reset before observers see the state. linked_ stays set.
void ColiveUIPresenter::OnEncoreStarted() {
  StopCountDown();
  ClearTopics();
  punish_notice_given_ = false;
  count_down_seconds_ = 0;
  SetUIState(kEncoreStarted);
}

// Clears the round's leftovers but keeps the link and the attempt open; they end in OnColiveLeft,
// after its exit count, or in OnQuitFinished.
void ColiveUIPresenter::OnExit() {
  StopCountDown();
  ClearTopics();
  punish_notice_given_ = false;
  count_down_seconds_ = 0;
  SetUIState(kExiting);
}

void ColiveUIPresenter::OnColiveLeft(ColiveController::ExitReason reason) {
  int state = 0;
  switch (reason) {
    // A regular finish ends the session at once, without an exit count and without asking the
    // windows to close.
    case ColiveController::EXIT_REASON_FINISHED:
      StopCountDown();
      SetUIState(kIdle);
      EndLink();
      EndAttempt();
      return;
    case ColiveController::EXIT_REASON_REMOTE_ESCAPED:
      state = kRemoteEscaped;
      break;
    case ColiveController::EXIT_REASON_REMOTE_INTERRUPTED:
      state = kRemoteInterrupted;
      break;
    case ColiveController::EXIT_REASON_SELF_INTERRUPTED:
      state = kInterruptedHere;
      break;
    case ColiveController::EXIT_REASON_EXCEPTION:
      state = kException;
      break;
    // Not expected on this path: debug builds stop here, others leave the state unchanged.
    case ColiveController::EXIT_REASON_SELF_ESCAPED:
      NOTREACHED();
      return;
    default:
      return;
  }
  // The reason stays on screen for three seconds. The link and the attempt remain open until the
  // count runs out and CloseSession ends them.
  SetUIState(state);
  count_down_seconds_ = kExitSeconds;
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnCountDown(kCountDownExit, kExitSeconds));
  StartCountDown(kCountDownExit);
}

void ColiveUIPresenter::OnQuitFinished() {
  SetUIState(kIdle);
  EndLink();
  EndAttempt();
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnCloseColiveWindows());
}

bool ColiveUIPresenter::ConfirmQuit(ColiveController::EscapeStage stage, int escape_count, int total_escape_count) {
  bool confirmed = false;
  base::ObserverListBase<ColiveUIObserver>::Iterator it(observers_);
  // Walks the list by hand because the answers are needed. The call stands left of the ||, so the
  // remaining observers are still asked after one has said yes. With no observers the answer is
  // false.
  while (ColiveUIObserver* observer = it.GetNext())
    confirmed = observer->ConfirmEscape(stage, escape_count, total_escape_count) || confirmed;
  return confirmed;
}

void ColiveUIPresenter::OnEscapeFailed(bool success, int code, const std::string& msg) {
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveRequestFailed(success, code, msg));
}

void ColiveUIPresenter::OnPeerMenuReply(bool success, int code, const std::string& msg,
                                        ColiveController::ContextMenuItem item) {
  // A reply counts as done only with success true and code 0; true with another code is shown as a
  // failure.
  if (success && code == 0) {
    FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnPeerActionDone(item));
    return;
  }
  FOR_EACH_OBSERVER(ColiveUIObserver, observers_, OnColiveRequestFailed(success, code, msg));
}

}  // namespace orvelle
