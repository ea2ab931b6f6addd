/*
 * Keeps one room's comment WebSocket going through a cycle of timers and library callbacks. Open
 * chooses between Connect and RenewToken; a connect ends in OnConnected, a success goes on to
 * Connected and the auth frame, and a failure or a close goes to ScheduleReconnect, whose timer
 * calls Open again. The token flags and failed_attempts_ carry what one attempt learned to the
 * next. Completions that may arrive after the socket is gone hold a weak pointer to alive_; timers
 * and signal handlers hold a plain pointer, so Close removes them.
 */
#include "secret/comment_socket.h"

#include <algorithm>
#include <memory>

#include "base/logging.h"
#include "secret/network_thread.h"

namespace secret {

namespace {

// libsoup completes a cancelled connect later; this key knows whether the
// socket still exists by then.
struct ConnectKey {
  std::weak_ptr<CommentSocket*> socket;
};

// A probe the socket stopped may still complete after a new one started.
struct ProbeKey {
  std::weak_ptr<CommentSocket*> socket;
  // A reference of its own, because StopProbing clears probing_ before the stopped probe
  // completes; OnProbed asks this one whether its probe was cancelled.
  GCancellable* cancellable;
  ~ProbeKey() { g_object_unref(cancellable); }
};

// The callback runs on whichever thread iterates the NetworkThread's context. The caller owns the
// returned reference and gives it back with DestroyTimer, or by hand in a callback that ends its
// own timer.
GSource* AttachTimer(NetworkThread* thread, unsigned ms, GSourceFunc function, gpointer data) {
  GSource* source = g_timeout_source_new(ms);
  g_source_set_callback(source, function, data, nullptr);
  g_source_attach(source, thread->context());
  return source;
}

// Takes the field's address so that it is null afterwards: a null field means no timer is pending,
// which ScheduleReconnect and OnProbed test. Unref alone would leave the source attached and
// firing.
void DestroyTimer(GSource** source) {
  if (!*source)
    return;
  g_source_destroy(*source);
  g_source_unref(*source);
  *source = nullptr;
}

}  // namespace

CommentSocket::CommentSocket(NetworkThread* thread, Params params, Sink* sink, Timing timing)
    : thread_(thread),
      params_(std::move(params)),
      sink_(sink),
      timing_(timing),
      alive_(std::make_shared<CommentSocket*>(this)) {
  // The first null turns proxies off for this session; the second ends the option list.
  session_ = soup_session_new_with_options("proxy-resolver", nullptr, nullptr);
}

CommentSocket::~CommentSocket() {
  // Close first removes the timers and handlers that hold a plain pointer. Resetting alive_ then
  // makes lock() fail in completions that are still to come.
  Close();
  alive_.reset();
  g_clear_object(&prober_);
  g_object_unref(session_);
}

// Also the entry point of each reconnect, so the token is judged again per attempt. The empty
// check protects the modulo in Connect from a division by zero.
void CommentSocket::Open() {
  if (closed_ || params_.servers.empty())
    return;
  if (TokenUsable())
    Connect();
  else
    RenewToken();
}

bool CommentSocket::TokenUsable() const {
  if (token_refused_ || token_suspect_)
    return false;
  if (params_.token_asked_us == 0)
    return true;
  // With the default of 590000 ms, a token asked for 600 s ago has an age of 600000000 us, which
  // is not below 590000000, so Open renews it.
  return g_get_monotonic_time() - params_.token_asked_us <
         int64_t{timing_.token_validity_ms} * 1000;
}

void CommentSocket::RenewToken() {
  if (!params_.renew_config) {
    // With nobody to ask, the present token is tried again even if it was refused or is too old,
    // and the site's answer decides.
    Connect();
    return;
  }
  LOG(INFO) << "Comment connection: asking for a new token for room " << params_.room_id;
  int64_t asked_us = g_get_monotonic_time();
  std::weak_ptr<CommentSocket*> alive = alive_;
  // The answer may come after Close or after the destructor. The weak pointer covers the
  // destructor, the closed_ check in TokenRenewed covers Close.
  params_.renew_config(
      params_.room_id,
      [alive, asked_us](std::optional<DanmakuQinaService::DanmakuConfig> config) {
        std::shared_ptr<CommentSocket*> socket = alive.lock();
        if (socket)
          (*socket)->TokenRenewed(std::move(config), asked_us);
      });
}

// A token the site refuses stays refused: the next attempt renews it. The
// first refusal of a token that served before is no reason to wait long;
// a new token refused again backs off as any failed connect.
void CommentSocket::RefuseToken() {
  // An auth_reply refusal and a close with kCloseAuthFailed can both report the same refusal. The
  // first sets token_refused_, so the second cannot reset the count again.
  if (!token_refused_ && !token_renewed_)
    failed_attempts_ = 0;
  token_refused_ = true;
}

void CommentSocket::TokenRenewed(std::optional<DanmakuQinaService::DanmakuConfig> config,
                                 int64_t asked_us) {
  if (closed_)
    return;
  // The old token, its time and its flags stay as they are, so the next Open asks again after the
  // pause instead of going back to the old token.
  if (!config || config->token.empty()) {
    LOG(WARNING) << "Comment connection: no new token for room " << params_.room_id;
    ScheduleReconnect();
    return;
  }
  params_.token = std::move(config->token);
  params_.token_asked_us = asked_us;
  token_refused_ = false;
  token_suspect_ = false;
  token_renewed_ = true;
  // An empty host list keeps the known servers, so the list Connect needs does not become empty
  // here.
  if (!config->host_list.empty()) {
    params_.servers = std::move(config->host_list);
    server_index_ = 0;
  }
  Connect();
}

// Starts one attempt whose outcome arrives in OnConnected, also when the timeout cancels it. The
// server list must not be empty. server_index_ keeps growing and is reduced on use: with 3
// servers, index 4 picks the second.
void CommentSocket::Connect() {
  const DanmakuServer& server = params_.servers[server_index_ % params_.servers.size()];
  std::string url = "ws://" + server.host + ":" + std::to_string(server.port) + "/sub";
  SoupMessage* message = soup_message_new("GET", url.c_str());
  if (!message) {
    LOG(WARNING) << "Comment server address is not usable: " << ServerName();
    ScheduleReconnect();
    return;
  }
  connecting_ = g_cancellable_new();
  soup_session_websocket_connect_async(session_, message, nullptr, nullptr, G_PRIORITY_DEFAULT,
                                       connecting_, &CommentSocket::OnConnected,
                                       new ConnectKey{alive_});
  g_object_unref(message);
  // The callback only cancels. libsoup then completes the connect with a G_IO_ERROR, and
  // OnConnected counts that as unreachable and schedules the reconnect. The field is cleared here
  // so that OnConnected does not destroy the source a second time.
  connect_timeout_ = AttachTimer(
      thread_, kConnectTimeoutMs,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<CommentSocket*>(data);
        g_source_unref(self->connect_timeout_);
        self->connect_timeout_ = nullptr;
        g_cancellable_cancel(self->connecting_);
        return G_SOURCE_REMOVE;
      },
      this);
}

