/*
 * Publishes a tray icon as a D-Bus object and reports to its delegate whether a watcher has
 * accepted it. The work is a chain of callbacks: OnBusReady stores the connection, Export
 * registers the object and watches the watcher's name, and a watcher's arrival leads through
 * Register and OnRegistered to QueryHost. The image and tool tip setters store state and emit a
 * change signal; hosts then read the new values through OnGetProperty. Callbacks after the first
 * step carry a bare |this|, so the destructor cancels or unregisters them, while the first step
 * holds a weak pointer.
 */
#include "orvelle/orvelle/ui/status_icons/status_notifier_item.h"

#include <cstring>
#include <memory>

#include "base/logging.h"

namespace {

constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";

// What hosts may read and call. The types here have to match the values Property builds, so a
// change to one, such as IconPixmap's a(iiay), needs the same change in the other.
constexpr char kItemXml[] =
    "<node><interface name='org.kde.StatusNotifierItem'>"
    "<property name='Category' type='s' access='read'/>"
    "<property name='Id' type='s' access='read'/>"
    "<property name='Title' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='WindowId' type='i' access='read'/>"
    "<property name='IconName' type='s' access='read'/>"
    "<property name='IconPixmap' type='a(iiay)' access='read'/>"
    "<property name='OverlayIconName' type='s' access='read'/>"
    "<property name='AttentionIconName' type='s' access='read'/>"
    "<property name='AttentionIconPixmap' type='a(iiay)' access='read'/>"
    "<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
    "<property name='ItemIsMenu' type='b' access='read'/>"
    "<property name='Menu' type='o' access='read'/>"
    "<method name='ContextMenu'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='Activate'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='SecondaryActivate'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='Scroll'><arg type='i' direction='in'/><arg type='s' direction='in'/></method>"
    "<signal name='NewTitle'/><signal name='NewIcon'/><signal name='NewToolTip'/>"
    "<signal name='NewStatus'><arg type='s'/></signal>"
    "</interface></node>";

// The reply of a call to the watcher, or null with the failure logged
// after |failure|. |cancelled| is set when the item went away meanwhile:
// its cancellable was cancelled, and the callback's data is gone.
GVariant* FinishCall(GObject* source, GAsyncResult* result, const char* failure, bool* cancelled) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  *cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error && !*cancelled)
    LOG(WARNING) << failure << error->message;
  g_clear_error(&error);
  return reply;
}

}  // namespace

// The answer arrives through the main loop, so the delegate is not called from within this
// constructor, when it may still be under construction itself. OnBusReady deletes the heap copy of
// the weak pointer.
StatusNotifierItem::StatusNotifierItem(const std::string& id, Delegate* delegate)
    : id_(id), delegate_(delegate), cancellable_(g_cancellable_new()) {
  // Not cancelled with the item (a cancel would fail every other caller
  // waiting on the same shared connection): an answer that comes after the
  // item is gone finds its weak pointer empty.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &StatusNotifierItem::OnBusReady,
            new base::WeakPtr<StatusNotifierItem>(weak_factory_.GetWeakPtr()));
}

StatusNotifierItem::~StatusNotifierItem() {
  // Comes first: a pending Register or QueryHost call then ends as cancelled, and its callback
  // returns before touching the dead item.
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  if (watch_id_)
    g_bus_unwatch_name(watch_id_);
  if (connection_) {
    if (host_signal_id_)
      g_dbus_connection_signal_unsubscribe(connection_, host_signal_id_);
    if (object_id_)
      g_dbus_connection_unregister_object(connection_, object_id_);
    g_object_unref(connection_);
  }
  if (info_)
    g_dbus_node_info_unref(info_);
}

// Repacks the pixels from RGB or RGBA into ARGB and keeps the copy, so |pixbuf| is not needed
// after the call. An RGBA pixel 10, 20, 30, 40 is stored as 40, 10, 20, 30; without an alpha
// channel the first byte is 255.
void StatusNotifierItem::SetImage(GdkPixbuf* pixbuf) {
  icon_width_ = gdk_pixbuf_get_width(pixbuf);
  icon_height_ = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  icon_argb_.clear();
  icon_argb_.reserve(static_cast<size_t>(icon_width_) * icon_height_ * 4);
  for (int y = 0; y < icon_height_; ++y) {
    for (int x = 0; x < icon_width_; ++x) {
      // Rows are stepped by the stride, which can be larger than width times channels because of
      // padding.
      const guint8* pixel = pixels + y * stride + x * channels;
      icon_argb_.push_back(channels == 4 ? pixel[3] : 0xFF);
      icon_argb_.insert(icon_argb_.end(), pixel, pixel + 3);
    }
  }
  Emit("NewIcon");
}

