/*
 * Shows one tray icon in whichever of two forms the desktop takes and turns its clicks into
 * observer calls or a context menu. item_ reports through OnItemRegistered whether the bus took
 * the icon, and that answer adds or drops the GtkStatusIcon. The image and tool tip are kept here
 * as well as handed to item_, so an XEmbed icon made later starts with the current ones. Clicks
 * from either form meet in HandleClick, which posts RunContextMenu when a menu is wanted.
 */
#include "orvelle/orvelle/ui/status_icons/status_icon_gtk.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/ui/status_icons/desktop_notifier.h"
#include "orvelle/orvelle/ui/status_icons/pixbuf_from_image.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_model.h"
#include "ui/views/controls/menu/menu_runner.h"

// GtkStatusIcon is the XEmbed tray icon that tray hosts such as trayer and
// the panels of most X desktops take; GTK marks it deprecated only in
// favour of services these hosts do not all offer.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

StatusIconGtk::StatusIconGtk(unsigned icon_id, DesktopNotifier* notifier)
    : icon_id_(icon_id), notifier_(notifier), item_("orvelle-" + std::to_string(icon_id), this) {}

StatusIconGtk::~StatusIconGtk() {
  DropXEmbedIcon();
  if (pixbuf_)
    g_object_unref(pixbuf_);
}

// Takes over the reference PixbufFromImage returns. A failed conversion leaves the previous image
// in place, because the old pixbuf is released after the null check.
void StatusIconGtk::SetImage(const gfx::ImageSkia& image) {
  GdkPixbuf* pixbuf = PixbufFromImage(image);
  if (!pixbuf) {
    LOG(WARNING) << "Error setting status tray icon image";
    return;
  }
  if (pixbuf_)
    g_object_unref(pixbuf_);
  pixbuf_ = pixbuf;
  item_.SetImage(pixbuf_);
  if (status_icon_)
    gtk_status_icon_set_from_pixbuf(status_icon_, pixbuf_);
}

void StatusIconGtk::OnItemRegistered(bool registered) {
  // told_kind_ lets the first answer be logged even when it is false, the value item_registered_
  // starts with; later answers are logged on a change.
  if (!told_kind_ || registered != item_registered_) {
    LOG(INFO) << (registered ? "The tray icon is a StatusNotifierItem"
                             : "No StatusNotifierWatcher on the session bus: the tray icon is an XEmbed one");
  }
  told_kind_ = true;
  item_registered_ = registered;
  if (registered)
    DropXEmbedIcon();
  else
    ShowXEmbedIcon();
}

void StatusIconGtk::OnItemActivated() {
  HandleClick(true);
}

void StatusIconGtk::OnItemContextMenu() {
  HandleClick(false);
}

// Does nothing when the icon exists, so repeated false answers from the item do not make a second
// one.
void StatusIconGtk::ShowXEmbedIcon() {
  if (status_icon_)
    return;
  status_icon_ = gtk_status_icon_new();
  gtk_status_icon_set_name(status_icon_, ("orvelle-" + std::to_string(icon_id_)).c_str());
  if (pixbuf_)
    gtk_status_icon_set_from_pixbuf(status_icon_, pixbuf_);
  gtk_status_icon_set_tooltip_text(status_icon_, base::UTF16ToUTF8(tool_tip_).c_str());
  g_signal_connect(status_icon_, "activate", G_CALLBACK(&StatusIconGtk::OnActivate), this);
  g_signal_connect(status_icon_, "popup-menu", G_CALLBACK(&StatusIconGtk::OnPopupMenu), this);
}

void StatusIconGtk::DropXEmbedIcon() {
  if (!status_icon_)
    return;
  // Disconnected before the unref, since another holder of a reference could keep the object alive
  // and its signals would still carry |this|.
  g_signal_handlers_disconnect_by_data(status_icon_, this);
  gtk_status_icon_set_visible(status_icon_, FALSE);
  g_object_unref(status_icon_);
  status_icon_ = nullptr;
}

void StatusIconGtk::SetPressedImage(const gfx::ImageSkia& image) {}

