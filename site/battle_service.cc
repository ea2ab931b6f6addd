/*
 * Answers the battle API and the admin calls, and moves battles through their phases as the
 * service clock ticks. Api and Admin find or start a Battle in battles_, while Tick calls Advance
 * on each one, which compares Now() with the times stored in it. State changes go out through Push
 * to the self side's room, and Info builds the picture that replies and progress messages share.
 * Values seeded by the admin calls are laid over the built-in ones when a reply is made. The state
 * is unlocked, so calls and ticks must stay on one thread.
 */
#include "site/battle_service.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "site/comment_hub.h"
#include "site/service_dispatch.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"
#include "site/site_store.h"

namespace site {
namespace {

using json = nlohmann::json;

constexpr int kNotAllowed = -403;
constexpr int kNotLive = 60031;
constexpr int kAlreadyInBattle = 6201;
constexpr int kDailyLimitReached = 6202;
constexpr int kNotMatching = 6203;
constexpr int kNotInPhase = 6204;
constexpr int kNotSettled = 6205;
constexpr int kBadArgument = -2;
constexpr int kAssistPageSize = 10;
constexpr int64_t kUtc8 = 8 * 3600;
constexpr guint kTickMs = 200;
constexpr const char* kAdminPrefix = "/admin/battle/";
constexpr const char* kValueName = "战力";
// The site's own opponents: ids beyond 32 bits, rooms of their own range.
constexpr int64_t kOpponentUidBase = 4294967296;
constexpr int64_t kOpponentRoomBase = 7739000;

// The third column is the op that Api compares by name. An op without a branch of its own there
// ends up in the settlement code at the end, so a new route needs a new branch.
constexpr ApiRoute kApiRoutes[] = {
    {"POST", "/api/battle/join", "JoinBattle"},
    {"POST", "/api/battle/cancel", "CancelBattleMatching"},
    {"GET", "/api/battle/info", "GetBattleInfo"},
    {"GET", "/api/battle/settlement", "GetBattleSettlement"},
    {"GET", "/api/battle/panel", "GetBattlePanelEntry"},
    {"GET", "/api/battle/tasks", "GetBattleTasks"},
    {"GET", "/api/battle/records", "GetBattlePanelRecords"},
    {"GET", "/api/battle/assist-rank", "GetBattleAssistRank"},
};

// The day of |seconds| at UTC+8, "YYYY-MM-DD".
std::string Day(int64_t seconds) {
  // Shifting the time first lets gmtime_r give the UTC+8 date whatever the host's time zone. For
  // example 57600, 16:00 UTC on 1970-01-01, becomes 86400 and gives "1970-01-02".
  const time_t time = static_cast<time_t>(seconds + kUtc8);
  struct tm parts = {};
  gmtime_r(&time, &parts);
  char text[16];
  strftime(text, sizeof(text), "%Y-%m-%d", &parts);
  return text;
}

json Task(const char* title, const char* desc, int kind, int finished, int progress, int target) {
  return {{"title", title}, {"desc", desc}, {"task_kind", kind}, {"finished", finished}, {"progress", progress},
          {"target", target}};
}

// The entries of |list| from |offset|, at most |count|.
json Slice(const json& list, int64_t offset, int64_t count) {
  // An offset past the end gives an empty array. The offset must not be negative, since it is used
  // as an index; Api and RecordPage refuse such values before they get here.
  json out = json::array();
  for (int64_t i = offset; i < static_cast<int64_t>(list.size()) && i < offset + count; ++i)
    out.push_back(list[i]);
  return out;
}

// Kill mode is a variant of the PK phase: gifts count in both, and both end at the same
// freeze_start.
bool IsPk(int status) {
  return status == BattleService::kPking || status == BattleService::kKilling;
}

bool IsFreezing(int status) {
  return status == BattleService::kFreezing || status == BattleService::kFreezingAfterKill;
}

// An over battle can still be read until close_at, so being over is not the same as being gone
// from battles_.
bool IsOver(int status) {
  return status == BattleService::kOver || status == BattleService::kEndedEarly;
}

}  // namespace

// clock_ is the last member declared, so the maps that Tick walks are built before it and
// destroyed after it. Keep it last when adding members.
BattleService::BattleService(SiteContext* context, CommentHub* hub)
    : context_(context), hub_(hub), clock_(kTickMs, [this] { Tick(); }) {}

BattleService::~BattleService() = default;

void BattleService::RegisterRoutes(SiteServer* server) {
  AddApiRoutes(server, kApiRoutes,
               [this](const HttpRequest& request, Respond respond, const std::string& op) {
                 Api(request, std::move(respond), op);
               });
  server->AddRoute("", kAdminPrefix, Access::kLoopback,
                   [this](const HttpRequest& request, Respond respond) { Admin(request, std::move(respond)); });
}

bool BattleService::InBattle(int64_t room_id) {
  Battle* battle = Current(room_id);
  return battle && !IsOver(battle->status);
}

// A battle that is over but still readable counts as idle, so the room can ask for its next match
// while the old result is on show.
int BattleService::MatchState(int64_t room_id) {
  Battle* battle = Current(room_id);
  if (!battle || IsOver(battle->status))
    return 0;
  return battle->status == kMatching ? 1 : 2;
}

// Site API -------------------------------------------------------------------

void BattleService::Api(const HttpRequest& request, Respond respond, const std::string& op) {
  auto read = ReadApiArgs(request);
  if (!read)
    return respond(HttpReply::BadRequest("body must be a JSON object"));
  const json& args = *read;
  auto caller = context_->store->FindRoomByUid(request.uid);
  // Logged before the checks, so refused calls appear too, with room_id 0 when the caller has no
  // room.
  request_log_.push_back({{"op", op}, {"room_id", caller ? caller->room_id : 0}, {"args", args}});
  if (!caller)
    return respond(HttpReply::Error(kNotAllowed, "没有直播间"));
  // Tasks belong to the account; every other call names the room.
  if (op != "GetBattleTasks" && IntArg(args, "room_id") != caller->room_id)
    return respond(HttpReply::Error(kNotAllowed, "不是你的直播间"));
  // The uid is optional, but when given it must be the caller's own.
  if (args.contains("uid") && IntArg(args, "uid") != caller->uid)
    return respond(HttpReply::Error(kNotAllowed, "不是你的账号"));
  const int64_t room = caller->room_id;

  if (op == "JoinBattle") {
    int code = 0;
    std::string message;
    Battle* battle = StartMatching(room, &code, &message);
    if (!battle)
      return respond(HttpReply::Error(code, message));
    return respond(HttpReply::Ok({{"match_time_limit", settings_.match_limit_s}, {"pk_id", battle->id}}));
  }
  if (op == "GetBattlePanelEntry")
    return respond(HttpReply::Ok(PanelEntry(room)));
  if (op == "GetBattleTasks")
    return respond(HttpReply::Ok(Tasks(room)));
  if (op == "GetBattlePanelRecords") {
    int code = 0;
    json page = RecordPage(room, IntArg(args, "page"), IntArg(args, "page_size", 10), &code);
    return respond(code ? HttpReply::Error(code, "page starts at 1, 1-50 a page") : HttpReply::Ok(page));
  }
  if (op == "GetBattleAssistRank") {
    // Looked up by id rather than through Current, so a battle past its close_at still answers.
    // The room check keeps callers to their own battles.
    Battle* asked = Find(static_cast<int>(IntArg(args, "pk_id")));
    if (!asked || asked->self.room_id != room)
      return respond(HttpReply::Error(kNotInPhase, "大乱斗不存在"));
    if (IntArg(args, "value") < 0)
      return respond(HttpReply::Error(kBadArgument, "value starts at 0"));
    return respond(HttpReply::Ok(AssistPage(*asked, IntArg(args, "value"))));
  }
  Battle* battle = Current(room);
  if (op == "CancelBattleMatching") {
    if (!battle || battle->status != kMatching)
      return respond(HttpReply::Error(kNotMatching, "不在匹配中"));
    // Erasing is enough to cancel, as a matching battle has no record or settlement yet. The match
    // stays counted in matches_today_.
    battles_.erase(battle->id);
    return respond(HttpReply::Ok());
  }
  if (op == "GetBattleInfo") {
    if (!battle)
      return respond(HttpReply::Error(kNotInPhase, "不在大乱斗中"));
    return respond(HttpReply::Ok(Info(*battle)));
  }
  // GetBattleSettlement
  Battle* asked = Find(static_cast<int>(IntArg(args, "pk_id")));
  // Counted down before the battle is checked, so each settlement call that gets this far uses up
  // one fault, even one with an unknown pk_id. A value of 0 or -1 injects none.
  if (settings_.settle_faults > 0) {
    --settings_.settle_faults;
    return respond(HttpReply::Envelope(500, -500, "server error", json::object()));
  }
  if (!asked || asked->self.room_id != room)
    return respond(HttpReply::Error(kNotInPhase, "大乱斗不存在"));
  // Settled is set on entering the freeze, or later by the admin call when hold_settle is on.
  // Until then the caller gets a code of its own, distinct from that of an unknown battle.
  if (!asked->settled)
    return respond(HttpReply::Error(kNotSettled, "结算未完成"));
  respond(HttpReply::Ok(Settlement(*asked)));
}

// Shared by the room's own join call and the admin match action, so both obey the same limits. On
// failure it returns null with code and message filled in, and no battle or count has changed.
BattleService::Battle* BattleService::StartMatching(int64_t room_id, int* code, std::string* message) {
  auto room = context_->store->FindRoom(room_id);
  if (!room) {
    *code = kNotAllowed;
    *message = "房间不存在";
    return nullptr;
  }
  if (InBattle(room_id)) {
    *code = kAlreadyInBattle;
    *message = "正在大乱斗中";
    return nullptr;
  }
  // The count is compared before it goes up: with a limit of 10, the tenth match starts at a count
  // of 9 and the eleventh is refused. A negative limit turns the check off.
  if (settings_.daily_limit >= 0 && matches_today_[room_id] >= settings_.daily_limit) {
    *code = kDailyLimitReached;
    *message = "今日匹配次数已满";
    return nullptr;
  }
  // A finished battle that is still readable gives way to the new one.
  if (Battle* old = Current(room_id))
    battles_.erase(old->id);
  ++matches_today_[room_id];
  // References into a std::map survive the insertion and erasure of other entries, so the returned
  // pointer holds until this battle itself is erased.
  Battle& battle = battles_[next_id_];
  battle.id = next_id_++;
  battle.match_start = Now();
  battle.match_end = battle.match_start + settings_.match_limit_s;
  // With the defaults and a start at 1000, the opponent is found at 1003 and match_end is 1060. A
  // negative match_s gives -1, and the match then runs into its time limit.
  battle.found_at = settings_.match_s < 0 ? -1 : battle.match_start + settings_.match_s;
  // Copied into the battle so that a later change of the setting does not swap the sides of one
  // already under way.
  battle.opponent_init = settings_.opponent_init;
  auto user = context_->store->FindUser(room->uid);
  battle.self = {room->uid, room_id, user ? user->uname : "",
                 context_->base_url + "/static/avatar/" + std::to_string(room->uid) + ".jpg"};
  const int n = next_opponent_++;
  // The first opponent, n = 1, gets uid 4294967397 and room 7739001. The counter only goes up, so
  // each battle meets a new opponent.
  battle.opponent = {kOpponentUidBase + 100 + n, kOpponentRoomBase + n, "对手主播" + std::to_string(n),
                     context_->base_url + "/static/files/battle_opponent.png"};
  LogInfo("battle %d: room %lld matching", battle.id, static_cast<long long>(room_id));
  return &battle;
}

// Records --------------------------------------------------------------------

int BattleService::FreezeType(const Battle& battle, const Side& side, const Side& other) const {
  // Seen from |side|: 1 is a tie, -1 is behind, 2 is ahead, and 3 is ahead in a battle that froze
  // out of kill mode.
  if (side.votes == other.votes)
    return 1;
  if (side.votes < other.votes)
    return -1;
  return battle.frozen_in_kill_mode ? 3 : 2;
}

std::string BattleService::BestAssist(const Side& side) {
  std::string best;
  int best_votes = 0;
  for (const auto& [name, votes] : side.assists) {
    // The strict comparison leaves a tie with the name that sorts first in the map. Without named
    // gifts the result is an empty string.
    if (votes > best_votes) {
      best = name;
      best_votes = votes;
    }
  }
  return best;
}

json BattleService::SideInfo(const Battle& battle, const Side& side, const Side& other) {
  int status = 0;
  // The status turns from kKilling to a freezing one when the PK phase ends, so the flag is what
  // keeps these marks in the later replies. An immune side shows 2 even while it trails; otherwise
  // only the trailing side is marked, with 1.
  if (battle.status == kKilling || battle.frozen_in_kill_mode) {
    if (side.immune)
      status = 2;
    else if (side.votes < other.votes)
      status = 1;
  }
  return {{"uid", side.uid},
          {"room_id", side.room_id},
          {"uname", side.uname},
          {"face", side.face},
          {"best_uname", BestAssist(side)},
          {"votes", side.votes},
          {"status", status},
          {"freeze_type", IsFreezing(battle.status) || IsOver(battle.status) ? FreezeType(battle, side, other) : 0}};
}

json BattleService::Info(const Battle& battle) {
  // The reply names the sides by who initiated the battle, not by whose room is asking, so the
  // caller's room may be in either init_info or match_info.
  const Side& init = battle.opponent_init ? battle.opponent : battle.self;
  const Side& match = battle.opponent_init ? battle.self : battle.opponent;
  const bool matching = battle.status == kMatching;
  // kMatching is internal, so it goes out as pk_status 0 with match_status 1. The start times of
  // later phases are still 0 at that point.
  json info = {{"pk_id", battle.id},
               {"pk_status", matching ? 0 : battle.status},
               {"match_status", matching ? 1 : 2},
               {"match_duration", settings_.match_limit_s},
               {"match_end_time", battle.match_end},
               {"pre_start_time", battle.pre_start},
               {"pk_start_time", battle.pk_start},
               {"freeze_start_time", battle.freeze_start},
               {"freeze_end_time", battle.freeze_end},
               {"now_time", Now()},
               {"pk_val_name", kValueName},
               {"has_addition", battle.has_addition},
               {"addition", battle.addition}};
  // The opponent is already chosen when matching starts, but stays out of the reply until it
  // counts as found.
  if (!matching) {
    info["init_info"] = SideInfo(battle, init, match);
    info["match_info"] = SideInfo(battle, match, init);
  }
  return info;
}

json BattleService::Settlement(const Battle& battle) {
  const Side& self = battle.self;
  const Side& other = battle.opponent;
  int result = 0;
  // A win against 0 votes gives 3 before kill mode is looked at, so 120 to 0 is 3 in either mode.
  // With 120 to 50 the result is 2 after kill mode and 1 otherwise.
  if (self.votes > other.votes)
    result = other.votes == 0 ? 3 : battle.frozen_in_kill_mode ? 2 : 1;
  else if (self.votes < other.votes)
    result = -1;
  // The gain is added to 1320, the default score in PanelEntry: a win shows 1350, a tie 1330 and a
  // loss 1310.
  const int gain = result > 0 ? 30 : result == 0 ? 10 : -10;
  // Taken from the panel entry so that a rank seeded for the season also shows in the settlement.
  const json entry = PanelEntry(self.room_id);
  json record = {{"settle_status", 1},
          {"pk_id", battle.id},
          {"result", result},
          {"rank_name", entry["rank_name"]},
          {"star", entry["star"]},
          {"rank_icon", entry["rank_icon"]},
          {"star_icon", entry["star_icon"]},
          {"frame_url", ""},
          {"face_url", self.face},
          {"headline", result > 0 ? "恭喜获胜" : result == 0 ? "势均力敌" : "再接再厉"},
          {"total_score", 1320 + gain},
          {"result_score", gain},
          {"gain_score", self.votes / 10},
          {"gain_name", kValueName},
          {"bonus_score", battle.has_addition ? 5 : 0},
          {"task_score", 0},
          {"today_match_count", matches_today_[self.room_id]},
          {"today_match_limit", settings_.daily_limit},
          {"today_win_streak", result > 0 ? 1 : 0},
          {"today_kill_win_count", result == 2 ? 1 : 0},
          {"lottery_open", 0},
          {"lottery_url", ""},
          {"rewards", json::array()}};
  // Must come last, so that seeded keys replace the computed ones. A room without seeds has an
  // empty object here, which changes nothing.
  record.update(seeds_[self.room_id].settlement);
  return record;
}

json BattleService::PanelEntry(int64_t room_id) {
  const std::string page = context_->base_url + "/page/battle?room_id=" + std::to_string(room_id);
  const std::string icons = context_->base_url + "/static/files/";
  json entry = {{"activity_open", 1},           {"activity_url", page},
                {"task_open", 1},               {"activity_title", "赛季活动"},
                {"rule_url", page + "&rules=1"}, {"season_id", 3},
                {"season_name", "第三赛季"},    {"season_start", "2026-12-01"},
                {"season_end", "2027-01-31"},   {"rank_id", 4},
                {"rank_color", "#f5a623"},      {"rank_frame", ""},
                {"rank_name", "黄金"},          {"rank_icon", icons + "rank_gold.png"},
                {"star", 2},                    {"star_icon", icons + "star.png"},
                {"score", 1320},                {"next_rank_score", 180},
                {"max_level", 0},               {"next_rank_name", "铂金"},
                {"next_star", 3},               {"win_rate", 56},
                {"kill_win_count", 4},          {"today_win_streak", 1},
                {"season_max_win_streak", 5},   {"win", 28},
                {"lose", 21},                   {"draw", 1},
                {"today_match_count", matches_today_[room_id]},
                {"today_match_limit", settings_.daily_limit},
                {"match_state", MatchState(room_id)}};
  // Seeded keys win over everything above, including the live match count and match state.
  entry.update(seeds_[room_id].season);
  return entry;
}

json BattleService::Tasks(int64_t room_id) {
  const json& seeded = seeds_[room_id].tasks;
  // Tasks stay null until the admin call seeds them, and only then is the value an object. Seeded
  // tasks are returned as they are, without progress from today's matches.
  if (seeded.is_object())
    return seeded;
  // After two matches the first task is finished at 1 of 1, and the second stands at 2 of 3,
  // unfinished. The caps keep progress from passing the target.
  const int today = matches_today_[room_id];
  return {{"daily", {Task("每日首战", "完成1场大乱斗", 1, today >= 1, std::min(today, 1), 1),
                     Task("连战三场", "完成3场大乱斗", 1, today >= 3, std::min(today, 3), 3)}},
          {"season", {Task("赛季征程", "本赛季获得20场胜利，段位越高奖励越丰厚", 2, 0, 0, 20),
                      Task("绝杀高手", "以绝杀获胜一次", 10, 0, 0, 1)}}};
}

json BattleService::RecordPage(int64_t room_id, int64_t page, int64_t page_size, int* code) {
  if (page < 1 || page_size < 1 || page_size > 50) {
    *code = kBadArgument;
    return json::object();
  }
  const json& rows = Records(room_id);
  const int64_t count = static_cast<int64_t>(rows.size());
  // Rounds up, with at least one page: 21 rows at 10 a page give 3, and no rows give 1. A page
  // past the last one is no error and has an empty list.
  const int64_t total_page = std::max<int64_t>(1, (count + page_size - 1) / page_size);
  return {{"page", {{"page", page}, {"page_size", page_size}, {"total_page", total_page}}},
          {"list", Slice(rows, (page - 1) * page_size, page_size)}};
}

json BattleService::Contributors(const Battle& battle) const {
  // Any seeded array wins, even an empty one; only a null value falls back to the gifts.
  if (battle.contributors.is_array())
    return battle.contributors;
  std::vector<std::pair<std::string, int>> senders(battle.self.assists.begin(), battle.self.assists.end());
  // The senders come out of the map in name order, and the stable sort keeps that order among
  // equal votes, so pages do not shift between calls.
  std::stable_sort(senders.begin(), senders.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  json list = json::array();
  for (const auto& [name, votes] : senders)
    list.push_back({{"face_url", ""}, {"uname", name}, {"uid", 0}, {"medal", ""}, {"score", votes}});
  return list;
}

json BattleService::AssistPage(const Battle& battle, int64_t value) {
  const json list = Contributors(battle);
  // The returned value is the offset of the next page, and 0 means there is none. With 25
  // contributors, value 0 returns 10, 10 returns 20, and 20 returns 0 because 30 is past the end.
  const int64_t next = value + kAssistPageSize;
  return {{"value", next < static_cast<int64_t>(list.size()) ? next : 0},
          {"list", Slice(list, value, kAssistPageSize)}};
}

// Indexing the map creates a null value for a new room. Turning it into an array here lets callers
// insert and count without a check.
json& BattleService::Records(int64_t room_id) {
  json& rows = records_[room_id];
  if (!rows.is_array())
    rows = json::array();
  return rows;
}

// Runs once per battle: either when the freeze runs out or when the admin ends it early, and
// neither path can follow the other because both leave the battle over.
void BattleService::AddRecord(const Battle& battle) {
  const Side& self = battle.self;
  const Side& other = battle.opponent;
  const int result = self.votes > other.votes ? 1 : self.votes < other.votes ? -1 : 0;
  json& rows = Records(self.room_id);
  // Put at the front, as the rows are served newest first and page 1 must begin with the latest
  // battle.
  rows.insert(rows.begin(), json{{"date", Day(Now())}, {"opponent_name", other.uname}, {"opponent_uid", other.uid},
                                 {"result", result}, {"best_assist", BestAssist(self)}});
}

// Admin API ------------------------------------------------------------------

void BattleService::Admin(const HttpRequest& request, Respond respond) {
  auto call = ReadAdminCall(request, kAdminPrefix, respond);
  // Shared admin calls are tried first, so a path that AnswerSharedAdmin takes does not reach the
  // branches below.
  if (!call || AnswerSharedAdmin(*call, request, request_log_, &clock_, respond))
    return;
  const std::string& rest = call->rest;
  const json& body = call->body;
  if (rest == "settings") {
    for (auto [key, field] :
         {std::pair{"match_s", &settings_.match_s}, {"match_limit_s", &settings_.match_limit_s},
          {"pre_s", &settings_.pre_s}, {"pk_s", &settings_.pk_s}, {"freeze_s", &settings_.freeze_s},
          {"over_s", &settings_.over_s}, {"daily_limit", &settings_.daily_limit},
          {"settle_faults", &settings_.settle_faults}}) {
      int64_t value = 0;
      // Fields without a value in the body keep their setting. The lower bound is -1 because
      // match_s and daily_limit use it for never and no limit; 100000 would be stored as 86400.
      if (ReadInt(body, key, &value))
        *field = static_cast<int>(std::clamp<int64_t>(value, -1, 86400));
    }
    for (auto [key, field] : {std::pair{"hold_settle", &settings_.hold_settle},
                              {"opponent_init", &settings_.opponent_init}}) {
      if (body.contains(key) && body[key].is_boolean())
        *field = body[key].get<bool>();
    }
    return respond(HttpReply::Ok());
  }
  // next_id_ and next_opponent_ keep counting through a reset, so an id from before it cannot name
  // a new battle.
  if (rest == "reset") {
    battles_.clear();
    matches_today_.clear();
    seeds_.clear();
    records_.clear();
    request_log_.clear();
    settings_ = Settings();
    clock_.Reset();
    return respond(HttpReply::Ok());
  }
  int64_t id = 0;
  std::string action;
  auto read_id = [&](std::string_view text) { return SplitIdPath(text, &id, &action); };
  // Room paths are tried before battle paths, and 6 is the length of "rooms/". Both go through
  // read_id, which fills the same id and action.
  if (rest.rfind("rooms/", 0) == 0 && read_id(std::string_view(rest).substr(6))) {
    if (action == "match") {
      int code = 0;
      std::string message;
      Battle* battle = StartMatching(id, &code, &message);
      return respond(battle ? HttpReply::Ok({{"pk_id", battle->id}}) : HttpReply::Error(code, message));
    }
    if (action.empty()) {
      Battle* battle = Current(id);
      return respond(HttpReply::Ok({{"pk_id", battle ? battle->id : 0}, {"match_state", MatchState(id)}}));
    }
    return AdminRoom(id, action, body, std::move(respond));
  }
  if (!read_id(rest))
    return respond(HttpReply::Envelope(404, -404, "not found", json::object()));
  // Uses Find rather than Current, so a battle that is over and past its close_at can still be
  // inspected or settled.
  Battle* battle = Find(static_cast<int>(id));
  if (!battle)
    return respond(HttpReply::Error(kNotInPhase, "no such battle"));
  AdminBattle(battle, action, body, std::move(respond));
}

void BattleService::AdminRoom(int64_t room_id, const std::string& action, const json& body, Respond respond) {
  RoomSeeds& seeds = seeds_[room_id];
  if (action == "season") {
    // Merges into earlier seeds: keys sent before stay until they are overwritten or a reset
    // clears them.
    seeds.season.update(body);
  } else if (action == "tasks") {
    json daily = body.value("daily", json::array());
    json season = body.value("season", json::array());
    if (!daily.is_array() || !season.is_array())
      return respond(HttpReply::BadRequest("daily and season are lists"));
    // Replaces both lists at once, so one left out of the body becomes empty rather than going
    // back to the defaults.
    seeds.tasks = {{"daily", daily}, {"season", season}};
  } else if (action == "settlement") {
    // Only these keys are taken over, and other keys in the body are ignored. Settlement lays the
    // stored ones over its computed values.
    for (const char* key : {"rewards", "lottery_open", "lottery_url", "headline", "frame_url", "task_score"}) {
      if (body.contains(key))
        seeds.settlement[key] = body[key];
    }
  } else if (action == "records") {
    json& rows = Records(room_id);
    // Starts from the given list or an empty one, so the room's earlier records are dropped; the
    // generated rows are then added after the given ones.
    rows = body.contains("records") && body["records"].is_array() ? body["records"] : json::array();
    const int64_t count = std::clamp<int64_t>(IntArg(body, "count"), 0, 1000);
    for (int64_t i = 0; i < count; ++i) {
      // Each row is a day older than the one before, which keeps the newest first. Results repeat
      // as -1, 0, 1, and rows 0, 4, 8 and so on have no best assist, so clients meet each case.
      rows.push_back({{"date", Day(Now() - i * 86400)}, {"opponent_name", "对手主播" + std::to_string(i + 1)},
                      {"opponent_uid", kOpponentUidBase + i}, {"result", static_cast<int>(i % 3) - 1},
                      {"best_assist", i % 4 == 0 ? "" : "观众" + std::to_string(i + 1)}});
    }
    return respond(HttpReply::Ok({{"records", rows.size()}}));
  } else {
    return respond(HttpReply::BadRequest("unknown action"));
  }
  respond(HttpReply::Ok());
}

void BattleService::AdminBattle(Battle* battle, const std::string& action, const json& body, Respond respond) {
  std::string side_name = "self";
  ReadString(body, "side", &side_name);
  // Any name but "opponent" means the self side, including a missing one.
  Side& side = side_name == "opponent" ? battle->opponent : battle->self;
  if (action == "advance") {
    // Stops the clock at the start of the battle's next phase, and runs it.
    int64_t next = battle->status == kMatching    ? (battle->found_at < 0 ? battle->match_end : battle->found_at)
                   : battle->status == kPreparing ? battle->pk_start
                   : IsPk(battle->status)         ? battle->freeze_start
                   : IsFreezing(battle->status)   ? battle->freeze_end
                                                  : battle->close_at;
    clock_.AdvanceTo(next);
  } else if (action == "gift") {
    int64_t votes = IntArg(body, "votes");
    std::string uname;
    ReadString(body, "uname", &uname);
    // Requiring the PK phase also guarantees that Info holds both sides, which PushProcess relies
    // on.
    if (!IsPk(battle->status) || votes <= 0)
      return respond(HttpReply::Error(-2, "gifts count only in the PK phase"));
    side.votes += static_cast<int>(votes);
    // A gift without a name raises the side's votes but does not appear among its assists or
    // contributors.
    if (!uname.empty())
      side.assists[uname] += static_cast<int>(votes);
    PushProcess(*battle);
  } else if (action == "kill") {
    if (!IsPk(battle->status))
      return respond(HttpReply::Error(-2, "kill mode only in the PK phase"));
    // A call without "on" turns kill mode on. When the key is there, only true or 1 turns it on,
    // and anything else turns it off.
    SetKillMode(battle, !body.contains("on") || body["on"] == true || body["on"] == 1);
  } else if (action == "immune") {
    // Allowed while preparing as well, so a side can be immune before kill mode starts.
    if (!IsPk(battle->status) && battle->status != kPreparing)
      return respond(HttpReply::Error(-2, "immunity only before the freeze"));
    side.immune = true;
    std::string message = side.uname + "获得免疫绝杀";
    ReadString(body, "gift_msg", &message);
    Push(*battle, "PK_BATTLE_GIFT",
         {{"room_id", side.room_id}, {"gift_id", IntArg(body, "gift_id", 30901)}, {"gift_msg", message}});
  } else if (action == "bonus") {
    // On unless the body says false or 0. The addition is the number given, or 0.1 without one,
    // and it is only reported: the gift action adds votes as they come.
    battle->has_addition = !(body.contains("on") && (body["on"] == false || body["on"] == 0));
    battle->addition = battle->has_addition && body.contains("addition") && body["addition"].is_number()
                           ? body["addition"].get<double>()
                           : battle->has_addition ? 0.1 : 0;
    battle->addition_name = battle->has_addition ? kValueName : "";
    json data = {{"type", battle->has_addition ? 1 : 0}};
    if (battle->has_addition)
      data.update({{"pk_votes_add", battle->addition}, {"pk_votes_name", battle->addition_name}});
    Push(*battle, "PK_BATTLE_VOTES_ADD", data);
  } else if (action == "settle") {
    // Serves battles held back by hold_settle, and works after the end too.
    if (!IsFreezing(battle->status) && !IsOver(battle->status))
      return respond(HttpReply::Error(-2, "a battle settles from its freeze on"));
    Settle(battle);
  } else if (action == "contributors") {
    // Made an array before anything is added, so that an empty seed hides the real gift senders
    // instead of falling back to them.
    battle->contributors = json::array();
    if (body.contains("contributors") && body["contributors"].is_array())
      battle->contributors = body["contributors"];
    const int64_t count = std::clamp<int64_t>(IntArg(body, "count"), 0, 1000);
    for (int64_t i = 0; i < count; ++i) {
      // Scores fall from the first entry to the last, so the list is already in rank order: a
      // count of 3 gives 30, 20 and 10.
      battle->contributors.push_back({{"face_url", context_->base_url + "/static/avatar/" + std::to_string(i + 1) + ".jpg"},
                                      {"uname", "观众" + std::to_string(i + 1)}, {"uid", i + 1}, {"medal", ""},
                                      {"score", static_cast<int>((count - i) * 10)}});
    }
  } else if (action == "settle_again") {
    // The room command alone, as a repeated message would arrive.
    Push(*battle, "PK_BATTLE_SETTLE");
  } else if (action == "end") {
    if (IsOver(battle->status))
      return respond(HttpReply::Error(-2, "the battle is over"));
    // Advance has no step for this status, so the battle stays as it is. It ends without a freeze,
    // which is why close_at counts from now instead of freeze_end.
    battle->status = kEndedEarly;
    battle->close_at = Now() + settings_.over_s;
    AddRecord(*battle);
    Push(*battle, "PK_BATTLE_END");
  } else if (!action.empty()) {
    return respond(HttpReply::Envelope(404, -404, "not found", json::object()));
  }
  // Reached by every action that did not return early, and by an empty action, which just reads
  // the battle. The raw status is added since pk_status hides the matching state as 0.
  json record = Info(*battle);
  record.update({{"status", battle->status}, {"self_votes", battle->self.votes},
                 {"opponent_votes", battle->opponent.votes}, {"settled", battle->settled},
                 {"opponent_room_id", battle->opponent.room_id}, {"opponent_uid", battle->opponent.uid}});
  respond(HttpReply::Ok(record));
}

// The clock ------------------------------------------------------------------

int64_t BattleService::Now() const {
  return clock_.Now();
}

void BattleService::Tick() {
  std::vector<int> gone;
  for (auto& [id, battle] : battles_) {
    Advance(&battle);
    // Checked after Advance, which may have just set found_at to -1 or moved the battle on to
    // preparing.
    if (battle.status == kMatching && battle.found_at < 0 && Now() >= battle.match_end) {
      Push(battle, "PK_BATTLE_MATCH_TIMEOUT");
      gone.push_back(id);
    }
  }
  // Erased after the loop, because removing an entry while the range loop stands on it would
  // invalidate its iterator.
  for (int id : gone)
    battles_.erase(id);
}

// The steps are separate ifs in phase order, not an else chain, so one call can pass through
// several phases when the clock jumps, and each command on the way is still pushed in order.
void BattleService::Advance(Battle* battle) {
  const int64_t now = Now();
  if (battle->status == kMatching && battle->found_at >= 0 && now >= battle->found_at) {
    if (battle->found_at > battle->match_end) {
      // An opponent due after the limit counts as never found. The -1 makes the check in Tick,
      // right after this call, time the match out.
      battle->found_at = -1;
      return;
    }
    EnterPreparing(battle);
  }
  if (battle->status == kPreparing && now >= battle->pk_start) {
    battle->status = kPking;
    Push(*battle, "PK_BATTLE_START");
  }
  if (IsPk(battle->status) && now >= battle->freeze_start) {
    // Must be read before the next line overwrites the status, which is the only trace of kill
    // mode at that point.
    battle->frozen_in_kill_mode = battle->status == kKilling;
    battle->status = battle->frozen_in_kill_mode ? kFreezingAfterKill : kFreezing;
    Push(*battle, "PK_BATTLE_PRO_TYPE");
    // With hold_settle the battle freezes and ends as usual but stays unsettled until the admin
    // settle action.
    if (!settings_.hold_settle)
      Settle(battle);
  }
  if (IsFreezing(battle->status) && now >= battle->freeze_end) {
    battle->status = kOver;
    // Counted from the planned end of the freeze rather than from now, so a late tick does not
    // lengthen the time the battle stays readable.
    battle->close_at = battle->freeze_end + settings_.over_s;
    AddRecord(*battle);
    Push(*battle, "PK_BATTLE_END");
    LogInfo("battle %d over: %d : %d", battle->id, battle->self.votes, battle->opponent.votes);
  }
}

// Fixes the whole timetable at once, each phase starting where the last one ends, so later changes
// to these lengths leave the battle alone. With the defaults and found_at 1003, PK starts at 1008,
// the freeze at 1128, and it ends at 1138.
void BattleService::EnterPreparing(Battle* battle) {
  battle->status = kPreparing;
  battle->pre_start = battle->found_at;
  battle->pk_start = battle->pre_start + settings_.pre_s;
  battle->freeze_start = battle->pk_start + settings_.pk_s;
  battle->freeze_end = battle->freeze_start + settings_.freeze_s;
  // No closing time exists until the battle is over, and the maximum keeps it out of reach until
  // then.
  battle->close_at = std::numeric_limits<int64_t>::max();
  Push(*battle, "PK_BATTLE_PRE");
  LogInfo("battle %d: opponent room %lld", battle->id, static_cast<long long>(battle->opponent.room_id));
}

// Overwrites the status without looking at the phase, so callers must first check IsPk. Asking for
// the mode already on pushes nothing.
void BattleService::SetKillMode(Battle* battle, bool on) {
  const int status = on ? kKilling : kPking;
  if (battle->status == status)
    return;
  battle->status = status;
  Push(*battle, "PK_BATTLE_PRO_TYPE");
}

void BattleService::Settle(Battle* battle) {
  // Set before the push, so a client that asks for the settlement on hearing the command finds it
  // ready.
  battle->settled = true;
  Push(*battle, "PK_BATTLE_SETTLE");
}

void BattleService::Push(const Battle& battle, const std::string& cmd, const json& data) {
  // Sent to the self side's room only, as the opponent is made up by the service and has no
  // viewers.
  hub_->Push(battle.self.room_id, {{"cmd", cmd}, {"pk_id", battle.id}, {"data", data}});
}

// Sends just votes and best assist from Info, so the sides are ordered here as in the full reply.
// The battle must be past matching, because Info leaves both sides out before that.
void BattleService::PushProcess(const Battle& battle) {
  json info = Info(battle);
  auto side = [&](const char* key) {
    return json{{"votes", info[key]["votes"]}, {"best_uname", info[key]["best_uname"]}};
  };
  Push(battle, "PK_BATTLE_PROCESS", {{"init_info", side("init_info")}, {"match_info", side("match_info")}});
}

BattleService::Battle* BattleService::Current(int64_t room_id) {
  for (auto& [id, battle] : battles_) {
    // An over battle stops being current at close_at but is not erased then, so Find still returns
    // it by id.
    if (battle.self.room_id == room_id && !(IsOver(battle.status) && Now() >= battle.close_at))
      return &battle;
  }
  return nullptr;
}

BattleService::Battle* BattleService::Find(int pk_id) {
  auto it = battles_.find(pk_id);
  return it == battles_.end() ? nullptr : &it->second;
}

}  // namespace site
