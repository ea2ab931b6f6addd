/*
 * Carries messages to the connections of a room: a WebSocket opens unauthenticated, shows a token
 * issued beforehand, and from then on gets the room's pushes, bursts and popularity changes.
 * Connections are looked up by room at each send, so no list per room has to be kept in step. Two
 * timers on the main loop drive the rest: one closes idle or unauthenticated sockets and clears
 * old tokens, the other runs only while bursts are pending. Nothing here locks, so calls must come
 * from that loop's thread.
 */
#include "site/comment_hub.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "site/comment_frames.h"
#include "site/crypto_util.h"
#include "site/site_log.h"

namespace site {
namespace {

constexpr int kBurstTickMs = 5;
constexpr size_t kCommandsPerFrame = 500;

// Steady time, for measuring timeouts and burst progress: a change of the wall clock can't move
// it.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t NowS() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct CommentHub::Connection {
  CommentHub* hub = nullptr;
  SoupWebsocketConnection* ws = nullptr;
  int64_t uid = 0;
  int64_t room_id = 0;
  bool authed = false;
  bool closed = false;
  int64_t opened_ms = 0;
  int64_t last_seen_ms = 0;

  // Uses ws alone and never hub, because the idle callback set by OnClosed may free a connection
  // after the hub is gone.
  ~Connection() {
    g_signal_handlers_disconnect_by_data(ws, this);
    g_object_unref(ws);
  }
};

struct CommentHub::Burst {
  int64_t room_id = 0;
  std::string head;  // the command's JSON without its closing brace
  int64_t rate = 0;
  int64_t total = 0;
  int64_t sent = 0;
  int64_t started_ms = 0;
};

CommentHub::CommentHub(int auth_timeout_s, int idle_timeout_s)
    : auth_timeout_s_(auth_timeout_s), idle_timeout_s_(idle_timeout_s) {
  sweep_source_ = g_timeout_add(
      1000,
      +[](gpointer self) -> gboolean {
        static_cast<CommentHub*>(self)->Sweep();
        return G_SOURCE_CONTINUE;
      },
      this);
}

// The timers carry this hub as data and must stop with it. burst_source_ is 0 once its timer has
// removed itself, so a finished source isn't removed again.
CommentHub::~CommentHub() {
  if (sweep_source_)
    g_source_remove(sweep_source_);
  if (burst_source_)
    g_source_remove(burst_source_);
}

void CommentHub::Attach(SoupServer* server, const char* path) {
  soup_server_add_websocket_handler(server, path, nullptr, nullptr, &CommentHub::OnWebSocket, this, nullptr);
}

void CommentHub::OnWebSocket(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* ws,
                             gpointer self) {
  static_cast<CommentHub*>(self)->Accept(ws);
}

void CommentHub::Accept(SoupWebsocketConnection* ws) {
  auto connection = std::make_unique<Connection>();
  connection->hub = this;
  connection->ws = ws;
  g_object_ref(ws);
  connection->opened_ms = connection->last_seen_ms = NowMs();
  // libsoup's default of 128 KiB would drop larger frames silently.
  soup_websocket_connection_set_max_incoming_payload_size(ws, kMaxFrameBytes);
  g_signal_connect(ws, "message",
                   G_CALLBACK(+[](SoupWebsocketConnection*, gint type, GBytes* message, gpointer data) {
                     if (type != SOUP_WEBSOCKET_DATA_TEXT)
                       return;
                     gsize size = 0;
                     auto* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
                     auto* c = static_cast<Connection*>(data);
                     c->hub->OnMessage(c, std::string(bytes ? bytes : "", size));
                   }),
                   connection.get());
  g_signal_connect(ws, "closed", G_CALLBACK(+[](SoupWebsocketConnection*, gpointer data) {
                     auto* c = static_cast<Connection*>(data);
                     c->hub->OnClosed(c);
                   }),
                   connection.get());
  Connection* raw = connection.get();
  connections_[raw] = std::move(connection);
}

// A handshake doesn't use the grant up: until it expires, the same token can open further
// connections for the same uid and room.
std::string CommentHub::IssueToken(int64_t uid, int64_t room_id) {
  std::string token = RandomToken();
  grants_[token] = Grant{uid, room_id, NowS() + kTokenTtlS};
  return token;
}

void CommentHub::Send(Connection* connection, const std::string& frame) {
  if (connection->closed || soup_websocket_connection_get_state(connection->ws) != SOUP_WEBSOCKET_STATE_OPEN)
    return;
  soup_websocket_connection_send_text(connection->ws, frame.c_str());
}

void CommentHub::OnMessage(Connection* connection, const std::string& text) {
  // Any text frame counts as a sign of life, even one that fails to parse.
  connection->last_seen_ms = NowMs();
  const std::optional<CommentFrame> frame = ReadCommentFrame(text);
  if (!frame)
    return;
  const std::string& op = frame->op;
  // An auth on a connection that is already authed matches neither branch and is ignored.
  if (op == "auth" && !connection->authed) {
    // A field of the wrong type is a failed handshake like a wrong value.
    auto grant = frame->token.empty() ? grants_.end() : grants_.find(frame->token);
    bool ok = grant != grants_.end() && grant->second.expires > NowS() && frame->uid == grant->second.uid &&
              frame->room_id == grant->second.room_id;
    if (!ok) {
      // Counted under the room the client named, which is -1 when it named none.
      ++refused_auths_[frame->room_id];
      Send(connection, nlohmann::json{{"op", "auth_reply"}, {"code", -101}, {"message", "token invalid"}}.dump());
      soup_websocket_connection_close(connection->ws, kCloseAuthFailed, "auth failed");
      LogInfo("comment connection refused: bad token");
      return;
    }
    connection->authed = true;
    connection->uid = grant->second.uid;
    connection->room_id = grant->second.room_id;
    Send(connection, R"({"op":"auth_reply","code":0})");
    Send(connection, nlohmann::json{{"op", "popularity"}, {"popularity", popularity(connection->room_id)}}.dump());
    LogInfo("comment connection of uid %lld joined room %lld", static_cast<long long>(connection->uid),
            static_cast<long long>(connection->room_id));
    return;
  }
  if (op == "heartbeat" && connection->authed)
    Send(connection,
         nlohmann::json{{"op", "heartbeat_reply"}, {"popularity", popularity(connection->room_id)}}.dump());
}

// Taking the entry out of the map hides it from sends at once, while the object lives on until the
// main loop is idle. g_idle_add passes a bare pointer, hence the unique_ptr on the heap.
void CommentHub::OnClosed(Connection* connection) {
  if (connection->closed)
    return;
  connection->closed = true;
  LogInfo("comment connection of room %lld closed (code %d)", static_cast<long long>(connection->room_id),
          soup_websocket_connection_get_close_code(connection->ws));
  // Freed outside the signal emission that reported the close.
  auto owned = connections_.extract(connection);
  auto* holder = new std::unique_ptr<Connection>(std::move(owned.mapped()));
  g_idle_add(
      +[](gpointer data) -> gboolean {
        delete static_cast<std::unique_ptr<Connection>*>(data);
        return G_SOURCE_REMOVE;
      },
      holder);
}

// Returns a copy, so callers can send and close while connections_ changes. OnClosed delays the
// freeing, so the pointers hold for the length of the caller's loop.
std::vector<CommentHub::Connection*> CommentHub::RoomConnections(int64_t room_id) const {
  std::vector<Connection*> room;
  for (const auto& [raw, connection] : connections_) {
    if (connection->authed && !connection->closed && connection->room_id == room_id)
      room.push_back(raw);
  }
  return room;
}

// Returns how many connections the frame was meant for; Send may still skip one that is closing.
// The replace handler puts a substitute character for invalid UTF-8, where dump would otherwise
// throw.
int CommentHub::Push(int64_t room_id, const nlohmann::json& command) {
  std::string frame = nlohmann::json{{"op", "message"}, {"body", command}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  auto room = RoomConnections(room_id);
  for (Connection* connection : room)
    Send(connection, frame);
  return static_cast<int>(room.size());
}

int64_t CommentHub::StartBurst(int64_t room_id, int rate, int seconds, const nlohmann::json& command) {
  nlohmann::json body = command;
  // Each command gets its own burst_seq later, so one already present would appear twice.
  // |command| must be a JSON object: erase by key throws on other types.
  body.erase("burst_seq");
  std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Leaves the object open for one more field: {"a":1} becomes {"a":1, with its comma, while {}
  // becomes a bare { and needs none.
  text.pop_back();
  if (text.size() > 1)
    text += ',';
  auto burst = std::make_unique<Burst>();
  burst->room_id = room_id;
  burst->head = std::move(text);
  burst->rate = rate;
  burst->total = static_cast<int64_t>(rate) * seconds;
  burst->started_ms = NowMs();
  // Copied because the burst moves into bursts_, and the first tick may finish and erase it.
  int64_t total = burst->total;
  bursts_.push_back(std::move(burst));
  // One timer serves all bursts. It sets its id to 0 when it stops, so the next StartBurst knows
  // to make a new one.
  if (!burst_source_) {
    burst_source_ = g_timeout_add(
        kBurstTickMs,
        +[](gpointer self) -> gboolean {
          auto* hub = static_cast<CommentHub*>(self);
          hub->TickBursts();
          if (!hub->bursts_.empty())
            return G_SOURCE_CONTINUE;
          hub->burst_source_ = 0;
          return G_SOURCE_REMOVE;
        },
        this);
  }
  TickBursts();
  return total;
}

void CommentHub::TickBursts() {
  int64_t now = NowMs();
  for (auto& burst : bursts_) {
    double elapsed_s = static_cast<double>(now - burst->started_ms) / 1000.0;
    // Due is worked out from elapsed time, so a late tick catches up. With rate 200 after 12 ms,
    // 2.4 rounds up to 3 and the extra one makes 4; at 0 ms it is 1. A total of 0 or less sends
    // nothing and the burst ends in the same tick.
    int64_t due = std::min(burst->total, static_cast<int64_t>(std::ceil(burst->rate * elapsed_s)) + 1);
    auto room = RoomConnections(burst->room_id);
    while (burst->sent < due) {
      // With 1200 commands due, the loop builds frames of 500, 500 and 200.
      int64_t count = std::min<int64_t>(due - burst->sent, kCommandsPerFrame);
      std::string frame = count == 1 ? R"({"op":"message","body":)" : R"({"op":"messages","bodies":[)";
      for (int64_t i = 0; i < count; ++i) {
        if (i)
          frame += ',';
        frame += burst->head;
        frame += "\"burst_seq\":";
        frame += std::to_string(burst->sent + i);
        frame += '}';
      }
      frame += count == 1 ? "}" : "]}";
      for (Connection* connection : room)
        Send(connection, frame);
      burst->sent += count;
      // Adds up over the room's bursts and counts commands, not deliveries: it grows even with
      // nobody connected.
      burst_sent_[burst->room_id] += count;
    }
  }
  std::erase_if(bursts_, [](const auto& burst) { return burst->sent >= burst->total; });
}

void CommentHub::SetPopularity(int64_t room_id, int64_t popularity) {
  popularity_[room_id] = popularity;
  std::string frame = nlohmann::json{{"op", "popularity"}, {"popularity", popularity}}.dump();
  for (Connection* connection : RoomConnections(room_id))
    Send(connection, frame);
}

int CommentHub::Drop(int64_t room_id) {
  auto room = RoomConnections(room_id);
  for (Connection* connection : room)
    soup_websocket_connection_close(connection->ws, kCloseDropped, "dropped");
  return static_cast<int>(room.size());
}

// An expiry of 0 fails the handshake check, and Sweep removes the grant later. Connections already
// authed stay, as they don't look at their grant again.
int CommentHub::ExpireTokens(int64_t room_id) {
  int expired = 0;
  for (auto& [token, grant] : grants_) {
    if (grant.room_id != room_id || grant.expires <= NowS())
      continue;
    grant.expires = 0;
    ++expired;
  }
  return expired;
}

void CommentHub::CloseAll() {
  for (const auto& [raw, connection] : connections_) {
    if (!connection->closed && soup_websocket_connection_get_state(connection->ws) == SOUP_WEBSOCKET_STATE_OPEN)
      soup_websocket_connection_close(connection->ws, SOUP_WEBSOCKET_CLOSE_NORMAL, "server stopping");
  }
}

void CommentHub::Sweep() {
  int64_t now = NowMs();
  for (const auto& [raw, connection] : connections_) {
    if (connection->closed || soup_websocket_connection_get_state(connection->ws) != SOUP_WEBSOCKET_STATE_OPEN)
      continue;
    // Measured from the opening, so other frames don't extend the time to authenticate. With a
    // limit of 5 seconds, 5000 ms still passes and 5001 closes; as Sweep runs about once a second,
    // the close can come that much later.
    if (!connection->authed && now - connection->opened_ms > auth_timeout_s_ * 1000LL)
      soup_websocket_connection_close(connection->ws, kCloseAuthFailed, "no auth");
    else if (connection->authed && now - connection->last_seen_ms > idle_timeout_s_ * 1000LL)
      soup_websocket_connection_close(connection->ws, kCloseIdle, "heartbeat timeout");
  }
  int64_t now_s = NowS();
  std::erase_if(grants_, [now_s](const auto& grant) { return grant.second.expires <= now_s; });
}

int CommentHub::connections(int64_t room_id) const {
  return static_cast<int>(RoomConnections(room_id).size());
}

// A room whose popularity was never set reads as 0, without adding an entry.
int64_t CommentHub::popularity(int64_t room_id) const {
  auto it = popularity_.find(room_id);
  return it == popularity_.end() ? 0 : it->second;
}

int64_t CommentHub::burst_sent(int64_t room_id) const {
  auto it = burst_sent_.find(room_id);
  return it == burst_sent_.end() ? 0 : it->second;
}

int64_t CommentHub::refused_auths(int64_t room_id) const {
  auto it = refused_auths_.find(room_id);
  return it == refused_auths_.end() ? 0 : it->second;
}

}  // namespace site
