/*
 * Sends notices to the notification service and maps clicks back to closures. The constructor
 * starts an asynchronous bus request; until OnBusReady settles it, Show queues notices in
 * waiting_, and afterwards it sends them or, without a bus, logs. Send issues Notify, OnNotified
 * files the closure under the id the service returned, and OnActionInvoked finds it by that id.
 * Calls in flight hold weak pointers, so an answer may arrive after the notifier is gone.
 */
#include "orvelle/orvelle/ui/status_icons/desktop_notifier.h"

#include <memory>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/status_icons/pixbuf_from_image.h"

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
constexpr char kDefaultAction[] = "default";
constexpr char kBalloonFailed[] = "Unable to create status tray balloon.";

// The "image-data" hint: width, height, row stride, alpha, bits per sample,
// channels and the pixels.
GVariant* ImageDataHint(const gfx::ImageSkia& icon) {
  GdkPixbuf* pixbuf = PixbufFromImage(icon);
  if (!pixbuf)
    return nullptr;
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  // Copied, so the pixbuf can be released below. The cast makes the product a gsize rather than an
  // int: a stride of 64 and 16 rows give 1024 bytes.
  GBytes* pixels = g_bytes_new(gdk_pixbuf_read_pixels(pixbuf), static_cast<gsize>(stride) * height);
  GVariant* hint = g_variant_new("(iiibii@ay)", gdk_pixbuf_get_width(pixbuf), height, stride,
                                 gdk_pixbuf_get_has_alpha(pixbuf), gdk_pixbuf_get_bits_per_sample(pixbuf),
                                 gdk_pixbuf_get_n_channels(pixbuf),
                                 g_variant_new_from_bytes(G_VARIANT_TYPE("ay"), pixels, TRUE));
  g_bytes_unref(pixels);
  g_object_unref(pixbuf);
  return hint;
}

}  // namespace

// Holds copies, since Show's references need not last until the bus answers. Defined ahead of the
// constructor and destructor, which need the complete type for waiting_.
struct DesktopNotifier::PendingNotice {
  gfx::ImageSkia icon;
  base::string16 title;
  base::string16 body;
  base::Closure clicked;
};

// What an answer of the service needs to find its notifier again.
struct NotifyCall {
  base::WeakPtr<DesktopNotifier> notifier;
  base::Closure clicked;
};

DesktopNotifier::DesktopNotifier() : cancellable_(g_cancellable_new()) {
  g_bus_get(G_BUS_TYPE_SESSION, cancellable_, &DesktopNotifier::OnBusReady,
            new base::WeakPtr<DesktopNotifier>(weak_factory_.GetWeakPtr()));
}

DesktopNotifier::~DesktopNotifier() {
  // Pending calls still run their callbacks after this; those find a null weak pointer and just
  // free what they were given.
  g_cancellable_cancel(cancellable_);
  g_object_unref(cancellable_);
  if (!connection_)
    return;
  // The subscription holds a bare pointer to this object, so it must end here.
  if (action_subscription_)
    g_dbus_connection_signal_unsubscribe(connection_, action_subscription_);
  g_object_unref(connection_);
}

void DesktopNotifier::OnBusReady(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<base::WeakPtr<DesktopNotifier>> weak(static_cast<base::WeakPtr<DesktopNotifier>*>(data));
  GError* error = nullptr;
  GDBusConnection* connection = g_bus_get_finish(result, &error);
  DesktopNotifier* self = weak->get();
  if (!self) {
    // The finished request handed over a reference that has no other owner.
    if (connection)
      g_object_unref(connection);
    g_clear_error(&error);
    return;
  }
  if (!connection && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    // Another caller gave up the shared connection attempt: ask again.
    g_clear_error(&error);
    // The weak pointer moves on to the new request, and waiting_ is still untouched.
    g_bus_get(G_BUS_TYPE_SESSION, self->cancellable_, &DesktopNotifier::OnBusReady, weak.release());
    return;
  }
  std::vector<PendingNotice> waiting;
  waiting.swap(self->waiting_);
  if (!connection) {
    LOG(WARNING) << "No session bus for tray balloons: " << (error ? error->message : "unknown error");
    g_clear_error(&error);
    self->bus_failed_ = true;
    if (!waiting.empty())
      LOG(WARNING) << kBalloonFailed;
    return;
  }
  // A session bus that goes away must not end the program.
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  self->connection_ = connection;
  // Subscribed before the queued notices go out, so that no click on them is missed.
  self->action_subscription_ = g_dbus_connection_signal_subscribe(
      connection, kService, kInterface, "ActionInvoked", kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &DesktopNotifier::OnActionInvoked, self, nullptr);
  for (const PendingNotice& notice : waiting)
    self->Send(notice.icon, notice.title, notice.body, notice.clicked);
}

void DesktopNotifier::Show(const gfx::ImageSkia& icon, const base::string16& title, const base::string16& body,
                           const base::Closure& clicked) {
  // Tested before connection_, which is null after a failure too: a notice queued then would stay
  // in waiting_, as OnBusReady does not run again.
  if (bus_failed_) {
    LOG(WARNING) << kBalloonFailed;
    return;
  }
  if (!connection_) {
    waiting_.push_back({icon, title, body, clicked});
    return;
  }
  Send(icon, title, body, clicked);
}

void DesktopNotifier::Send(const gfx::ImageSkia& icon, const base::string16& title, const base::string16& body,
                           const base::Closure& clicked) {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  // Ids and labels alternate in this list, so the two strings make one action.
  g_variant_builder_add(&actions, "s", kDefaultAction);
  g_variant_builder_add(&actions, "s", "");
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (GVariant* image = ImageDataHint(icon))
    g_variant_builder_add(&hints, "{sv}", "image-data", image);
  const std::string summary = base::UTF16ToUTF8(title);
  const std::string text = base::UTF16ToUTF8(body);
  // The 0 replaces no earlier notice, the -1 in the tuple leaves the expiry to the service, and
  // the -1 after the flags takes GDBus's default timeout.
  g_dbus_connection_call(connection_, kService, kPath, kInterface, "Notify",
                         g_variant_new("(susssasa{sv}i)", "Orvelle", 0u, "", summary.c_str(), text.c_str(),
                                       &actions, &hints, -1),
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_,
                         &DesktopNotifier::OnNotified, new NotifyCall{weak_factory_.GetWeakPtr(), clicked});
}

void DesktopNotifier::OnNotified(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<NotifyCall> call(static_cast<NotifyCall*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    // Cancellation comes from the destructor and is no failure to report.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
      LOG(WARNING) << kBalloonFailed << " " << error->message;
    g_clear_error(&error);
    return;
  }
  uint32_t id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  if (DesktopNotifier* self = call->notifier.get())
    self->clicked_[id] = call->clicked;
}

void DesktopNotifier::OnActionInvoked(GDBusConnection* connection, const gchar* sender, const gchar* path,
                                      const gchar* interface_name, const gchar* signal, GVariant* parameters,
                                      gpointer data) {
  auto* self = static_cast<DesktopNotifier*>(data);
  uint32_t id = 0;
  const gchar* action = nullptr;
  g_variant_get(parameters, "(u&s)", &id, &action);
  auto it = self->clicked_.find(id);
  if (it == self->clicked_.end() || g_strcmp0(action, kDefaultAction) != 0)
    return;
  // Copied and erased before it runs, because the closure may show another notice or destroy this
  // notifier; a second click on the same id finds nothing.
  base::Closure clicked = it->second;
  self->clicked_.erase(it);
  if (!clicked.is_null())
    clicked.Run();
}