void StatusNotifierItem::SetToolTip(const std::string& text) {
  tool_tip_ = text;
  Emit("NewTitle");
  Emit("NewToolTip");
}

void StatusNotifierItem::SetMenu(views::MenuItemView* menu) {
  has_menu_ = menu != nullptr;
  menu_exporter_.SetMenu(menu);
}

void StatusNotifierItem::OnBusReady(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<base::WeakPtr<StatusNotifierItem>> weak(static_cast<base::WeakPtr<StatusNotifierItem>*>(data));
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_finish(result, &error);
  StatusNotifierItem* self = weak->get();
  if (!connection) {
    if (self) {
      LOG(INFO) << "No session bus for a StatusNotifierItem (" << error->message << ")";
      self->SetRegistered(false);
    }
    g_error_free(error);
    return;
  }
  // The reference from g_bus_get_finish has to be given back even when the item is gone; otherwise
  // the item holds it until its destructor.
  if (!self) {
    g_object_unref(connection);
    return;
  }
  self->connection_ = connection;
  self->Export();
}

// The object and menu are exported before the name watch starts, so a host that hears of the item
// finds its properties ready.
void StatusNotifierItem::Export() {
  info_ = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  static const GDBusInterfaceVTable kVtable = {&StatusNotifierItem::OnMethodCall, &StatusNotifierItem::OnGetProperty,
                                               nullptr, {}};
  GError* error = nullptr;
  object_id_ =
      g_dbus_connection_register_object(connection_, kItemPath, info_->interfaces[0], &kVtable, this, nullptr, &error);
  // Without the object there is nothing to register, so the delegate hears false and no watch is
  // started. For example, a second item on the same shared connection finds kItemPath taken.
  if (!object_id_) {
    LOG(WARNING) << "Cannot export the tray icon on the session bus: " << error->message;
    g_error_free(error);
    SetRegistered(false);
    return;
  }
  menu_exporter_.Export(connection_);
  host_signal_id_ = g_dbus_connection_signal_subscribe(connection_, kWatcherName, kWatcherInterface, nullptr,
                                                       kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       &StatusNotifierItem::OnHostSignal, this, nullptr);
  // GLib calls one of the two handlers soon after this even if the name's owner does not change,
  // which starts the way to the delegate's first answer.
  watch_id_ = g_bus_watch_name_on_connection(connection_, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                             &StatusNotifierItem::OnWatcherAppeared,
                                             &StatusNotifierItem::OnWatcherVanished, this, nullptr);
}

void StatusNotifierItem::OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
  static_cast<StatusNotifierItem*>(data)->Register();
}

void StatusNotifierItem::OnWatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  self->host_registered_ = false;
  self->SetRegistered(false);
}

