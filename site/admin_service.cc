/*
 * Serves the /admin/ routes through which tests steer the running site. RegisterRoutes binds the
 * paths to member functions, which check their input, answer a bad request at once and otherwise
 * act on the store, comment hub, passport service, fault table or moderation. Paths with an id go
 * through ParseIdPath, after which Room and User branch on the remaining action. Handlers answer
 * through Respond before they return, except that CreateUser may answer later, when its background
 * hashing is done.
 */
#include "site/admin_service.h"

#include <charconv>
#include <memory>

#include "site/background_task.h"
#include "site/comment_hub.h"
#include "site/crypto_util.h"
#include "site/fault_table.h"
#include "site/passport_service.h"
#include "site/room_moderation.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"
#include "site/site_store.h"

namespace site {
namespace {

// Splits "/admin/rooms/123/burst" after |prefix| into the id and the action.
bool ParseIdPath(const std::string& path, std::string_view prefix, int64_t* id, std::string* action) {
  // The prefix is skipped by its length and not compared, so the route must already have matched
  // it. For "/admin/rooms/123/burst" the rest is "123/burst", the number "123" and the action
  // "burst". Both "123" and "123/" give an empty action.
  std::string_view rest = std::string_view(path).substr(prefix.size());
  size_t slash = rest.find('/');
  std::string_view number = rest.substr(0, slash);
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), *id);
  // The end check refuses "12a", where parsing stops at the letter, and ec catches a number too
  // big for int64_t. After a refusal *id may already have been changed.
  if (number.empty() || ec != std::errc() || end != number.data() + number.size())
    return false;
  *action = slash == std::string_view::npos ? "" : std::string(rest.substr(slash + 1));
  return true;
}

// A room of this live kind is a studio room (StartLive's live_kind).
constexpr int kStudioRoomKind = 5;

// Answers a malformed id or an unknown action. A well-formed id that matches no room or user gets
// HttpReply::Error instead.
HttpReply NotFound() {
  return HttpReply::Envelope(404, -404, "not found", nlohmann::json::object());
}

}  // namespace

void AdminService::RegisterRoutes(SiteServer* server) {
  // The handlers capture this, so the service must outlive the routes held by the server.
  auto bind = [this](void (AdminService::*method)(const HttpRequest&, Respond)) {
    return [this, method](const HttpRequest& request, Respond respond) { (this->*method)(request, std::move(respond)); };
  };
  // The method is left empty because Room tells GET from POST itself, as Faults does below.
  server->AddRoute("", "/admin/rooms/", Access::kLoopback, bind(&AdminService::Room));
  server->AddRoute("POST", "/admin/login-challenge", Access::kLoopback, bind(&AdminService::LoginChallenge));
  server->AddRoute("GET", "/admin/login-challenge", Access::kLoopback, bind(&AdminService::LatestCaptcha));
  server->AddRoute("POST", "/admin/users", Access::kLoopback, bind(&AdminService::CreateUser));
  server->AddRoute("POST", "/admin/users/", Access::kLoopback, bind(&AdminService::User));
  server->AddRoute("", "/admin/faults", Access::kLoopback, bind(&AdminService::Faults));
  server->AddRoute("POST", "/admin/settings", Access::kLoopback, bind(&AdminService::Settings));
  server->AddRoute("GET", "/admin/events", Access::kLoopback, bind(&AdminService::Events));
}

void AdminService::Events(const HttpRequest& request, Respond respond) {
  // Only a missing or unreadable value is refused; event_id=0 counts as given.
  std::optional<int64_t> event_id = request.QueryInt("event_id");
  if (!event_id)
    return respond(HttpReply::BadRequest("event_id is required"));
  // Starts as an array so that an event without records yields [] and not null.
  nlohmann::json events = nlohmann::json::array();
  for (const EventRecord& event : context_->store->ListEvents(*event_id)) {
    events.push_back(
        {{"event_id", event.event_id}, {"uid", event.uid}, {"text", event.text}, {"created_at", event.created_at}});
  }
  respond(HttpReply::Ok({{"events", events}}));
}

