// How the site's in-memory services (PK, battles) take their calls: a
// table of API routes that all go to one handler with the operation's
// name, the call's arguments as one JSON object, and the admin paths under
// a prefix ("requests", "clock", "<id>/<action>").
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "site/http_types.h"

namespace site {

class ServiceClock;
class SiteServer;

struct ApiRoute {
  const char* method;
  const char* path;
  const char* op;  // the name in the request log
};

using ApiHandler = std::function<void(const HttpRequest& request, Respond respond, const std::string& op)>;

// Every route needs a signed-in caller.
void AddApiRoutes(SiteServer* server, std::span<const ApiRoute> routes, const ApiHandler& handler);

// The arguments of a call: for GET the query, whole numbers as numbers;
// else the body. nullopt when the body is no JSON object.
std::optional<nlohmann::json> ReadApiArgs(const HttpRequest& request);

int64_t IntArg(const nlohmann::json& args, const char* key, int64_t fallback = 0);

// An admin call: the path after the prefix and the body ({} without one).
struct AdminCall {
  std::string rest;
  nlohmann::json body;
};

// Answers a body that is no JSON object (400) and a method other than GET
// and POST (405) itself, and then gives nullopt.
std::optional<AdminCall> ReadAdminCall(const HttpRequest& request, std::string_view prefix, const Respond& respond);

// Answers "requests" (GET: the request log) and "clock" ({"now": t}); true
// when it did.
bool AnswerSharedAdmin(const AdminCall& call, const HttpRequest& request, const std::vector<nlohmann::json>& log,
                       ServiceClock* clock, const Respond& respond);

// "<id>" or "<id>/<action>" with a whole decimal id.
bool SplitIdPath(std::string_view text, int64_t* id, std::string* action);

}  // namespace site