// May be called again, as the destructor does. closed_ is never cleared, so a closed socket stays
// closed, and the sink is not told that the room was left.
void CommentSocket::Close() {
  if (closed_)
    return;
  closed_ = true;
  StopTimers();
  if (connecting_) {
    g_cancellable_cancel(connecting_);
    g_clear_object(&connecting_);
  }
  if (connection_ &&
      soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_OPEN) {
    LOG(INFO) << "Closing the comment connection to " << ServerName();
    soup_websocket_connection_close(connection_, SOUP_WEBSOCKET_CLOSE_NORMAL, "bye");
  }
  DropConnection();
}

// static
void CommentSocket::OnConnected(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ConnectKey> key(static_cast<ConnectKey*>(data));
  GError* error = nullptr;
  SoupWebsocketConnection* connection =
      soup_session_websocket_connect_finish(SOUP_SESSION(source), result, &error);
  std::shared_ptr<CommentSocket*> alive = key->socket.lock();
  CommentSocket* self = alive ? *alive : nullptr;
  // The result is fetched before this test because a connect may have succeeded although the
  // socket is closed or gone, and its connection must then be released here.
  if (!self || self->closed_) {
    g_clear_error(&error);
    if (connection)
      g_object_unref(connection);
    return;
  }
  DestroyTimer(&self->connect_timeout_);
  g_clear_object(&self->connecting_);
  if (!connection) {
    LOG(WARNING) << "Comment connection to " << self->ServerName()
                 << " failed: " << (error ? error->message : "unknown error");
    // A refused handshake is an answer; a socket error (refused, no route,
    // our connect timeout) means nobody answered.
    self->unreachable_ = error && error->domain == G_IO_ERROR;
    if (self->unreachable_) {
      self->token_suspect_ = true;
      // This failure is newer than the last answered knock, so ScheduleReconnect may knock again.
      self->probe_answered_ = false;
    }
    g_clear_error(&error);
    self->ScheduleReconnect();
    return;
  }
  self->Connected(connection);
}

