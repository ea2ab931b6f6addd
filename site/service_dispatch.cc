/*
 * Turns HTTP requests into the operation names, JSON arguments and ids that the in-memory services
 * work with. API calls enter through the routes, whose handler can read its arguments in one form
 * for GET and other methods. Admin calls are first split into rest and body, then offered to the
 * shared answers; a false result there leaves the reply to the caller.
 */
#include "site/service_dispatch.h"

#include <charconv>

#include "site/service_clock.h"
#include "site/site_server.h"

namespace site {

void AddApiRoutes(SiteServer* server, std::span<const ApiRoute> routes, const ApiHandler& handler) {
  for (const ApiRoute& route : routes) {
    // Each lambda owns a copy of the name rather than the table's pointer.
    std::string op = route.op;
    server->AddRoute(route.method, route.path, Access::kAuth,
                     [handler, op](const HttpRequest& request, Respond respond) { handler(request, std::move(respond), op); });
  }
}

std::optional<nlohmann::json> ReadApiArgs(const HttpRequest& request) {
  if (request.method != "GET")
    return request.JsonObject();
  nlohmann::json args = nlohmann::json::object();
  for (const auto& [key, value] : request.query) {
    int64_t number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Only a value consumed to its end becomes a number: "42" does, while "42x", "+5", an empty
    // value and one beyond 64 bits stay strings.
    args[key] = ec == std::errc() && end == value.data() + value.size() ? nlohmann::json(number)
                                                                         : nlohmann::json(value);
  }
  return args;
}

int64_t IntArg(const nlohmann::json& args, const char* key, int64_t fallback) {
  int64_t value = fallback;
  ReadInt(args, key, &value);
  return value;
}

std::optional<AdminCall> ReadAdminCall(const HttpRequest& request, std::string_view prefix, const Respond& respond) {
  // The path must be at least as long as the prefix, or substr throws.
  AdminCall call{request.path.substr(prefix.size()), nlohmann::json::object()};
  if (request.method == "POST" && !request.body.empty()) {
    auto parsed = request.JsonObject();
    if (!parsed) {
      respond(HttpReply::BadRequest("body must be a JSON object"));
      return std::nullopt;
    }
    call.body = *parsed;
  }
  if (request.method != "POST" && request.method != "GET") {
    respond(HttpReply::Envelope(405, -405, "method not allowed", nlohmann::json::object()));
    return std::nullopt;
  }
  return call;
}

bool AnswerSharedAdmin(const AdminCall& call, const HttpRequest& request, const std::vector<nlohmann::json>& log,
                       ServiceClock* clock, const Respond& respond) {
  if (call.rest == "requests" && request.method == "GET") {
    respond(HttpReply::Ok({{"requests", log}}));
    return true;
  }
  if (call.rest == "clock") {
    int64_t now = 0;
    ReadInt(call.body, "now", &now);
    clock->Set(now);
    respond(HttpReply::Ok({{"now", clock->Now()}}));
    return true;
  }
  return false;
}

// "12/end" gives 12 and "end"; "12" leaves the action empty. "12x" returns false but has already
// stored 12, so the outputs count only on true.
bool SplitIdPath(std::string_view text, int64_t* id, std::string* action) {
  const size_t slash = text.find('/');
  const std::string_view number = text.substr(0, slash);
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), *id);
  *action = slash == std::string_view::npos ? "" : std::string(text.substr(slash + 1));
  return !number.empty() && ec == std::errc() && end == number.data() + number.size();
}

}  // namespace site
