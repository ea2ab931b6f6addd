// The top row of the main window, which has no system title bar: logo,
// novice-guide button, the streamer's avatar (its hover opens the user info
// bubble), the menu and settings buttons and the window buttons. Empty
// parts of the bar drag the window. The bar also restarts the room message
// connection when it is asked to.
//
// The main view places it:
//   AddChildView(new TitleBarView());
// and asks NonClientHitTest from its own hit test.
//
// UI thread only.
#pragma once

#include <memory>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget_observer.h"

class KessamoLabelButton;
class TitleBarAvatarButton;
class TitleBarButton;

namespace secret {
class SecretCore;
}

namespace views {
class ImageView;
class MenuRunner;
}

class TitleBarView : public views::View,
                     public views::WidgetObserver,
                     public views::ButtonListener,
                     public NotificationObserver {
 public:
  enum ButtonId { kGuideId = 0, kMenuId = 1, kSettingsId = 2, kMinimizeId = 3, kMaximizeId = 4, kCloseId = 5 };

  // |secret_core| null: the process object's.
  explicit TitleBarView(secret::SecretCore* secret_core = nullptr);
  ~TitleBarView() override;
  TitleBarView(const TitleBarView&) = delete;
  TitleBarView& operator=(const TitleBarView&) = delete;

  // 2 (caption) where no child is under |point| (in this view's
  // coordinates), 0 (nowhere) otherwise.
  int NonClientHitTest(const gfx::Point& point);

  // Opens the novice guide at |step| and closes the comment tab's popups.
  void ShowNoviceGuide(int step);

  // Off where the window paints the band behind the bar itself.
  void SetBackgroundPainted(bool painted) { background_painted_ = painted; }

  views::View* guide_button() const;
  TitleBarAvatarButton* avatar_button() const { return avatar_button_; }
  TitleBarButton* window_button(int id) const;
  bool guide_open() const;

  // views::View:
  bool OnMousePressed(const ui::MouseEvent& event) override;

  // views::WidgetObserver:
  void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;
  void OnWidgetDestroying(views::Widget* widget) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaintBackground(gfx::Canvas* canvas) override;

 private:
  void BuildChildren();
  void ShowAvatar(bool fall_back_to_default);
  void UpdateMaximizeButton();
  void RunMenu();
  void RestartRoomConnection();
  void ShowGuideAtStartup();

  secret::SecretCore* secret_core_;
  bool background_painted_ = true;
  views::ImageView* logo_ = nullptr;
  KessamoLabelButton* guide_button_ = nullptr;
  TitleBarAvatarButton* avatar_button_ = nullptr;
  TitleBarButton* buttons_[6] = {};
  views::Widget* observed_widget_ = nullptr;
  std::unique_ptr<views::MenuRunner> menu_runner_;
  NotificationRegistrar registrar_;
  base::WeakPtrFactory<TitleBarView> weak_factory_{this};
};