// Takes over the reference from the finish call; DropConnection gives it up. The room is not
// joined yet: the sink hears of it when the auth_reply arrives.
void CommentSocket::Connected(SoupWebsocketConnection* connection) {
  connection_ = connection;
  soup_websocket_connection_set_max_incoming_payload_size(connection_, kMaxIncomingFrameBytes);
  g_signal_connect(connection_, "message", G_CALLBACK(&CommentSocket::OnMessage), this);
  g_signal_connect(connection_, "closed", G_CALLBACK(&CommentSocket::OnClosed), this);
  g_signal_connect(connection_, "error", G_CALLBACK(&CommentSocket::OnError), this);
  // Silence is counted from the opening. A value left from before a long pause would make the
  // first heartbeat close the new connection.
  last_frame_us_ = g_get_monotonic_time();
  SendJson({{"op", "auth"},
            {"uid", params_.uid},
            {"room_id", params_.room_id},
            {"token", params_.token}});
  heartbeat_ = AttachTimer(
      thread_, timing_.heartbeat_ms,
      [](gpointer data) -> gboolean {
        static_cast<CommentSocket*>(data)->Heartbeat();
        return G_SOURCE_CONTINUE;
      },
      this);
}

// static
void CommentSocket::OnMessage(SoupWebsocketConnection* connection,
                              gint type,
                              GBytes* message,
                              gpointer data) {
  auto* self = static_cast<CommentSocket*>(data);
  // Set before the type test, so binary frames count as a sign of life too.
  self->last_frame_us_ = g_get_monotonic_time();
  if (type != SOUP_WEBSOCKET_DATA_TEXT)
    return;
  gsize size = 0;
  const char* text = static_cast<const char*>(g_bytes_get_data(message, &size));
  self->HandleFrame(text, size);
}

void CommentSocket::HandleFrame(const char* text, size_t size) {
  // With exceptions off, malformed text gives a discarded value, which fails the object test
  // below.
  nlohmann::json frame = nlohmann::json::parse(text, text + size, nullptr, false);
  if (!frame.is_object()) {
    LOG(WARNING) << "Dropping a comment frame that is not a JSON object (" << size << " bytes)";
    return;
  }
  std::string op = frame.value("op", "");
  if (op == "message") {
    auto body = frame.find("body");
    if (body != frame.end() && body->is_object())
      sink_->OnRoomCommand(std::move(*body));
  } else if (op == "messages") {
    auto bodies = frame.find("bodies");
    if (bodies == frame.end() || !bodies->is_array())
      return;
    for (nlohmann::json& body : *bodies) {
      // An entry that is not an object is skipped alone; the rest of the batch still goes out in
      // order.
      if (body.is_object())
        sink_->OnRoomCommand(std::move(body));
    }
  } else if (op == "popularity" || op == "heartbeat_reply") {
    auto popularity = frame.find("popularity");
    if (popularity != frame.end() && popularity->is_number_integer())
      sink_->OnPopularity(popularity->get<int>());
  } else if (op == "auth_reply") {
    // A reply without a code reads as -1 and so counts as a refusal.
    int code = frame.value("code", -1);
    if (code == 0) {
      failed_attempts_ = 0;
      token_renewed_ = false;
      unreachable_ = false;
      probe_answered_ = false;
      LOG(INFO) << "Comment connection to " << ServerName() << " joined room " << params_.room_id;
      TellJoined(true);
    } else {
      // This only records the refusal. The reconnect starts in OnClosed once the connection
      // closes.
      RefuseToken();
      LOG(WARNING) << "Comment server " << ServerName() << " refused room " << params_.room_id
                   << ": code " << code;
    }
  }
}