// Sends the connection's unique name and no path; by the protocol's convention hosts then look at
// /StatusNotifierItem, so kItemPath has to keep that value. The -1 means GDBus's default timeout.
void StatusNotifierItem::Register() {
  g_dbus_connection_call(connection_, kWatcherName, kWatcherPath, kWatcherInterface, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", g_dbus_connection_get_unique_name(connection_)), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, cancellable_, &StatusNotifierItem::OnRegistered, this);
}

void StatusNotifierItem::OnRegistered(GObject* source, GAsyncResult* result, gpointer data) {
  bool cancelled = false;
  GVariant* reply = FinishCall(source, result, "The StatusNotifierWatcher refused the tray icon: ", &cancelled);
  // After a cancel |data| points to a deleted item, so it is not touched before this check.
  if (cancelled)
    return;
  auto* self = static_cast<StatusNotifierItem*>(data);
  self->SetRegistered(reply != nullptr);
  if (!reply)
    return;
  g_variant_unref(reply);
  self->QueryHost();
}

void StatusNotifierItem::SetRegistered(bool registered) {
  registered_ = registered;
  delegate_->OnItemRegistered(registered);
}

void StatusNotifierItem::QueryHost() {
  g_dbus_connection_call(connection_, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                         &StatusNotifierItem::OnHostProperty, this);
}

void StatusNotifierItem::OnHostProperty(GObject* source, GAsyncResult* result, gpointer data) {
  bool cancelled = false;
  GVariant* reply = FinishCall(source, result, "Cannot tell whether a tray shows StatusNotifierItems: ", &cancelled);
  if (cancelled)
    return;
  auto* self = static_cast<StatusNotifierItem*>(data);
  // Cleared first, so a failed query counts as no host.
  self->host_registered_ = false;
  if (!reply)
    return;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  // The variant can hold a value of another type, which g_variant_get_boolean does not accept.
  self->host_registered_ = g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  LOG_IF(INFO, !self->host_registered_) << "The StatusNotifierWatcher has no tray that shows the icon";
  g_variant_unref(value);
  g_variant_unref(reply);
}

void StatusNotifierItem::OnHostSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                      GVariant*, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  const bool host_changed = !strcmp(signal, "StatusNotifierHostRegistered") ||
                            !strcmp(signal, "StatusNotifierHostUnregistered");
  // The property is read again because one host leaving does not tell whether another remains.
  // Before registration the signal is ignored, as OnRegistered queries anyway.
  if (host_changed && self->registered_)
    self->QueryHost();
}

void StatusNotifierItem::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                      GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<StatusNotifierItem*>(data);
  // The call is answered before the delegate acts, so the host does not wait for the click's work.
  // The null value is an empty reply, which fits since no method in kItemXml returns anything;
  // SecondaryActivate and Scroll end here.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (!strcmp(method, "Activate"))
    self->delegate_->OnItemActivated();
  else if (!strcmp(method, "ContextMenu"))
    self->delegate_->OnItemContextMenu();
}

GVariant* StatusNotifierItem::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                            const gchar* property, GError** error, gpointer data) {
  return static_cast<StatusNotifierItem*>(data)->Property(property);
}

GVariant* StatusNotifierItem::Property(const std::string& name) const {
  if (name == "Category")
    return g_variant_new_string("ApplicationStatus");
  if (name == "Id")
    return g_variant_new_string(id_.c_str());
  if (name == "Title")
    return g_variant_new_string(tool_tip_.c_str());
  if (name == "Status")
    return g_variant_new_string("Active");
  if (name == "WindowId")
    return g_variant_new_int32(0);
  if (name == "IconPixmap")
    return Pixmaps();
  if (name == "AttentionIconPixmap")
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
  if (name == "ToolTip") {
    // The four parts are icon name, pixmaps, title and text. A tool tip "Live" gives an empty
    // name, no pixmaps, "Live" and an empty text.
    return g_variant_new("(s@a(iiay)ss)", "", g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                         tool_tip_.c_str(), "");
  }
  if (name == "ItemIsMenu")
    return g_variant_new_boolean(FALSE);
  if (name == "Menu")
    return g_variant_new_object_path(has_menu_ ? DbusMenuExporter::kMenuPath : "/");
  // IconName, OverlayIconName, AttentionIconName: the pixmap stands alone.
  return g_variant_new_string("");
}

GVariant* StatusNotifierItem::Pixmaps() const {
  if (icon_argb_.empty())
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
  // GLib copies the bytes, so the reply does not depend on icon_argb_ staying unchanged. A 2 by 2
  // icon becomes one entry of 2, 2 and 16 bytes.
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon_argb_.data(), icon_argb_.size(), 1);
  GVariant* pixmap = g_variant_new("(ii@ay)", icon_width_, icon_height_, bytes);
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &pixmap, 1);
}

// Before the object is exported the signal is dropped without loss, since hosts read the stored
// values later. No arguments are sent, so this does not fit NewStatus, which declares one.
void StatusNotifierItem::Emit(const char* signal) {
  if (!object_id_)
    return;
  g_dbus_connection_emit_signal(connection_, nullptr, kItemPath, kItemInterface, signal, nullptr, nullptr);
}
