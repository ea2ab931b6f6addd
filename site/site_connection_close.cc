/*
 * Closes connections by hand on the GLib main loop in two cases. After a reply, an idle watch
 * peeks at the socket and closes it if the peer has gone. For an early refusal, the connection is
 * stolen, the reply written and the sending side shut; a self-deleting Lingering then discards
 * input until the peer ends, an error occurs or the timer fires. Both rely on sources attached to
 * the default context.
 */
#include "site/site_connection_close.h"

#include <sys/socket.h>

#include <cerrno>

namespace site {
namespace {

constexpr const char* kWatchedKey = "orvelle-site-idle-watch";
// How long a refused connection is drained before it closes.
constexpr guint kLingerMs = 2000;

gboolean OnIdleSocket(GSocket* socket, GIOCondition condition, gpointer) {
  if (g_socket_is_closed(socket))
    return G_SOURCE_REMOVE;
  char byte = 0;
  // Peeking leaves the byte for libsoup to read: 1 means a request has begun, 0 means end of
  // stream, and -1 with EAGAIN is a spurious wake-up.
  const ssize_t peeked = recv(g_socket_get_fd(socket), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
    return G_SOURCE_CONTINUE;
  // Cleared on both remaining paths, since this watch ends and a mark left behind would block the
  // next one.
  g_object_set_data(G_OBJECT(socket), kWatchedKey, nullptr);
  // The next request: libsoup reads it, and its reply starts a new watch.
  if (peeked > 0)
    return G_SOURCE_REMOVE;
  // The peer closed (or the connection broke) while libsoup waits for a
  // request that never comes.
  g_socket_close(socket, nullptr);
  return G_SOURCE_REMOVE;
}

struct Lingering {
  GIOStream* stream = nullptr;
  GSocket* socket = nullptr;
  GSource* reader = nullptr;
  guint timer = 0;

  // Ends both sources, releases the stream and socket and frees the object, so nothing may touch
  // it after this call.
  void Finish() {
    if (reader) {
      g_source_destroy(reader);
      g_source_unref(reader);
    }
    if (timer)
      g_source_remove(timer);
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
    g_object_unref(socket);
    delete this;
  }
};

gboolean OnLingeringRead(GSocket* socket, GIOCondition, gpointer data) {
  auto* lingering = static_cast<Lingering*>(data);
  // 64 reads of 16384 bytes drop at most 1 MiB before other sources get a turn.
  char buffer[16384];
  // Bounded per wake-up so that a fast sender cannot hold the loop.
  for (int i = 0; i < 64; ++i) {
    GError* error = nullptr;
    const gssize read = g_socket_receive_with_blocking(socket, buffer, sizeof buffer, FALSE, nullptr, &error);
    if (read > 0)
      continue;
    const bool would_block = read < 0 && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
    if (error)
      g_error_free(error);
    if (would_block)
      return G_SOURCE_CONTINUE;
    lingering->Finish();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

void WatchIdleConnection(SoupServerMessage* msg) {
  GSocket* socket = soup_server_message_get_socket(msg);
  if (!socket || g_socket_is_closed(socket) || g_object_get_data(G_OBJECT(socket), kWatchedKey))
    return;
  g_object_set_data(G_OBJECT(socket), kWatchedKey, GINT_TO_POINTER(1));
  GSource* source = g_socket_create_source(socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
  g_source_set_callback(source, reinterpret_cast<GSourceFunc>(+OnIdleSocket), nullptr, nullptr);
  g_source_attach(source, nullptr);
  g_source_unref(source);
}

void AnswerAndClose(SoupServerMessage* msg, int status, const std::string& body) {
  // The socket under whatever stream libsoup hands over.
  GSocket* socket = soup_server_message_get_socket(msg);
  // Held before the steal, so that the socket stays valid whatever the message then lets go of.
  if (socket)
    g_object_ref(socket);
  GIOStream* stream = soup_server_message_steal_connection(msg);
  if (!stream) {
    if (socket)
      g_object_unref(socket);
    return;
  }
  const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + soup_status_get_phrase(status) +
                            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
  g_output_stream_write_all(g_io_stream_get_output_stream(stream), reply.data(), reply.size(), nullptr, nullptr,
                            nullptr);
  if (!socket) {
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
    return;
  }
  auto* lingering = new Lingering;
  lingering->stream = stream;
  lingering->socket = socket;
  // Only the sending side is shut: the peer sees the reply end while its data can still be
  // drained.
  g_socket_shutdown(lingering->socket, FALSE, TRUE, nullptr);
  lingering->reader =
      g_socket_create_source(lingering->socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
  g_source_set_callback(lingering->reader, reinterpret_cast<GSourceFunc>(+OnLingeringRead), lingering, nullptr);
  g_source_attach(lingering->reader, nullptr);
  lingering->timer = g_timeout_add(kLingerMs, +[](gpointer data) -> gboolean {
    auto* lingering = static_cast<Lingering*>(data);
    // Returning G_SOURCE_REMOVE already ends this timer, so Finish must not remove it as well.
    lingering->timer = 0;
    lingering->Finish();
    return G_SOURCE_REMOVE;
  }, lingering);
}

}  // namespace site
