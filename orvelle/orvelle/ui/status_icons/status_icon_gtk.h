// A tray icon of a Linux desktop: a StatusNotifierItem while a
// StatusNotifierWatcher is on the session bus, a GtkStatusIcon (XEmbed)
// otherwise, and no icon until the bus has answered. Left clicks go to the
// observers (or open the context menu when there are none), right clicks
// open the context menu at the pointer; balloons go through the tray's
// desktop notifier. UI thread only.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/status_icons/status_icon.h"
#include "orvelle/orvelle/ui/status_icons/status_notifier_item.h"

class DesktopNotifier;

namespace views {
class MenuRunner;
}

class StatusIconGtk : public StatusIcon, public StatusNotifierItem::Delegate {
 public:
  // |notifier| (not owned) outlives the icon.
  StatusIconGtk(unsigned icon_id, DesktopNotifier* notifier);
  ~StatusIconGtk() override;

  unsigned icon_id() const { return icon_id_; }
  const base::string16& tool_tip() const { return tool_tip_; }
  bool IsContextMenuRunning() const;
  // Whether the icon is a StatusNotifierItem (rather than an XEmbed one).
  bool IsStatusNotifierItem() const { return item_registered_; }
  // Where an XEmbed tray host shows the icon, in screen coordinates.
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

  // StatusNotifierItem::Delegate:
  void OnItemRegistered(bool registered) override;
  void OnItemActivated() override;
  void OnItemContextMenu() override;

 private:
  static void OnActivate(GtkStatusIcon* icon, gpointer data);
  static void OnPopupMenu(GtkStatusIcon* icon, guint button, guint time, gpointer data);
  void RunContextMenu();
  void ShowXEmbedIcon();
  void DropXEmbedIcon();

  const unsigned icon_id_;
  DesktopNotifier* notifier_;
  // The XEmbed icon, while the session bus has no StatusNotifierWatcher.
  GtkStatusIcon* status_icon_ = nullptr;
  StatusNotifierItem item_;
  bool item_registered_ = false;
  bool told_kind_ = false;
  GdkPixbuf* pixbuf_ = nullptr;
  base::string16 tool_tip_;
  ui::MenuModel* menu_model_ = nullptr;
  // The menu view until a runner takes it over.
  std::unique_ptr<views::MenuItemView> menu_view_;
  std::unique_ptr<views::MenuRunner> menu_runner_;
  base::WeakPtrFactory<StatusIconGtk> weak_factory_{this};
};
