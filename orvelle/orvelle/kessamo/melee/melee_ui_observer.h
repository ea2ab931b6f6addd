/*
 * Declares the calls that carry battle status, countdown, votes, settlement and errors to the
 * views, with empty bodies so that none is mandatory.
 */
#ifndef ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_UI_OBSERVER_H_
#define ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_UI_OBSERVER_H_

#include <string>

#include "orvelle/orvelle/kessamo/melee/melee_controller.h"

namespace kessamo {

// What every battle view hears from the battle presenter; a view overrides
// what it shows. UI thread only.
class MeleeUIObserver {
 public:
  virtual ~MeleeUIObserver() = default;

  virtual void OnMeleeStatusChanged(int status) {}
  virtual void OnMeleeStartMatchingFailed() {}
  virtual void OnMeleeCancelMatchingFailed() {}
  virtual void OnMeleeMatchingTimeout() {}
  // Matching counts |seconds| up towards its limit; the other kinds count down to 0.
  virtual void OnMeleeCountdown(int kind, int seconds) {}
  virtual void OnMatchingCancelled() {}
  virtual void OnMeleeUpdating(MeleeController::UpdatingTime time, const MeleeController::ProgressBarInfo& info) {}
  // |live| is false for the final votes sent when the result freezes, and true for the votes
  // during the battle.
  virtual void OnMeleeProgress(int self_votes, int remote_votes, const std::string& best_uname, bool live) {}
  virtual void OnMeleeImmuneGifts(bool own_room, int gift_id, const std::string& gift_msg) {}
  virtual void OnMeleeValueAddition(bool has_addition, double addition, const std::string& val_name) {}
  virtual void OnBattleSettlement(const secret::LiveStreamingService::BattleSettlementInfo& info, int pk_id) {}
  // Comes after the specific call when starting or cancelling fails, and alone when the settlement
  // fails.
  virtual void OnMeleeError(bool valid_resp, int code, const std::string& msg) {}
};

}  // namespace kessamo

#endif  // ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_UI_OBSERVER_H_
