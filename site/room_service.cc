/*
 * Serves the streamer's account and room over HTTP: profile and pictures, room title and area,
 * starting and stopping a live, feature entrances, the comment connection's settings, uploads and
 * client events. A handler reads its query or body, replies with an error and returns at the first
 * failed check, then works on the store and replies once. Those that act on the caller's own room
 * go through OwnRoom. The one state kept here is cdn_queries_: StartLive issues a query, CdnNode
 * turns it into a push address, and StopLive or the next StartLive of a CDN room drops it.
 */
#include "site/room_service.h"

#include <glib.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>

#include "site/avatar_image.h"
#include "site/comment_hub.h"
#include "site/crypto_util.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"
#include "site/site_store.h"
#include "site/static_image.h"

namespace site {
namespace {

constexpr int kNotAllowed = -403;
constexpr int kUnknown = -404;
constexpr int kBadArgument = -2;
constexpr int kUnknownArea = 60009;
constexpr int kRoomLocked = 60013;
constexpr int kMaxRecentAreas = 5;
// Areas the site shows with a "new" badge in the recent choices.
const std::set<int64_t> kBadgedAreas = {302, 403};

struct CdnLine {
  int id;
  const char* name;
  const char* src;
};
// StartLive accepts a line by comparing it with 1 and the size of this table, so the ids must run
// from 1 without gaps. An entry with id 7 in fourth place could never be chosen.
constexpr CdnLine kCdnLines[] = {{1, "默认线路", "main"}, {2, "备用线路", "backup"}, {3, "海外线路", "overseas"}};

// StaticFile joins the name to a folder, so it must not be able to lead elsewhere. A slash is not
// among the allowed characters and a leading dot is refused, which rules out "..", while
// "a..b.png" passes.
bool IsSafeFileName(const std::string& name) {
  if (name.empty() || name[0] == '.' || name.size() > 128)
    return false;
  for (char c : name) {
    if (!g_ascii_isalnum(c) && c != '.' && c != '_' && c != '-')
      return false;
  }
  return true;
}

// The comparison is case-sensitive: "a.png" is served as a picture, but "a.PNG" falls through to
// the plain binary type.
std::string ContentTypeFor(const std::string& name) {
  auto ends = [&](const char* suffix) {
    std::string s = suffix;
    return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".png"))
    return "image/png";
  if (ends(".jpg") || ends(".jpeg"))
    return "image/jpeg";
  if (ends(".gif"))
    return "image/gif";
  if (ends(".json"))
    return "application/json";
  return "application/octet-stream";
}

}  // namespace

RoomService::RoomService(SiteContext* context, CommentHub* hub) : context_(context), hub_(hub) {}