// The order of the checks sets the answer: path, room, GET actions, method, POST actions without a
// body, then those that need one. A new action belongs in the step that fits its needs.
void AdminService::Room(const HttpRequest& request, Respond respond) {
  int64_t room_id = 0;
  std::string action;
  if (!ParseIdPath(request.path, "/admin/rooms/", &room_id, &action))
    return respond(NotFound());
  auto room = context_->store->FindRoom(room_id);
  if (!room)
    return respond(HttpReply::Error(-404, "no such room"));
  // Joins the stored room fields with the hub's live counters, so one call shows both sides.
  if (request.method == "GET" && action.empty()) {
    return respond(HttpReply::Ok({{"room_id", room->room_id},
                                  {"uid", room->uid},
                                  {"live_status", room->live_status},
                                  {"live_kind", room->live_kind},
                                  {"connections", hub_->connections(room_id)},
                                  {"popularity", hub_->popularity(room_id)},
                                  {"burst_sent", hub_->burst_sent(room_id)},
                                  {"refused_auths", hub_->refused_auths(room_id)},
                                  {"publishes", room->publishes},
                                  {"stream_key", room->stream_key}}));
  }
  if (request.method == "GET" && action == "reports")
    return Reports(room_id, std::move(respond));
  // A GET with an unknown action also ends here, so it gets 405 and not 404.
  if (request.method != "POST")
    return respond(HttpReply::Envelope(405, -405, "method not allowed", nlohmann::json::object()));
  // Handled before the body is parsed, so drop and expire-tokens work with an empty POST.
  if (action == "drop")
    return respond(HttpReply::Ok({{"dropped", hub_->Drop(room_id)}}));
  if (action == "expire-tokens")
    return respond(HttpReply::Ok({{"expired", hub_->ExpireTokens(room_id)}}));
  auto body = request.JsonObject();
  if (!body)
    return respond(HttpReply::BadRequest("body must be a JSON object"));
  // A POST to the bare room path changes its settings; the store supplies the error text.
  if (action.empty()) {
    std::string error;
    if (!context_->store->UpdateRoomSettings(room_id, *body, &error))
      return respond(HttpReply::BadRequest(error));
    return respond(HttpReply::Ok());
  }
  if (action == "command") {
    // The site ends a studio room's broadcast itself and then tells the
    // client; the client does not close such a room.
    std::string cmd;
    // The status goes to 0 before the push, so a client that reacts at once finds the room already
    // closed. Any other body, even one without "cmd", is pushed unchanged.
    if (room->live_kind == kStudioRoomKind && ReadString(*body, "cmd", &cmd) && cmd == "STUDIO_ROOM_CLOSE")
      context_->store->SetLiveStatus(room_id, 0);
    return respond(HttpReply::Ok({{"delivered", hub_->Push(room_id, *body)}}));
  }
  if (action == "comment")
    return Comment(room_id, *body, std::move(respond));
  if (action == "popularity") {
    int64_t popularity = 0;
    if (!ReadInt(*body, "popularity", &popularity))
      return respond(HttpReply::BadRequest("popularity is required"));
    hub_->SetPopularity(room_id, popularity);
    return respond(HttpReply::Ok());
  }
  if (action == "burst") {
    int64_t rate = 0, seconds = 0;
    // The limits also make the casts to int below lossless. The test for "command" comes before
    // the lookup, so a missing key is refused and never read.
    if (!ReadInt(*body, "rate", &rate) || !ReadInt(*body, "seconds", &seconds) || rate < 1 || rate > 1000000 ||
        seconds < 1 || seconds > 600 || !body->contains("command") || !(*body)["command"].is_object()) {
      return respond(HttpReply::BadRequest("burst needs rate 1..1000000, seconds 1..600 and a command object"));
    }
    // The total goes back to the caller, who can compare it with burst_sent from a GET on the
    // room.
    int64_t total = hub_->StartBurst(room_id, static_cast<int>(rate), static_cast<int>(seconds), (*body)["command"]);
    LogInfo("burst to room %lld: %lld commands", static_cast<long long>(room_id), static_cast<long long>(total));
    return respond(HttpReply::Ok({{"total", total}}));
  }
  // Reached only with a valid JSON object; an unknown action without one has already been answered
  // as a bad request.
  respond(NotFound());
}

