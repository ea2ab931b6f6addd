// The bubble under the title bar's avatar: the streamer's avatar, name and
// room id, UP level with the progress towards the next level, three
// counters, links to the room and data pages and a button to log in again.
// It closes by itself once the pointer has left both the avatar and the
// bubble. At most one exists.
//
// UI thread only.
#pragma once

#include <string>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class KessamoAvatarView;
class KessamoTextButton;
class OrvelleLabel;
class OrvelleProgressBar;
class TitleBarAvatarButton;

namespace secret {
class SecretCore;
}

// Opens the bubble at |anchor| for |owner|; nothing while one is open.
void ShowUserInfoBubble(views::View* anchor, TitleBarAvatarButton* owner);

// The streamer's live room page.
std::wstring GetLiveRoomUrl();

// Below 10000 the number, else tens of thousands with one decimal and 万.
base::string16 FormatCount(int count);

// What the bubble shows towards the next UP level. The site may send no
// level target (0 or less): the bar is then empty and nothing is owed.
struct LevelProgress {
  float value = 0;
  int64_t points_left = 0;
};
LevelProgress ComputeLevelProgress(int64_t points, int64_t points_needed);

class TitleBarUserInfoView : public views::View, public views::ButtonListener, public NotificationObserver {
 public:
  static constexpr int kLeaveCheckIntervalMs = 100;

  TitleBarUserInfoView(TitleBarAvatarButton* owner, secret::SecretCore* secret_core);
  ~TitleBarUserInfoView() override;
  TitleBarUserInfoView(const TitleBarUserInfoView&) = delete;
  TitleBarUserInfoView& operator=(const TitleBarUserInfoView&) = delete;

  // The open bubble's contents, or null.
  static TitleBarUserInfoView* current();

  OrvelleLabel* value_label(int index) const { return value_labels_[index]; }
  OrvelleLabel* points_label() const { return points_label_; }
  OrvelleProgressBar* level_progress() const { return level_progress_; }
  views::Button* button(int view_id) const;

  // views::View:
  gfx::Size GetPreferredSize() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaintBackground(gfx::Canvas* canvas) override;

 private:
  void BuildContents();
  void CheckPointer();
  void CloseBubble();

  TitleBarAvatarButton* owner_;
  secret::SecretCore* secret_core_;
  KessamoAvatarView* avatar_ = nullptr;
  KessamoTextButton* name_button_ = nullptr;
  OrvelleLabel* room_id_label_ = nullptr;
  OrvelleLabel* level_label_ = nullptr;
  OrvelleProgressBar* level_progress_ = nullptr;
  OrvelleLabel* points_label_ = nullptr;
  OrvelleLabel* value_labels_[3] = {};
  KessamoTextButton* room_page_button_ = nullptr;
  KessamoTextButton* data_page_button_ = nullptr;
  KessamoTextButton* relogin_button_ = nullptr;
  bool built_ = false;
  base::RepeatingTimer pointer_timer_;
  NotificationRegistrar registrar_;
  base::WeakPtrFactory<TitleBarUserInfoView> weak_factory_{this};
};