void RoomService::RegisterRoutes(SiteServer* server) {
  // The returned handlers keep a plain pointer to this service, which must therefore outlive the
  // server's use of its routes.
  auto bind = [this](void (RoomService::*method)(const HttpRequest&, Respond)) {
    return [this, method](const HttpRequest& request, Respond respond) { (this->*method)(request, std::move(respond)); };
  };
  server->AddRoute("GET", "/api/user/info", Access::kAuth, bind(&RoomService::UserInfo));
  // Avatar and StaticFile cut their own kPrefix off the path by length, so these two route strings
  // must stay equal to those constants.
  server->AddRoute("GET", "/static/avatar/", Access::kPublic, bind(&RoomService::Avatar));
  server->AddRoute("GET", "/static/files/", Access::kPublic, bind(&RoomService::StaticFile));
  server->AddRoute("GET", "/api/room/info", Access::kAuth, bind(&RoomService::RoomInfo));
  server->AddRoute("GET", "/api/room/state", Access::kAuth, bind(&RoomService::RoomState));
  server->AddRoute("GET", "/api/room/areas", Access::kPublic, bind(&RoomService::AreaList));
  server->AddRoute("GET", "/api/room/my-areas", Access::kAuth, bind(&RoomService::MyAreas));
  server->AddRoute("POST", "/api/room/update", Access::kAuth, bind(&RoomService::UpdateRoom));
  server->AddRoute("GET", "/api/live/cdn-lines", Access::kAuth, bind(&RoomService::CdnLines));
  server->AddRoute("POST", "/api/live/start", Access::kAuth, bind(&RoomService::StartLive));
  server->AddRoute("POST", "/api/live/cdn-node", Access::kAuth, bind(&RoomService::CdnNode));
  server->AddRoute("POST", "/api/live/stop", Access::kAuth, bind(&RoomService::StopLive));
  server->AddRoute("GET", "/api/room/colive-entrance", Access::kAuth,
                   [this](const HttpRequest& r, Respond respond) { Entrance(r, std::move(respond), false); });
  server->AddRoute("GET", "/api/room/battle-entrance", Access::kAuth,
                   [this](const HttpRequest& r, Respond respond) { Entrance(r, std::move(respond), true); });
  server->AddRoute("GET", "/api/room/lucky-gift", Access::kAuth,
                   [this](const HttpRequest& r, Respond respond) { FeatureInfo(r, std::move(respond), true); });
  server->AddRoute("GET", "/api/room/activity", Access::kAuth,
                   [this](const HttpRequest& r, Respond respond) { FeatureInfo(r, std::move(respond), false); });
  server->AddRoute("POST", "/api/battle/start", Access::kAuth, bind(&RoomService::StartBattle));
  server->AddRoute("GET", "/api/danmaku/config", Access::kAuth, bind(&RoomService::DanmakuConfig));
  server->AddRoute("POST", "/api/app/upload", Access::kOptionalAuth, bind(&RoomService::Upload));
  server->AddRoute("POST", "/api/app/event", Access::kOptionalAuth, bind(&RoomService::Event));
}

// An empty result means the error reply has gone out and the caller must simply return. The record
// is the caller's own copy: later writes through the store do not show in it, so StartLive still
// sees the live status from before the request.
std::optional<RoomRecord> RoomService::OwnRoom(const HttpRequest& request, int64_t room_id, const Respond& respond) {
  auto room = context_->store->FindRoom(room_id);
  if (!room) {
    respond(HttpReply::Error(kUnknown, "房间不存在"));
    return std::nullopt;
  }
  if (room->uid != request.uid) {
    respond(HttpReply::Error(kNotAllowed, "不是你的直播间"));
    return std::nullopt;
  }
  return room;
}

std::optional<RoomRecord> RoomService::OwnRoomFromQuery(const HttpRequest& request, const Respond& respond) {
  auto room_id = request.QueryInt("room_id");
  if (!room_id) {
    respond(HttpReply::BadRequest("room_id is required"));
    return std::nullopt;
  }
  return OwnRoom(request, *room_id, respond);
}

void RoomService::UserInfo(const HttpRequest& request, Respond respond) {
  auto user = context_->store->FindUser(request.uid);
  if (!user)
    return respond(HttpReply::Error(-101, "账号未登录"));
  auto room = context_->store->FindRoomByUid(user->uid);
  // A user without a room still gets a reply, with 0 fans. The face address leads back to the
  // Avatar route, which expects exactly the uid followed by ".jpg".
  respond(HttpReply::Ok({{"uid", user->uid},
                         {"uname", user->uname},
                         {"face", context_->base_url + "/static/avatar/" + std::to_string(user->uid) + ".jpg"},
                         {"sign", user->sign},
                         {"level", user->level},
                         {"vip", 0},
                         {"svip", 0},
                         {"coins", 120},
                         {"silver", 3000},
                         {"fans", room ? room->fans_count : 0},
                         {"following", 7}}));
}

