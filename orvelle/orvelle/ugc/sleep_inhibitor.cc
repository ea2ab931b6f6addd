/*
 * Asks logind for a sleep lock without blocking on its answer, and holds the lock as a file
 * descriptor. Inhibit leaves the running call's cancellable in pending_, and OnInhibitReply
 * compares it with its own to decide whether to keep the descriptor or close it. Release cancels a
 * call still under way and closes a held descriptor. Inhibit and Release must alternate.
 */
#include "orvelle/orvelle/ugc/sleep_inhibitor.h"

#include <gio/gunixfdlist.h>
#include <unistd.h>

#include "base/logging.h"

namespace {

constexpr int kInhibitTimeoutMs = 5000;

void WarnFailure(const char* step, const GError* error) {
  LOG(WARNING) << "Failed to set thread execution state! " << step << ": "
               << (error ? error->message : "no reason given");
}

}  // namespace

// static
SleepInhibitor* SleepInhibitor::GetInstance() {
  static SleepInhibitor instance;
  return &instance;
}

void SleepInhibitor::Inhibit() {
  DCHECK(!inhibited_);
  // Set before a step can fail, so Release is due even when there is no bus.
  inhibited_ = true;
  CancelPending();
  GError* error = nullptr;
  // A connection of our own: the shared one would outlive a bus that went.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  GDBusConnection* bus =
      address ? g_dbus_connection_new_for_address_sync(
                    address,
                    static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                    nullptr, nullptr, &error)
              : nullptr;
  g_free(address);
  if (!bus) {
    WarnFailure("no system bus", error);
    g_clear_error(&error);
    return;
  }
  // pending_ owns one reference and the callback another, so the pointer OnInhibitReply compares
  // stays valid after CancelPending has dropped the first.
  pending_ = g_cancellable_new();
  g_dbus_connection_call_with_unix_fd_list(
      bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
      g_variant_new("(ssss)", "sleep:idle", "Orvelle", "Uploading videos", "block"), G_VARIANT_TYPE("(h)"),
      G_DBUS_CALL_FLAGS_NONE, kInhibitTimeoutMs, nullptr, pending_, &SleepInhibitor::OnInhibitReply,
      g_object_ref(pending_));
  // The call holds the connection until its reply.
  g_object_unref(bus);
}

// static
void SleepInhibitor::OnInhibitReply(GObject* source, GAsyncResult* result, gpointer data) {
  GCancellable* call = static_cast<GCancellable*>(data);
  GUnixFDList* fds = nullptr;
  GError* error = nullptr;
  GVariant* reply =
      g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), &fds, result, &error);
  SleepInhibitor* self = GetInstance();
  // After Release and a new Inhibit, pending_ belongs to the newer call, so the older reply does
  // not match.
  const bool current = self->pending_ == call && !g_cancellable_is_cancelled(call);
  int fd = -1;
  if (reply) {
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    // The list hands out a duplicate, which has to be closed separately from the list.
    if (fds)
      fd = g_unix_fd_list_get(fds, index, current ? &error : nullptr);
    g_variant_unref(reply);
  }
  if (current) {
    g_clear_object(&self->pending_);
    if (fd >= 0) {
      self->fd_ = fd;
      // Ownership has moved to fd_; this keeps the close below from ending the lock.
      fd = -1;
      LOG(INFO) << "Sleep is inhibited while the upload mode runs";
    } else {
      WarnFailure("logind refused or did not answer", error);
    }
  }
  // A lock that arrives after Release (or a second one) is given back at once.
  if (fd >= 0)
    close(fd);
  g_clear_error(&error);
  g_clear_object(&fds);
  g_object_unref(call);
}

void SleepInhibitor::CancelPending() {
  if (!pending_)
    return;
  // The callback still runs for a cancelled call and frees what that call holds.
  g_cancellable_cancel(pending_);
  g_clear_object(&pending_);
}

void SleepInhibitor::Release() {
  DCHECK(inhibited_);
  CancelPending();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
    LOG(INFO) << "Sleep is allowed again";
  }
  inhibited_ = false;
}
