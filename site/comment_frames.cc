/*
 * Fills a struct whose defaults stand for absent fields, and refuses a text only when its one
 * required string can't be read.
 */
#include "site/comment_frames.h"

#include <nlohmann/json.hpp>

#include "site/http_types.h"

namespace site {

std::optional<CommentFrame> ReadCommentFrame(const std::string& text) {
  // The false argument turns exceptions off: malformed text gives a discarded value, which
  // is_object() rejects along with arrays and numbers.
  const nlohmann::json frame = nlohmann::json::parse(text, nullptr, false);
  CommentFrame read;
  if (!frame.is_object() || !ReadString(frame, "op", &read.op))
    return std::nullopt;
  // Results are ignored from here on, so a bad optional field doesn't refuse the frame.
  ReadString(frame, "token", &read.token);
  ReadInt(frame, "uid", &read.uid);
  ReadInt(frame, "room_id", &read.room_id);
  return read;
}

std::optional<ColiveCommand> ReadColiveCommand(const std::string& text) {
  const nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  ColiveCommand read;
  if (!message.is_object() || !ReadString(message, "cmd", &read.cmd))
    return std::nullopt;
  ReadString(message, "channel", &read.channel);
  ReadInt(message, "room_id", &read.room_id);
  ReadInt(message, "peer_room_id", &read.peer_room_id);
  ReadString(message, "key", &read.key);
  return read;
}

}  // namespace site