void RoomService::Avatar(const HttpRequest& request, Respond respond) {
  constexpr std::string_view kPrefix = "/static/avatar/";
  std::string name = request.path.substr(kPrefix.size());
  int64_t uid = 0;
  const char* end = name.data() + name.size() - 4;
  if (name.size() < 5 || std::string_view(end) != ".jpg" ||
      std::from_chars(name.data(), end, uid).ptr != end || !context_->store->FindUser(uid)) {
    return respond(HttpReply::Envelope(404, kUnknown, "not found", nlohmann::json::object()));
  }
  HttpReply reply;
  reply.body = DefaultAvatarJpeg(uid);
  // The tag is derived from the picture's bytes, so it changes exactly when the digest's first 16
  // characters do. Together with "no-cache" this makes the client ask each time and get a 304
  // without a body while its copy is current.
  std::string tag = "\"" + TokenDigest(reply.body).substr(0, 16) + "\"";
  reply.headers.emplace_back("ETag", tag);
  reply.headers.emplace_back("Cache-Control", "no-cache");
  if (request.Header("if-none-match") == tag) {
    reply.status = 304;
    reply.body.clear();
    return respond(reply);
  }
  reply.content_type = "image/jpeg";
  respond(reply);
}

void RoomService::StaticFile(const HttpRequest& request, Respond respond) {
  constexpr std::string_view kPrefix = "/static/files/";
  std::string name = request.path.substr(kPrefix.size());
  // The name is one plain file name inside the static folder, never a path.
  if (!IsSafeFileName(name))
    return respond(HttpReply::Envelope(404, kUnknown, "not found", nlohmann::json::object()));
  // A file on disk wins over a built-in picture of the same name, so a picture can be replaced by
  // placing a file in the static folder.
  std::ifstream in(std::filesystem::path(context_->options.data_dir) / "static" / name, std::ios::binary);
  HttpReply reply;
  reply.content_type = ContentTypeFor(name);
  if (in) {
    reply.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (IsBuiltInStaticImage(name)) {
    // The pictures the site's own replies name are always there.
    reply.body = BuiltInStaticImagePng(name);
  } else {
    return respond(HttpReply::Envelope(404, kUnknown, "not found", nlohmann::json::object()));
  }
  respond(reply);
}

void RoomService::RoomInfo(const HttpRequest& request, Respond respond) {
  auto uid = request.QueryInt("uid");
  if (!uid)
    return respond(HttpReply::BadRequest("uid is required"));
  // The room is found by the uid in the query, which need not be the caller's. An area the store
  // does not know gives an empty area name, not an error.
  auto room = context_->store->FindRoomByUid(*uid);
  if (!room)
    return respond(HttpReply::Error(kUnknown, "该用户没有直播间"));
  auto area = context_->store->FindArea(room->area_id);
  respond(HttpReply::Ok({{"room_id", room->room_id},
                         {"title", room->title},
                         {"master_level", room->master_level},
                         {"fans_count", room->fans_count},
                         {"guard_count", room->guard_count},
                         {"area_id", room->area_id},
                         {"area_name", area ? area->name : ""},
                         {"master_score", room->master_score},
                         {"master_next_score", room->master_next_score}}));
}

void RoomService::RoomState(const HttpRequest& request, Respond respond) {
  auto uid = request.QueryInt("uid");
  if (!uid)
    return respond(HttpReply::BadRequest("uid is required"));
  auto room = context_->store->FindRoomByUid(*uid);
  if (!room)
    return respond(HttpReply::Error(kUnknown, "该用户没有直播间"));
  // This is the same flag that makes StartLive refuse with kRoomLocked.
  respond(HttpReply::Ok({{"state", room->locked ? 1 : 0}}));
}

void RoomService::AreaList(const HttpRequest&, Respond respond) {
  nlohmann::json parents = nlohmann::json::array();
  // Maps a parent's id to its position in |parents|. Positions are kept rather than pointers
  // because the array may move its elements as it grows.
  std::map<int64_t, size_t> index;
  for (const AreaRecord& area : context_->store->Areas()) {
    if (area.parent_id == 0) {
      index[area.id] = parents.size();
      parents.push_back({{"id", area.id}, {"name", area.name}, {"list", nlohmann::json::array()}});
      continue;
    }
    // The list is built in one pass, so a parent has to come before its children in Areas(). A
    // child whose parent has not been seen yet is left out.
    auto it = index.find(area.parent_id);
    if (it == index.end())
      continue;
    parents[it->second]["list"].push_back(
        {{"id", std::to_string(area.id)},
         {"parent_id", std::to_string(area.parent_id)},
         {"name", area.name},
         {"pic", context_->base_url + "/static/files/area_" + std::to_string(area.id) + ".png"}});
  }
  respond(HttpReply::Ok({{"list", parents}}));
}

void RoomService::UpdateRoom(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t room_id = 0, area_id = 0;
  if (!body || !ReadInt(*body, "room_id", &room_id) || !ReadInt(*body, "area_id", &area_id))
    return respond(HttpReply::BadRequest("room_id and area_id are required"));
  auto room = OwnRoom(request, room_id, respond);
  if (!room)
    return;
  // A request without a title keeps the stored one, so the client can change the area alone. The
  // stored title still goes through the check below.
  std::string title = room->title;
  if (body->contains("title") && !ReadString(*body, "title", &title))
    return respond(HttpReply::BadRequest("title must be a text"));
  glong chars = g_utf8_strlen(title.c_str(), static_cast<gssize>(title.size()));
  if (!g_utf8_validate(title.c_str(), static_cast<gssize>(title.size()), nullptr) || chars == 0 ||
      static_cast<size_t>(chars) > kMaxTitleChars) {
    return respond(HttpReply::Error(1, "标题不能为空且不能超过40个字"));
  }
  auto area = context_->store->FindArea(area_id);
  // Areas with parent_id 0 are only groups, as AreaList shows them. A room must sit in one of
  // their children.
  if (!area || area->parent_id == 0)
    return respond(HttpReply::Error(kUnknownArea, "分区不存在"));
  context_->store->UpdateRoomInfo(room_id, title, area_id);
  // Feeds the recent choices that MyAreas lists.
  context_->store->AddRecentArea(room_id, area_id);
  respond(HttpReply::Ok());
}

void RoomService::MyAreas(const HttpRequest& request, Respond respond) {
  auto room = OwnRoomFromQuery(request, respond);
  if (!room)
    return;
  nlohmann::json list = nlohmann::json::array();
  for (const AreaRecord& area : context_->store->RecentAreas(room->room_id, kMaxRecentAreas)) {
    auto parent = context_->store->FindArea(area.parent_id);
    list.push_back({{"id", std::to_string(area.id)},
                    {"name", area.name},
                    {"parent_id", std::to_string(area.parent_id)},
                    {"parent_name", parent ? parent->name : ""},
                    {"badge", kBadgedAreas.count(area.id) ? 1 : 0}});
  }
  respond(HttpReply::Ok({{"list", list}}));
}

void RoomService::CdnLines(const HttpRequest& request, Respond respond) {
  auto room = OwnRoomFromQuery(request, respond);
  if (!room)
    return;
  nlohmann::json list = nlohmann::json::array();
  for (const CdnLine& line : kCdnLines)
    list.push_back({{"name", line.name}, {"id", line.id}, {"src", line.src}, {"checked", line.id == room->line ? 1 : 0}});
  respond(HttpReply::Ok({{"text", ""}, {"list", list}}));
}

void RoomService::StartLive(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t room_id = 0, area_id = 0, line = 0;
  if (!body || !ReadInt(*body, "room_id", &room_id) || !ReadInt(*body, "area_id", &area_id))
    return respond(HttpReply::BadRequest("room_id and area_id are required"));
  if (!ReadOptionalInt(*body, "line", &line))
    return respond(HttpReply::BadRequest("line must be a whole number"));
  auto room = OwnRoom(request, room_id, respond);
  if (!room)
    return;
  // All refusals come before the first write, so a rejected start leaves the line, the live status
  // and the CDN queries as they were.
  if (room->locked)
    return respond(HttpReply::Error(kRoomLocked, "直播间已被锁定"));
  auto area = context_->store->FindArea(area_id);
  if (!area || area->parent_id == 0)
    return respond(HttpReply::Error(kUnknownArea, "分区不存在"));
  // A line outside 1 to 3 is not an error: 0 or 4 simply leaves the room's stored line as it is.
  if (line >= 1 && line <= static_cast<int64_t>(std::size(kCdnLines)))
    context_->store->SetLine(room_id, static_cast<int>(line));
  // Only a closed room moves to 1. A room already at 2, the value RoomModeration takes as live, is
  // not set back when the client starts again.
  if (room->live_status == 0)
    context_->store->SetLiveStatus(room_id, 1);
  std::string cdn_query;
  if (room->cdn) {
    // Dropping the old queries first leaves a room with one valid query at a time, so an answer
    // from an earlier start cannot be used after a restart. Rooms without CDN get an empty text.
    ForgetCdnQueries(room_id);
    cdn_query = RandomToken(16);
    cdn_queries_[cdn_query] = room_id;
  }
  LogInfo("room %lld started (area %lld)", static_cast<long long>(room_id), static_cast<long long>(area_id));
  // A room with a battle under way opens as kind 6, so that the client
  // picks the battle up.
  const bool battle = context_->room_in_battle && context_->room_in_battle(room_id);
  respond(HttpReply::Ok({{"live_kind", battle ? 6 : room->live_kind},
                         {"stream_key", room->stream_key},
                         {"server_address", context_->options.rtmp_url},
                         {"cdn_query", cdn_query}}));
}

void RoomService::CdnNode(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  std::string query;
  if (!body || !ReadString(*body, "query", &query))
    return respond(HttpReply::BadRequest("query is required"));
  // Looking a query up does not use it up, so the client may repeat the call until the room is
  // stopped or started again. An unknown query, a room that is gone and a room of another user all
  // get the same error.
  auto it = cdn_queries_.find(query);
  auto room = it == cdn_queries_.end() ? std::nullopt : context_->store->FindRoom(it->second);
  if (!room || room->uid != request.uid)
    return respond(HttpReply::Error(kBadArgument, "无效的节点查询"));
  // The stream key is appended directly, so the configured address has to end with its own
  // separator.
  respond(HttpReply::Ok({{"url", context_->options.cdn_rtmp_url + room->stream_key + "?node=cdn1"}}));
}

void RoomService::ForgetCdnQueries(int64_t room_id) {
  // The map is keyed by query, so the room's entries are found by scanning the values.
  std::erase_if(cdn_queries_, [room_id](const auto& entry) { return entry.second == room_id; });
}

void RoomService::StopLive(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t room_id = 0;
  if (!body || !ReadInt(*body, "room_id", &room_id))
    return respond(HttpReply::BadRequest("room_id is required"));
  auto room = OwnRoom(request, room_id, respond);
  if (!room)
    return;
  // Set whatever the status was, so stopping twice succeeds. Leaving status 2 also ends a mute
  // without minutes: RoomModeration drops it the next time it looks.
  context_->store->SetLiveStatus(room_id, 0);
  ForgetCdnQueries(room_id);
  LogInfo("room %lld closed", static_cast<long long>(room_id));
  respond(HttpReply::Ok());
}

void RoomService::Entrance(const HttpRequest& request, Respond respond, bool battle) {
  auto room = OwnRoomFromQuery(request, respond);
  if (!room)
    return;
  respond(HttpReply::Ok({{"available", battle ? room->battle : room->colive}}));
}

void RoomService::FeatureInfo(const HttpRequest& request, Respond respond, bool lucky_gift) {
  auto room = OwnRoomFromQuery(request, respond);
  if (!room)
    return;
  const nlohmann::json& stored = lucky_gift ? room->lucky_gift : room->activity;
  std::string room_text = std::to_string(room->room_id);
  nlohmann::json info = lucky_gift ? nlohmann::json{{"status", 1},
                                                    {"url", context_->base_url + "/page/lucky-gift?room_id=" + room_text},
                                                    {"icon", context_->base_url + "/static/files/lucky_gift.png"},
                                                    {"title", "幸运礼物"}}
                                   : nlohmann::json{{"status", 0}, {"url", ""}, {"icon", ""}, {"title", ""}};
  // Stored fields replace the defaults one by one, and the others stay: a stored {"status": 0} for
  // the lucky gift still goes out with the default url, icon and title. A stored value that is no
  // object leaves the defaults alone.
  if (stored.is_object())
    info.update(stored);
  respond(HttpReply::Ok(info));
}

void RoomService::StartBattle(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t room_id = 0;
  if (!body || !ReadInt(*body, "room_id", &room_id))
    return respond(HttpReply::BadRequest("room_id is required"));
  auto room = OwnRoom(request, room_id, respond);
  if (!room)
    return;
  // Nothing is started or changed here. The reply says whether the room has signed up and names
  // the page where the streamer goes on.
  respond(HttpReply::Ok({{"signed_up", room->battle_signed_up},
                         {"url", context_->base_url + "/page/battle?room_id=" + std::to_string(room_id)},
                         {"title", "大乱斗报名"}}));
}

void RoomService::DanmakuConfig(const HttpRequest& request, Respond respond) {
  auto room_id = request.QueryInt("room_id");
  if (!room_id)
    return respond(HttpReply::BadRequest("room_id is required"));
  // The room only has to exist, the caller need not own it. The token is issued for this caller
  // and this room together.
  if (!context_->store->FindRoom(*room_id))
    return respond(HttpReply::Error(kUnknown, "房间不存在"));
  // The host is the loopback address, so the comment connection works only for a client on the
  // same machine as the site.
  respond(HttpReply::Ok({{"token", hub_->IssueToken(request.uid, *room_id)},
                         {"host_list", nlohmann::json::array({{{"host", "127.0.0.1"}, {"port", context_->ws_port}}})}}));
}

void RoomService::Upload(const HttpRequest& request, Respond respond) {
  if (request.body.empty())
    return respond(HttpReply::Error(kBadArgument, "empty file"));
  auto kind_it = request.query.find("kind");
  auto name_it = request.query.find("name");
  std::string kind = kind_it == request.query.end() ? "file" : kind_it->second;
  std::string name = name_it == request.query.end() ? "" : name_it->second;
  // Stored under an id of our own; the client's name is only recorded.
  std::string file_id = RandomHex(12);
  namespace fs = std::filesystem;
  fs::path folder = fs::path(context_->options.data_dir) / "uploads";
  std::error_code ec;
  // The error is not looked at here: without the folder the stream below cannot open, its flush
  // check fails, and the client gets the 500 reply.
  fs::create_directories(folder, ec);
  // Written under a temporary name and renamed when complete, so a ".bin" file never holds half an
  // upload. The inner block closes the stream before the rename.
  fs::path temp = folder / (file_id + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary);
    out.write(request.body.data(), static_cast<std::streamsize>(request.body.size()));
    if (!out.flush()) {
      fs::remove(temp, ec);
      return respond(HttpReply::Envelope(500, -500, "cannot store the file", nlohmann::json::object()));
    }
  }
  fs::rename(temp, folder / (file_id + ".bin"), ec);
  if (ec)
    return respond(HttpReply::Envelope(500, -500, "cannot store the file", nlohmann::json::object()));
  // Recorded only after the rename has succeeded, so an upload that could not be stored leaves no
  // entry behind.
  context_->store->AddUpload(file_id, request.uid, kind, name, static_cast<int64_t>(request.body.size()), NowSeconds());
  LogInfo("upload %s stored (%zu bytes, kind %s)", file_id.c_str(), request.body.size(), kind.c_str());
  respond(HttpReply::Ok({{"file_id", file_id}, {"size", request.body.size()}}));
}

void RoomService::Event(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  int64_t event_id = 0, uid = 0;
  std::string text;
  // Only event_id is required. A uid or text of the wrong type is refused before anything is
  // stored.
  if (!body || !ReadInt(*body, "event_id", &event_id))
    return respond(HttpReply::BadRequest("event_id is required"));
  if (!ReadOptionalInt(*body, "uid", &uid) || !ReadOptionalString(*body, "text", &text))
    return respond(HttpReply::BadRequest("uid is a whole number and text a text"));
  context_->store->AddEvent(event_id, uid, text, NowSeconds());
  respond(HttpReply::Ok());
}

}  // namespace site
