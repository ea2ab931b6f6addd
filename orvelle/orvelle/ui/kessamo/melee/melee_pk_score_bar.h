#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_SCORE_BAR_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_SCORE_BAR_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/strings/string16.h"
#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/kessamo/melee/melee_controller.h"
#include "ui/views/animation/bounds_animator.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class KessamoAvatarView;
class MeleePkProgressBar;

namespace views {
class ImageView;
class Label;
}  // namespace views

// One host's avatar on the score bar, with the leading and winner badges
// and the kill-mode state under it. A press opens the host's battle page.
class MeleePkAnchorView : public views::View, public views::ButtonListener {
 public:
  enum State { kNone = 0, kImmune = 1, kBeingKilled = 2 };

  explicit MeleePkAnchorView(bool own_side);
  ~MeleePkAnchorView() override;

  void SetIds(int64_t uid, int64_t room_id);
  // The side's picture from |url|, unless it shows a picture of its own.
  void SetFaceUrl(const std::string& url);
  // A picture of its own (the streamer's cached avatar); nothing when
  // |bytes| is not a picture.
  void SetOwnPicture(const std::string& bytes);
  const std::string& face_url() const { return face_url_; }
  bool has_own_picture() const { return has_own_picture_; }
  void SetLeading(bool leading);
  void SetWinner(bool winner);
  void SetState(int state);

  views::View* avatar_button() const;
  views::Label* state_label() const { return state_label_; }
  bool leading() const;
  bool winner() const;
  int64_t uid() const { return uid_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 private:
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  const bool own_side_;
  KessamoAvatarView* avatar_ = nullptr;
  views::ImageView* leading_badge_ = nullptr;
  views::ImageView* winner_badge_ = nullptr;
  views::Label* state_label_ = nullptr;
  std::string face_url_;
  bool has_own_picture_ = false;
  int64_t uid_ = 0;
  int64_t room_id_ = 0;
};

// The bar over the preview during a battle: the time, the two-coloured
// score, the best assisting viewer with the bonus, both avatars and their
// gift notices. Clicks pass through it except over the avatars. Once it is
// ready (a task posted when it enters its window has run), later layouts
// move its parts to their new places instead of jumping.
class MeleePkScoreBar : public views::View, public views::BoundsAnimatorObserver, public NotificationObserver {
 public:
  // A notice in a speech bubble over one avatar, hidden after 3 s.
  class ToastView : public views::View {
   public:
    ToastView();
    ~ToastView() override;
    void SetText(const base::string16& text);
    int sequence() const { return sequence_; }
    const base::string16& text() const;
    gfx::Size GetPreferredSize() override;
    void Layout() override;

   protected:
    void OnPaint(gfx::Canvas* canvas) override;

   private:
    views::Label* label_ = nullptr;
    int sequence_ = 0;
    base::OneShotTimer hide_timer_;
  };

  MeleePkScoreBar();
  ~MeleePkScoreBar() override;

  // The phase's snapshot: 0 preparing, 1 PK, 2 freezing.
  void Refresh(const MeleeController::ProgressBarInfo& info, int phase);
  // A live score; false when it is lower than the one shown.
  bool SetScores(int self, int remote, const std::string& val_name, const std::string& best_uname, bool live);
  void SetTime(int seconds, bool zero);
  void SetCaption(const base::string16& caption);
  void SetKillMode(bool kill_mode);
  void SetAddition(bool has, double addition, const std::string& val_name);
  void ShowGiftToast(bool own_room, const std::string& text);
  void SetWinner(bool self_won, bool remote_won);
  void ForgetScores();
  void RevealBar();

  MeleePkProgressBar* progress_bar() { return progress_bar_; }
  MeleePkAnchorView* self_anchor() { return self_anchor_; }
  MeleePkAnchorView* remote_anchor() { return remote_anchor_; }
  ToastView* self_toast() { return self_toast_; }
  ToastView* remote_toast() { return remote_toast_; }
  views::Label* time_label() { return time_label_; }
  views::Label* caption_label() { return caption_label_; }
  views::Label* assist_label() { return assist_label_; }
  views::Label* bonus_label() { return bonus_label_; }
  // The avatars' rectangles in the coordinates of the bar's window.
  std::vector<gfx::Rect> AvatarRectsInWindow() const;
  // From now on layouts animate.
  void SetReady();
  bool ready() const { return ready_; }
  views::BoundsAnimator* animator() { return &animator_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;

  // views::BoundsAnimatorObserver:
  void OnBoundsAnimatorProgressed(views::BoundsAnimator* animator) override;
  void OnBoundsAnimatorDone(views::BoundsAnimator* animator) override;

  // NotificationObserver: the streamer's avatar changed.
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 private:
  // The self side shows the streamer's cached avatar when there is one.
  void ShowOwnAvatar();
  // Moves |view| to |target|: at once until the bar is ready, then
  // animated.
  void Place(views::View* view, const gfx::Rect& target);
  void SetAssist(const std::string& best_uname);
  void SetLeading(bool live);
  // Only the avatars take the pointer; everything else reaches the preview.
  void ApplyInputShape();

  MeleePkProgressBar* progress_bar_ = nullptr;
  views::Label* caption_label_ = nullptr;
  views::Label* time_label_ = nullptr;
  views::Label* assist_label_ = nullptr;
  views::Label* bonus_label_ = nullptr;
  views::Label* bonus_value_label_ = nullptr;
  MeleePkAnchorView* self_anchor_ = nullptr;
  MeleePkAnchorView* remote_anchor_ = nullptr;
  ToastView* self_toast_ = nullptr;
  ToastView* remote_toast_ = nullptr;
  std::string val_name_;
  int self_votes_ = 0;
  int remote_votes_ = 0;
  bool in_pk_ = false;
  bool ready_ = false;
  views::BoundsAnimator animator_{this};
  NotificationRegistrar registrar_;
  base::WeakPtrFactory<MeleePkScoreBar> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PK_SCORE_BAR_H_
