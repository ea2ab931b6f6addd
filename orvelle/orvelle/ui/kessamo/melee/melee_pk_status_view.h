/*
 * Declares an overlay that is driven from outside: once placed in a parent it registers itself
 * with the battle presenter, and the observer overrides pass what they receive to the child views.
 * The private helpers are the shared steps behind those overrides, such as showing both results or
 * refreshing the bar for a phase.
 */
#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_STATUS_VIEW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_STATUS_VIEW_H_

#include <string>

#include "orvelle/orvelle/kessamo/melee/melee_ui_observer.h"
#include "ui/views/view.h"

class KessamoAutoHideAnimationView;
class KessamoSequenceAnimationView;
class MeleePkScoreBar;

// The battle over the preview: the score bar, the phase animation in the
// middle and the result animations beside the bar. Everything comes from
// the battle presenter; the overlay asks the site for nothing.
class MeleePkStatusView : public views::View, public kessamo::MeleeUIObserver {
 public:
  MeleePkStatusView();
  ~MeleePkStatusView() override;

  // The accessors lend out child views; the pointers are valid no longer than this view.
  MeleePkScoreBar* score_bar() { return score_bar_; }
  KessamoSequenceAnimationView* left_result() { return left_result_; }
  KessamoSequenceAnimationView* right_result() { return right_result_; }

  // kessamo::MeleeUIObserver:
  void OnMeleeStatusChanged(int status) override;
  void OnMeleeCountdown(int kind, int seconds) override;
  void OnMeleeUpdating(MeleeController::UpdatingTime time, const MeleeController::ProgressBarInfo& info) override;
  void OnMeleeProgress(int self_votes, int remote_votes, const std::string& best_uname, bool live) override;
  void OnMeleeImmuneGifts(bool own_room, int gift_id, const std::string& gift_msg) override;
  void OnMeleeValueAddition(bool has_addition, double addition, const std::string& val_name) override;
  void OnBattleSettlement(const secret::LiveStreamingService::BattleSettlementInfo& info, int pk_id) override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  // Registers and unregisters the observer, so the owner only has to add or remove the view.
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Refresh(int phase);
  void ShowResults(int left_image, int left_key, int right_image, int right_key);
  void StopAnimations();
  void StartCentre(int key, int seconds);

  // Created in the constructor and handed to the view tree, which deletes them.
  KessamoAutoHideAnimationView* centre_ = nullptr;
  KessamoSequenceAnimationView* left_result_ = nullptr;
  KessamoSequenceAnimationView* right_result_ = nullptr;
  MeleePkScoreBar* score_bar_ = nullptr;
  // True from AddObserver to RemoveObserver. It keeps the two calls paired, whether the view is
  // removed first or destroyed while still attached.
  bool observing_ = false;
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_STATUS_VIEW_H_
