/*
 * Turns the battle controller's callbacks into one status and a one-second countdown, and
 * broadcasts both to the views. Initialize connects the animation service and the controller; from
 * then on Match and CancelMatching pass requests down, and the callbacks move the status through
 * matching, preparing, pk and a result back to kReady. All phases share one timer and one counter,
 * so a new phase takes over the countdown of the last. Animations are cached by key once the
 * service has loaded them, and are sought and started on the FILE thread.
 */
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "orvelle/orvelle/kessamo/animation/orvelle_animation_service.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_wrapper.h"

namespace kessamo {
namespace {

// The animation service's animation for each presenter key.
constexpr int kAnimationIds[MeleeUIPresenter::kAnimationKeyCount] = {7, 8, 5, 1, 6, 2, 1, 6, 3};

MeleeUIPresenter* g_instance = nullptr;

// FILE thread: moves the animation to |seconds| after its start and plays
// it unless it already plays (then it only jumps).
void SeekAndStart(scoped_refptr<OrvelleSequenceImageWrapper> animation, int seconds) {
  // Widened before the multiplication, so a large |seconds| cannot overflow int.
  const int64_t ms = static_cast<int64_t>(seconds) * 1000;
  // The end is exclusive: in a 5000 ms animation 4 seconds seeks to 4000, while 5 seconds is
  // refused. A refused position only skips the seek; the animation is still started below.
  if (ms < 0 || ms >= animation->total_duration_ms())
    LOG(WARNING) << "invalid delta range";
  else
    animation->SeekTo(ms);
  if (!animation->started())
    animation->Start();
}

}  // namespace

MeleeUIPresenter* MeleeUIPresenter::GetInstance() {
  // Lives until process exit; views may ask for it at any time.
  if (!g_instance)
    g_instance = new MeleeUIPresenter;
  return g_instance;
}

MeleeUIPresenter::MeleeUIPresenter() = default;

MeleeUIPresenter::~MeleeUIPresenter() = default;

void MeleeUIPresenter::Initialize(secret::SecretCore* core,
                                  ObserverList<BroadcastServiceObserver>* broadcast_observers,
                                  std::unique_ptr<MeleeServerRequester> requester) {
  if (status_ != kNotInitialized)
    return;
  // Must come before the OnAnimationsLoaded call below, which returns early while the status is
  // kNotInitialized.
  SetStatus(kInitializing);
  OrvelleAnimationService* animations = OrvelleAnimationService::GetInstance();
  animations->AddObserver(this);
  // The service may have finished loading before this observer was added, so that case is handled
  // here. A later notification does no harm to the cache, as keys already present are skipped.
  if (animations->IsLoaded())
    OnAnimationsLoaded(true);
  controller_ = std::make_unique<MeleeController>(core, broadcast_observers, std::move(requester));
  MeleeController::Callbacks callbacks;
  // Unretained relies on the presenter outliving the controller's use of these callbacks: the
  // presenter owns the controller, and Uninitialize empties the callbacks before destroying it.
  auto self = base::Unretained(this);
  callbacks.matching_cb_ = base::Bind(&MeleeUIPresenter::OnMatching, self);
  callbacks.start_matching_failed_cb_ = base::Bind(&MeleeUIPresenter::OnStartMatchingFailed, self);
  callbacks.cancel_matching_failed_cb_ = base::Bind(&MeleeUIPresenter::OnCancelMatchingFailed, self);
  callbacks.matching_cancelled_cb_ = base::Bind(&MeleeUIPresenter::OnMatchingCancelled, self);
  callbacks.matching_timeout_cb_ = base::Bind(&MeleeUIPresenter::OnMatchingTimeout, self);
  callbacks.preparing_cb_ = base::Bind(&MeleeUIPresenter::OnPreparing, self);
  callbacks.pking_cb_ = base::Bind(&MeleeUIPresenter::OnPking, self);
  callbacks.updating_cb_ = base::Bind(&MeleeUIPresenter::OnUpdating, self);
  callbacks.progressing_cb_ = base::Bind(&MeleeUIPresenter::OnProgressing, self);
  callbacks.immune_gifts_cb_ = base::Bind(&MeleeUIPresenter::OnImmuneGifts, self);
  callbacks.value_addition_cb_ = base::Bind(&MeleeUIPresenter::OnValueAddition, self);
  callbacks.settlement_cb_ = base::Bind(&MeleeUIPresenter::OnSettlement, self);
  callbacks.settlement_failed_cb_ = base::Bind(&MeleeUIPresenter::OnSettlementFailed, self);
  callbacks.freezing_cb_ = base::Bind(&MeleeUIPresenter::OnFreezing, self);
  callbacks.finished_cb_ = base::Bind(&MeleeUIPresenter::OnFinished, self);
  controller_->SetCallbacks(callbacks);
  // Comes last because Match() is refused until kReady, and by then the callbacks that report its
  // outcome are in place.
  SetStatus(kReady);
}

void MeleeUIPresenter::Uninitialize() {
  if (controller_) {
    // Emptied before the reset, so that the controller's teardown cannot call back into the
    // presenter.
    controller_->SetCallbacks(MeleeController::Callbacks());
    controller_.reset();
  }
  countdown_timer_.Stop();
  OrvelleAnimationService::GetInstance()->RemoveObserver(this);
  for (auto& [key, animation] : animations_) {
    animation->Stop();
    animation->SetObserver(nullptr);
    animation->Reset();
  }
  animations_.clear();
}

void MeleeUIPresenter::AddObserver(MeleeUIObserver* observer, bool notify_status) {
  // Gives a view added in mid-battle the current status at once. Only the status is replayed; the
  // countdown reaches it with the next tick.
  if (notify_status)
    observer->OnMeleeStatusChanged(status_);
  observers_.AddObserver(observer);
}

void MeleeUIPresenter::RemoveObserver(MeleeUIObserver* observer) {
  observers_.RemoveObserver(observer);
}

void MeleeUIPresenter::Match() {
  if (status_ != kReady || !controller_)
    return;
  // Set before the call, so that a failure reported from inside Match() ends in kReady and is not
  // overwritten. It also turns away a second Match() until the status is kReady again.
  SetStatus(kMatchRequested);
  controller_->Match();
}

void MeleeUIPresenter::CancelMatching() {
  if (controller_)
    controller_->CancelMatching();
}

// Animations -----------------------------------------------------------------------

void MeleeUIPresenter::OnAnimationsLoaded(bool loaded) {
  if (status_ == kNotInitialized || !loaded)
    return;
  OrvelleAnimationService* service = OrvelleAnimationService::GetInstance();
  // Different keys may ask for the same animation: keys 3 and 6 both map to id 1, keys 4 and 7 to
  // id 6.
  for (int key = 0; key < kAnimationKeyCount; ++key) {
    if (animations_.count(key))
      continue;
    // A missing animation is not stored, so the map holds no null entries. GetAnimation then
    // returns null for that key, and StartMotion and StopMotion do nothing.
    if (scoped_refptr<OrvelleSequenceImageWrapper> animation = service->GetAnimation(kAnimationIds[key]))
      animations_[key] = animation;
  }
}

scoped_refptr<OrvelleSequenceImageWrapper> MeleeUIPresenter::GetAnimation(int key) {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : it->second;
}

void MeleeUIPresenter::StartMotion(int key, int seconds) {
  scoped_refptr<OrvelleSequenceImageWrapper> animation = GetAnimation(key);
  if (!animation)
    return;
  // The bound reference keeps the animation alive until the task has run, even if the map is
  // cleared meanwhile.
  OrvelleThread::PostTask(OrvelleThread::FILE, FROM_HERE_WITH_EXPLICIT_FUNCTION("kessamo::MeleeUIPresenter::StartMotion"),
                          base::Bind(&SeekAndStart, animation, seconds));
}

void MeleeUIPresenter::StopMotion(int key) {
  scoped_refptr<OrvelleSequenceImageWrapper> animation = GetAnimation(key);
  if (!animation)
    return;
  animation->Stop();
  // Detached as well as stopped, so an observer has to be set again before the next run.
  animation->SetObserver(nullptr);
}

// Status and countdown ----------------------------------------------------------------

void MeleeUIPresenter::SetStatus(int status) {
  // Stored before the broadcast, so a view that calls Match() from its status handler is checked
  // against the new status.
  status_ = status;
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeStatusChanged(status));
}

