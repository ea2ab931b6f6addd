/*
 * Builds the five lists a host can ask for, afresh on each request, from follows, past PKs and
 * invitations held in memory. Api finds the caller's room, logs the call and picks the list by its
 * op name. The builders pass each candidate room through Host, which reads room, user and area
 * from the store, so names and live state are current and a room that cannot be resolved is left
 * out. AddPk and AddInvitation append to the records, and Admin seeds, resets and inspects them;
 * the order of appending is what the newest-first lists rely on.
 */
#include "site/pk_lists.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "site/site_context.h"
#include "site/site_server.h"
#include "site/site_store.h"

namespace site {
namespace {

using json = nlohmann::json;

constexpr int kNotAllowed = -403;
constexpr int kBadArgument = -2;
constexpr int kMaxPageSize = 50;
constexpr size_t kMaxMetHosts = 20;
// The avatar ring of a host who is live now; others have none (white).
constexpr int32_t kLiveRingColor = static_cast<int32_t>(0xFFFB7299u);
// Colours are sent as signed 32-bit numbers: -1 is 0xFFFFFFFF, and the live colour above comes out
// as -298343.
constexpr int32_t kNoRingColor = -1;

struct ApiRoute {
  const char* path;
  const char* op;
};
// The op is both the name written to the request log and the key Api compares. An op that Api does
// not test for ends up in Search, so a new route needs its own branch there.
constexpr ApiRoute kApiRoutes[] = {
    {"/api/pk/follows", "GetFollowEachList"}, {"/api/pk/met", "GetOncePKAnchors"},
    {"/api/pk/search", "SearchPKAnchors"},    {"/api/pk/invited", "GetBeInvitedList"},
    {"/api/pk/list", "GetPKList"},
};

// A missing number becomes the fallback, 0 by default. That suits escaped_room, where 0 means
// nobody left early.
int64_t IntArg(const json& args, const char* key, int64_t fallback = 0) {
  int64_t value = fallback;
  ReadInt(args, key, &value);
  return value;
}

}  // namespace

PkLists::PkLists(SiteContext* context) : context_(context) {}

void PkLists::RegisterRoutes(SiteServer* server) {
  for (const ApiRoute& route : kApiRoutes) {
    // Each handler owns a copy of the op, and Api gets it by reference for the length of the call.
    std::string op = route.op;
    server->AddRoute("GET", route.path, Access::kAuth,
                     [this, op](const HttpRequest& request, Respond respond) { Api(request, std::move(respond), op); });
  }
  // Registered without a method and with a trailing slash, because Admin checks the method and the
  // rest of the path itself.
  server->AddRoute("", "/admin/lists/", Access::kLoopback,
                   [this](const HttpRequest& request, Respond respond) { Admin(request, std::move(respond)); });
}

// Rooms are not checked here; the admin route does that before it calls. PKs must be added in the
// order they ended, since the lists read the vector backwards to get the newest first.
void PkLists::AddPk(int64_t init_room, int64_t match_room, int init_votes, int match_votes, int64_t escaped_room) {
  pks_.push_back({init_room, match_room, init_votes, match_votes, escaped_room});
}

// A stored invitation is not updated later, so the status given here is the one BeInvitedList
// shows. A second call for the same rooms adds a second row.
void PkLists::AddInvitation(int64_t from_room, int64_t to_room, int status) {
  invitations_.push_back({from_room, to_room, status});
}

// The 100.0 forces floating-point division; with integers 3 / 8 would be 0. One of three gives
// "33.3%".
std::string PkLists::RateText(int won, int count) {
  if (count <= 0)
    return "0%";
  char text[16];
  std::snprintf(text, sizeof(text), "%.1f", 100.0 * won / count);
  std::string rate = text;
  // Cuts ".0" off whole rates: "100.0" becomes "100" and "0.0" becomes "0". "37.5" does not end
  // that way and stays.
  if (rate.size() > 2 && rate.compare(rate.size() - 2, 2, ".0") == 0)
    rate.resize(rate.size() - 2);
  return rate + "%";
}

// Site API -------------------------------------------------------------------

void PkLists::Api(const HttpRequest& request, Respond respond, const std::string& op) {
  json args = json::object();
  for (const auto& [key, value] : request.query)
    args[key] = value;
  auto caller = context_->store->FindRoomByUid(request.uid);
  // Logged before any refusal, so the admin log also shows calls that were turned down; a caller
  // without a room is logged with room 0.
  request_log_.push_back({{"op", op}, {"room_id", caller ? caller->room_id : 0}, {"args", args}});
  if (!caller)
    return respond(HttpReply::Error(kNotAllowed, "没有直播间"));
  auto room_arg = request.QueryInt("room_id");
  // The argument is optional, but when present it must be the caller's own room. A text that
  // yields no number leaves room_arg empty, and an empty optional differs from any id, so it is
  // refused too.
  if (request.query.count("room_id") && room_arg != caller->room_id)
    return respond(HttpReply::Error(kNotAllowed, "不是你的直播间"));
  if (op == "GetFollowEachList")
    return respond(HttpReply::Ok(FollowEachList(*caller)));
  if (op == "GetOncePKAnchors")
    return respond(HttpReply::Ok(OncePkAnchors(*caller)));
  if (op == "GetBeInvitedList")
    return respond(HttpReply::Ok(BeInvitedList(*caller)));
  if (op == "GetPKList")
    return respond(HttpReply::Ok(PkList(*caller)));
  // What remains is the search, the one list that can reject its arguments, which it reports as an
  // empty optional.
  auto found = Search(*caller, request);
  respond(found ? HttpReply::Ok(*found) : HttpReply::Error(kBadArgument, "keyword, type live_user, page from 1, size 1-50"));
}

json PkLists::FollowEachList(const RoomRecord& caller) {
  json list = json::array();
  for (const auto& [follower, followed] : follows_) {
    if (follower != caller.uid)
      continue;
    // Mutual means the reversed pair is stored too. With (7, 9) and (9, 7) caller 7 sees 9; with
    // (7, 9) alone the list is empty. Rows keep the order in which the caller's follows were
    // stored.
    bool mutual = std::find(follows_.begin(), follows_.end(), std::pair{followed, follower}) != follows_.end();
    auto room = context_->store->FindRoomByUid(followed);
    if (!mutual || !room)
      continue;
    if (auto host = Host(room->room_id, caller)) {
      (*host)["live_status"] = room->live_status != 0 ? 1 : 0;
      list.push_back(*host);
    }
  }
  return {{"page", 1}, {"count", list.size()}, {"list", list}};
}

json PkLists::OncePkAnchors(const RoomRecord& caller) {
  json list = json::array();
  std::set<int64_t> seen;
  // Walks from the newest PK, so a host met several times takes the place of the latest meeting:
  // opponents 5, 8, 5 from old to new give 5, 8. The limit counts distinct rooms in `seen`,
  // including those Host cannot resolve, so fewer than 20 rows may come back.
  for (auto it = pks_.rbegin(); it != pks_.rend() && seen.size() < kMaxMetHosts; ++it) {
    if (it->init_room != caller.room_id && it->match_room != caller.room_id)
      continue;
    int64_t other = it->init_room == caller.room_id ? it->match_room : it->init_room;
    if (!seen.insert(other).second)
      continue;
    if (auto host = Host(other, caller))
      list.push_back(*host);
  }
  return {{"count", list.size()}, {"list", list}};
}

std::optional<json> PkLists::Search(const RoomRecord& caller, const HttpRequest& request) {
  auto keyword = request.query.find("keyword");
  auto type = request.query.find("type");
  // There are no default pages: a missing page or size reads as 0 and fails the range test below.
  const int64_t page = request.QueryInt("page").value_or(0);
  const int64_t size = request.QueryInt("page_size").value_or(0);
  if (keyword == request.query.end() || type == request.query.end() || type->second != "live_user" || page < 1 ||
      size < 1 || size > kMaxPageSize) {
    return std::nullopt;
  }
  json list = json::array();
  // Rows to pass over before the page starts: page 3 of size 20 skips 40. The count goes down only
  // for users who would be listed, after the caller and users without a room are dropped, so these
  // do not shift the page borders.
  int64_t skip = (page - 1) * size;
  for (const UserRecord& user : context_->store->SearchUsersByName(keyword->second, static_cast<int>(page * size) + 1)) {
    auto room = context_->store->FindRoomByUid(user.uid);
    if (user.uid == caller.uid || !room)
      continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    if (static_cast<int64_t>(list.size()) == size)
      break;
    if (auto host = Host(room->room_id, caller))
      list.push_back({{"uid", (*host)["uid"]}, {"uname", (*host)["uname"]}, {"face", (*host)["face"]},
                      {"invitable", (*host)["invitable"]}, {"room_id", room->room_id}});
  }
  return json{{"list", list}};
}

json PkLists::BeInvitedList(const RoomRecord& caller) {
  json list = json::array();
  // One row per invitation, newest first. Unlike the list of met hosts, a room that invited twice
  // appears twice.
  for (auto it = invitations_.rbegin(); it != invitations_.rend(); ++it) {
    if (it->to_room != caller.room_id)
      continue;
    if (auto host = Host(it->from_room, caller))
      list.push_back({{"uid", (*host)["uid"]}, {"uname", (*host)["uname"]}, {"face", (*host)["face"]},
                      {"status", it->status}, {"room_id", it->from_room}, {"ring_color", (*host)["ring_color"]}});
  }
  return {{"list", list}};
}

json PkLists::PkList(const RoomRecord& caller) {
  json list = json::array();
  int won = 0;
  for (auto it = pks_.rbegin(); it != pks_.rend(); ++it) {
    if (it->init_room != caller.room_id && it->match_room != caller.room_id)
      continue;
    int64_t other = it->init_room == caller.room_id ? it->match_room : it->init_room;
    auto host = Host(other, caller);
    // Skipped before the win is counted, so count, win_count and the rows describe the same PKs.
    if (!host)
      continue;
    const int result = ResultFor(*it, caller.room_id);
    // The comparison adds 1 for a win and 0 otherwise; draws and losses still count in the total
    // and lower the rate.
    won += result == kWon;
    list.push_back({{"uid", (*host)["uid"]}, {"room_id", other}, {"face", (*host)["face"]},
                    {"uname", (*host)["uname"]}, {"result", result}, {"ring_color", (*host)["ring_color"]}});
  }
  const int count = static_cast<int>(list.size());
  return {{"rate", {{"count", count}, {"win_count", won}, {"win_rate", RateText(won, count)}}}, {"list", list}};
}

std::optional<json> PkLists::Host(int64_t room_id, const RoomRecord& caller) {
  auto room = context_->store->FindRoom(room_id);
  // The user is looked up only when the room exists, so a found user proves `room` is set and the
  // code below may dereference it.
  auto user = room ? context_->store->FindUser(room->uid) : std::nullopt;
  if (!user)
    return std::nullopt;
  auto area = context_->store->FindArea(room->area_id);
  // can_invite may be unset, and then nobody is invitable. The caller's room goes first, the
  // listed room second.
  const bool invitable = context_->can_invite && context_->can_invite(caller.room_id, room_id);
  return json{{"uid", user->uid},
              {"room_id", room_id},
              {"uname", user->uname},
              {"face", context_->base_url + "/static/avatar/" + std::to_string(user->uid) + ".jpg"},
              {"level", room->master_level},
              {"desc", area ? area->name : ""},
              {"ring_color", room->live_status != 0 ? kLiveRingColor : kNoRingColor},
              {"invitable", invitable ? 1 : 0}};
}

// Expects room_id to be one of the two rooms, which the caller has filtered for; another id would
// be read as the match side. A room that left early loses whatever the votes say, even at 90 to
// 10. Otherwise 30 votes for init room 5 against 40 for match room 8 are kLost for 5 and kWon for
// 8.
int PkLists::ResultFor(const PastPk& pk, int64_t room_id) const {
  if (pk.escaped_room)
    return pk.escaped_room == room_id ? kLost : kWon;
  const int own = pk.init_room == room_id ? pk.init_votes : pk.match_votes;
  const int other = pk.init_room == room_id ? pk.match_votes : pk.init_votes;
  return own > other ? kWon : own < other ? kLost : kDraw;
}

// Admin API ------------------------------------------------------------------

void PkLists::Admin(const HttpRequest& request, Respond respond) {
  const std::string rest = request.path.substr(std::string("/admin/lists/").size());
  if (rest == "requests" && request.method == "GET")
    return respond(HttpReply::Ok({{"requests", request_log_}}));
  if (request.method != "POST")
    return respond(HttpReply::Envelope(405, -405, "method not allowed", json::object()));
  json body = json::object();
  // An empty body counts as an empty object, so reset can be posted without one.
  if (!request.body.empty()) {
    auto parsed = request.JsonObject();
    if (!parsed)
      return respond(HttpReply::BadRequest("body must be a JSON object"));
    body = *parsed;
  }
  auto room_known = [&](const char* key) { return context_->store->FindRoom(IntArg(body, key)).has_value(); };
  if (rest == "follows") {
    const std::pair<int64_t, int64_t> follow{IntArg(body, "uid"), IntArg(body, "target_uid")};
    if (!context_->store->FindUser(follow.first) || !context_->store->FindUser(follow.second) ||
        follow.first == follow.second) {
      return respond(HttpReply::Error(kBadArgument, "two different users"));
    }
    // Removing the pair first keeps it unique, so posting a follow again only moves it to the
    // newest end. Switching it off is this erase without the push below.
    std::erase(follows_, follow);
    // A missing "on" means follow. Both true and 1 are tested because a JSON boolean never equals
    // a JSON number; other values, such as false or 0, leave the pair removed.
    if (!body.contains("on") || body["on"] == true || body["on"] == 1)
      follows_.push_back(follow);
    return respond(HttpReply::Ok());
  }
  if (rest == "pks") {
    if (!room_known("init_room") || !room_known("match_room"))
      return respond(HttpReply::Error(kBadArgument, "init_room and match_room are rooms"));
    AddPk(IntArg(body, "init_room"), IntArg(body, "match_room"), static_cast<int>(IntArg(body, "init_votes")),
          static_cast<int>(IntArg(body, "match_votes")), IntArg(body, "escaped_room"));
    return respond(HttpReply::Ok());
  }
  if (rest == "invitations") {
    if (!room_known("from_room") || !room_known("to_room"))
      return respond(HttpReply::Error(kBadArgument, "from_room and to_room are rooms"));
    AddInvitation(IntArg(body, "from_room"), IntArg(body, "to_room"), static_cast<int>(IntArg(body, "status")));
    return respond(HttpReply::Ok());
  }
  // Clears the request log together with the records, so a following read of "requests" shows only
  // calls made after the reset.
  if (rest == "reset") {
    follows_.clear();
    pks_.clear();
    invitations_.clear();
    request_log_.clear();
    return respond(HttpReply::Ok());
  }
  respond(HttpReply::Envelope(404, -404, "not found", json::object()));
}

}  // namespace site
