#include "site/battle_service.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "site/comment_hub.h"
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
constexpr guint kTickMs = 200;
constexpr const char* kValueName = "战力";
// The site's own opponents: ids beyond 32 bits, rooms of their own range.
constexpr int64_t kOpponentUidBase = 4294967296;
constexpr int64_t kOpponentRoomBase = 7739000;

struct ApiRoute {
  const char* method;
  const char* path;
  const char* op;
};
constexpr ApiRoute kApiRoutes[] = {
    {"POST", "/api/battle/join", "JoinBattle"},
    {"POST", "/api/battle/cancel", "CancelBattleMatching"},
    {"GET", "/api/battle/info", "GetBattleInfo"},
    {"GET", "/api/battle/settlement", "GetBattleSettlement"},
};

int64_t IntArg(const json& args, const char* key, int64_t fallback = 0) {
  int64_t value = fallback;
  ReadInt(args, key, &value);
  return value;
}

bool IsPk(int status) {
  return status == BattleService::kPking || status == BattleService::kKilling;
}

bool IsFreezing(int status) {
  return status == BattleService::kFreezing || status == BattleService::kFreezingAfterKill;
}

bool IsOver(int status) {
  return status == BattleService::kOver || status == BattleService::kEndedEarly;
}

}  // namespace

BattleService::BattleService(SiteContext* context, CommentHub* hub) : context_(context), hub_(hub) {
  tick_source_ = g_timeout_add(kTickMs, +[](gpointer self) -> gboolean {
    static_cast<BattleService*>(self)->Tick();
    return G_SOURCE_CONTINUE;
  }, this);
}

BattleService::~BattleService() {
  if (tick_source_)
    g_source_remove(tick_source_);
}

void BattleService::RegisterRoutes(SiteServer* server) {
  for (const ApiRoute& route : kApiRoutes) {
    std::string op = route.op;
    server->AddRoute(route.method, route.path, Access::kAuth,
                     [this, op](const HttpRequest& request, Respond respond) { Api(request, std::move(respond), op); });
  }
  server->AddRoute("", "/admin/battle/", Access::kLoopback,
                   [this](const HttpRequest& request, Respond respond) { Admin(request, std::move(respond)); });
}

bool BattleService::InBattle(int64_t room_id) {
  Battle* battle = Current(room_id);
  return battle && !IsOver(battle->status);
}

int BattleService::MatchState(int64_t room_id) {
  Battle* battle = Current(room_id);
  if (!battle || IsOver(battle->status))
    return 0;
  return battle->status == kMatching ? 1 : 2;
}

// Site API -------------------------------------------------------------------

