/*
 * Answers the streamer's moderation requests and decides, comment by comment, who may speak in a
 * room. Each request handler first gets the caller's room through CallerRoom, which has already
 * replied when it returns nothing, then works on the per-room maps. MayComment reads the same maps
 * and also fills seen_names_, from which AddBlock and Appoint look up uids and names. No timer
 * runs: mutes and blocks that have run out are dropped when next looked at, so ActiveMute or
 * DropExpiredBlocks has to come before a decision or a listing.
 */
#include "site/room_moderation.h"

#include <time.h>

#include <algorithm>

#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"
#include "site/site_store.h"

namespace site {
namespace {

constexpr int kBadArgument = -2;
constexpr int kNotAllowed = -403;
constexpr int kUnknown = -404;
constexpr int64_t kSecondsPerHour = 3600;

std::string FormatTime(int64_t seconds) {
  const time_t time = static_cast<time_t>(seconds);
  struct tm parts = {};
  localtime_r(&time, &parts);
  char text[32];
  strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// Characters, not bytes, of a UTF-8 text.
size_t CountChars(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx, so the mask gives 0x80 for them alone, and counting
  // the other bytes counts one per character. Two Chinese characters of three bytes each count as
  // 2.
  return std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// A whole-number field of the body or, for GET, of the query.
std::optional<int64_t> IntArg(const HttpRequest& request, const std::optional<nlohmann::json>& body, const char* key) {
  if (request.method == "GET")
    return request.QueryInt(key);
  int64_t value = 0;
  if (body && ReadInt(*body, key, &value))
    return value;
  return std::nullopt;
}

}  // namespace

RoomModeration::RoomModeration(SiteContext* context) : context_(context) {}

void RoomModeration::RegisterRoutes(SiteServer* server) {
  // The returned handlers hold a plain pointer to this object, so it must stay alive as long as
  // the server can call its routes.
  auto bind = [this](void (RoomModeration::*method)(const HttpRequest&, Respond)) {
    return [this, method](const HttpRequest& request, Respond respond) { (this->*method)(request, std::move(respond)); };
  };
  server->AddRoute("GET", "/api/room/banned", Access::kAuth, bind(&RoomModeration::GetBanned));
  server->AddRoute("POST", "/api/room/banned", Access::kAuth, bind(&RoomModeration::SetBanned));
  server->AddRoute("GET", "/api/room/blacklist", Access::kAuth, bind(&RoomModeration::GetBlacklist));
  server->AddRoute("POST", "/api/room/blacklist/add", Access::kAuth, bind(&RoomModeration::AddBlock));
  server->AddRoute("POST", "/api/room/blacklist/remove", Access::kAuth, bind(&RoomModeration::RemoveBlock));
  server->AddRoute("GET", "/api/room/admins", Access::kAuth, bind(&RoomModeration::GetAdmins));
  server->AddRoute("POST", "/api/room/admins/appoint", Access::kAuth, bind(&RoomModeration::Appoint));
  server->AddRoute("POST", "/api/room/admins/dismiss", Access::kAuth, bind(&RoomModeration::Dismiss));
  server->AddRoute("POST", "/api/danmaku/report", Access::kAuth, bind(&RoomModeration::ReportComment));
}

bool RoomModeration::MayComment(int64_t room_id, int64_t uid, const std::string& uname, int level, std::string* why) {
  // The name is noted before any check, so a viewer whose comment is refused can still be found by
  // name. If two uids use one name in a room, the later comment takes it over.
  if (!uname.empty())
    seen_names_[room_id][uname] = uid;
  auto room = context_->store->FindRoom(room_id);
  if (!room)
    return true;
  const int64_t now = NowSeconds();
  // The streamer and the room's admins are never silenced.
  auto& admins = admins_[room_id];
  const bool is_admin =
      std::any_of(admins.begin(), admins.end(), [uid](const Admin& admin) { return admin.uid == uid; });
  // This exemption comes before both checks below, so an admin whose uid is on the blacklist may
  // still comment.
  if (uid == room->uid || is_admin)
    return true;
  DropExpiredBlocks(room_id, now);
  auto& blocks = blocks_[room_id];
  // Blocks are looked at before the mute, so a viewer who is both blocked and muted gets
  // "blocked".
  if (std::any_of(blocks.begin(), blocks.end(), [uid](const Block& block) { return block.uid == uid; })) {
    *why = "blocked";
    return false;
  }
  const Mute* mute = ActiveMute(*room, now);
  // A level mute silences strictly lower levels: with level 5, a viewer of level 4 is refused and
  // one of level 5 passes.
  if (mute && (mute->member || level < mute->level)) {
    *why = "muted";
    return false;
  }
  return true;
}

// An empty result means the error has been sent, so the caller must return without replying again.
// |respond| comes by reference because the caller still needs it when a room is found.
std::optional<RoomRecord> RoomModeration::CallerRoom(const HttpRequest& request, const Respond& respond,
                                                     bool by_owner) {
  if (by_owner) {
    auto room = context_->store->FindRoomByUid(request.uid);
    if (!room)
      respond(HttpReply::Error(kUnknown, "该用户没有直播间"));
    return room;
  }
  auto room_id = IntArg(request, request.JsonObject(), "room_id");
  if (!room_id) {
    respond(HttpReply::BadRequest("room_id is required"));
    return std::nullopt;
  }
  auto room = context_->store->FindRoom(*room_id);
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

// The pointer leads into mutes_ and holds only until the room's mute is next erased, so callers
// use it at once. |room| has to be freshly read, because its live_status ends a mute that has no
// time.
const RoomModeration::Mute* RoomModeration::ActiveMute(const RoomRecord& room, int64_t now) {
  auto it = mutes_.find(room.room_id);
  if (it == mutes_.end())
    return nullptr;
  // A mute for the rest of the live ends with the live.
  const bool over = it->second.until ? it->second.until <= now : room.live_status != 2;
  if (over) {
    mutes_.erase(it);
    return nullptr;
  }
  return &it->second;
}

void RoomModeration::DropExpiredBlocks(int64_t room_id, int64_t now) {
  std::erase_if(blocks_[room_id], [now](const Block& block) { return block.until <= now; });
}

std::optional<int64_t> RoomModeration::ResolveName(int64_t room_id, const std::string& uname) {
  // Names seen in this room win over account names, so a block falls on the viewer who commented
  // here under that name even if an account has the same one.
  auto& seen = seen_names_[room_id];
  auto it = seen.find(uname);
  if (it != seen.end())
    return it->second;
  if (auto user = context_->store->FindUserByName(uname))
    return user->uid;
  return std::nullopt;
}

std::string RoomModeration::NameOf(int64_t room_id, int64_t uid) {
  // The map is keyed by name, so finding a uid takes a scan, and a uid seen under several names
  // gets the one that sorts first. An empty result means the uid is not known, which Appoint turns
  // into an error.
  for (const auto& [name, seen_uid] : seen_names_[room_id]) {
    if (seen_uid == uid)
      return name;
  }
  auto user = context_->store->FindUser(uid);
  return user ? user->uname : std::string();
}

void RoomModeration::GetBanned(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, false);
  if (!room)
    return;
  const int64_t now = NowSeconds();
  const Mute* mute = ActiveMute(*room, now);
  // The reply is 0 without a mute, -1 for one that lasts until the live ends, otherwise the
  // seconds left: until 1600 at now 1000 gives 600. A timed mute cannot give 0, since ActiveMute
  // has dropped it by then.
  const int64_t seconds = !mute ? 0 : mute->until ? mute->until - now : -1;
  respond(HttpReply::Ok({{"seconds", seconds},
                         {"type", !mute ? "off" : mute->member ? "member" : "level"},
                         {"level", mute ? mute->level : 0}}));
}

void RoomModeration::SetBanned(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, false);
  if (!room)
    return;
  // CallerRoom has read room_id from this same body, so it is known to be there. Handlers that
  // pass true for |by_owner| get no such promise and test the body themselves.
  auto body = request.JsonObject();
  std::string type;
  int64_t minute = 0, level = 1;
  if (!ReadString(*body, "type", &type) || !ReadInt(*body, "minute", &minute) ||
      !ReadOptionalInt(*body, "level", &level))
    return respond(HttpReply::BadRequest("type and minute are required, level is a whole number"));
  // Handled before the range checks, so the values of minute and level do not matter here. Ending
  // a mute that does not exist also succeeds.
  if (type == "off") {
    mutes_.erase(room->room_id);
    LogInfo("room %lld: mute ended", static_cast<long long>(room->room_id));
    return respond(HttpReply::Ok());
  }
  if ((type != "member" && type != "level") || minute < 0 || minute > 24 * 60 || level < 1 || level > kMaxLevel)
    return respond(HttpReply::Error(kBadArgument, "禁言参数不正确"));
  // A mute without minutes holds only while live_status is 2. Set at any other time, it would be
  // erased by the next ActiveMute.
  if (minute == 0 && room->live_status != 2)
    return respond(HttpReply::Error(kBadArgument, "直播未开始"));
  Mute mute;
  mute.member = type == "member";
  mute.level = static_cast<int>(level);
  mute.until = minute ? NowSeconds() + minute * 60 : 0;
  mutes_[room->room_id] = mute;
  LogInfo("room %lld: muted (%s) for %lld minutes", static_cast<long long>(room->room_id), type.c_str(),
          static_cast<long long>(minute));
  respond(HttpReply::Ok());
}

void RoomModeration::GetBlacklist(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, false);
  if (!room)
    return;
  auto page = request.QueryInt("page");
  if (!page || *page < 1)
    return respond(HttpReply::Error(kBadArgument, "页码不正确"));
  DropExpiredBlocks(room->room_id, NowSeconds());
  const auto& blocks = blocks_[room->room_id];
  nlohmann::json list = nlohmann::json::array();
  // Pages count from 1: page 2 covers indexes 10 to 19. A page past the end gives an empty list,
  // not an error.
  const size_t first = static_cast<size_t>(*page - 1) * kBlacklistPageSize;
  for (size_t i = first; i < blocks.size() && i < first + kBlacklistPageSize; ++i) {
    const Block& block = blocks[i];
    list.push_back({{"id", block.id},
                    {"uid", block.uid},
                    {"uname", block.uname},
                    {"ctime", FormatTime(block.since)},
                    {"until", FormatTime(block.until)}});
  }
  respond(HttpReply::Ok({{"list", list}}));
}

void RoomModeration::AddBlock(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, false);
  if (!room)
    return;
  auto body = request.JsonObject();
  std::string uname;
  int64_t hours = 0;
  if (!ReadString(*body, "uname", &uname) || !ReadInt(*body, "hours", &hours))
    return respond(HttpReply::BadRequest("uname and hours are required"));
  if (uname.empty() || hours < 1 || hours > kMaxBlockHours)
    return respond(HttpReply::Error(kBadArgument, "屏蔽时长为1到720小时"));
  auto uid = ResolveName(room->room_id, uname);
  if (!uid)
    return respond(HttpReply::Error(kUnknown, "用户不存在"));
  if (*uid == room->uid)
    return respond(HttpReply::Error(kBadArgument, "不能屏蔽自己"));
  const int64_t now = NowSeconds();
  // Without this, a block that has run out but is still stored would be found below and revived
  // with its old id and start time.
  DropExpiredBlocks(room->room_id, now);
  auto& blocks = blocks_[room->room_id];
  auto existing = std::find_if(blocks.begin(), blocks.end(), [&](const Block& block) { return block.uid == *uid; });
  if (existing != blocks.end()) {
    // A repeated block counts from now and does not add to what is left, so it can also shorten:
    // 720 hours followed by 1 hour leaves 3600 seconds. The id, start time and first name stay.
    existing->until = now + hours * kSecondsPerHour;
  } else {
    blocks.push_back({next_block_id_++, *uid, uname, now, now + hours * kSecondsPerHour});
  }
  LogInfo("room %lld: uid %lld blocked for %lld hours", static_cast<long long>(room->room_id),
          static_cast<long long>(*uid), static_cast<long long>(hours));
  respond(HttpReply::Ok());
}

