// The comment connections: WebSocket clients authenticate with a token from
// the danmaku config, then receive their room's commands in push order, the
// room's popularity, and heartbeat replies. Also runs admin bursts (N
// commands per second for T seconds). Runs on the server loop.
#pragma once

#include <libsoup/soup.h>

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace site {

class CommentHub {
 public:
  static constexpr int64_t kTokenTtlS = 600;
  static constexpr size_t kMaxFrameBytes = 1 << 20;
  static constexpr int kCloseAuthFailed = 4001;
  static constexpr int kCloseIdle = 4002;
  static constexpr int kCloseDropped = 4003;

  CommentHub(int auth_timeout_s, int idle_timeout_s);
  ~CommentHub();
  CommentHub(const CommentHub&) = delete;
  CommentHub& operator=(const CommentHub&) = delete;

  // Serves the WebSocket at |path| ("/sub") on |server|.
  void Attach(SoupServer* server, const char* path);

  // A connection token for |uid| in |room_id|.
  std::string IssueToken(int64_t uid, int64_t room_id);

  // Pushes one command to every authenticated connection of the room;
  // returns how many got it.
  int Push(int64_t room_id, const nlohmann::json& command);
  // Starts a burst; returns the number of commands it will send.
  int64_t StartBurst(int64_t room_id, int rate, int seconds, const nlohmann::json& command);
  void SetPopularity(int64_t room_id, int64_t popularity);
  int Drop(int64_t room_id);
  // Makes every connection token of the room expired; open connections stay.
  // Returns how many tokens it expired.
  int ExpireTokens(int64_t room_id);
  // Closes every connection with 1000 (server stopping).
  void CloseAll();

  int connections(int64_t room_id) const;
  int64_t popularity(int64_t room_id) const;
  int64_t burst_sent(int64_t room_id) const;
  // Handshakes naming the room that were refused.
  int64_t refused_auths(int64_t room_id) const;

 private:
  struct Connection;
  struct Burst;
  struct Grant {
    int64_t uid;
    int64_t room_id;
    int64_t expires;
  };

  static void OnWebSocket(SoupServer* server, SoupServerMessage* msg, const char* path,
                          SoupWebsocketConnection* ws, gpointer self);
  void Accept(SoupWebsocketConnection* ws);
  void OnMessage(Connection* connection, const std::string& text);
  void OnClosed(Connection* connection);
  void Send(Connection* connection, const std::string& frame);
  void Sweep();
  void TickBursts();
  std::vector<Connection*> RoomConnections(int64_t room_id) const;

  int auth_timeout_s_;
  int idle_timeout_s_;
  std::map<Connection*, std::unique_ptr<Connection>> connections_;
  std::map<std::string, Grant> grants_;
  std::map<int64_t, int64_t> popularity_;
  std::map<int64_t, int64_t> burst_sent_;
  std::map<int64_t, int64_t> refused_auths_;
  std::vector<std::unique_ptr<Burst>> bursts_;
  guint sweep_source_ = 0;
  guint burst_source_ = 0;
};

}  // namespace site