void BattleService::Api(const HttpRequest& request, Respond respond, const std::string& op) {
  json args = json::object();
  if (request.method == "GET") {
    for (const auto& [key, value] : request.query) {
      int64_t number = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
      args[key] = ec == std::errc() && end == value.data() + value.size() ? json(number) : json(value);
    }
  } else {
    auto body = request.JsonObject();
    if (!body)
      return respond(HttpReply::BadRequest("body must be a JSON object"));
    args = *body;
  }
  auto caller = context_->store->FindRoomByUid(request.uid);
  request_log_.push_back({{"op", op}, {"room_id", caller ? caller->room_id : 0}, {"args", args}});
  if (!caller)
    return respond(HttpReply::Error(kNotAllowed, "没有直播间"));
  if (IntArg(args, "room_id") != caller->room_id)
    return respond(HttpReply::Error(kNotAllowed, "不是你的直播间"));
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
  Battle* battle = Current(room);
  if (op == "CancelBattleMatching") {
    if (!battle || battle->status != kMatching)
      return respond(HttpReply::Error(kNotMatching, "不在匹配中"));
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
  if (settings_.settle_faults > 0) {
    --settings_.settle_faults;
    return respond(HttpReply::Envelope(500, -500, "server error", json::object()));
  }
  if (!asked || asked->self.room_id != room)
    return respond(HttpReply::Error(kNotInPhase, "大乱斗不存在"));
  if (!asked->settled)
    return respond(HttpReply::Error(kNotSettled, "结算未完成"));
  respond(HttpReply::Ok(Settlement(*asked)));
}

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
  if (settings_.daily_limit >= 0 && matches_today_[room_id] >= settings_.daily_limit) {
    *code = kDailyLimitReached;
    *message = "今日匹配次数已满";
    return nullptr;
  }
  // A finished battle that is still readable gives way to the new one.
  if (Battle* old = Current(room_id))
    battles_.erase(old->id);
  ++matches_today_[room_id];
  Battle& battle = battles_[next_id_];
  battle.id = next_id_++;
  battle.match_start = Now();
  battle.match_end = battle.match_start + settings_.match_limit_s;
  battle.found_at = settings_.match_s < 0 ? -1 : battle.match_start + settings_.match_s;
  battle.opponent_init = settings_.opponent_init;
  auto user = context_->store->FindUser(room->uid);
  battle.self = {room->uid, room_id, user ? user->uname : "",
                 context_->base_url + "/static/avatar/" + std::to_string(room->uid) + ".jpg"};
  const int n = next_opponent_++;
  battle.opponent = {kOpponentUidBase + 100 + n, kOpponentRoomBase + n, "对手主播" + std::to_string(n),
                     context_->base_url + "/static/files/battle_opponent.png"};
  LogInfo("battle %d: room %lld matching", battle.id, static_cast<long long>(room_id));
  return &battle;
}

// Records --------------------------------------------------------------------

int BattleService::FreezeType(const Battle& battle, const Side& side, const Side& other) const {
  if (side.votes == other.votes)
    return 1;
  if (side.votes < other.votes)
    return -1;
  return battle.frozen_in_kill_mode ? 3 : 2;
}

json BattleService::SideInfo(const Battle& battle, const Side& side, const Side& other) {
  std::string best;
  int best_votes = 0;
  for (const auto& [name, votes] : side.assists) {
    if (votes > best_votes) {
      best = name;
      best_votes = votes;
    }
  }
  int status = 0;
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
          {"best_uname", best},
          {"votes", side.votes},
          {"status", status},
          {"freeze_type", IsFreezing(battle.status) || IsOver(battle.status) ? FreezeType(battle, side, other) : 0}};
}

