// The frames a comment connection's client sends and the co-streaming
// relay's commands, read from their text with every field's type checked:
// whatever the bytes, reading them neither throws nor aborts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace site {

struct CommentFrame {
  std::string op;  // "auth", "heartbeat", or another the hub ignores
  // The handshake's fields; empty or -1 when missing or of the wrong type.
  std::string token;
  int64_t uid = -1;
  int64_t room_id = -1;
};

// nullopt for a text that is not a JSON object with a string "op".
std::optional<CommentFrame> ReadCommentFrame(const std::string& text);

struct ColiveCommand {
  std::string cmd;  // "join", "leave", or another the relay ignores
  // The join's fields; empty or 0 when missing or of the wrong type.
  std::string channel;
  int64_t room_id = 0;
  int64_t peer_room_id = 0;
  std::string key;
};

// nullopt for a text that is not a JSON object with a string "cmd".
std::optional<ColiveCommand> ReadColiveCommand(const std::string& text);

}  // namespace site
