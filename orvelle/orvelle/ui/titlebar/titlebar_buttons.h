// The buttons of the main window's title bar: plain image buttons that
// light up under the pointer, and the avatar button whose hover opens the
// user info bubble.
//
// UI thread only.
#pragma once

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "ui/gfx/point.h"
#include "ui/views/controls/button/custom_button.h"
#include "ui/views/controls/button/image_button.h"

namespace views {
class ImageView;
}

// An image button with one image for every state; anything but the normal
// state fills its bounds with a light wash.
class TitleBarButton : public views::ImageButton {
 public:
  static constexpr SkColor kHotFillColor = 0x4C7FDDFF;

  explicit TitleBarButton(views::ButtonListener* listener);
  ~TitleBarButton() override;

  // Only the normal state is set; it stands for hovered and pressed too.
  void SetImage(ButtonState state, const gfx::ImageSkia* image) override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
};

// The streamer's round avatar with a drop-down arrow that points up while
// the user info bubble is open.
class TitleBarAvatarButton : public views::CustomButton, public NotificationObserver {
 public:
  TitleBarAvatarButton();
  ~TitleBarAvatarButton() override;

  views::ImageView* avatar_view() const { return avatar_view_; }
  int diameter() const { return diameter_; }
  bool bubble_shown() const { return bubble_shown_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;

  // views::CustomButton:
  void StateChanged() override;

 private:
  void LogPosition();

  views::ImageView* avatar_view_ = nullptr;
  int diameter_ = 0;
  // Where the avatar's centre was last logged, for the desktop tests.
  gfx::Point logged_at_{-1, -1};
  int arrow_width_ = 0;
  bool bubble_shown_ = false;
  NotificationRegistrar registrar_;
};