void AdminService::Comment(int64_t room_id, const nlohmann::json& body, Respond respond) {
  // Level 1, guard 0 and the current time stand when the body leaves these fields out.
  int64_t uid = 0, level = 1, guard = 0, timestamp = NowSeconds();
  std::string uname, text;
  if (!ReadInt(body, "uid", &uid) || !ReadString(body, "uname", &uname) || !ReadString(body, "text", &text))
    return respond(HttpReply::BadRequest("uid, uname and text are required"));
  if (!ReadOptionalInt(body, "level", &level) || !ReadOptionalInt(body, "guard_level", &guard) ||
      !ReadOptionalInt(body, "timestamp", &timestamp))
    return respond(HttpReply::BadRequest("level, guard_level and timestamp are whole numbers"));
  std::string why;
  // A refusal is a normal answer with delivered 0 and the reason in "refused". That field is empty
  // when the comment was pushed.
  if (!moderation_->MayComment(room_id, uid, uname, static_cast<int>(level), &why))
    return respond(HttpReply::Ok({{"delivered", 0}, {"refused", why}}));
  // Values in info are known only by index: the text is at 1, the sender at 2, the level at 4 and
  // the guard level at 7, with the timestamp last in the array at 0. Adding an entry in the middle
  // would shift the rest.
  nlohmann::json command = {
      {"cmd", "DANMU_MSG"},
      {"info",
       {{0, 1, 25, 16777215, timestamp}, text, {uid, uname, 0, 0, 0}, nlohmann::json::array(), {level}, {}, 0, guard}}};
  respond(HttpReply::Ok({{"delivered", hub_->Push(room_id, command)}, {"refused", ""}}));
}

// The moderation list covers all rooms, so it is filtered here; a room without reports gives an
// empty list.
void AdminService::Reports(int64_t room_id, Respond respond) {
  nlohmann::json list = nlohmann::json::array();
  for (const RoomModeration::Report& report : moderation_->reports()) {
    if (report.room_id == room_id)
      list.push_back({{"uid", report.uid}, {"comment", report.comment}, {"reason", report.reason}});
  }
  respond(HttpReply::Ok({{"list", list}}));
}

// An unknown mode returns before anything is set, so the current challenge stays in force.
void AdminService::LoginChallenge(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  std::string mode;
  if (!body || !ReadString(*body, "mode", &mode))
    return respond(HttpReply::BadRequest("mode is required"));
  if (mode == "none")
    passport_->set_challenge(site::LoginChallenge::kNone);
  else if (mode == "captcha")
    passport_->set_challenge(site::LoginChallenge::kCaptcha);
  else if (mode == "verify")
    passport_->set_challenge(site::LoginChallenge::kVerify);
  else
    return respond(HttpReply::BadRequest("mode is none, captcha or verify"));
  LogInfo("login challenge: %s", mode.c_str());
  respond(HttpReply::Ok());
}

// Lets a test answer the captcha without reading the picture.
void AdminService::LatestCaptcha(const HttpRequest&, Respond respond) {
  respond(HttpReply::Ok({{"image_code", passport_->latest_image_code()}}));
}

