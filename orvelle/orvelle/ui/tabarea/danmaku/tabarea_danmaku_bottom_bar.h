// The bar under the comment list: room mute, name lists, history search
// (each opens its popup over the tab area; one popup at a time) and the
// refresh of the newest history. The parts learn about each other only
// through notifications 53-58: a popup announces that it was shown or
// closed (no details), and a close request carries details. UI thread only.
#pragma once

#include <map>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

// Popup type → the notification sent when it was shown, or when it closed
// (without details) / is asked to close (with details).
extern const std::map<int, int> kBottomBarPopupShownTypes;
extern const std::map<int, int> kBottomBarPopupClosedTypes;
// Button type → usage event.
extern const std::map<int, int> kBottomBarUsageEvents;

class TabAreaDanmakuBottomBarDelegate {
 public:
  virtual void RefreshHistory() = 0;

 protected:
  virtual ~TabAreaDanmakuBottomBarDelegate() = default;
};

class TabAreaDanmakuBottomBarButton : public OrvelleImageButton {
 public:
  enum Type { kMute = 0, kNameLists = 1, kSearch = 2, kRefresh = 3, kTypeCount = 4 };

  TabAreaDanmakuBottomBarButton(int type, views::ButtonListener* listener);
  ~TabAreaDanmakuBottomBarButton() override;

  int type() const { return type_; }
  bool checked() const { return checked_; }
  bool popup_open() const { return popup_open_; }
  void set_popup_open(bool open) { popup_open_ = open; }
  // Unchecking a popup's button asks that popup to close.
  void SetChecked(bool checked);

 private:
  const int type_;
  bool checked_ = false;
  bool popup_open_ = false;
};

class TabAreaDanmakuBottomBar : public views::View, public views::ButtonListener, public NotificationObserver {
 public:
  explicit TabAreaDanmakuBottomBar(TabAreaDanmakuBottomBarDelegate* delegate);
  ~TabAreaDanmakuBottomBar() override;

  TabAreaDanmakuBottomBarButton* button(int type) const { return buttons_[type]; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();

  TabAreaDanmakuBottomBarDelegate* const delegate_;
  TabAreaDanmakuBottomBarButton* buttons_[TabAreaDanmakuBottomBarButton::kTypeCount] = {};
  NotificationRegistrar registrar_;
};

// Opens the popup of type 0 (room mute), 1 (name lists) or 2 (search);
// false for any other type.
bool ShowBottomBarPopup(int type);