// static
void CommentSocket::OnClosed(SoupWebsocketConnection* connection, gpointer data) {
  auto* self = static_cast<CommentSocket*>(data);
  gushort code = soup_websocket_connection_get_close_code(connection);
  const char* reason = soup_websocket_connection_get_close_data(connection);
  LOG(WARNING) << "Comment connection to " << self->ServerName() << " closed: code " << code
               << " (" << (reason && *reason ? reason : "no reason") << ")";
  // Has to come before ScheduleReconnect, since RefuseToken may reset the count that sets the
  // length of the pause.
  if (code == kCloseAuthFailed)
    self->RefuseToken();
  self->DropConnection();
  self->ScheduleReconnect();
}

// static
void CommentSocket::OnError(SoupWebsocketConnection* connection, GError* error, gpointer data) {
  // Logging is enough here: libsoup emits "closed" after a fatal error, and OnClosed does the
  // rest.
  auto* self = static_cast<CommentSocket*>(data);
  LOG(WARNING) << "Comment connection to " << self->ServerName() << ": " << error->message;
}

void CommentSocket::SendJson(const nlohmann::json& frame) {
  if (!connection_ ||
      soup_websocket_connection_get_state(connection_) != SOUP_WEBSOCKET_STATE_OPEN)
    return;
  // Bytes that are not valid UTF-8 are replaced; with the default handler dump would throw.
  std::string text = frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  soup_websocket_connection_send_text(connection_, text.c_str());
}

void CommentSocket::Heartbeat() {
  // With the default timing the ticks come at 30, 60 and 90 s, so a connection that is silent from
  // its opening passes the 75 s limit at the third tick. The close below leads to OnClosed, which
  // reconnects.
  gint64 silent_ms = (g_get_monotonic_time() - last_frame_us_) / 1000;
  if (silent_ms > timing_.silence_limit_ms) {
    LOG(WARNING) << "Comment connection to " << ServerName() << " silent for " << silent_ms
                 << " ms; reconnecting";
    soup_websocket_connection_close(connection_, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, "silent");
    return;
  }
  SendJson({{"op", "heartbeat"}});
}

void CommentSocket::DropConnection() {
  DestroyTimer(&heartbeat_);
  if (!connection_)
    return;
  // Without this, a connection still closing would later call OnClosed on a socket that may be
  // gone or may hold a newer connection.
  g_signal_handlers_disconnect_by_data(connection_, this);
  if (soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_CLOSING) {
    // Let the closing handshake finish on its own; the connection releases
    // itself once closed.
    g_signal_connect(connection_, "closed", G_CALLBACK(+[](SoupWebsocketConnection* c, gpointer) {
                       g_object_unref(c);
                     }),
                     nullptr);
    connection_ = nullptr;
    return;
  }
  g_clear_object(&connection_);
}