void AdminService::CreateUser(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  std::string username, password, uname;
  if (!body || !ReadString(*body, "username", &username) || !ReadString(*body, "password", &password) ||
      username.empty() || password.empty()) {
    return respond(HttpReply::BadRequest("username and password are required"));
  }
  if (!ReadOptionalString(*body, "uname", &uname))
    return respond(HttpReply::BadRequest("uname is a text"));
  // A display name that is missing or empty falls back to the login name.
  if (uname.empty())
    uname = username;
  // Checked first to spare the cost of hashing for a name already taken.
  if (context_->store->FindUserByName(username))
    return respond(HttpReply::Error(-2, "user exists"));
  // Shared by the two lambdas below: the task writes the hash and the completion reads it, so it
  // must outlive this call.
  auto hash = std::make_shared<std::string>();
  SiteStore* store = context_->store;
  HashCost cost = context_->options.password_hash;
  // The task works only on captured copies and the shared string. The store is left to the
  // completion, and its raw pointer must still be valid then.
  RunInBackground([hash, password, cost] { *hash = HashPassword(password, cost); },
                  [store, hash, username, uname, respond] {
                    // An empty hash means that hashing failed. CreateUser can still return
                    // nothing, for instance if the name was taken while the hash was being made.
                    auto uid = hash->empty() ? std::nullopt : store->CreateUser(username, *hash, uname);
                    if (!uid)
                      return respond(HttpReply::Error(-2, "cannot create the user"));
                    // Relies on CreateUser having given the new user a room, as the lookup is
                    // dereferenced directly.
                    respond(HttpReply::Ok({{"uid", *uid}, {"room_id", store->FindRoomByUid(*uid)->room_id}}));
                  });
}

void AdminService::User(const HttpRequest& request, Respond respond) {
  int64_t uid = 0;
  std::string action;
  if (!ParseIdPath(request.path, "/admin/users/", &uid, &action))
    return respond(NotFound());
  if (!context_->store->FindUser(uid))
    return respond(HttpReply::Error(-404, "no such user"));
  // Needs no body, so it comes before the JSON check. Any other action is refused before the body
  // is read.
  if (action == "expire-tokens")
    return respond(HttpReply::Ok({{"expired", context_->store->ExpireAccessTokens(uid, NowSeconds())}}));
  if (!action.empty())
    return respond(NotFound());
  auto body = request.JsonObject();
  std::string state;
  // Compared here so that only these three words reach the store from this handler.
  if (!body || !ReadString(*body, "state", &state) ||
      (state != "normal" && state != "locked" && state != "disabled")) {
    return respond(HttpReply::BadRequest("state is normal, locked or disabled"));
  }
  context_->store->SetUserState(uid, state);
  respond(HttpReply::Ok());
}

void AdminService::Faults(const HttpRequest& request, Respond respond) {
  if (request.method == "DELETE") {
    // A DELETE with ?path= removes the fault on that path and one without it clears them all. An
    // empty path value still counts as given and does not clear the table.
    auto path = request.query.find("path");
    if (path == request.query.end())
      faults_->Clear();
    else
      faults_->Remove(path->second);
    return respond(HttpReply::Ok());
  }
  if (request.method != "POST")
    return respond(HttpReply::Envelope(405, -405, "method not allowed", nlohmann::json::object()));
  auto body = request.JsonObject();
  // Preset for a missing body, when Parse is not called; otherwise Parse reports its own error
  // here.
  std::string error = "body must be a JSON object";
  auto fault = body ? FaultTable::Parse(*body, &error) : std::nullopt;
  if (!fault)
    return respond(HttpReply::BadRequest(error));
  faults_->Set(fault->first, fault->second);
  LogInfo("fault installed on %s", fault->first.c_str());
  respond(HttpReply::Ok());
}

void AdminService::Settings(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  if (!body)
    return respond(HttpReply::BadRequest("body must be a JSON object"));
  std::string rtmp_url, cdn_rtmp_url;
  // Both fields are read before either is stored, so a wrong type in the second leaves the first
  // unchanged.
  if (!ReadOptionalString(*body, "rtmp_url", &rtmp_url) || !ReadOptionalString(*body, "cdn_rtmp_url", &cdn_rtmp_url))
    return respond(HttpReply::BadRequest("rtmp_url and cdn_rtmp_url are texts"));
  // Empty means keep the current address, so a body of {} changes nothing and simply reads both
  // back.
  if (!rtmp_url.empty())
    context_->options.rtmp_url = rtmp_url;
  if (!cdn_rtmp_url.empty())
    context_->options.cdn_rtmp_url = cdn_rtmp_url;
  respond(HttpReply::Ok({{"rtmp_url", context_->options.rtmp_url}, {"cdn_rtmp_url", context_->options.cdn_rtmp_url}}));
}

}  // namespace site
