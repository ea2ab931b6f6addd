// The tray icon's menu on the session bus as com.canonical.dbusmenu, which
// StatusNotifierItem hosts (KDE, GNOME's tray extension) read and draw as
// their own menus: the items' labels, enabled states, check marks and
// separators, with a click coming back to the menu's delegate. The menu is
// the program's own views menu; the exporter reads it each time a host
// asks. UI thread only, on the GLib main context.
#pragma once

#include <gio/gio.h>

#include <string>

namespace views {
class MenuItemView;
class View;
}

class DbusMenuExporter {
 public:
  static constexpr char kMenuPath[] = "/MenuBar";

  DbusMenuExporter();
  ~DbusMenuExporter();
  DbusMenuExporter(const DbusMenuExporter&) = delete;
  DbusMenuExporter& operator=(const DbusMenuExporter&) = delete;

  // Exports the menu at kMenuPath on |connection| (not owned; it outlives
  // the exporter). False, with the failure logged, when the path is taken.
  bool Export(GDBusConnection* connection);

  // |menu| (not owned) stays alive until the next call; null for no menu.
  // Hosts hear that the layout changed.
  void SetMenu(views::MenuItemView* menu);

 private:
  static void OnMethodCall(GDBusConnection* connection, const gchar* sender, const gchar* path,
                           const gchar* interface_name, const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* OnGetProperty(GDBusConnection* connection, const gchar* sender, const gchar* path,
                                 const gchar* interface_name, const gchar* property, GError** error, gpointer data);

  // The entry of dbusmenu id |id|: the menu's entries (its items and
  // separators) are numbered from 1 in their order, 0 is the menu itself.
  // Null when there is none.
  views::View* EntryOf(int id) const;
  int EntryCount() const;
  // The properties of entry |id| (a{sv}).
  GVariant* PropertiesOf(int id, views::View* entry) const;
  // (ia{sv}av): the root with its items, which hold no submenus.
  GVariant* Layout() const;
  // A host's click on item |id|: the delegate runs its command.
  void Clicked(int id);

  // A reference of its own: the item that exports it lets its own go first.
  GDBusConnection* connection_ = nullptr;
  GDBusNodeInfo* info_ = nullptr;
  guint object_id_ = 0;
  views::MenuItemView* menu_ = nullptr;
  // Counts the layouts the hosts were told of.
  guint32 revision_ = 1;
};