void CommentSocket::ScheduleReconnect() {
  // A pause already running absorbs further calls, so one failure is not counted twice.
  if (closed_ || reconnect_)
    return;
  TellJoined(false);
  // By default the pauses are 1000, 2000, 4000, 8000 and 16000 ms, then 30000, as 32000 is cut to
  // the maximum. The capped shift and the 64-bit value keep the doubling from overflowing.
  unsigned shift = std::min(failed_attempts_, 16u);
  unsigned delay_ms =
      std::min<uint64_t>(uint64_t{timing_.first_backoff_ms} << shift, timing_.max_backoff_ms);
  ++failed_attempts_;
  // Moved on before the log line and the probes, so both mean the server that the next attempt
  // will use.
  ++server_index_;
  LOG(INFO) << "Comment connection: reconnecting to " << ServerName() << " in " << delay_ms
            << " ms (attempt " << failed_attempts_ << ")";
  reconnect_ = AttachTimer(
      thread_, delay_ms,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<CommentSocket*>(data);
        g_source_unref(self->reconnect_);
        // Cleared before Open, because an attempt that fails at once calls ScheduleReconnect,
        // which returns early while this field is set.
        self->reconnect_ = nullptr;
        self->StopProbing();
        self->Open();
        return G_SOURCE_REMOVE;
      },
      this);
  // Once a knock was answered and the attempt it started still failed (the
  // port is open but the site's API is not), only the pause is waited.
  if (!unreachable_ || probe_answered_ || delay_ms <= timing_.probe_ms)
    return;
  // By default the first pause of 1000 ms is not longer than the probe interval, so knocking
  // begins with the second.
  probe_timer_ = AttachTimer(
      thread_, timing_.probe_ms,
      [](gpointer data) -> gboolean {
        static_cast<CommentSocket*>(data)->Probe();
        return G_SOURCE_CONTINUE;
      },
      this);
}

// Only the server's port is tried: a connection that opens says the site
// is back, and the paused reconnect runs at once.
void CommentSocket::Probe() {
  if (probing_ || params_.servers.empty())
    return;
  const DanmakuServer& server = params_.servers[server_index_ % params_.servers.size()];
  if (!prober_) {
    prober_ = g_socket_client_new();
    // GIO counts this in whole seconds and takes 0 as no timeout, hence the floor: a probe_ms of
    // 500 divides to 0 and becomes 1.
    g_socket_client_set_timeout(prober_, std::max(1u, timing_.probe_ms / 1000));
  }
  probing_ = g_cancellable_new();
  g_socket_client_connect_to_host_async(prober_, server.host.c_str(), server.port, probing_,
                                        &CommentSocket::OnProbed,
                                        new ProbeKey{alive_, G_CANCELLABLE(g_object_ref(probing_))});
}

// static
void CommentSocket::OnProbed(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ProbeKey> key(static_cast<ProbeKey*>(data));
  GSocketConnection* connection =
      g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, nullptr);
  const bool answered = connection != nullptr;
  if (connection) {
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    g_object_unref(connection);
  }
  std::shared_ptr<CommentSocket*> alive = key->socket.lock();
  CommentSocket* self = alive ? *alive : nullptr;
  // Has to come before probing_ is cleared: after a cancelled probe that field may already belong
  // to a newer one.
  if (!self || self->closed_ || g_cancellable_is_cancelled(key->cancellable))
    return;
  g_clear_object(&self->probing_);
  if (!answered || !self->reconnect_)
    return;
  LOG(INFO) << "Comment server " << self->ServerName() << " answers again; reconnecting now";
  self->probe_answered_ = true;
  // server_index_ has not moved since the knock, so the attempt is meant for the server that
  // answered. Open first renews the token if the outage made it suspect.
  DestroyTimer(&self->reconnect_);
  self->StopProbing();
  self->Open();
}

void CommentSocket::StopProbing() {
  DestroyTimer(&probe_timer_);
  if (probing_) {
    g_cancellable_cancel(probing_);
    g_clear_object(&probing_);
  }
}

void CommentSocket::TellJoined(bool joined) {
  // An empty told_joined_ equals neither value, so a first attempt that fails is reported as false
  // too.
  if (told_joined_ == joined)
    return;
  told_joined_ = joined;
  sink_->OnConnectionChanged(joined);
}

void CommentSocket::StopTimers() {
  DestroyTimer(&heartbeat_);
  DestroyTimer(&connect_timeout_);
  DestroyTimer(&reconnect_);
  StopProbing();
}

std::string CommentSocket::ServerName() const {
  if (params_.servers.empty())
    return "(no server)";
  const DanmakuServer& server = params_.servers[server_index_ % params_.servers.size()];
  return server.host + ":" + std::to_string(server.port);
}

}  // namespace secret