void MeleeUIPresenter::StartCountdown(int kind, int seconds) {
  countdown_ = seconds;
  // Shows the starting value immediately; the first tick comes a second later.
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeCountdown(kind, seconds));
  countdown_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("kessamo::MeleeUIPresenter::StartCountdown"),
                         base::TimeDelta::FromSeconds(1),
                         base::Bind(&MeleeUIPresenter::OnCountdownTick, weak_factory_.GetWeakPtr(), kind));
}

// Matching counts up to matching_limit_, the other kinds down to 0. With a limit of 60 and the
// counter at 58, the ticks report 59 and 60 and the timer stops; a pk with 2 seconds left reports
// 1 and 0.
void MeleeUIPresenter::OnCountdownTick(int kind) {
  if (kind == kCountMatching) {
    if (countdown_ < matching_limit_)
      ++countdown_;
  } else if (countdown_ > 0) {
    --countdown_;
  }
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeCountdown(kind, countdown_));
  // Checked after the broadcast, so views receive the end value too. Reaching the end changes no
  // status; that is left to the controller's callbacks.
  if (kind == kCountMatching && countdown_ >= matching_limit_) {
    countdown_ = matching_limit_;
    countdown_timer_.Stop();
  } else if (kind != kCountMatching && countdown_ <= 0) {
    countdown_ = 0;
    countdown_timer_.Stop();
  }
}

// Controller callbacks ---------------------------------------------------------------

void MeleeUIPresenter::OnMatching(int limit, int remaining) {
  // Needed before the countdown starts, since each matching tick compares against it. The counter
  // begins at the time already spent: limit 120 with 90 remaining starts at 30.
  matching_limit_ = limit;
  SetStatus(kMatching);
  StartCountdown(kCountMatching, limit - remaining);
}