void RoomModeration::RemoveBlock(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, false);
  if (!room)
    return;
  auto body = request.JsonObject();
  int64_t id = 0;
  if (!ReadInt(*body, "id", &id))
    return respond(HttpReply::BadRequest("id is required"));
  auto& blocks = blocks_[room->room_id];
  // Only this room's list is searched. Block ids come from one counter shared by all rooms, so an
  // id from another room removes nothing and gets the error.
  if (!std::erase_if(blocks, [id](const Block& block) { return block.id == id; }))
    return respond(HttpReply::Error(kUnknown, "该用户不在黑名单中"));
  respond(HttpReply::Ok());
}

void RoomModeration::GetAdmins(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, true);
  if (!room)
    return;
  auto page = request.QueryInt("page");
  if (!page || *page < 1)
    return respond(HttpReply::Error(kBadArgument, "页码不正确"));
  const auto& admins = admins_[room->room_id];
  // Rounds up: 11 admins give (11 + 9) / 10 = 2 pages. With no admins the division gives 0, and
  // one empty page is reported instead.
  const int64_t total_pages = std::max<int64_t>(1, (admins.size() + kAdminPageSize - 1) / kAdminPageSize);
  nlohmann::json list = nlohmann::json::array();
  const size_t first = static_cast<size_t>(*page - 1) * kAdminPageSize;
  for (size_t i = first; i < admins.size() && i < first + kAdminPageSize; ++i)
    list.push_back({{"uid", admins[i].uid}, {"uname", admins[i].uname}, {"ctime", FormatTime(admins[i].since)}});
  respond(HttpReply::Ok({{"page", {{"page", *page}, {"total_page", total_pages}}}, {"list", list}}));
}