void StatusIconGtk::SetToolTip(const base::string16& tool_tip) {
  tool_tip_ = tool_tip;
  item_.SetToolTip(base::UTF16ToUTF8(tool_tip));
  if (status_icon_)
    gtk_status_icon_set_tooltip_text(status_icon_, base::UTF16ToUTF8(tool_tip).c_str());
}

void StatusIconGtk::DisplayBalloon(const gfx::ImageSkia& icon, const base::string16& title,
                                   const base::string16& contents) {
  if (!notifier_) {
    LOG(WARNING) << "Unable to create status tray balloon.";
    return;
  }
  // A balloon may be clicked after the icon is gone; the weak pointer is then null and the click
  // is dropped.
  base::WeakPtr<StatusIconGtk> weak = weak_factory_.GetWeakPtr();
  notifier_->Show(icon, title, contents, base::Bind(
                                             [](base::WeakPtr<StatusIconGtk> self) {
                                               if (self && self->HasObservers())
                                                 self->DispatchBalloonClickEvent();
                                             },
                                             weak));
}

void StatusIconGtk::SetContextMenu(std::unique_ptr<views::MenuItemView> menu) {
  LOG_IF(ERROR, !menu) << "Check failed: menu. ";
  // The item lets go of the old menu before the runner frees it.
  item_.SetMenu(menu.get());
  // RunContextMenu reuses an existing runner, so it has to go or the old menu would keep opening.
  menu_runner_.reset();
  menu_view_ = std::move(menu);
}

void StatusIconGtk::SetContextMenuModel(ui::MenuModel* model) {
  LOG_IF(ERROR, !model) << "Check failed: model. ";
  // The exporter takes a menu view, not a model, so hosts get no menu path here and ask through
  // ContextMenu instead.
  item_.SetMenu(nullptr);
  menu_runner_.reset();
  menu_model_ = model;
}

bool StatusIconGtk::IsShownInTray() const {
  if (item_registered_)
    return item_.IsShown();
  // An existing GtkStatusIcon is not enough: it counts once a tray host has embedded it.
  return status_icon_ && gtk_status_icon_is_embedded(status_icon_);
}

bool StatusIconGtk::GetGeometry(GdkRectangle* area) const {
  return status_icon_ && gtk_status_icon_get_geometry(status_icon_, nullptr, area, nullptr);
}

bool StatusIconGtk::IsContextMenuRunning() const {
  return menu_runner_ && menu_runner_->IsRunning();
}

void StatusIconGtk::OnActivate(GtkStatusIcon* icon, gpointer data) {
  static_cast<StatusIconGtk*>(data)->HandleClick(true);
}

void StatusIconGtk::OnPopupMenu(GtkStatusIcon* icon, guint button, guint time, gpointer data) {
  static_cast<StatusIconGtk*>(data)->HandleClick(false);
}

void StatusIconGtk::HandleClick(bool left_click) {
  if (left_click && HasObservers()) {
    DispatchClickEvent();
    return;
  }
  // menu_view_ is empty once the runner has taken it, so the runner counts as a menu too.
  if (!menu_model_ && !menu_view_ && !menu_runner_)
    return;
  // The menu runs its own loop: leave the tray host's signal first.
  base::ThreadTaskRunnerHandle::Get()->PostTask(
      FROM_HERE, base::Bind(&StatusIconGtk::RunContextMenu, weak_factory_.GetWeakPtr()));
}

void StatusIconGtk::RunContextMenu() {
  // Two quick clicks can queue two tasks; the second then finds the menu open and leaves it.
  if (IsContextMenuRunning())
    return;
  if (!menu_runner_) {
    if (menu_model_)
      menu_runner_ = std::make_unique<views::MenuRunner>(menu_model_);
    else if (menu_view_)
      menu_runner_ = std::make_unique<views::MenuRunner>(menu_view_.release());
    else
      return;
  }
  gint x = 0;
  gint y = 0;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  // The rectangle has no size, so the menu is anchored at the pointer itself, for example at (300,
  // 40).
  menu_runner_->RunMenuAt(nullptr, nullptr, gfx::Rect(x, y, 0, 0), views::MenuItemView::TOPLEFT,
                          ui::MENU_SOURCE_MOUSE, views::MenuRunner::HAS_MNEMONICS);
}

G_GNUC_END_IGNORE_DEPRECATIONS
