/*
 * Turns the battle presenter's notifications into calls on the overlay's child views. While the
 * view sits in a parent it is registered as an observer; status changes then drive the score bar
 * together with the centre or result animations, and countdowns, votes, gifts and additions go to
 * the score bar alone. Animations are fetched from the presenter by integer key, and their motion
 * is started and stopped there under the same key. The bar's data comes mostly from the
 * presenter's progress_bar_info(), read afresh at each refresh, so the view keeps no battle state
 * of its own.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_pk_status_view.h"

#include "base/logging.h"
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_wrapper.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_animation_views.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_pk_score_bar.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_settlement_window.h"
#include "resources/orvelle_resource_ids.h"

namespace {

using Presenter = kessamo::MeleeUIPresenter;

// Distance from the bottom of the view to the lower edge of the bar and of the result images.
// GetPreferredSize and Layout both use it and must agree.
constexpr int kBarBottomMargin = 56;
constexpr int kResultGap = 26;
constexpr int kResultSize = 80;
constexpr char16_t kKillCaption[] = u"绝杀模式";

// The animations the overlay shares with the presenter.
constexpr int kOverlayAnimations[] = {0, 3, 4, 5, 6, 7, 8};

Presenter* MeleePresenter() {
  return Presenter::GetInstance();
}

}  // namespace

MeleePkStatusView::MeleePkStatusView() {
  centre_ = new KessamoAutoHideAnimationView;
  centre_->SetVisible(false);
  left_result_ = new KessamoSequenceAnimationView;
  right_result_ = new KessamoSequenceAnimationView;
  for (KessamoSequenceAnimationView* result : {left_result_, right_result_}) {
    result->SetPreferredSize(gfx::Size(kResultSize, kResultSize));
    result->SetVisible(false);
  }
  score_bar_ = new MeleePkScoreBar;
  // Children paint in the order they are added, so the centre animation, which fills the whole
  // view, lies beneath the results and the bar.
  AddChildView(centre_);
  AddChildView(left_result_);
  AddChildView(right_result_);
  AddChildView(score_bar_);
}

// Covers destruction while still registered: after this destructor, virtual calls from the base
// class no longer reach the ViewHierarchyChanged override that would unregister.
MeleePkStatusView::~MeleePkStatusView() {
  if (observing_)
    MeleePresenter()->RemoveObserver(this);
}

// The notification also arrives when an ancestor or a descendant is added or removed; only a
// change in which this view is itself the child alters the registration.
void MeleePkStatusView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.child != this)
    return;
  if (details.is_add && !observing_) {
    observing_ = true;
    MeleePresenter()->AddObserver(this, true);
  } else if (!details.is_add && observing_) {
    observing_ = false;
    MeleePresenter()->RemoveObserver(this);
    // Stopped after unregistering, so nothing the presenter sends out while stopping comes back to
    // this view.
    StopAnimations();
  }
}

void MeleePkStatusView::StopAnimations() {
  for (int key : kOverlayAnimations)
    MeleePresenter()->StopMotion(key);
}

// Without an animation for |key| the centre stays as it is and no motion starts. |seconds| is the
// presenter's elapsed preparing time for key 0, and 0 for key 1.
void MeleePkStatusView::StartCentre(int key, int seconds) {
  scoped_refptr<OrvelleSequenceImageWrapper> animation = MeleePresenter()->GetAnimation(key);
  if (!animation)
    return;
  centre_->SetSequence(animation, false);
  centre_->SetVisible(true);
  MeleePresenter()->StartMotion(key, seconds);
}

// The phase is 0 while preparing, 1 during the battle and 2 once it is decided. OnMeleeUpdating
// passes its UpdatingTime value through as the phase unchanged.
void MeleePkStatusView::Refresh(int phase) {
  score_bar_->Refresh(MeleePresenter()->progress_bar_info(), phase);
}

// Gives each side a still image, then the animation for its key. A missing image or animation is
// skipped, and the side is made visible all the same.
void MeleePkStatusView::ShowResults(int left_image, int left_key, int right_image, int right_key) {
  const std::pair<KessamoSequenceAnimationView*, std::pair<int, int>> sides[] = {
      {left_result_, {left_image, left_key}}, {right_result_, {right_image, right_key}}};
  for (const auto& [view, result] : sides) {
    if (const gfx::ImageSkia* image = GetImageSkiaNamed(result.first))
      view->SetImage(*image);
    if (scoped_refptr<OrvelleSequenceImageWrapper> animation = MeleePresenter()->GetAnimation(result.second))
      view->SetSequence(animation, false);
    view->SetVisible(true);
    MeleePresenter()->StartMotion(result.second, 0);
  }
  Layout();
}

// Refresh comes before the caption, kill mode and winner calls in the branches that have them, so
// those calls have the last word on the bar. A status without a case changes nothing.
void MeleePkStatusView::OnMeleeStatusChanged(int status) {
  switch (status) {
    case Presenter::kReady:
      score_bar_->ForgetScores();
      StopAnimations();
      break;
    case Presenter::kPreparing:
      StartCentre(0, MeleePresenter()->preparing_elapsed());
      Refresh(0);
      break;
    case Presenter::kPking: {
      // The opening animation belongs to the step from preparing to fighting; an overlay that
      // joins a running battle goes straight to the bar.
      if (MeleePresenter()->is_pk_from_preparing())
        StartCentre(1, 0);
      Refresh(1);
      // This status does not say whether kill mode is on, unlike kKillModeOn and kKillModeOff, so
      // it is read from the presenter's data.
      const bool kill = MeleePresenter()->progress_bar_info().kill_mode;
      score_bar_->SetCaption(kill ? kKillCaption : u"");
      score_bar_->SetKillMode(kill);
      score_bar_->RevealBar();
      break;
    }
    case Presenter::kKillModeOff:
    case Presenter::kKillModeOn:
      Refresh(1);
      score_bar_->SetCaption(status == Presenter::kKillModeOn ? kKillCaption : u"");
      score_bar_->SetKillMode(status == Presenter::kKillModeOn);
      break;
    // Left is the own side, right the remote one. For a loss, a win and a draw the left keys are
    // 3, 4 and 5 and the right keys 6, 7 and 8.
    case Presenter::kSelfWon:
    case Presenter::kSelfWonByKill:
      ShowResults(IDR_COLIVE_RESULT_WIN, 4, IDR_COLIVE_RESULT_LOSE, 6);
      Refresh(2);
      score_bar_->SetWinner(true, false);
      score_bar_->SetCaption(status == Presenter::kSelfWonByKill ? kKillCaption : u"");
      break;
    case Presenter::kRemoteWon:
    case Presenter::kRemoteWonByKill:
      ShowResults(IDR_COLIVE_RESULT_LOSE, 3, IDR_COLIVE_RESULT_WIN, 7);
      Refresh(2);
      score_bar_->SetWinner(false, true);
      score_bar_->SetCaption(status == Presenter::kRemoteWonByKill ? kKillCaption : u"");
      break;
    case Presenter::kDraw:
      ShowResults(IDR_COLIVE_RESULT_DRAW, 5, IDR_COLIVE_RESULT_DRAW, 8);
      Refresh(2);
      score_bar_->SetWinner(false, false);
      score_bar_->SetCaption(u"");
      break;
    default:
      break;
  }
}

void MeleePkStatusView::OnMeleeCountdown(int kind, int seconds) {
  const bool zero = kind == Presenter::kCountPreparing || kind == Presenter::kCountFreezing;
  score_bar_->SetTime(seconds, zero);
}

// Refreshes from the presenter's progress_bar_info(), not from |info|, so the presenter has to
// update its data before it notifies.
void MeleePkStatusView::OnMeleeUpdating(MeleeController::UpdatingTime time,
                                        const MeleeController::ProgressBarInfo& info) {
  Refresh(time);
}

void MeleePkStatusView::OnMeleeProgress(int self_votes, int remote_votes, const std::string& best_uname, bool live) {
  score_bar_->SetScores(self_votes, remote_votes, MeleePresenter()->progress_bar_info().pk_val_name, best_uname,
                        live);
}

void MeleePkStatusView::OnMeleeImmuneGifts(bool own_room, int gift_id, const std::string& gift_msg) {
  score_bar_->ShowGiftToast(own_room, gift_msg);
}

void MeleePkStatusView::OnMeleeValueAddition(bool has_addition, double addition, const std::string& val_name) {
  score_bar_->SetAddition(has_addition, addition, val_name);
}

void MeleePkStatusView::OnBattleSettlement(const secret::LiveStreamingService::BattleSettlementInfo& info,
                                           int pk_id) {
  LOG(INFO) << "Battle settlement shown for pk " << pk_id << " result: " << info.result;
  ShowMeleeSettlementWindow(info, pk_id);
}

// Leaves room for a result image and its gap on both sides of the bar: a 400 x 90 bar gives 400 +
// 2 * (26 + 80) = 612 by 90 + 56 = 146.
gfx::Size MeleePkStatusView::GetPreferredSize() {
  const gfx::Size bar = score_bar_->GetPreferredSize();
  return gfx::Size(bar.width() + 2 * (kResultGap + kResultSize), bar.height() + kBarBottomMargin);
}

// Centres the bar and lines the results up with its lower edge. At 612 x 146 with a 400 x 90 bar,
// the bar starts at x 106, the left result at 0 and the right one at 532, and all three end at y
// 90.
void MeleePkStatusView::Layout() {
  centre_->SetBoundsRect(GetLocalBounds());
  const gfx::Size bar = score_bar_->GetPreferredSize();
  const int bar_x = (width() - bar.width()) / 2;
  const int bar_bottom = height() - kBarBottomMargin;
  score_bar_->SetBounds(bar_x, bar_bottom - bar.height(), bar.width(), bar.height());
  left_result_->SetBounds(bar_x - kResultGap - kResultSize, bar_bottom - kResultSize, kResultSize, kResultSize);
  right_result_->SetBounds(bar_x + bar.width() + kResultGap, bar_bottom - kResultSize, kResultSize, kResultSize);
}
