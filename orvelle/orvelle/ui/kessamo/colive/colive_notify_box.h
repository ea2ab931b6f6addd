// The small frameless windows ("toasts") in the bottom-right corner of the
// primary display's work area when another host invites the streamer
// (type 1: accept or refuse within 15 seconds) or withdraws an invitation
// (type 2: shown for 3 seconds). One toast at a time. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_observer.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class KessamoLabelButton;
class OrvelleLabel;

// Opens a toast of |type| for |info|, closing any open one first.
void ShowColiveNotifyBox(int type, const orvelle::ColiveController::InviteInfo& info);
// The refusal dialog of the open invitation toast.
void ShowColiveRefuseReasonBox(int invite_id);

// Where a toast of |size| goes in |work_area|, above |last_open| (the
// bounds of the last toast still open, empty when none).
gfx::Rect PlaceColiveToast(const gfx::Rect& work_area, const gfx::Size& size, const gfx::Rect& last_open);

class ColiveToastContentView : public views::View, public orvelle::ColiveUIObserver, public views::ButtonListener {
 public:
  ColiveToastContentView(int type, const orvelle::ColiveController::InviteInfo& info);
  ~ColiveToastContentView() override;

  int type() const { return type_; }
  int countdown() const { return countdown_; }
  const orvelle::ColiveController::InviteInfo& info() const { return info_; }
  views::Button* accept_button() const;
  views::Button* refuse_button() const;
  bool accept_after_cancel() const { return accept_after_cancel_; }

  // The countdown's tick (posted once a second).
  void OnCloseTimer();
  // The refusal's reason box closed without refusing: when the time ran out
  // meanwhile, the invitation goes unanswered now.
  void OnRefuseBoxClosed();

  // views::View:
  gfx::Size GetPreferredSize() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // orvelle::ColiveUIObserver (the invitation toast):
  void OnReceivedInvitationFailed() override;
  void OnAcceptInvitationResult(bool success, int code, const std::string& msg) override;
  void OnInvitationCancelled() override;
  void OnStartInvitationFailed() override;
  void OnCancelInvitationFailed() override;
  void OnStreamingStopping() override;
  void OnMatched(int invite_id) override;

 private:
  void Build();
  void PostTick();
  void RefuseAndClose(int reason);
  void CloseToast();
  bool CheckAccept();

  const int type_;
  const orvelle::ColiveController::InviteInfo info_;
  int countdown_;
  bool accept_after_cancel_ = false;
  bool built_ = false;
  OrvelleLabel* countdown_label_ = nullptr;
  KessamoLabelButton* accept_ = nullptr;
  KessamoLabelButton* refuse_ = nullptr;
  base::WeakPtrFactory<ColiveToastContentView> weak_factory_{this};
};

// The open invitation (type 1) or revocation (type 2) toast, or null.
ColiveToastContentView* GetColiveToast(int type);
