// What lies over the co-streaming preview: the operate view (start a
// random match, invite a host, cancel a match or an invitation, short
// notices) and, once two hosts are linked, the PK view with its score bar.
// All of it follows the presenter. Each part floats in an opaque window of
// its own over the preview (the right half for the pages, the whole picture
// for the PK view, shaped to what it paints, the middle for the balance card
// and the notice): without a compositor a translucent window cannot show the
// preview below.
// UI thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/memory/weak_ptr.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/kessamo/colive/colive_avatar_downloader.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_observer.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher_async.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_parts_outline.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_animation_views.h"
#include "ui/gfx/animation/animation_delegate.h"
#include "ui/gfx/animation/linear_animation.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/rect.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class ImageFetcher;
class KessamoAvatarView;
class OrvelleFloatingView;
class OrvelleLabel;
class KessamoLabelButton;

// The own part of the score bar, in pixels of a bar |bar_width| wide with
// |side_min| kept for each side.
int PkOwnBarWidth(int64_t own, int64_t peer, int bar_width, int side_min);

// The cover that hides the bar while it is revealed (|progress| 0 to 1):
// centred on |bar| and narrowing, so the bar opens from the centre out.
// While wider than the bar less its height it stands one pixel out on every
// side with round ends; then it is a plain rectangle over its part.
struct PkRevealCover {
  gfx::Rect rect;
  bool rounded = false;
};
PkRevealCover PkRevealCoverAt(const gfx::Rect& bar, double progress);

class PkProgressBar : public views::View, public orvelle::ColiveUIObserver, public gfx::AnimationDelegate {
 public:
  static constexpr int kRevealMs = 250;

  PkProgressBar();
  ~PkProgressBar() override;

  int64_t own_score() const { return own_score_; }
  int64_t peer_score() const { return peer_score_; }
  bool pk_started() const { return pk_started_; }
  const OrvelleLabel* own_label() const { return own_label_; }
  const OrvelleLabel* peer_label() const { return peer_label_; }
  const OrvelleLabel* title_label() const { return title_label_; }
  const OrvelleLabel* timer_label() const { return timer_label_; }
  bool timer_highlighted() const { return timer_highlighted_; }
  gfx::LinearAnimation* reveal_animation() { return &reveal_; }

  // orvelle::ColiveUIObserver:
  void OnJoinMicStatusChanged(int status) override;
  void OnCountDown(int kind, int seconds) override;
  void OnVotesChanged(int64_t self_votes, int64_t remote_votes, int gift_id) override;
  // gfx::AnimationDelegate:
  void AnimationProgressed(const gfx::Animation* animation) override;
  void AnimationEnded(const gfx::Animation* animation) override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void SetTimerHighlighted(bool highlighted);
  void ShowPunishTopicIfDue();

  int64_t own_score_ = 0;
  int64_t peer_score_ = 0;
  bool pk_started_ = false;
  bool result_seen_ = false;
  bool punish_seen_ = false;
  bool draw_seen_ = false;
  bool timer_highlighted_ = false;
  OrvelleLabel* own_label_ = nullptr;
  OrvelleLabel* peer_label_ = nullptr;
  OrvelleLabel* title_label_ = nullptr;
  OrvelleLabel* timer_label_ = nullptr;
  gfx::LinearAnimation reveal_{kRevealMs, gfx::LinearAnimation::kDefaultFrameRate, this};
};

// The icons of the gold gifts sent during the PK, one after another beside
// the score bar: each shows for a second and then fades out in five steps
// of 100 ms. A gift of type 2 drops the ordinary gifts queued behind the
// last queued type-2 one. One timer drives it; every step re-arms it.
class PkProgressRemoteGiftView : public views::View, public ImageFetcherAsync::Delegate {
 public:
  static constexpr int kShownMs = 1000;
  static constexpr int kFadeStepMs = 100;
  static constexpr int kFadeStep = 51;
  // While nothing is queued the gift step looks again at this pace.
  static constexpr int kIdleMs = 100;

  // |fetcher| null: the program's gift images.
  explicit PkProgressRemoteGiftView(ImageFetcher* fetcher = nullptr);
  ~PkProgressRemoteGiftView() override;

  void Start();
  void Stop();
  bool running() const { return timer_.IsRunning(); }
  // A gift of the PK: looked up while running, ignored otherwise.
  void OnGift(int gift_id);

  // The timer's steps, also driven by hand in tests.
  void OnGiftTimer();
  void StartMotion();
  void OnMotionTimer();

  int opacity() const { return opacity_; }
  bool showing() const { return showing_; }
  size_t queued() const { return queue_.size(); }
  base::TimeDelta interval() const { return timer_.GetCurrentDelay(); }

  // ImageFetcherAsync::Delegate:
  void OnGiftInfoReady(const GiftInfoResult& result) override;
  // views::View:
  gfx::Size GetPreferredSize() override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  struct Entry {
    std::string bytes;
    bool type2 = false;
  };

  void Arm(int delay_ms, void (PkProgressRemoteGiftView::*step)());