void RoomModeration::Appoint(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, true);
  if (!room)
    return;
  auto body = request.JsonObject();
  int64_t uid = 0;
  if (!body || !ReadInt(*body, "uid", &uid) || uid <= 0)
    return respond(HttpReply::BadRequest("uid is required"));
  if (uid == room->uid)
    return respond(HttpReply::Error(kCannotAppointSelf, "不能任命自己为房管"));
  auto& admins = admins_[room->room_id];
  if (std::any_of(admins.begin(), admins.end(), [uid](const Admin& admin) { return admin.uid == uid; }))
    return respond(HttpReply::Error(kAlreadyAdmin, "该用户已经是房管"));
  // The uid must have commented here or belong to an account. The name found now is stored with
  // the admin and does not follow later changes.
  const std::string uname = NameOf(room->room_id, uid);
  if (uname.empty())
    return respond(HttpReply::Error(kUnknown, "用户不存在"));
  admins.push_back({uid, uname, NowSeconds()});
  respond(HttpReply::Ok());
}

void RoomModeration::Dismiss(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, true);
  if (!room)
    return;
  auto body = request.JsonObject();
  int64_t uid = 0;
  if (!body || !ReadInt(*body, "uid", &uid))
    return respond(HttpReply::BadRequest("uid is required"));
  if (!std::erase_if(admins_[room->room_id], [uid](const Admin& admin) { return admin.uid == uid; }))
    return respond(HttpReply::Error(kNotAdmin, "该用户不是房管"));
  respond(HttpReply::Ok());
}

void RoomModeration::ReportComment(const HttpRequest& request, Respond respond) {
  auto room = CallerRoom(request, respond, false);
  if (!room)
    return;
  auto body = request.JsonObject();
  Report report;
  report.room_id = room->room_id;
  if (!ReadInt(*body, "uid", &report.uid) || !ReadString(*body, "comment", &report.comment) ||
      !ReadString(*body, "reason", &report.reason)) {
    return respond(HttpReply::BadRequest("uid, comment and reason are required"));
  }
  if (report.reason.empty() || CountChars(report.reason) > kMaxReasonChars)
    return respond(HttpReply::Error(kBadArgument, "举报理由为1到100个字"));
  reports_.push_back(std::move(report));
  respond(HttpReply::Ok());
}

}  // namespace site
