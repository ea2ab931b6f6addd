/*
 * Validates the JSON description of a fault and hands installed faults out to requests, counting
 * limited ones down until they disappear. Parse stores nothing: its caller passes the result to
 * Set, and Take then matches the request path exactly.
 */
#include "site/fault_table.h"

namespace site {
namespace {

template <typename T>
bool ReadOptional(const nlohmann::json& body, const char* key, T* out, std::string* error) {
  auto it = body.find(key);
  // An explicit null counts as absent, so the field keeps its default from Fault.
  if (it == body.end() || it->is_null())
    return true;
  try {
    *out = it->get<T>();
    return true;
  } catch (const nlohmann::json::exception&) {
    *error = std::string("bad fault field: ") + key;
    return false;
  }
}

}  // namespace

std::optional<std::pair<std::string, Fault>> FaultTable::Parse(const nlohmann::json& body, std::string* error) {
  if (!body.is_object() || !body.contains("path") || !body["path"].is_string() ||
      body["path"].get<std::string>().empty() || body["path"].get<std::string>()[0] != '/') {
    *error = "a fault needs a \"path\" starting with /";
    return std::nullopt;
  }
  Fault fault;
  if (!ReadOptional(body, "delay_ms", &fault.delay_ms, error) || !ReadOptional(body, "status", &fault.status, error) ||
      !ReadOptional(body, "code", &fault.code, error) || !ReadOptional(body, "message", &fault.message, error) ||
      !ReadOptional(body, "malformed", &fault.malformed, error) || !ReadOptional(body, "drop", &fault.drop, error) ||
      !ReadOptional(body, "times", &fault.times, error)) {
    return std::nullopt;
  }
  // Zero passes as a status because it means none is set, while 42 is refused. A times of 0 is
  // refused because Take counts down only positive values and would never remove it.
  if (fault.delay_ms < 0 || fault.delay_ms > 600000 || (fault.status != 0 && (fault.status < 100 || fault.status > 599)) ||
      fault.times == 0 || fault.times < -1) {
    *error = "fault values out of range";
    return std::nullopt;
  }
  return std::make_pair(body["path"].get<std::string>(), fault);
}

std::optional<Fault> FaultTable::Take(const std::string& path) {
  auto it = faults_.find(path);
  if (it == faults_.end())
    return std::nullopt;
  Fault fault = it->second;
  // The copy above is made before the countdown. With times 2, the first call leaves 1, the second
  // erases the entry and still returns the fault, and a third finds nothing.
  if (it->second.times > 0 && --it->second.times == 0)
    faults_.erase(it);
  return fault;
}

}  // namespace site