json BattleService::Info(const Battle& battle) {
  const Side& init = battle.opponent_init ? battle.opponent : battle.self;
  const Side& match = battle.opponent_init ? battle.self : battle.opponent;
  const bool matching = battle.status == kMatching;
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
  if (self.votes > other.votes)
    result = other.votes == 0 ? 3 : battle.frozen_in_kill_mode ? 2 : 1;
  else if (self.votes < other.votes)
    result = -1;
  const int gain = result > 0 ? 30 : result == 0 ? 10 : -10;
  return {{"settle_status", 1},
          {"pk_id", battle.id},
          {"result", result},
          {"rank_name", "黄金"},
          {"star", 2},
          {"rank_icon", context_->base_url + "/static/files/rank_gold.png"},
          {"star_icon", context_->base_url + "/static/files/star.png"},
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
}

// Admin API ------------------------------------------------------------------

void BattleService::Admin(const HttpRequest& request, Respond respond) {
  const std::string rest = request.path.substr(std::string("/admin/battle/").size());
  json body = json::object();
  if (request.method == "POST" && !request.body.empty()) {
    auto parsed = request.JsonObject();
    if (!parsed)
      return respond(HttpReply::BadRequest("body must be a JSON object"));
    body = *parsed;
  }
  if (rest == "requests" && request.method == "GET")
    return respond(HttpReply::Ok({{"requests", request_log_}}));
  if (request.method != "POST" && request.method != "GET")
    return respond(HttpReply::Envelope(405, -405, "method not allowed", json::object()));
  if (rest == "settings") {
    for (auto [key, field] :
         {std::pair{"match_s", &settings_.match_s}, {"match_limit_s", &settings_.match_limit_s},
          {"pre_s", &settings_.pre_s}, {"pk_s", &settings_.pk_s}, {"freeze_s", &settings_.freeze_s},
          {"over_s", &settings_.over_s}, {"daily_limit", &settings_.daily_limit},
          {"settle_faults", &settings_.settle_faults}}) {
      int64_t value = 0;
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
  if (rest == "clock") {
    int64_t now = 0;
    ReadInt(body, "now", &now);
    frozen_now_ = now > 0 ? std::optional<int64_t>(now) : std::nullopt;
    Tick();
    return respond(HttpReply::Ok({{"now", Now()}}));
  }
  if (rest == "reset") {
    battles_.clear();
    matches_today_.clear();
    request_log_.clear();
    settings_ = Settings();
    frozen_now_.reset();
    return respond(HttpReply::Ok());
  }
  int64_t id = 0;
  std::string action;
  auto read_id = [&](std::string_view text) {
    size_t slash = text.find('/');
    std::string_view number = text.substr(0, slash);
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), id);
    action = slash == std::string_view::npos ? "" : std::string(text.substr(slash + 1));
    return !number.empty() && ec == std::errc() && end == number.data() + number.size();
  };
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
    return respond(HttpReply::BadRequest("unknown action"));
  }
  if (!read_id(rest))
    return respond(HttpReply::Envelope(404, -404, "not found", json::object()));
  Battle* battle = Find(static_cast<int>(id));
  if (!battle)
    return respond(HttpReply::Error(kNotInPhase, "no such battle"));
  AdminBattle(battle, action, body, std::move(respond));
}

void BattleService::AdminBattle(Battle* battle, const std::string& action, const json& body, Respond respond) {
  std::string side_name = "self";
  ReadString(body, "side", &side_name);
  Side& side = side_name == "opponent" ? battle->opponent : battle->self;
  if (action == "advance") {
    // Stops the clock at the start of the battle's next phase, and runs it.
    int64_t next = battle->status == kMatching    ? (battle->found_at < 0 ? battle->match_end : battle->found_at)
                   : battle->status == kPreparing ? battle->pk_start
                   : IsPk(battle->status)         ? battle->freeze_start
                   : IsFreezing(battle->status)   ? battle->freeze_end
                                                  : battle->close_at;
    frozen_now_ = std::max(Now(), next);
    Tick();
  } else if (action == "gift") {
    int64_t votes = IntArg(body, "votes");
    std::string uname;
    ReadString(body, "uname", &uname);
    if (!IsPk(battle->status) || votes <= 0)
      return respond(HttpReply::Error(-2, "gifts count only in the PK phase"));
    side.votes += static_cast<int>(votes);
    if (!uname.empty())
      side.assists[uname] += static_cast<int>(votes);
    PushProcess(*battle);
  } else if (action == "kill") {
    if (!IsPk(battle->status))
      return respond(HttpReply::Error(-2, "kill mode only in the PK phase"));
    SetKillMode(battle, !body.contains("on") || body["on"] == true || body["on"] == 1);
  } else if (action == "immune") {
    if (!IsPk(battle->status) && battle->status != kPreparing)
      return respond(HttpReply::Error(-2, "immunity only before the freeze"));
    side.immune = true;
    std::string message = side.uname + "获得免疫绝杀";
    ReadString(body, "gift_msg", &message);
    Push(*battle, "PK_BATTLE_GIFT",
         {{"room_id", side.room_id}, {"gift_id", IntArg(body, "gift_id", 30901)}, {"gift_msg", message}});
  } else if (action == "bonus") {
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
    if (!IsFreezing(battle->status) && !IsOver(battle->status))
      return respond(HttpReply::Error(-2, "a battle settles from its freeze on"));
    Settle(battle);
  } else if (action == "settle_again") {
    // The room command alone, as a repeated message would arrive.
    Push(*battle, "PK_BATTLE_SETTLE");
  } else if (action == "end") {
    if (IsOver(battle->status))
      return respond(HttpReply::Error(-2, "the battle is over"));
    battle->status = kEndedEarly;
    battle->close_at = Now() + settings_.over_s;
    Push(*battle, "PK_BATTLE_END");
  } else if (!action.empty()) {
    return respond(HttpReply::Envelope(404, -404, "not found", json::object()));
  }
  json record = Info(*battle);
  record.update({{"status", battle->status}, {"self_votes", battle->self.votes},
                 {"opponent_votes", battle->opponent.votes}, {"settled", battle->settled},
                 {"opponent_room_id", battle->opponent.room_id}, {"opponent_uid", battle->opponent.uid}});
  respond(HttpReply::Ok(record));
}

