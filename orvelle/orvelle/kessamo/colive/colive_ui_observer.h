// What the co-streaming windows, toasts, boxes and the toolbar hear of the
// co-streaming session: the presenter's UI state and its other reports.
// Every operation has an empty default; an observer overrides what it shows.
#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_UI_OBSERVER_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_UI_OBSERVER_H_

#include <cstdint>
#include <string>

#include "orvelle/orvelle/kessamo/colive/colive_controller.h"

namespace orvelle {

class ColiveUIObserver {
 public:
  virtual ~ColiveUIObserver() = default;

  virtual void OnInvitationReceived(const ColiveController::InviteInfo& info) {}
  virtual void OnInvitationCancelledByRemote(const ColiveController::InviteInfo& info) {}
  virtual void OnReceivedInvitationFailed() {}
  // Called for failed replies as well as good ones, so success and code must both be checked.
  virtual void OnAcceptInvitationResult(bool success, int code, const std::string& msg) {}
  virtual void OnRefuseInvitationResult(bool success, int code, const std::string& msg) {}
  virtual void OnInviteSwitchChanged(bool on) {}
  virtual void OnInvitationCancelled() {}
  virtual void OnStartInvitationFailed() {}
  virtual void OnCancelInvitationFailed() {}
  virtual void OnInvitationPanelClosed() {}
  virtual void OnStreamingStopping() {}
  virtual void OnMatched(int invite_id) {}
  // Can repeat the same status, and also runs from inside AddObserver with the current state,
  // before the observer is in the list. An override must cope with both.
  virtual void OnJoinMicStatusChanged(int status) {}
  // The kind names the phase. Seconds count upwards while matching and downwards in the other
  // phases.
  virtual void OnCountDown(int kind, int seconds) {}
  virtual void OnVotesChanged(int64_t self_votes, int64_t remote_votes, int gift_id) {}
  // Sent for a win or a loss; a draw is reported through the status alone.
  virtual void OnBalance(const ColiveController::BalanceInfo& info) {}
  // All observers are asked and one true is enough to confirm, so an observer that shows no
  // question must keep returning false.
  virtual bool ConfirmEscape(ColiveController::EscapeStage stage, int escape_count, int total_escape_count) {
    return false;
  }
  virtual void OnPeerActionDone(ColiveController::ContextMenuItem item) {}
  virtual void OnColiveRequestFailed(bool success, int code, const std::string& msg) {}
  virtual void OnColiveNotice() {}
  virtual void OnCloseColiveWindows() {}
  virtual void OnColiveStreamingStarted() {}
  virtual void OnColiveStreamingStopped() {}
  virtual void OnColiveAttemptStarted() {}
  virtual void OnColiveAttemptEnded() {}
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_UI_OBSERVER_H_
