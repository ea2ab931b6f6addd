// A plain WebSocket client of the site's comment server (tests, benchmarks),
// on its own GLib main context; every wait runs that context until a
// condition or a timeout.
#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvelle_test {

class CommentClient {
 public:
  CommentClient();
  ~CommentClient();
  CommentClient(const CommentClient&) = delete;
  CommentClient& operator=(const CommentClient&) = delete;

  // |path|: "/sub" for comments, "/colive" for the co-streaming relay.
  bool Connect(int port, const std::string& path = "/sub");
  void Send(const nlohmann::json& frame);
  // Connects and authenticates; true on auth_reply code 0.
  bool Join(int port, int64_t uid, int64_t room_id, const std::string& token);

  // Runs the loop until |done| holds or |timeout_ms| passed; returns |done|.
  bool WaitFor(const std::function<bool()>& done, int timeout_ms = 5000);

  // Room commands received so far, in order ("message" and "messages").
  const std::vector<nlohmann::json>& commands() const { return commands_; }
  // Every other frame ("auth_reply", "popularity", "heartbeat_reply").
  const std::vector<nlohmann::json>& frames() const { return frames_; }
  bool closed() const { return closed_; }
  int close_code() const { return close_code_; }

 private:
  void OnText(const std::string& text);

  GMainContext* context_;
  SoupSession* session_ = nullptr;
  SoupWebsocketConnection* ws_ = nullptr;
  std::vector<nlohmann::json> commands_;
  std::vector<nlohmann::json> frames_;
  bool closed_ = false;
  int close_code_ = 0;
};

}  // namespace orvelle_test
