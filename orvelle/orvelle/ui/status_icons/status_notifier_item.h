// A tray icon as a StatusNotifierItem on the session bus: the tray of the
// desktops that show no XEmbed icons (KDE, GNOME with its tray extension).
// It follows the bus's StatusNotifierWatcher: the item registers with
// every watcher that appears, and the delegate hears whether it is
// registered once the bus answers (false without a bus or a watcher), and
// again whenever a watcher comes or goes.
// Clicks come back as the host's Activate and ContextMenu calls; the menu
// is the program's own, also exported as com.canonical.dbusmenu for the
// hosts that draw an item's menu themselves. The bus is reached asynchronously: the UI thread
// never waits on it. UI thread only.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/status_icons/dbus_menu_exporter.h"

namespace views {
class MenuItemView;
}

class StatusNotifierItem {
 public:
  class Delegate {
   public:
    virtual void OnItemRegistered(bool registered) = 0;
    virtual void OnItemActivated() = 0;
    virtual void OnItemContextMenu() = 0;

   protected:
    virtual ~Delegate() = default;
  };

  static constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
  static constexpr char kItemPath[] = "/StatusNotifierItem";

  // |delegate| (not owned) outlives the item.
  StatusNotifierItem(const std::string& id, Delegate* delegate);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  void SetImage(GdkPixbuf* pixbuf);
  void SetToolTip(const std::string& text);
  // The menu hosts read over the bus; |menu| (not owned) stays alive until
  // the next call, null for none (hosts then ask with ContextMenu).
  void SetMenu(views::MenuItemView* menu);

  // Registered with a watcher that has a host showing items.
  bool IsShown() const { return registered_ && host_registered_; }

 private:
  static void OnBusReady(GObject* source, GAsyncResult* result, gpointer data);
  static void OnWatcherAppeared(GDBusConnection* connection, const gchar* name, const gchar* owner, gpointer data);
  static void OnWatcherVanished(GDBusConnection* connection, const gchar* name, gpointer data);
  static void OnRegistered(GObject* source, GAsyncResult* result, gpointer data);
  static void OnHostProperty(GObject* source, GAsyncResult* result, gpointer data);
  static void OnHostSignal(GDBusConnection* connection, const gchar* sender, const gchar* path,
                           const gchar* interface_name, const gchar* signal, GVariant* parameters, gpointer data);
  static void OnMethodCall(GDBusConnection* connection, const gchar* sender, const gchar* path,
                           const gchar* interface_name, const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* OnGetProperty(GDBusConnection* connection, const gchar* sender, const gchar* path,
                                 const gchar* interface_name, const gchar* property, GError** error, gpointer data);

  void Export();
  void SetRegistered(bool registered);
  void Register();
  void QueryHost();
  void Emit(const char* signal);
  GVariant* Pixmaps() const;
  GVariant* Property(const std::string& name) const;

  const std::string id_;
  Delegate* delegate_;
  std::string tool_tip_;
  DbusMenuExporter menu_exporter_;
  bool has_menu_ = false;
  int icon_width_ = 0;
  int icon_height_ = 0;
  // ARGB32 in network byte order, as the item's pixmaps are sent.
  std::vector<uint8_t> icon_argb_;
  GCancellable* cancellable_;
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  guint object_id_ = 0;
  guint watch_id_ = 0;
  guint host_signal_id_ = 0;
  bool registered_ = false;
  bool host_registered_ = false;
  base::WeakPtrFactory<StatusNotifierItem> weak_factory_{this};
};