  std::deque<Entry> queue_;
  gfx::ImageSkia image_;
  bool showing_ = false;
  int opacity_ = 255;
  base::RepeatingTimer timer_;
  std::unique_ptr<ImageFetcherAsync> fetcher_;
};

// The card shown after a PK: the first user (the winner) under a crown in
// the upper half, the best user in the tinted lower half, below the banner
// at the top; the close button at the top right hides it.
class PkBalanceCard : public views::View, public views::ButtonListener {
 public:
  PkBalanceCard();
  ~PkBalanceCard() override;

  KessamoAvatarView* first_avatar() const { return first_avatar_; }
  KessamoAvatarView* second_avatar() const { return second_avatar_; }
  OrvelleLabel* first_label() const { return first_label_; }
  OrvelleLabel* second_label() const { return second_label_; }
  views::Button* close_button() const { return close_button_; }
  void set_close_callback(const base::Closure& callback) { close_callback_ = callback; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  void OnPaint(gfx::Canvas* canvas) override;
  void PaintChildren(gfx::Canvas* canvas) override;

 private:
  // The body below the banner's upper half, and the line between its halves.
  gfx::Rect Body() const;
  int Middle() const;

  KessamoAvatarView* first_avatar_ = nullptr;
  KessamoAvatarView* second_avatar_ = nullptr;
  OrvelleLabel* first_label_ = nullptr;
  OrvelleLabel* second_label_ = nullptr;
  OrvelleLabel* second_title_ = nullptr;
  views::Button* close_button_ = nullptr;
  base::Closure close_callback_;
};

// The PK layer over both pictures: the peer's name, the score bar, the
// gifts beside it, the start motions in the middle, the result marks over
// each side's picture, and the balance card with the winner's and the best
// user's avatars. It fills the floating window it lives in and shapes that
// window to what it paints, so the pictures show around its parts.
class PkingView : public views::View,
                  public orvelle::ColiveUIObserver,
                  public orvelle::ColiveAvatarDownloader::Delegate {
 public:
  static constexpr int kBalanceMs = 5000;
  static constexpr int kMotionMs = 5000;

  PkingView();
  ~PkingView() override;

  PkProgressBar* progress_bar() const { return progress_bar_; }
  PkProgressRemoteGiftView* gift_view() const { return gift_view_; }
  KessamoAutoHideAnimationView* centre_motion() const { return centre_motion_; }
  KessamoSequenceAnimationView* left_result() const { return left_result_; }
  KessamoSequenceAnimationView* right_result() const { return right_result_; }
  const OrvelleLabel* peer_name() const { return peer_name_; }
  // The card is hosted apart (over the middle of the picture); the view
  // fills and shows it.
  PkBalanceCard* balance_card() const { return balance_card_; }
  bool balance_shown() const;
  bool motion_timer_running() const { return motion_timer_.IsRunning(); }
  // Told when the card shows or hides.
  void set_balance_visibility_callback(const base::Callback<void(bool)>& callback) { balance_visibility_ = callback; }

  // The pixels the view's parts cover, row by row, every part painted and
  // read back now.
  std::vector<gfx::Rect> PaintedOutline();
  // The same, as the window's shape takes it: a part is read back only when
  // it changed since, a motion's frame only the first time it shows.
  std::vector<gfx::Rect> ShapeOutline();
  int64_t shape_reads() const { return outline_.reads(); }

  // orvelle::ColiveUIObserver:
  void OnJoinMicStatusChanged(int status) override;
  void OnVotesChanged(int64_t self_votes, int64_t remote_votes, int gift_id) override;
  void OnBalance(const orvelle::ColiveController::BalanceInfo& info) override;
  void SetBalanceShown(bool shown);
  // orvelle::ColiveAvatarDownloader::Delegate:
  void OnFirstDownloaded(bool success, const std::string& bytes) override;
  void OnSecondDownloaded(bool success, const std::string& bytes) override;

  // The motion timer's end: the result motions give way to the marks.
  void OnMotionTimer();

  // views::View:
  void Layout() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void PaintChildren(gfx::Canvas* canvas) override;
  void SchedulePaintInRect(const gfx::Rect& rect) override;

 private:
  void StartBalanceTimer();
  void StartMotionTimer();
  void PlayCentre(int kind);
  void ShowResults(int left_image, int left_kind, int right_image, int right_kind);
  void StopMotions();
  void ApplyShape();

  OrvelleLabel* peer_name_ = nullptr;
  PkProgressBar* progress_bar_ = nullptr;
  PkProgressRemoteGiftView* gift_view_ = nullptr;
  KessamoAutoHideAnimationView* centre_motion_ = nullptr;
  KessamoSequenceAnimationView* left_result_ = nullptr;
  KessamoSequenceAnimationView* right_result_ = nullptr;
  PkBalanceCard* balance_card_ = nullptr;
  std::unique_ptr<orvelle::ColiveAvatarDownloader> avatars_;
  base::OneShotTimer balance_timer_;
  base::OneShotTimer motion_timer_;
  // The motions the result views play (-1: none).
  int result_motions_[2] = {-1, -1};
  base::Callback<void(bool)> balance_visibility_;
  // What the parts cover; the outline last given to the window, and whether
  // a new one waits.
  ColivePartsOutline outline_;
  std::vector<gfx::Rect> shape_;
  bool shape_pending_ = false;
  base::WeakPtrFactory<PkingView> weak_factory_{this};
};

// The invitation page's spinner: it turns while the own invitation waits
// for its answer (UI states 3 and 4) and shows the mark of an invitation
// that is over (5 and 6).
class ColiveInviteWaitingView : public KessamoRotatingImageView, public orvelle::ColiveUIObserver {
 public:
  ColiveInviteWaitingView();
  ~ColiveInviteWaitingView() override;