// The clock ------------------------------------------------------------------

int64_t BattleService::Now() const {
  return frozen_now_ ? *frozen_now_ : NowSeconds();
}

void BattleService::Tick() {
  std::vector<int> gone;
  for (auto& [id, battle] : battles_) {
    Advance(&battle);
    if (battle.status == kMatching && battle.found_at < 0 && Now() >= battle.match_end) {
      Push(battle, "PK_BATTLE_MATCH_TIMEOUT");
      gone.push_back(id);
    }
  }
  for (int id : gone)
    battles_.erase(id);
}

void BattleService::Advance(Battle* battle) {
  const int64_t now = Now();
  if (battle->status == kMatching && battle->found_at >= 0 && now >= battle->found_at) {
    if (battle->found_at > battle->match_end) {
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
    battle->frozen_in_kill_mode = battle->status == kKilling;
    battle->status = battle->frozen_in_kill_mode ? kFreezingAfterKill : kFreezing;
    Push(*battle, "PK_BATTLE_PRO_TYPE");
    if (!settings_.hold_settle)
      Settle(battle);
  }
  if (IsFreezing(battle->status) && now >= battle->freeze_end) {
    battle->status = kOver;
    battle->close_at = battle->freeze_end + settings_.over_s;
    Push(*battle, "PK_BATTLE_END");
    LogInfo("battle %d over: %d : %d", battle->id, battle->self.votes, battle->opponent.votes);
  }
}

void BattleService::EnterPreparing(Battle* battle) {
  battle->status = kPreparing;
  battle->pre_start = battle->found_at;
  battle->pk_start = battle->pre_start + settings_.pre_s;
  battle->freeze_start = battle->pk_start + settings_.pk_s;
  battle->freeze_end = battle->freeze_start + settings_.freeze_s;
  battle->close_at = std::numeric_limits<int64_t>::max();
  Push(*battle, "PK_BATTLE_PRE");
  LogInfo("battle %d: opponent room %lld", battle->id, static_cast<long long>(battle->opponent.room_id));
}

void BattleService::SetKillMode(Battle* battle, bool on) {
  const int status = on ? kKilling : kPking;
  if (battle->status == status)
    return;
  battle->status = status;
  Push(*battle, "PK_BATTLE_PRO_TYPE");
}

void BattleService::Settle(Battle* battle) {
  battle->settled = true;
  Push(*battle, "PK_BATTLE_SETTLE");
}

void BattleService::Push(const Battle& battle, const std::string& cmd, const json& data) {
  hub_->Push(battle.self.room_id, {{"cmd", cmd}, {"pk_id", battle.id}, {"data", data}});
}

void BattleService::PushProcess(const Battle& battle) {
  json info = Info(battle);
  auto side = [&](const char* key) {
    return json{{"votes", info[key]["votes"]}, {"best_uname", info[key]["best_uname"]}};
  };
  Push(battle, "PK_BATTLE_PROCESS", {{"init_info", side("init_info")}, {"match_info", side("match_info")}});
}

BattleService::Battle* BattleService::Current(int64_t room_id) {
  for (auto& [id, battle] : battles_) {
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
