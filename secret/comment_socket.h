#ifndef SECRET_COMMENT_SOCKET_H_
#define SECRET_COMMENT_SOCKET_H_

#include <libsoup/soup.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "secret/public/broadcast_connection.h"
#include "secret/public/danmaku_qina_service.h"

namespace secret {

class NetworkThread;

// The comment WebSocket of one room on the network thread: opens it on one
// of the servers, authenticates, sends heartbeats, and when it drops opens it
// again on the next server after a growing pause, until Close. While the
// server cannot be reached at all, the socket knocks at its port every
// probe interval during the pause and reconnects as soon as it answers. A
// token the site refused, one past its validity, or one the site may have
// forgotten while it could not be reached, is not used again: the socket
// asks for a new danmaku config and goes on with its token and servers.
//
// Threading: everything, the sink included, runs on the network thread.
class CommentSocket {
 public:
  // Asks the site for a new danmaku config of `room_id`; `done` runs once on
  // the network thread, with nothing when the request failed.
  using ConfigSource = std::function<void(
      int64_t room_id,
      std::function<void(std::optional<DanmakuQinaService::DanmakuConfig>)> done)>;

  struct Params {
    int64_t uid = 0;
    int64_t room_id = 0;
    std::vector<DanmakuServer> servers;
    std::string token;
    // When the token was asked for (monotonic microseconds); 0 when unknown,
    // and the site's answer then tells whether it still holds.
    int64_t token_asked_us = 0;
    ConfigSource renew_config;
  };

  // What the socket hands on, in the order it was received.
  class Sink {
   public:
    virtual void OnRoomCommand(nlohmann::json command) = 0;
    virtual void OnPopularity(int popularity) = 0;
    // Joined the room (true), or lost or could not reach it (false); once
    // per change.
    virtual void OnConnectionChanged(bool joined) {}

   protected:
    virtual ~Sink() = default;
  };

  // The connection's clock; tests shorten it.
  struct Timing {
    // Pauses before reconnecting: the first, doubled per failed attempt up
    // to the last.
    unsigned first_backoff_ms = 1000;
    unsigned max_backoff_ms = 30000;
    unsigned heartbeat_ms = 30000;
    // The site drops a connection silent for 70 s; so does the client.
    unsigned silence_limit_ms = 75000;
    // The site's tokens hold 600 s; the margin covers the handshake.
    unsigned token_validity_ms = 590000;
    // While the server is unreachable: how often its port is tried during
    // a pause longer than this.
    unsigned probe_ms = 1000;
  };

  CommentSocket(NetworkThread* thread, Params params, Sink* sink, Timing timing);
  CommentSocket(const CommentSocket&) = delete;
  CommentSocket& operator=(const CommentSocket&) = delete;
  ~CommentSocket();

  void Open();
  // A clean close (code 1000); nothing reaches the sink afterwards.
  void Close();

  // Frames larger than libsoup's default of 128 KiB would otherwise close
  // the connection without a word.
  static constexpr uint64_t kMaxIncomingFrameBytes = 16 * 1024 * 1024;
  static constexpr unsigned kConnectTimeoutMs = 10000;
  // The site's close code for a refused handshake.
  static constexpr gushort kCloseAuthFailed = 4001;

 private:
  static void OnConnected(GObject* source, GAsyncResult* result, gpointer data);
  static void OnMessage(SoupWebsocketConnection* connection,
                        gint type,
                        GBytes* message,
                        gpointer data);
  static void OnClosed(SoupWebsocketConnection* connection, gpointer data);
  static void OnError(SoupWebsocketConnection* connection, GError* error, gpointer data);

  void Connect();
  bool TokenUsable() const;
  void RenewToken();
  void RefuseToken();
  void TokenRenewed(std::optional<DanmakuQinaService::DanmakuConfig> config, int64_t asked_us);
  void Connected(SoupWebsocketConnection* connection);
  void HandleFrame(const char* text, size_t size);
  void SendJson(const nlohmann::json& frame);
  void Heartbeat();
  void DropConnection();
  void ScheduleReconnect();
  void TellJoined(bool joined);
  static void OnProbed(GObject* source, GAsyncResult* result, gpointer data);
  void Probe();
  void StopProbing();
  void StopTimers();
  std::string ServerName() const;

  NetworkThread* thread_;
  Params params_;
  Sink* sink_;
  Timing timing_;
  SoupSession* session_ = nullptr;
  GCancellable* connecting_ = nullptr;
  SoupWebsocketConnection* connection_ = nullptr;
  GSource* heartbeat_ = nullptr;
  GSource* connect_timeout_ = nullptr;
  GSource* reconnect_ = nullptr;
  GSource* probe_timer_ = nullptr;
  GSocketClient* prober_ = nullptr;
  GCancellable* probing_ = nullptr;
  size_t server_index_ = 0;
  unsigned failed_attempts_ = 0;
  bool token_refused_ = false;
  // The token came from a renewal and has not served a handshake yet.
  bool token_renewed_ = false;
  // The last connect reached no server (refused, unreachable, timed out).
  bool unreachable_ = false;
  // A knock at the port was answered since the server last failed to be
  // reached.
  bool probe_answered_ = false;
  // No server could be reached since the token last served a handshake: a
  // site that restarted meanwhile has forgotten it.
  bool token_suspect_ = false;
  gint64 last_frame_us_ = 0;
  // What the sink last heard of the room: nothing yet, joined or lost.
  std::optional<bool> told_joined_;
  bool closed_ = false;
  std::shared_ptr<CommentSocket*> alive_;
};

}  // namespace secret

#endif  // SECRET_COMMENT_SOCKET_H_