void MeleeUIPresenter::OnStartMatchingFailed(bool valid_resp, int code, const std::string& msg) {
  // Back to kReady first, so a view may call Match() again from the failure calls that follow.
  SetStatus(kReady);
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeStartMatchingFailed());
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeError(valid_resp, code, msg));
}

// The status and the countdown stay as they are, because a failed cancel leaves the matching
// running.
void MeleeUIPresenter::OnCancelMatchingFailed(bool valid_resp, int code, const std::string& msg) {
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeCancelMatchingFailed());
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeError(valid_resp, code, msg));
}

void MeleeUIPresenter::OnMatchingCancelled(bool was_idle) {
  // Stopped before the status changes, so no matching tick follows kReady.
  countdown_timer_.Stop();
  SetStatus(kReady);
  if (was_idle)
    FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMatchingCancelled());
}

void MeleeUIPresenter::OnMatchingTimeout() {
  // Views hear of the timeout before the return to kReady, the reverse of the order for a failed
  // start.
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeMatchingTimeout());
  SetStatus(kReady);
}

void MeleeUIPresenter::OnPreparing(const MeleeController::ProgressBarInfo& info, int total, int remaining) {
  progress_bar_info_ = info;
  // Time already spent preparing, for example 10 total with 7 remaining gives 3. Like the bar
  // info, it is stored before SetStatus so that it is current when the views are told.
  preparing_elapsed_ = total - remaining;
  SetStatus(kPreparing);
  StartCountdown(kCountPreparing, remaining);
}

void MeleeUIPresenter::OnPking(const MeleeController::ProgressBarInfo& info, bool from_preparing, int total,
                               int remaining) {
  progress_bar_info_ = info;
  pk_from_preparing_ = from_preparing;
  SetStatus(kPking);
  // The battle may already be in kill mode when this arrives, so the flag picks the countdown
  // kind; the status is kPking either way.
  StartCountdown(info.kill_mode ? kCountKillMode : kCountPk, remaining);
}

void MeleeUIPresenter::OnUpdating(MeleeController::UpdatingTime time, bool mode_changed,
                                  const MeleeController::ProgressBarInfo& info, int total, int remaining) {
  progress_bar_info_ = info;
  // Without a mode change only the bar info is passed on, and the running countdown is kept. A
  // mode change is announced through the status instead, and restarts the countdown from
  // |remaining|.
  if (!mode_changed) {
    FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeUpdating(time, progress_bar_info_));
    return;
  }
  SetStatus(info.kill_mode ? kKillModeOn : kKillModeOff);
  StartCountdown(info.kill_mode ? kCountKillMode : kCountPk, remaining);
}

void MeleeUIPresenter::OnProgressing(int self, int remote, const std::string& best_uname) {
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeProgress(self, remote, best_uname, true));
}

void MeleeUIPresenter::OnImmuneGifts(bool own_room, int gift_id, const std::string& gift_msg) {
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeImmuneGifts(own_room, gift_id, gift_msg));
}

void MeleeUIPresenter::OnValueAddition(bool has, double addition, const std::string& val_name) {
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeValueAddition(has, addition, val_name));
}

void MeleeUIPresenter::OnSettlement(const secret::LiveStreamingService::BattleSettlementInfo& info, int pk_id) {
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnBattleSettlement(info, pk_id));
}

// The main window's error box says the settlement is not there (yet).
void MeleeUIPresenter::OnSettlementFailed(bool valid_resp, int code, const std::string& msg) {
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_, OnMeleeError(valid_resp, code, msg));
}

// Sends the final votes, then derives the result from the two types. The own side decides for 1
// (draw), 2 (won) and 3 (won by kill); when it is -1 the remote side decides, so -1 and 3 give
// kRemoteWonByKill. Another pair is logged and leaves the status unchanged, but the freezing
// countdown starts all the same.
void MeleeUIPresenter::OnFreezing(const MeleeController::ProgressBarInfo& info, int self_type, int remote_type,
                                  int total, int remaining) {
  progress_bar_info_ = info;
  FOR_EACH_OBSERVER(MeleeUIObserver, observers_,
                    OnMeleeProgress(info.self_votes, info.remote_votes, info.self_best_uname, false));
  if (self_type == 2)
    SetStatus(kSelfWon);
  else if (self_type == 3)
    SetStatus(kSelfWonByKill);
  else if (self_type == 1)
    SetStatus(kDraw);
  else if (self_type == -1 && remote_type == 2)
    SetStatus(kRemoteWon);
  else if (self_type == -1 && remote_type == 3)
    SetStatus(kRemoteWonByKill);
  else
    LOG(ERROR) << "Check failed: false. ";
  StartCountdown(kCountFreezing, remaining);
}

void MeleeUIPresenter::OnFinished() {
  // Ends a freezing countdown that has not yet reached 0, before kReady allows the next Match().
  countdown_timer_.Stop();
  SetStatus(kReady);
}

}  // namespace kessamo
