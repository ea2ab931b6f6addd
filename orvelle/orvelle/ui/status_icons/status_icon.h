// One icon in the desktop's tray: an image, a tooltip, balloons and a
// context menu. A left click goes to the observers; with none, or on a
// right click, the context menu opens. UI thread only.
#pragma once

#include <memory>

#include "base/observer_list.h"
#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"

class StatusIconObserver;

namespace ui {
class MenuModel;
}

namespace views {
class MenuItemView;
}

class StatusIcon {
 public:
  StatusIcon();
  virtual ~StatusIcon();
  StatusIcon(const StatusIcon&) = delete;
  StatusIcon& operator=(const StatusIcon&) = delete;

  virtual void SetImage(const gfx::ImageSkia& image) = 0;
  virtual void SetPressedImage(const gfx::ImageSkia& image) = 0;
  virtual void SetToolTip(const base::string16& tool_tip) = 0;
  // A short notice beside the icon; |icon| may be empty.
  virtual void DisplayBalloon(const gfx::ImageSkia& icon, const base::string16& title,
                              const base::string16& contents) = 0;
  // The menu of a right click: a menu view the icon takes over, or a model
  // (not owned; it must outlive the icon or be replaced). A model, when
  // set, wins over a menu view.
  virtual void SetContextMenu(std::unique_ptr<views::MenuItemView> menu) = 0;
  virtual void SetContextMenuModel(ui::MenuModel* model) = 0;

  // Whether the desktop shows the icon: a tray host has taken it.
  virtual bool IsShownInTray() const = 0;

  void AddObserver(StatusIconObserver* observer);
  void RemoveObserver(StatusIconObserver* observer);
  bool HasObservers() const;

  void DispatchClickEvent();
  void DispatchBalloonClickEvent();

 private:
  base::ObserverList<StatusIconObserver> observers_;
};
