// The main window's tray icon and its menu: show the main window, show or
// hide the comment overlay, quit. A click on the icon brings the main
// window back. A desktop without a tray simply shows no icon.
// UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/status_icons/status_icon_observer.h"
#include "ui/views/controls/menu/menu_delegate.h"

class StatusIcon;
class StatusTray;

namespace views {
class Widget;
}

class MainViewTray : public StatusIconObserver, public views::MenuDelegate {
 public:
  enum MenuCommand { kShowMainWindow = 0, kToggleOverlay = 1, kQuit = 2 };

  // |main_window| is not owned and outlives the tray.
  explicit MainViewTray(views::Widget* main_window);
  MainViewTray(const MainViewTray&) = delete;
  MainViewTray& operator=(const MainViewTray&) = delete;
  ~MainViewTray() override;

  // The icon, null when the tray could not make one.
  StatusIcon* icon() const { return icon_; }

  // Makes the icon's menu anew (the main window was shown or hidden).
  void RebuildMenu();

  // views::MenuDelegate:
  void ExecuteCommand(int id) override;

  // StatusIconObserver:
  void OnStatusIconClicked() override;

 private:
  void ToggleOverlay();

  views::Widget* main_window_;
  std::unique_ptr<StatusTray> tray_;
  // Owned by the tray.
  StatusIcon* icon_ = nullptr;
};
