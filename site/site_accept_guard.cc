#include "site/site_accept_guard.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "site/site_log.h"

namespace site {
namespace {

// While connections cannot be taken, they are shed at most this often.
constexpr guint kShedIntervalMs = 50;
// Descriptors that must be free before libsoup gets the socket back.
constexpr int kHeadroom = 8;

struct Guard {
  SoupServer* server;
  GSocket* socket;
  int reserve = -1;
  bool refusing = false;
  unsigned long shed = 0;
};

int OpenReserve() {
  return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

bool HasHeadroom() {
  int fds[kHeadroom];
  int opened = 0;
  while (opened < kHeadroom && (fds[opened] = OpenReserve()) >= 0)
    ++opened;
  for (int i = 0; i < opened; ++i)
    close(fds[i]);
  return opened == kHeadroom;
}

unsigned long DescriptorLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<unsigned long>(limit.rlim_cur);
}

void Watch(Guard* guard);

gboolean OnConnectionWaiting(GSocket*, GIOCondition, gpointer data) {
  auto* guard = static_cast<Guard*>(data);
  if (!guard->refusing) {
    LogWarning("out of descriptors (limit %lu): connections are refused until some close", DescriptorLimit());
    guard->refusing = true;
  }
  // The reserve makes room for the one accept that closes the connection.
  if (guard->reserve >= 0)
    close(guard->reserve);
  if (GSocket* shed = g_socket_accept(guard->socket, nullptr, nullptr)) {
    g_socket_close(shed, nullptr);
    g_object_unref(shed);
    ++guard->shed;
  }
  guard->reserve = OpenReserve();
  if (HasHeadroom()) {
    GError* error = nullptr;
    if (soup_server_listen_socket(guard->server, guard->socket, static_cast<SoupServerListenOptions>(0), &error)) {
      LogInfo("descriptors free again: accepting connections (%lu refused meanwhile)", guard->shed);
      guard->refusing = false;
      guard->shed = 0;
    } else {
      LogWarning("cannot listen again: %s", error->message);
      g_error_free(error);
    }
  }
  g_timeout_add(kShedIntervalMs, [](gpointer data) -> gboolean {
    Watch(static_cast<Guard*>(data));
    return G_SOURCE_REMOVE;
  }, guard);
  return G_SOURCE_REMOVE;
}

void Watch(Guard* guard) {
  GSource* source = g_socket_create_source(guard->socket, G_IO_IN, nullptr);
  // libsoup's own watch runs at the default priority: while it lives, a
  // waiting connection is its, and this one is not dispatched.
  g_source_set_priority(source, G_PRIORITY_LOW);
  g_source_set_callback(source, reinterpret_cast<GSourceFunc>(&OnConnectionWaiting), guard, nullptr);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

}  // namespace

void GuardAccepting(SoupServer* server) {
  GSList* listeners = soup_server_get_listeners(server);
  for (GSList* item = listeners; item; item = item->next) {
    // Lives as long as the process: the server is never freed before exit.
    auto* guard = new Guard{server, G_SOCKET(g_object_ref(item->data))};
    guard->reserve = OpenReserve();
    Watch(guard);
  }
  g_slist_free(listeners);
}

}  // namespace site