  bool spinning() const;

  // orvelle::ColiveUIObserver:
  void OnJoinMicStatusChanged(int status) override;
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  // One frame of the spinner, looping, so the view repaints (and turns) at
  // the frame rate.
  scoped_refptr<OrvelleSequenceImageWrapper> spinner_;
};

class ColiveOperateView : public views::View,
                          public views::ButtonListener,
                          public orvelle::ColiveUIObserver,
                          public NotificationObserver {
 public:
  enum Tag { kTagMatch = 0, kTagCancelMatching = 1, kTagInvite = 2, kTagCancelInvite = 3 };
  enum Page { kPageIdle, kPageStart, kPageWaiting, kPageMatching, kPageInvitation, kPageLinked, kPagePK };

  // |preview| fills the view; the parts float over it.
  explicit ColiveOperateView(views::View* preview);
  ~ColiveOperateView() override;

  // Makes the floating windows; once the host window is shown (a floating
  // view makes its window when it joins a shown window's views).
  void AttachFloatingParts();
  // Puts the floating windows back above the host (after it was raised).
  void RaiseFloatingParts();
  // Logs where the start page's buttons are on screen, for those who drive
  // the window from outside (the end-to-end tests).
  void LogStartButtons();

  Page page() const { return page_; }
  views::View* button(int tag) const;
  const OrvelleLabel* notice_first() const { return notice_first_; }
  const OrvelleLabel* notice_number() const { return notice_number_; }
  const OrvelleLabel* matching_timer() const { return matching_timer_; }
  const OrvelleLabel* invite_timer() const { return invite_extra_; }
  const OrvelleLabel* invite_status() const { return invite_status_; }
  PkingView* pking_view() const { return pking_view_; }
  KessamoRotatingImageView* matching_motion() const { return matching_motion_; }
  KessamoAvatarView* invite_avatar() const { return invite_avatar_; }
  ColiveInviteWaitingView* invite_waiting() const { return invite_waiting_; }
  bool notice_visible() const;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // orvelle::ColiveUIObserver:
  void OnAcceptInvitationResult(bool success, int code, const std::string& msg) override;
  void OnInvitationPanelClosed() override;
  void OnJoinMicStatusChanged(int status) override;
  void OnCountDown(int kind, int seconds) override;
  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;
  // views::View:
  void Layout() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void ChildPreferredSizeChanged(views::View* child) override;

 private:
  void ShowPage(Page page);
  void UpdateHolders();
  void ShowNotice(int first_id, const base::string16& number, int last_id);
  // The invited host's avatar; the default one until it has come.
  void ShowInviteFace(const std::string& face);
  void HideNotice();
  // Shows this window again when it is minimised or hidden.
  void BringBackWindow();

  Page page_ = kPageIdle;
  views::View* preview_ = nullptr;
  views::View* pages_host_ = nullptr;
  OrvelleFloatingView* pages_holder_ = nullptr;
  OrvelleFloatingView* pk_holder_ = nullptr;
  OrvelleFloatingView* balance_holder_ = nullptr;
  OrvelleFloatingView* notice_holder_ = nullptr;
  views::View* pages_[kPagePK + 1] = {};
  views::Button* match_button_ = nullptr;
  views::Button* invite_button_ = nullptr;
  KessamoLabelButton* cancel_matching_button_ = nullptr;
  KessamoLabelButton* invite_action_button_ = nullptr;
  OrvelleLabel* matching_timer_ = nullptr;
  KessamoRotatingImageView* matching_motion_ = nullptr;
  KessamoAvatarView* invite_avatar_ = nullptr;
  // The invited host's name, as the invite search named it.
  OrvelleLabel* invite_name_ = nullptr;
  ColiveInviteWaitingView* invite_waiting_ = nullptr;
  std::string invite_face_;
  OrvelleLabel* invite_status_ = nullptr;
  OrvelleLabel* invite_extra_ = nullptr;
  PkingView* pking_view_ = nullptr;
  views::View* notice_ = nullptr;
  OrvelleLabel* notice_first_ = nullptr;
  OrvelleLabel* notice_number_ = nullptr;
  OrvelleLabel* notice_last_ = nullptr;
  base::OneShotTimer notice_timer_;
  bool encore_box_asked_ = false;
  // The notice says that another round waits for the peer's consent.
  bool encore_waiting_shown_ = false;
  NotificationRegistrar registrar_;
};
