/*
 * Declares the shared front end that battle views use to start a match and to follow it. Replies
 * reach controller_, whose callbacks come back into the private On... methods; from there views
 * hear statuses, countdown values and notices as observers, and can read the latest values through
 * the inline getters. Initialize has to come before controller_ is used, since the pointer starts
 * out null. The tests register observers after Initialize and remove them before Uninitialize.
 */
#ifndef ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_UI_PRESENTER_H_
#define ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_UI_PRESENTER_H_

#include <map>
#include <memory>
#include <string>

#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/observer_list.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/kessamo/animation/orvelle_animation_service_observer.h"
#include "orvelle/orvelle/kessamo/melee/melee_controller.h"
#include "orvelle/orvelle/kessamo/melee/melee_ui_observer.h"

class OrvelleSequenceImageWrapper;

namespace kessamo {

// The one point through which every battle view reaches the battle: it
// owns the controller, turns its callbacks into one UI status, a
// one-second countdown and observer calls, keeps the last snapshot for
// views made later, and plays the battle animations. UI thread only; the
// animation seeks and starts run on the FILE thread.
class MeleeUIPresenter : public OrvelleAnimationServiceObserver {
 public:
  // Observers receive these as plain ints, and the tests compare the numbers, so renumbering
  // breaks them. One tested battle runs 2, 3, 4, 5, 6, 8, 7, 9 and back to 2.
  enum Status {
    kNotInitialized = 0,
    kInitializing = 1,
    kReady = 2,
    kMatchRequested = 3,
    kMatching = 4,
    kPreparing = 5,
    kPking = 6,
    kKillModeOff = 7,
    kKillModeOn = 8,
    kSelfWon = 9,
    kSelfWonByKill = 10,
    kRemoteWon = 11,
    kRemoteWonByKill = 12,
    kDraw = 13,
  };
  // kCountMatching counts up from 0 to the match limit. The others start at the seconds left in
  // their phase; a freezing tick, for example, goes from 9 to 8.
  enum CountdownKind {
    kCountMatching = 0,
    kCountPreparing = 1,
    kCountPk = 2,
    kCountKillMode = 3,
    kCountFreezing = 4,
  };
  static constexpr int kAnimationKeyCount = 9;

  static MeleeUIPresenter* GetInstance();

  // Makes the controller over the service core and the room messages;
  // |requester| null: the service core's requests.
  void Initialize(secret::SecretCore* core,
                  ObserverList<BroadcastServiceObserver>* broadcast_observers,
                  std::unique_ptr<MeleeServerRequester> requester = nullptr);
  void Uninitialize();

  // With |notify_status| true the observer hears the current status during registration: added
  // after Initialize, it gets status 2 at once.
  void AddObserver(MeleeUIObserver* observer, bool notify_status);
  void RemoveObserver(MeleeUIObserver* observer);

  // Acts only in kReady. A second call straight after the first sends no further request.
  void Match();
  void CancelMatching();

  // The caller gets its own counted reference, so the sequence outlives its entry in animations_
  // for as long as it is held.
  scoped_refptr<OrvelleSequenceImageWrapper> GetAnimation(int key);
  void StartMotion(int key, int seconds);
  void StopMotion(int key);

  int status() const { return status_; }
  int countdown() const { return countdown_; }
  const MeleeController::ProgressBarInfo& progress_bar_info() const { return progress_bar_info_; }
  bool is_pk_from_preparing() const { return pk_from_preparing_; }
  int preparing_elapsed() const { return preparing_elapsed_; }
  MeleeController* controller_for_testing() { return controller_.get(); }
  // Runs one tick of the running countdown now.
  void TickCountdownForTesting(int kind) { OnCountdownTick(kind); }
  bool countdown_running() const { return countdown_timer_.IsRunning(); }
  // Changes the field alone: observers are not told and a running countdown goes on.
  void ResetStatusForTesting() { status_ = kNotInitialized; }

  // OrvelleAnimationServiceObserver:
  void OnAnimationsLoaded(bool loaded) override;

 private:
  MeleeUIPresenter();
  ~MeleeUIPresenter() override;

  void SetStatus(int status);
  void StartCountdown(int kind, int seconds);
  void OnCountdownTick(int kind);

  // Controller callbacks.
  void OnMatching(int limit, int remaining);
  void OnStartMatchingFailed(bool valid_resp, int code, const std::string& msg);
  void OnCancelMatchingFailed(bool valid_resp, int code, const std::string& msg);
  void OnMatchingCancelled(bool was_idle);
  void OnMatchingTimeout();
  void OnPreparing(const MeleeController::ProgressBarInfo& info, int total, int remaining);
  void OnPking(const MeleeController::ProgressBarInfo& info, bool from_preparing, int total, int remaining);
  // With the kill mode unchanged, views get just an updating notice; a switch gives a new status
  // and a restarted countdown.
  void OnUpdating(MeleeController::UpdatingTime time, bool mode_changed, const MeleeController::ProgressBarInfo& info,
                  int total, int remaining);
  void OnProgressing(int self, int remote, const std::string& best_uname);
  void OnImmuneGifts(bool own_room, int gift_id, const std::string& gift_msg);
  void OnValueAddition(bool has, double addition, const std::string& val_name);
  void OnSettlement(const secret::LiveStreamingService::BattleSettlementInfo& info, int pk_id);
  void OnSettlementFailed(bool valid_resp, int code, const std::string& msg);
  // The two types together pick the outcome status. A pair outside the table, such as -1 and -1,
  // leaves the status as it was, yet the freezing countdown still starts.
  void OnFreezing(const MeleeController::ProgressBarInfo& info, int self_type, int remote_type, int total,
                  int remaining);
  void OnFinished();

  int status_ = kNotInitialized;
  ObserverList<MeleeUIObserver> observers_;
  std::map<int, scoped_refptr<OrvelleSequenceImageWrapper>> animations_;
  std::unique_ptr<MeleeController> controller_;
  int matching_limit_ = 0;
  int preparing_elapsed_ = 0;
  int countdown_ = 0;
  // One timer serves all the kinds, so two countdowns can't run side by side.
  base::RepeatingTimer countdown_timer_;
  bool pk_from_preparing_ = false;
  MeleeController::ProgressBarInfo progress_bar_info_;
  // Stays the last member so that it is destroyed first, which invalidates weak pointers before
  // the other fields go.
  base::WeakPtrFactory<MeleeUIPresenter> weak_factory_{this};
};

}  // namespace kessamo

#endif  // ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_UI_PRESENTER_H_
