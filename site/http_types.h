// The request and reply records the site's handlers see, apart from libsoup.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace site {

struct HttpRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> query;
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
  bool from_loopback = false;
  // Set for authenticated calls.
  int64_t uid = 0;
  int64_t session_id = 0;

  std::string Header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
  // The body as a JSON object; nullopt when it is not one.
  std::optional<nlohmann::json> JsonObject() const {
    auto value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object())
      return std::nullopt;
    return value;
  }
  // A query parameter read as a whole decimal integer.
  std::optional<int64_t> QueryInt(const std::string& name) const;
};

struct HttpReply {
  int status = 200;
  std::string content_type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Closes the connection without any reply (a fault a handler plays).
  bool drop = false;

  static HttpReply Envelope(int status, int code, const std::string& message, const nlohmann::json& data);
  static HttpReply Ok(const nlohmann::json& data = nlohmann::json::object()) { return Envelope(200, 0, "", data); }
  // An application error: HTTP 200 with a non-zero code.
  static HttpReply Error(int code, const std::string& message) {
    return Envelope(200, code, message, nlohmann::json::object());
  }
  static HttpReply BadRequest(const std::string& message) {
    return Envelope(400, -400, message, nlohmann::json::object());
  }
};

using Respond = std::function<void(HttpReply)>;
using RouteHandler = std::function<void(const HttpRequest&, Respond)>;

// Reads request fields with their JSON types checked. A whole number beyond
// 64 signed bits is refused, not wrapped.
bool ReadInt(const nlohmann::json& object, const char* key, int64_t* out);
bool ReadString(const nlohmann::json& object, const char* key, std::string* out);
// The same for an optional field: absent, |out| keeps its value and the
// result is true; present, the field must be of the type.
bool ReadOptionalInt(const nlohmann::json& object, const char* key, int64_t* out);
bool ReadOptionalString(const nlohmann::json& object, const char* key, std::string* out);

}  // namespace site
