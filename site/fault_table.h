// Faults the admin API installs per request path, so tests can drive every
// failure path of a client: a delay, an HTTP status, an error code, a body
// that is not JSON, or a dropped connection.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace site {

struct Fault {
  int delay_ms = 0;
  int status = 0;  // non-zero: reply with this HTTP status
  int code = 0;    // non-zero: reply 200 with this envelope code
  std::string message;
  bool malformed = false;
  bool drop = false;
  int times = -1;  // requests left; -1 until removed
};

class FaultTable {
 public:
  // Parses the admin body; nullopt with |error| when it is not a fault.
  static std::optional<std::pair<std::string, Fault>> Parse(const nlohmann::json& body, std::string* error);

  void Set(const std::string& path, const Fault& fault) { faults_[path] = fault; }
  void Remove(const std::string& path) { faults_.erase(path); }
  void Clear() { faults_.clear(); }

  // The fault for one request to |path|, counting it against |times|.
  std::optional<Fault> Take(const std::string& path);

 private:
  std::map<std::string, Fault> faults_;
};

}  // namespace site
