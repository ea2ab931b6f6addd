/*
 * Drives one WebSocket connection from the calling thread, with no background thread: replies,
 * frames and close notices are handled only while the private GLib context is iterated, mostly
 * inside WaitFor. Connect opens the socket and hooks its signals, and Join adds the auth exchange.
 * OnText sorts what arrives into commands_ and frames_, which a condition given to WaitFor can
 * then inspect. Connect and Send push the context as thread default around libsoup calls, so that
 * the sources libsoup creates attach to it.
 */
#include "tests/support/comment_client.h"

#include <chrono>

namespace orvelle_test {

CommentClient::CommentClient() : context_(g_main_context_new()) {
  g_main_context_push_thread_default(context_);
  session_ = soup_session_new();
  g_main_context_pop_thread_default(context_);
}

CommentClient::~CommentClient() {
  if (ws_) {
    // The handlers hold a bare pointer to this client, so they go first: the drain below may still
    // dispatch a close.
    g_signal_handlers_disconnect_by_data(ws_, this);
    if (soup_websocket_connection_get_state(ws_) == SOUP_WEBSOCKET_STATE_OPEN)
      soup_websocket_connection_close(ws_, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    g_object_unref(ws_);
  }
  g_object_unref(session_);
  // Dispatches what the close and the session's release left ready, without blocking, before the
  // context goes.
  while (g_main_context_iteration(context_, FALSE)) {
  }
  g_main_context_unref(context_);
}

bool CommentClient::Connect(int port, const std::string& path) {
  g_main_context_push_thread_default(context_);
  SoupMessage* msg = soup_message_new("GET", ("ws://127.0.0.1:" + std::to_string(port) + path).c_str());
  bool finished = false;
  struct State {
    CommentClient* self;
    bool* finished;
  } state{this, &finished};
  GCancellable* cancellable = g_cancellable_new();
  soup_session_websocket_connect_async(
      session_, msg, nullptr, nullptr, G_PRIORITY_DEFAULT, cancellable,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* s = static_cast<State*>(data);
        s->self->ws_ = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, nullptr);
        *s->finished = true;
      },
      &state);
  g_main_context_pop_thread_default(context_);
  if (!WaitFor([&] { return finished; })) {
    // The callback writes into this frame: it must run before Connect returns.
    g_cancellable_cancel(cancellable);
    // Cancelling only schedules the callback; blocking iterations deliver it.
    while (!finished)
      g_main_context_iteration(context_, TRUE);
  }
  g_object_unref(cancellable);
  g_main_context_push_thread_default(context_);
  g_object_unref(msg);
  if (!ws_) {
    g_main_context_pop_thread_default(context_);
    return false;
  }
  // 8 << 20 is 8388608 bytes (8 MiB).
  soup_websocket_connection_set_max_incoming_payload_size(ws_, 8 << 20);
  g_signal_connect(ws_, "message", G_CALLBACK(+[](SoupWebsocketConnection*, gint type, GBytes* bytes, gpointer self) {
                     gsize size = 0;
                     auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                     if (type == SOUP_WEBSOCKET_DATA_TEXT)
                       static_cast<CommentClient*>(self)->OnText(std::string(data, size));
                   }),
                   this);
  g_signal_connect(ws_, "closed", G_CALLBACK(+[](SoupWebsocketConnection* ws, gpointer self) {
                     auto* client = static_cast<CommentClient*>(self);
                     client->closed_ = true;
                     client->close_code_ = soup_websocket_connection_get_close_code(ws);
                   }),
                   this);
  g_main_context_pop_thread_default(context_);
  return true;
}

void CommentClient::Send(const nlohmann::json& frame) {
  // A frame for a missing, closing or closed socket is dropped silently.
  if (!ws_ || soup_websocket_connection_get_state(ws_) != SOUP_WEBSOCKET_STATE_OPEN)
    return;
  g_main_context_push_thread_default(context_);
  soup_websocket_connection_send_text(ws_, frame.dump().c_str());
  g_main_context_pop_thread_default(context_);
}

bool CommentClient::Join(int port, int64_t uid, int64_t room_id, const std::string& token) {
  if (!Connect(port))
    return false;
  Send({{"op", "auth"}, {"uid", uid}, {"room_id", room_id}, {"token", token}});
  // Stays -1 when the socket closes before a reply: the wait then ends with true, but Join still
  // returns false.
  int code = -1;
  bool replied = WaitFor([&] {
    for (const auto& frame : frames_) {
      if (frame["op"] == "auth_reply") {
        code = frame["code"];
        return true;
      }
    }
    return closed_;
  });
  return replied && code == 0;
}

bool CommentClient::WaitFor(const std::function<bool()>& done, int timeout_ms) {
  // The connection's sources attach to the thread-default context.
  g_main_context_push_thread_default(context_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  bool ok = true;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ok = false;
      break;
    }
    if (!g_main_context_iteration(context_, FALSE))
      g_usleep(500);
  }
  g_main_context_pop_thread_default(context_);
  return ok;
}

void CommentClient::OnText(const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which is no object and is dropped
  // below.
  auto frame = nlohmann::json::parse(text, nullptr, false);
  if (!frame.is_object())
    return;
  // This non-const lookup inserts a null "op" when the key is absent. Frames kept in frames_
  // therefore have the key, which Join's const lookup requires.
  if (frame["op"] == "message")
    commands_.push_back(frame["body"]);
  else if (frame["op"] == "messages")
    for (auto& body : frame["bodies"])
      commands_.push_back(std::move(body));
  else
    frames_.push_back(std::move(frame));
}

}  // namespace orvelle_test
