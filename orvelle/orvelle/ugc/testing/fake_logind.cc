/*
 * Starts a dbus-daemon child, reads its address from its standard output, and serves Inhibit from
 * a second thread with a main context of its own. Once the address is known, the constructor waits
 * until that thread has registered on the bus or given up, so ready() is settled when it returns.
 * A call's arguments and the read end of its pipe are stored under one lock, so an index means the
 * same call in both lists. The destructor ends the loop and joins the thread before it closes the
 * pipes and stops the daemon.
 */
#include "orvelle/orvelle/ugc/testing/fake_logind.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>

namespace orvelle_test {

namespace {

// GDBus checks a call's arguments against this description before handing it on, so OnMethodCall
// can unpack four strings without checks. The result type 'h' is an index into the descriptor list
// sent along with the reply.
constexpr char kIntrospection[] =
    "<node><interface name='org.freedesktop.login1.Manager'><method name='Inhibit'>"
    "<arg type='s' name='what' direction='in'/><arg type='s' name='who' direction='in'/>"
    "<arg type='s' name='why' direction='in'/><arg type='s' name='mode' direction='in'/>"
    "<arg type='h' name='fd' direction='out'/></method></interface></node>";

}  // namespace

FakeLogind::FakeLogind() {
  gchar* argv[] = {const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>("--session"), const_cast<gchar*>("--nofork"),
                   const_cast<gchar*>("--print-address"), nullptr};
  gint out = -1;
  if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &daemon_pid_, nullptr,
                                &out, nullptr, nullptr)) {
    return;
  }
  char buffer[512] = {};
  size_t used = 0;
  // The address may come in pieces, so reading goes on until a newline, the end of the pipe or a
  // full buffer. The last byte is never read into and stays zero, which keeps strchr within a
  // terminated string.
  while (used < sizeof(buffer) - 1 && !strchr(buffer, '\n')) {
    ssize_t size = read(out, buffer + used, sizeof(buffer) - 1 - used);
    if (size <= 0)
      break;
    used += size;
  }
  close(out);
  // Cuts at the newline: "unix:path=/tmp/a\n" becomes "unix:path=/tmp/a". Without any output the
  // address is empty and no thread is started.
  address_ = std::string(buffer, strcspn(buffer, "\n"));
  if (address_.empty())
    return;
  std::mutex started_lock;
  std::condition_variable started;
  bool serving = false;
  thread_ = std::thread([&] {
    GMainContext* context = g_main_context_new();
    // Has to come before the object is registered: GDBus delivers method calls to the context that
    // is the thread's default at registration.
    g_main_context_push_thread_default(context);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    bool ok = false;
    if (connection) {
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
      static const GDBusInterfaceVTable kVTable = {
          reinterpret_cast<GDBusInterfaceMethodCallFunc>(&FakeLogind::OnMethodCall), nullptr, nullptr, {}};
      g_dbus_connection_register_object(connection, "/org/freedesktop/login1", info->interfaces[0], &kVTable, this,
                                        nullptr, nullptr);
      g_dbus_node_info_unref(info);
      // The name is requested after the object is registered, so a client that finds the name also
      // finds the object behind it.
      GVariant* owned = g_dbus_connection_call_sync(
          connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.login1", 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
          nullptr, nullptr);
      ok = owned != nullptr;
      if (owned)
        g_variant_unref(owned);
    }
    loop_ = g_main_loop_new(context, FALSE);
    {
      // Notified under the lock: the constructor's locals live until it returns.
      std::lock_guard<std::mutex> hold(started_lock);
      ready_ = ok;
      serving = true;
      started.notify_all();
    }
    if (ok)
      g_main_loop_run(loop_);
    if (connection)
      g_object_unref(connection);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  });
  std::unique_lock<std::mutex> hold(started_lock);
  started.wait(hold, [&] { return serving; });
}

FakeLogind::~FakeLogind() {
  if (thread_.joinable()) {
    if (ready_) {
      GMainContext* context = g_main_loop_get_context(loop_);
      // The quit runs as a source inside the loop because ready_ is set before g_main_loop_run
      // starts. A direct quit in that gap would be lost, since running the loop marks it as
      // running again, and the join would hang.
      GSource* quit = g_idle_source_new();
      g_source_set_callback(
          quit, +[](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
          },
          loop_, nullptr);
      g_source_attach(quit, context);
      g_source_unref(quit);
    }
    thread_.join();
  }
  if (loop_)
    g_main_loop_unref(loop_);
  for (int fd : read_ends_)
    close(fd);
  if (daemon_pid_ > 0) {
    kill(daemon_pid_, SIGTERM);
    g_spawn_close_pid(daemon_pid_);
  }
}

std::vector<std::vector<std::string>> FakeLogind::calls() {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

bool FakeLogind::LockReleased(size_t index) {
  int fd = -1;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (index >= read_ends_.size())
      return false;
    fd = read_ends_[index];
  }
  // With a timeout of 0 this only looks at the present state. POLLHUP on the read end means that
  // no process holds the write end open any more.
  pollfd poller = {fd, POLLIN, 0};
  return poll(&poller, 1, 0) == 1 && (poller.revents & POLLHUP);
}

void FakeLogind::OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char*, void* parameters,
                              void* invocation_data, void* data) {
  auto* self = static_cast<FakeLogind*>(data);
  auto* invocation = static_cast<GDBusMethodInvocation*>(invocation_data);
  const gchar *what, *who, *why, *mode;
  g_variant_get(static_cast<GVariant*>(parameters), "(&s&s&s&s)", &what, &who, &why, &mode);
  int fds[2];
  if (pipe(fds) != 0)
    return g_dbus_method_invocation_return_dbus_error(invocation, "org.example.Failed", "no pipe");
  {
    std::lock_guard<std::mutex> hold(self->lock_);
    self->calls_.push_back({what, who, why, mode});
    self->read_ends_.push_back(fds[0]);
  }
  GUnixFDList* list = g_unix_fd_list_new();
  const int index = g_unix_fd_list_append(list, fds[1], nullptr);
  close(fds[1]);
  g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", index), list);
  g_object_unref(list);
}

}  // namespace orvelle_test
