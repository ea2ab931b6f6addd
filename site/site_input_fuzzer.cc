// What any logged-in user or local peer can send the site: comment
// connection frames, co-streaming relay commands and JSON request bodies.
// Whatever the bytes, reading them and wrapping a text taken from them in an
// error reply must neither throw nor abort.
#include <cstddef>
#include <cstdint>
#include <string>

#include "site/comment_frames.h"
#include "site/http_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  site::ReadCommentFrame(text);
  site::ReadColiveCommand(text);
  site::HttpRequest request;
  request.body = text;
  if (std::optional<nlohmann::json> body = request.JsonObject()) {
    int64_t number = 0;
    std::string string;
    for (const auto& [key, value] : body->items()) {
      site::ReadInt(*body, key.c_str(), &number);
      site::ReadString(*body, key.c_str(), &string);
    }
  }
  // Error texts can quote a request's own bytes, which need not be UTF-8.
  site::HttpReply::BadRequest("bad field: " + text);
  return 0;
}
