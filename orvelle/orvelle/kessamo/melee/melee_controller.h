#ifndef ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_CONTROLLER_H_
#define ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_CONTROLLER_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/callback.h"
#include "base/observer_list.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/kessamo/melee/melee_server_requester.h"
#include "orvelle/orvelle/kessamo/obs/obs_status.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"

namespace secret {
class SecretCore;
}

// One PK battle ("melee") of the streamer's room against a host the site
// chooses: it asks the site to start or cancel matching, follows the
// battle through its phases by asking for its state one second after each
// reply and on the room's battle messages, keeps the live score, fetches
// the settlement once the battle is decided and reports every change
// through its callback table. It never touches a view. UI thread only.
class MeleeController : public BroadcastServiceObserver,
                        public ObsStatusDelegate,
                        public MeleeServerRequester::Delegate {
 public:
  enum LocalStatus {
    LS_IDLE = 0,
    LS_MATCH_REQUESTED = 1,
    LS_MATCHING = 2,
    LS_PREPARING = 3,
    LS_PKING = 4,
    LS_FREEZING = 5,
  };

  enum UpdatingTime {
    UT_PREPARING = 0,
    UT_PKING = 1,
    UT_FREEZING = 2,
  };

  // Both sides of the battle as one reply saw them; the self side is the
  // streamer's.
  struct ProgressBarInfo {
    int self_votes = 0;
    int remote_votes = 0;
    std::string self_face;
    std::string remote_face;
    std::string pk_val_name;
    int64_t self_uid = 0;
    int64_t remote_uid = 0;
    int64_t self_room_id = 0;
    int64_t remote_room_id = 0;
    bool kill_mode = false;
    bool self_being_killed = false;
    bool remote_being_killed = false;
    bool self_immune = false;
    bool remote_immune = false;
    std::string self_best_uname;
    bool has_addition = false;
    double addition = 0;
  };

  using BattleSettlementInfo = secret::LiveStreamingService::BattleSettlementInfo;
  using Failure = base::Callback<void(bool valid_resp, int code, const std::string& msg)>;

  // Set once by the presenter, before the first request.
  struct Callbacks {
    base::Callback<void(int limit_seconds, int remaining_seconds)> matching_cb_;
    Failure start_matching_failed_cb_;
    Failure cancel_matching_failed_cb_;
    base::Callback<void(bool was_idle)> matching_cancelled_cb_;
    base::Closure matching_timeout_cb_;
    base::Callback<void(const ProgressBarInfo&, int total_seconds, int remaining_seconds)> preparing_cb_;
    base::Callback<void(const ProgressBarInfo&, bool from_preparing, int total_seconds, int remaining_seconds)>
        pking_cb_;
    base::Callback<void(UpdatingTime, bool mode_changed, const ProgressBarInfo&, int total_seconds,
                        int remaining_seconds)>
        updating_cb_;
    base::Callback<void(int self_votes, int remote_votes, const std::string& self_best_uname)> progressing_cb_;
    base::Callback<void(bool own_room, int gift_id, const std::string& gift_msg)> immune_gifts_cb_;
    base::Callback<void(bool has_addition, double addition, const std::string& val_name)> value_addition_cb_;
    base::Callback<void(const BattleSettlementInfo&, int pk_id)> settlement_cb_;
    // The settlement still did not reach the site after a few tries (asked
    // again meanwhile): told once per battle.
    Failure settlement_failed_cb_;
    base::Callback<void(const ProgressBarInfo&, int self_type, int remote_type, int total_seconds,
                        int remaining_seconds)>
        freezing_cb_;
    base::Closure finished_cb_;
  };

  // |requester| null: the service core's requests.
  MeleeController(secret::SecretCore* core,
                  ObserverList<BroadcastServiceObserver>* broadcast_observers,
                  std::unique_ptr<MeleeServerRequester> requester = nullptr);
  ~MeleeController() override;
  MeleeController(const MeleeController&) = delete;
  MeleeController& operator=(const MeleeController&) = delete;

  void SetCallbacks(const Callbacks& callbacks) { callbacks_ = callbacks; }

  void Match();
  void CancelMatching();

  LocalStatus local_status() const { return ls_; }
  int pk_id() const { return pk_id_; }
  bool heartbeat_running() const { return heartbeat_timer_.IsRunning(); }

  // BroadcastServiceObserver:
  void NewMeleeDanmaku(const MeleeDanmakuData& melee) override;
  // ObsStatusDelegate:
  void OnLiveRoomOpened(int room_type) override;
  // MeleeServerRequester::Delegate:
  void OnSRStartMatching(bool valid_resp, int code, const std::string& msg,
                         const MeleeServerRequester::BattleJoinInfo& info) override;
  void OnSRCancelMatching(bool valid_resp, int code, const std::string& msg) override;
  void OnSRGetMeleeInfomation(bool valid_resp, int code, const std::string& msg,
                              const MeleeServerRequester::BattleInfo& info) override;
  void OnSRGetMeleeResult(bool valid_resp, int code, const std::string& msg,
                          const BattleSettlementInfo& info) override;

 private:
  using BattleInfo = MeleeServerRequester::BattleInfo;

  void ResetBattleFields();
  void SetHBTimer();
  void SetBalanceTimer();
  void OnHeartbeat();
  void OnBalanceTimer();
  ProgressBarInfo MakeProgressBarInfo(const BattleInfo& info, bool kill_mode) const;
  const secret::LiveStreamingService::BattleSideInfo& SelfSide(const BattleInfo& info) const;
  const secret::LiveStreamingService::BattleSideInfo& RemoteSide(const BattleInfo& info) const;

  void OnPreparing(const BattleInfo& info);
  void OnPKing(const BattleInfo& info, bool kill_mode);
  void OnFreezing(const BattleInfo& info, bool kill_mode);
  void OnFinished();
  void OnMatchingTimeout();
  void OnMatchingCancelled();
  void OnProgressing(const MeleeDanmakuData& melee);
  void OnImmuneGifts(const MeleeDanmakuData& melee);
  void OnValueAddition(const MeleeDanmakuData& melee);
  void OnBalance(const BattleSettlementInfo& info);

  ObserverList<BroadcastServiceObserver>* broadcast_observers_;
  bool cancelling_ = false;
  int pk_id_ = 0;
  bool kill_mode_ = false;
  bool is_balanced_ = false;
  int settle_failures_ = 0;
  bool self_is_init_ = true;
  int self_votes_ = 0;
  int remote_votes_ = 0;
  // Idle replies with an unexpected code in a row; polling stops at the
  // limit instead of asking every second forever.
  int idle_failures_ = 0;
  Callbacks callbacks_;
  LocalStatus ls_ = LS_IDLE;
  int ss_ = 0;
  std::unique_ptr<ObsStatus> obs_status_;
  std::unique_ptr<MeleeServerRequester> requester_;
  base::OneShotTimer heartbeat_timer_;
  base::OneShotTimer balance_timer_;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_CONTROLLER_H_
