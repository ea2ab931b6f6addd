// A tray icon on a GtkStatusIcon. Left clicks go to the observers (or open
// the context menu when there are none), right clicks open the context
// menu at the pointer; balloons go through the tray's desktop notifier.
// UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/status_icons/status_icon.h"

class DesktopNotifier;

namespace views {
class MenuRunner;
}

class StatusIconGtk : public StatusIcon {
 public:
  // |notifier| (not owned) outlives the icon.
  StatusIconGtk(unsigned icon_id, DesktopNotifier* notifier);
  ~StatusIconGtk() override;

  unsigned icon_id() const { return icon_id_; }
  const base::string16& tool_tip() const { return tool_tip_; }
  bool IsContextMenuRunning() const;
  // Where the tray host shows the icon, in screen coordinates.
  bool GetGeometry(GdkRectangle* area) const;

  // A click as the tray host reports it.
  void HandleClick(bool left_click);

  // StatusIcon:
  void SetImage(const gfx::ImageSkia& image) override;
  void SetPressedImage(const gfx::ImageSkia& image) override;
  void SetToolTip(const base::string16& tool_tip) override;
  void DisplayBalloon(const gfx::ImageSkia& icon, const base::string16& title,
                      const base::string16& contents) override;
  void SetContextMenu(std::unique_ptr<views::MenuItemView> menu) override;
  void SetContextMenuModel(ui::MenuModel* model) override;
  bool IsShownInTray() const override;

 private:
  static void OnActivate(GtkStatusIcon* icon, gpointer data);
  static void OnPopupMenu(GtkStatusIcon* icon, guint button, guint time, gpointer data);
  void RunContextMenu();

  const unsigned icon_id_;
  DesktopNotifier* notifier_;
  GtkStatusIcon* status_icon_;
  base::string16 tool_tip_;
  ui::MenuModel* menu_model_ = nullptr;
  // The menu view until a runner takes it over.
  std::unique_ptr<views::MenuItemView> menu_view_;
  std::unique_ptr<views::MenuRunner> menu_runner_;
  base::WeakPtrFactory<StatusIconGtk> weak_factory_{this};
};
