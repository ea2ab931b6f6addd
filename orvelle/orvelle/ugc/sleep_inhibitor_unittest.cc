// The sleep inhibitor against a private message bus with a stand-in of
// logind that hands out an inhibitor pipe, and without any bus.
#include "orvelle/orvelle/ugc/sleep_inhibitor.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool IterateUntil(const std::function<bool()>& condition, int limit_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!condition() && std::chrono::steady_clock::now() < deadline)
    g_main_context_iteration(nullptr, FALSE), usleep(1000);
  return condition();
}

// Whether every writer of |fd|'s pipe has closed it.
bool WritersClosed(int fd) {
  pollfd poller = {fd, POLLIN, 0};
  return poll(&poller, 1, 0) == 1 && (poller.revents & POLLHUP);
}

// dbus-daemon on a private address, with a logind of our own on it.
class FakeLogind {
 public:
  FakeLogind() {
    gchar* argv[] = {const_cast<gchar*>("dbus-daemon"), const_cast<gchar*>("--session"),
                     const_cast<gchar*>("--nofork"), const_cast<gchar*>("--print-address"), nullptr};
    gint out = -1;
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &pid_, nullptr,
                                  &out, nullptr, nullptr)) {
      return;
    }
    char buffer[512] = {};
    size_t used = 0;
    while (used < sizeof(buffer) - 1 && !strchr(buffer, '\n')) {
      ssize_t size = read(out, buffer + used, sizeof(buffer) - 1 - used);
      if (size <= 0)
        break;
      used += size;
    }
    close(out);
    address_ = std::string(buffer, strcspn(buffer, "\n"));
    connection_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connection_)
      return;
    static const char kIntrospection[] =
        "<node><interface name='org.freedesktop.login1.Manager'><method name='Inhibit'>"
        "<arg type='s' name='what' direction='in'/><arg type='s' name='who' direction='in'/>"
        "<arg type='s' name='why' direction='in'/><arg type='s' name='mode' direction='in'/>"
        "<arg type='h' name='fd' direction='out'/></method></interface></node>";
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable kVTable = {&FakeLogind::OnMethodCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(connection_, "/org/freedesktop/login1", info->interfaces[0], &kVTable, this,
                                      nullptr, nullptr);
    g_dbus_node_info_unref(info);
    GVariant* owned = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.login1", 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000,
        nullptr, nullptr);
    ready_ = owned != nullptr;
    if (owned)
      g_variant_unref(owned);
  }
  ~FakeLogind() {
    for (int fd : read_ends_)
      close(fd);
    if (connection_)
      g_object_unref(connection_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      g_spawn_close_pid(pid_);
    }
  }

  bool ready() const { return ready_; }
  const std::string& address() const { return address_; }
  const std::vector<std::vector<std::string>>& calls() const { return calls_; }
  const std::vector<int>& read_ends() const { return read_ends_; }

 private:
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeLogind*>(data);
    const gchar *what, *who, *why, *mode;
    g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
    self->calls_.push_back({what, who, why, mode});
    int fds[2];
    if (pipe(fds) != 0)
      return g_dbus_method_invocation_return_dbus_error(invocation, "org.example.Failed", "no pipe");
    self->read_ends_.push_back(fds[0]);
    GUnixFDList* list = g_unix_fd_list_new();
    const int index = g_unix_fd_list_append(list, fds[1], nullptr);
    close(fds[1]);
    g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", index), list);
    g_object_unref(list);
  }

  GPid pid_ = -1;
  std::string address_;
  GDBusConnection* connection_ = nullptr;
  bool ready_ = false;
  std::vector<std::vector<std::string>> calls_;
  std::vector<int> read_ends_;
};

TEST(SleepInhibitorTest, HoldsLogindsLockUntilRelease) {
  FakeLogind logind;
  ASSERT_TRUE(logind.ready());
  setenv("DBUS_SYSTEM_BUS_ADDRESS", logind.address().c_str(), 1);
  SleepInhibitor* inhibitor = SleepInhibitor::GetInstance();
  inhibitor->Inhibit();
  EXPECT_TRUE(inhibitor->inhibited());
  ASSERT_TRUE(IterateUntil([&] { return inhibitor->holds_lock(); }));
  ASSERT_EQ(logind.calls().size(), 1u);
  EXPECT_EQ(logind.calls()[0], (std::vector<std::string>{"sleep:idle", "Orvelle", "Uploading videos", "block"}));
  EXPECT_FALSE(WritersClosed(logind.read_ends()[0]));
  inhibitor->Release();
  EXPECT_FALSE(inhibitor->inhibited());
  EXPECT_TRUE(WritersClosed(logind.read_ends()[0]));

  // A release without an inhibit only complains; one whose reply is still
  // on the way gives the lock back as soon as it comes.
  inhibitor->Release();
  EXPECT_FALSE(inhibitor->inhibited());
  inhibitor->Inhibit();
  inhibitor->Release();
  IterateUntil([] { return false; }, 500);
  EXPECT_FALSE(inhibitor->holds_lock());
  for (size_t i = 1; i < logind.read_ends().size(); ++i)
    EXPECT_TRUE(IterateUntil([&] { return WritersClosed(logind.read_ends()[i]); }));
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TEST(SleepInhibitorTest, WithoutABusTheUploadModeGoesOn) {
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvelle-test-bus", 1);
  SleepInhibitor* inhibitor = SleepInhibitor::GetInstance();
  inhibitor->Inhibit();
  EXPECT_TRUE(inhibitor->inhibited());
  EXPECT_FALSE(inhibitor->holds_lock());
  inhibitor->Release();
  EXPECT_FALSE(inhibitor->inhibited());
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
