/*
 * Pairs live rooms for a timed voting contest and carries each PK from match to end. Rooms meet
 * through the matching queue or an accepted invitation, and both ways lead to NewPk, which fixes
 * the phase times and opens a relay channel. Tick then drives everything by time: it pairs the
 * queue, moves PKs through their phases, ends those whose host fell silent and fails unanswered
 * invitations. Site calls and admin calls share the same action methods, which return a Failure or
 * nothing. State is kept in this object's members, and rooms learn of changes through commands
 * pushed by the hub.
 */
#include "site/pk_service.h"

#include <glib.h>

#include <algorithm>

#include "site/colive_relay.h"
#include "site/comment_hub.h"
#include "site/pk_lists.h"
#include "site/service_dispatch.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"
#include "site/site_store.h"

namespace site {
namespace {

using json = nlohmann::json;

// These numbers go out as the code of error replies. Some serve several cases: kNoPk also answers
// a cancelled match when the room was not queued, and kBusy covers a PK, an open invitation and a
// place in the queue.
constexpr int kNotAllowed = -403;
constexpr int kBadArgument = -2;
constexpr int kNotLive = 60031;
constexpr int kBusy = 60032;
constexpr int kNoPk = 60033;
constexpr int kNoInvite = 60034;
constexpr int kNoResult = 60035;
constexpr int kNoEscapesLeft = 60036;
constexpr int kBlacklisted = 60037;
constexpr int kLevelTooLow = 60038;
// The one mode in which LevelAccepted compares levels. Under the other mode SetInviteConfig
// accepts, 2, the stored value has no effect on invitations.
constexpr int kInviteModeLevel = 0;
constexpr int kEncoreAgain = 401;
// The refusal type of an invitation the invited host left unanswered.
constexpr int kRefuseUnanswered = 5;
// Phases change on the first tick at or after their time, so this step bounds how finely the
// second-based times in Now() are noticed.
constexpr guint kTickMs = 200;
constexpr const char* kAdminPrefix = "/admin/pk/";
constexpr const char* kPkTopic = "才艺比拼";
constexpr const char* kPunishTopic = "真心话大冒险";

// The third column is the op that ApiCall compares by exact text, so both places must change
// together. Go by the path rather than the op: "GetPKInviteResult" creates an invitation, while
// "SendPKInvite" only reads one.
constexpr ApiRoute kApiRoutes[] = {
    {"POST", "/api/pk/invite", "GetPKInviteResult"},
    {"POST", "/api/pk/invite/accept", "AcceptPKInvite"},
    {"POST", "/api/pk/invite/cancel", "CancelPKInvite"},
    {"POST", "/api/pk/invite/refuse", "RefusePKInvite"},
    {"GET", "/api/pk/invite/info", "SendPKInvite"},
    {"POST", "/api/pk/match", "StartPKMatching"},
    {"POST", "/api/pk/match/cancel", "CancelPKMatching"},
    {"GET", "/api/pk/info", "GetPKInfo"},
    {"GET", "/api/pk/status", "GetPKStatus"},
    {"POST", "/api/pk/escape", "EscapePK"},
    {"POST", "/api/pk/interrupt", "InterruptPK"},
    {"GET", "/api/pk/result", "GetPKResult"},
    {"POST", "/api/pk/encore", "RequestPKEncore"},
    {"POST", "/api/pk/blacklist", "SetPKBlacklist"},
    {"GET", "/api/pk/blacklist/state", "GetPKBlacklistState"},
    {"POST", "/api/pk/peer-room", "SendPeerRoomRequest"},
    {"POST", "/api/pk/invite/switch", "SetInviteSwitch"},
    {"POST", "/api/pk/invite/config", "SetInviteConfig"},
    {"GET", "/api/pk/invite/config", "GetInviteConfig"},
};

// Serves PK and invitation statuses alike, so the end states of both must stay at or above
// kFinished and their open states below it. A new status on the wrong side would keep a room busy
// for good or free it too early.
bool IsOver(int status) {
  return status >= PkService::kFinished;
}

// Monotonic microseconds cut to milliseconds, for example 5250900 becomes 5250. Host silence is
// measured with this and not with Now(), so freezing or advancing the service clock does not make
// a host look lost.
int64_t RealMs() {
  return g_get_monotonic_time() / 1000;
}

}  // namespace

// The three pointers are borrowed: they are kept as given and not deleted here, so their objects
// must outlive the service. The clock's callback captures this, which ties it to this very object.
PkService::PkService(SiteContext* context, CommentHub* hub, ColiveRelay* relay)
    : context_(context), hub_(hub), relay_(relay), clock_(kTickMs, [this] { Tick(); }) {}

PkService::~PkService() = default;

// Both handlers capture this, so the service must stay alive for as long as the server can still
// call its routes.
void PkService::RegisterRoutes(SiteServer* server) {
  AddApiRoutes(server, kApiRoutes,
               [this](const HttpRequest& request, Respond respond, const std::string& op) {
                 Api(request, std::move(respond), op);
               });
  server->AddRoute("", kAdminPrefix, Access::kLoopback,
                   [this](const HttpRequest& request, Respond respond) { Admin(request, std::move(respond)); });
}

// Site API -------------------------------------------------------------------

void PkService::Api(const HttpRequest& request, Respond respond, const std::string& op) {
  auto read = ReadApiArgs(request);
  if (!read)
    return respond(HttpReply::BadRequest("body must be a JSON object"));
  const json& args = *read;
  auto caller = context_->store->FindRoomByUid(request.uid);
  // Logged before any check on the caller, so refused calls show up too, with room_id 0 when the
  // user has no room. Only a body that could not be read leaves no entry.
  request_log_.push_back({{"op", op}, {"room_id", caller ? caller->room_id : 0}, {"args", args}});
  if (!caller)
    return respond(HttpReply::Error(kNotAllowed, "没有直播间"));
  // Marks the host as present for IsLost. It comes before the remaining checks, so even a call
  // that ends in an error counts as a sign of life. SendPeerRoomRequest is exempt from the
  // ownership check below because its room_id names the other room.
  heard_ms_[caller->room_id] = RealMs();
  // A room named by the call is always the caller's own.
  if (args.contains("room_id") && op != "SendPeerRoomRequest" && IntArg(args, "room_id") != caller->room_id)
    return respond(HttpReply::Error(kNotAllowed, "不是你的直播间"));
  ApiCall(op, *caller, args, std::move(respond));
}

// Runs one op for a caller whose room is already established. Each branch returns, and whatever
// matches none falls through to the GetInviteConfig answer at the end, so a new route needs its
// own branch or it will silently reply with the invite settings.
void PkService::ApiCall(const std::string& op, const RoomRecord& caller, const json& args, Respond respond) {
  const int64_t room = caller.room_id;
  // A Result that holds a value is a failure, an empty one is success, hence the error on the true
  // side. The data is dropped on failure, so callers may pass it along unfilled.
  auto done = [&](Result result, const json& data = json::object()) {
    respond(result ? HttpReply::Error(result->code, result->message) : HttpReply::Ok(data));
  };
  if (op == "GetPKInviteResult") {
    json data;
    Result result = StartInvite(room, IntArg(args, "target_room_id"), &data);
    return done(result, data);
  }
  // The type is read for both ops but AnswerInvite stores it only on a refusal.
  if (op == "AcceptPKInvite" || op == "RefusePKInvite")
    return done(AnswerInvite(room, static_cast<int>(IntArg(args, "invite_id")), op == "AcceptPKInvite",
                             static_cast<int>(IntArg(args, "type"))));
  if (op == "CancelPKInvite")
    return done(CancelInvite(room, static_cast<int>(IntArg(args, "invite_id"))));
  if (op == "SendPKInvite") {
    // An invitation of two other rooms gets the same answer as one that does not exist, so ids
    // cannot be used to learn about strangers' invitations.
    Invite* invite = FindInvite(static_cast<int>(IntArg(args, "invite_id")));
    if (!invite || (invite->from_room != room && invite->to_room != room))
      return done(Failure{kNoInvite, "邀请不存在"});
    return done(std::nullopt, InviteInfo(*invite, room));
  }
  if (op == "StartPKMatching")
    return done(StartMatching(room));
  if (op == "CancelPKMatching")
    return done(CancelMatching(room));
  if (op == "GetPKInfo") {
    int pk_id = static_cast<int>(IntArg(args, "pk_id"));
    Pk* pk = pk_id ? FindPk(pk_id) : nullptr;
    if (!pk_id) {
      // The room's current PK, else its last one.
      for (auto& [id, candidate] : pks_) {
        // There is no break on purpose of the result: the last hit in the map's order wins, which
        // is how a later PK of the room replaces an earlier one.
        if (candidate.init.room_id == room || candidate.match.room_id == room)
          pk = &candidate;
      }
    }
    if (!pk || (pk->init.room_id != room && pk->match.room_id != room))
      return done(Failure{kNoPk, "PK已结束"});
    return done(std::nullopt, PkInfo(*pk, room));
  }
  if (op == "GetPKStatus")
    return done(std::nullopt, StatusInfo(room, static_cast<int>(IntArg(args, "pk_id"))));
  if (op == "EscapePK")
    return done(Escape(room));
  if (op == "InterruptPK")
    return done(Interrupt(room));
  if (op == "GetPKResult") {
    Pk* pk = FindPk(static_cast<int>(IntArg(args, "pk_id")));
    if (!pk || (pk->init.room_id != room && pk->match.room_id != room))
      return done(Failure{kNoPk, "PK不存在"});
    // Results are readable from the punishment on, and also for PKs that were escaped or
    // interrupted, since the end states rank above kPunishing. The votes are then those counted up
    // to the end.
    if (pk->status < kPunishing)
      return done(Failure{kNoResult, "结果未出"});
    return done(std::nullopt, ResultInfo(*pk));
  }
  if (op == "RequestPKEncore")
    return done(RequestEncore(room, static_cast<int>(IntArg(args, "pk_id"))));
  if (op == "SetPKBlacklist") {
    int64_t uid = IntArg(args, "uid"), target = IntArg(args, "target_uid");
    if (uid != caller.uid || !context_->store->FindUser(target))
      return done(Failure{kBadArgument, "无效的用户"});
    // The pair is ordered: first the user who blocks, then the one blocked. StartInvite looks it
    // up as invited host first, inviter second, so blocking stops invitations in one direction
    // only.
    if (IntArg(args, "on"))
      blacklist_.insert({uid, target});
    else
      blacklist_.erase({uid, target});
    return done(std::nullopt);
  }
  if (op == "GetPKBlacklistState")
    return done(std::nullopt, {{"state", blacklist_.count({caller.uid, IntArg(args, "uid")}) ? 1 : 0}});
  if (op == "SendPeerRoomRequest") {
    if (!context_->store->FindRoom(IntArg(args, "room_id")))
      return done(Failure{kBadArgument, "房间不存在"});
    return done(std::nullopt);
  }
  if (op == "SetInviteSwitch") {
    std::string text;
    if (!ReadString(args, "switch", &text) || (text != "on" && text != "off"))
      return done(Failure{kBadArgument, "switch is on or off"});
    return done(SetInviteSwitch(room, text == "on"));
  }
  if (op == "SetInviteConfig") {
    // The default of -1 makes a missing value or mode fail the range check below, so both have to
    // be sent in each call.
    int64_t value = IntArg(args, "value", -1), mode = IntArg(args, "mode", -1);
    if (value < 0 || value > 40 || (mode != 0 && mode != 2))
      return done(Failure{kBadArgument, "value 0-40, mode 0 or 2"});
    invite_config_[room] = {static_cast<int>(value), static_cast<int>(mode)};
    return done(std::nullopt);
  }
  // GetInviteConfig
  auto config = invite_config_.count(room) ? invite_config_[room] : std::pair<int, int>{0, 0};
  done(std::nullopt, {{"switch", invite_switch_[room] ? 1 : 0}, {"enabled", 1}, {"value", config.first},
                      {"mode", config.second}});
}

// Admin API ------------------------------------------------------------------

void PkService::Admin(const HttpRequest& request, Respond respond) {
  auto call = ReadAdminCall(request, kAdminPrefix, respond);
  if (!call || AnswerSharedAdmin(*call, request, request_log_, &clock_, respond))
    return;
  const std::string& rest = call->rest;
  const json& body = call->body;
  if (rest == "settings") {
    // Keys missing from the body keep their value, and numbers are held to 0 through one day:
    // 90000 becomes 86400 and -5 becomes 0. The four phase lengths matter only to PKs made
    // afterwards, as NewPk turns them into fixed times, while answer_s, escape_limit and lost_s
    // act at once on what is already open.
    for (auto [key, field] : {std::pair{"match_s", &settings_.match_s}, {"pre_s", &settings_.pre_s},
                              {"pk_s", &settings_.pk_s}, {"punish_s", &settings_.punish_s},
                              {"answer_s", &settings_.answer_s}, {"escape_limit", &settings_.escape_limit},
                              {"lost_s", &settings_.lost_s}}) {
      int64_t value = 0;
      if (ReadInt(body, key, &value))
        *field = static_cast<int>(std::clamp<int64_t>(value, 0, 86400));
    }
    if (body.contains("hold_settle") && body["hold_settle"].is_boolean())
      settings_.hold_settle = body["hold_settle"].get<bool>();
    return respond(HttpReply::Ok());
  }
  if (rest == "reset") {
    // The relay channels must be ended before the records go, since their names are kept nowhere
    // else here. Rooms are told nothing and no end is reported.
    for (auto& [id, pk] : pks_) {
      for (const std::string& channel : pk.channels)
        relay_->EndChannel(channel);
    }
    // The id counters are left alone, so ids handed out before a reset are not given to new PKs or
    // invitations.
    pks_.clear();
    invites_.clear();
    queue_.clear();
    invite_switch_.clear();
    invite_config_.clear();
    escapes_.clear();
    blacklist_.clear();
    request_log_.clear();
    heard_ms_.clear();
    settings_ = Settings();
    clock_.Reset();
    return respond(HttpReply::Ok());
  }
  int64_t id = 0;
  auto read_id = [&id](std::string_view text, std::string* action) { return SplitIdPath(text, &id, action); };
  std::string action;
  // The prefixed paths are tried before the bare one, which takes the whole rest as a PK id. The
  // offsets 6 and 8 are the lengths of "rooms/" and "invites/" and must follow any change of those
  // words.
  if (rest.rfind("rooms/", 0) == 0 && read_id(std::string_view(rest).substr(6), &action) && action == "act")
    return AdminAct(id, body, std::move(respond));
  if (rest.rfind("rooms/", 0) == 0 && read_id(std::string_view(rest).substr(6), &action) && action == "cut-off")
    return CutOff(id, body, std::move(respond));
  if (rest.rfind("invites/", 0) == 0 && read_id(std::string_view(rest).substr(8), &action) && action.empty()) {
    Invite* invite = FindInvite(static_cast<int>(id));
    if (!invite)
      return respond(HttpReply::Error(kNoInvite, "no such invitation"));
    return respond(HttpReply::Ok({{"invite_id", invite->id}, {"status", invite->status},
                                  {"from_room", invite->from_room}, {"to_room", invite->to_room},
                                  {"refuse_type", invite->refuse_type}}));
  }
  if (read_id(rest, &action))
    return AdminPk(static_cast<int>(id), action, body, std::move(respond));
  respond(HttpReply::Envelope(404, -404, "not found", json::object()));
}

// Acts in the place of a room's host through the same methods as the site API, so the same
// refusals apply. It does not touch heard_ms_, so a room driven only from here is not watched for
// a lost host.
void PkService::AdminAct(int64_t room_id, const json& body, Respond respond) {
  std::string action;
  ReadString(body, "action", &action);
  if (!context_->store->FindRoom(room_id))
    return respond(HttpReply::Error(-404, "no such room"));
  auto done = [&](Result result, const json& data = json::object()) {
    respond(result ? HttpReply::Error(result->code, result->message) : HttpReply::Ok(data));
  };
  int invite_id = static_cast<int>(IntArg(body, "invite_id"));
  if (action == "match")
    return done(StartMatching(room_id));
  if (action == "cancel_match")
    return done(CancelMatching(room_id));
  if (action == "invite") {
    json data;
    Result result = StartInvite(room_id, IntArg(body, "target_room_id"), &data);
    return done(result, data);
  }
  if (action == "accept" || action == "refuse")
    return done(AnswerInvite(room_id, invite_id, action == "accept", static_cast<int>(IntArg(body, "type"))));
  if (action == "cancel_invite")
    return done(CancelInvite(room_id, invite_id));
  if (action == "escape")
    return done(Escape(room_id));
  if (action == "encore") {
    // RequestEncore wants a PK id, and the admin caller gives only a room, so the id comes from
    // the room's active PK. During the punishment the PK still counts as active.
    Pk* pk = ActivePk(room_id);
    return done(pk ? RequestEncore(room_id, pk->id) : Result(Failure{kNoPk, "no PK"}));
  }
  if (action == "switch")
    return done(SetInviteSwitch(room_id, IntArg(body, "on") != 0));
  if (action == "state") {
    Pk* pk = ActivePk(room_id);
    Invite* invite = OpenInvite(room_id);
    return done(std::nullopt, {{"pk_id", pk ? pk->id : 0}, {"invite_id", invite ? invite->id : 0},
                               {"queued", std::find(queue_.begin(), queue_.end(), room_id) != queue_.end()}});
  }
  respond(HttpReply::BadRequest("unknown action"));
}

// Performs the action, if there is one, and then answers with the PK's record, so the reply shows
// the state after it. An empty action just reads the record.
void PkService::AdminPk(int pk_id, const std::string& action, const json& body, Respond respond) {
  Pk* pk = FindPk(pk_id);
  if (!pk)
    return respond(HttpReply::Error(kNoPk, "no such PK"));
  if (action == "advance") {
    // Moves the clock, frozen, to the start of the PK's next phase.
    const int64_t next = pk->status == kMatched ? pk->pre_time
                         : pk->status == kPre   ? pk->start_time
                         : pk->status == kRunning ? pk->end_time
                                                  : pk->close_time;
    clock_.AdvanceTo(next);
  } else if (action == "gift") {
    int64_t room_id = IntArg(body, "room_id"), votes = IntArg(body, "votes"), uid = IntArg(body, "uid");
    // Votes count only between PK_START and PK_END, which keeps the score fixed once the
    // punishment has begun. Zero or negative votes are refused, so totals can only grow here.
    if (pk->status != kRunning || (room_id != pk->init.room_id && room_id != pk->match.room_id) || votes <= 0)
      return respond(HttpReply::Error(kBadArgument, "gifts count only for a side of a running PK"));
    Side& side = room_id == pk->init.room_id ? pk->init : pk->match;
    side.votes += static_cast<int>(votes);
    // Kept per user next to the side's total, as ResultInfo picks the best supporter from it.
    // Gifts of 100 and then 50 by one user push user_votes as 100 and then 150.
    side.supporters[uid] += static_cast<int>(votes);
    PushBoth(*pk, {{"cmd", "PK_PROCESS"},
                   {"pk_id", pk->id},
                   {"data", {{"init_votes", pk->init.votes}, {"match_votes", pk->match.votes}, {"uid", uid},
                             {"user_votes", side.supporters[uid]}, {"gift_id", IntArg(body, "gift_id")},
                             {"gift_num", IntArg(body, "gift_num", 1)}}}});
  } else if (action == "settle") {
    // Sends the result that Advance kept back while hold_settle was on. The status does not
    // change, so the action can be repeated until the punishment ends.
    if (pk->status != kPunishing)
      return respond(HttpReply::Error(kNoResult, "the PK is not in its punishment"));
    Settle(*pk);
  } else if (action == "end") {
    int64_t status = IntArg(body, "status");
    // Only the two outside endings can be forced, and only once: a second end would report and
    // push the same PK again.
    if (IsOver(pk->status) || (status != kInterrupted && status != kException))
      return respond(HttpReply::Error(kBadArgument, "a running PK ends with 1100 or 1300"));
    EndPk(pk, static_cast<int>(status), IntArg(body, "exception_id"));
  } else if (!action.empty()) {
    return respond(HttpReply::Envelope(404, -404, "not found", json::object()));
  }
  json record = PkInfo(*pk, pk->init.room_id);
  record.update({{"init_votes", pk->init.votes}, {"match_votes", pk->match.votes}, {"now", Now()},
                 {"channels", pk->channels}});
  respond(HttpReply::Ok(record));
}

void PkService::CutOff(int64_t room_id, const json& body, Respond respond) {
  if (!context_->store->FindRoom(room_id))
    return respond(HttpReply::Error(-404, "no such room"));
  std::string msg;
  ReadString(body, "msg", &msg);
  const int delivered = hub_->Push(room_id, {{"cmd", "CUT_OFF"}, {"msg", msg}, {"roomid", room_id}});
  LogInfo("room %lld cut off", static_cast<long long>(room_id));
  // The room leaves on its cut-off; a PK end as well would tell it another
  // reason.
  Pk* pk = ActivePk(room_id);
  // Taken for the reply, where 0 means the room was in no PK.
  const int pk_id = pk ? pk->id : 0;
  if (pk)
    EndPk(pk, kInterrupted, room_id, room_id);
  respond(HttpReply::Ok({{"delivered", delivered}, {"pk_id", pk_id}}));
}

// Room actions ---------------------------------------------------------------

PkService::Result PkService::StartMatching(int64_t room_id) {
  // Checked again by MatchQueue on later ticks, because a room may go off air while it waits.
  if (!IsLive(room_id))
    return Failure{kNotLive, "直播间未开播"};
  if (IsBusy(room_id))
    return Failure{kBusy, "正在连麦或邀请中"};
  if (std::find(queue_.begin(), queue_.end(), room_id) == queue_.end())
    queue_.push_back(room_id);
  return std::nullopt;
}

PkService::Result PkService::CancelMatching(int64_t room_id) {
  auto it = std::find(queue_.begin(), queue_.end(), room_id);
  if (it == queue_.end())
    return Failure{kNoPk, "不在匹配中"};
  queue_.erase(it);
  return std::nullopt;
}

PkService::Result PkService::StartInvite(int64_t from_room, int64_t to_room, json* data) {
  auto from = context_->store->FindRoom(from_room);
  auto to = context_->store->FindRoom(to_room);
  if (!to || to_room == from_room)
    return Failure{kBadArgument, "房间不存在"};
  // An unknown room is not live either, so past this line the inviter's record is present and can
  // be dereferenced below.
  if (!IsLive(from_room))
    return Failure{kNotLive, "直播间未开播"};
  // Refusing when either room is busy keeps a room to one open invitation or PK at a time.
  // ActivePk and OpenInvite rely on that when they return a single record.
  if (IsBusy(from_room) || IsBusy(to_room))
    return Failure{kBusy, "正在连麦或邀请中"};
  if (blacklist_.count({to->uid, from->uid}))
    return Failure{kBlacklisted, "对方暂不接受你的邀请"};
  if (!LevelAccepted(*from, to_room))
    return Failure{kLevelTooLow, "对方只接受更高等级主播的邀请"};
  Invite& invite = invites_[next_invite_id_];
  invite.id = next_invite_id_++;
  invite.from_room = from_room;
  invite.to_room = to_room;
  invite.created = Now();
  // Changes the status only if the room is live with its switch on, so the reply has to be built
  // after this call. An invitation held back stays open and keeps both rooms busy until it is
  // delivered, cancelled or out of time.
  DeliverInvite(&invite);
  // 1: delivered, 2: taken, delivered once the room listens.
  *data = {{"status", invite.status == kInviteDelivered ? 1 : 2}, {"invite_id", invite.id}};
  return std::nullopt;
}

PkService::Result PkService::AnswerInvite(int64_t room_id, int invite_id, bool accept, int type) {
  Invite* invite = FindInvite(invite_id);
  if (!invite || invite->to_room != room_id || invite->status != kInviteDelivered)
    return Failure{kNoInvite, "邀请已失效"};
  if (!accept) {
    invite->status = kInviteRefused;
    invite->refuse_type = type;
    // The new status and type must be set first, as the report derives its outcome from them.
    ReportInvitationEnded(*invite, true);
    Push(invite->from_room, {{"cmd", "PK_INVITE_REFUSE"}, {"pk_invite_status", kInviteRefused},
                             {"invite_id", invite->id}, {"type", type}});
    return std::nullopt;
  }
  // IsBusy would not do here, since this very invitation makes both rooms busy. On failure the
  // status stays delivered, so the host can try again until the invitation runs out.
  if (!IsLive(room_id) || !IsLive(invite->from_room) || ActivePk(room_id) || ActivePk(invite->from_room))
    return Failure{kBusy, "无法接受邀请"};
  invite->status = kInviteAccepted;
  ReportInvitationEnded(*invite, true);
  // Neither room gets a separate notice of the acceptance; both learn of it from PK_MATCH.
  SendMatch(*NewPk(invite->from_room, invite->to_room));
  return std::nullopt;
}

PkService::Result PkService::CancelInvite(int64_t room_id, int invite_id) {
  Invite* invite = FindInvite(invite_id);
  if (!invite || invite->from_room != room_id || IsOver(invite->status))
    return Failure{kNoInvite, "邀请已失效"};
  // Read before the status is overwritten, because it decides whether the invited room hears of
  // the cancellation. A room that never saw the invitation gets no command, and no report is made.
  bool delivered = invite->status == kInviteDelivered;
  invite->status = kInviteCancelled;
  ReportInvitationEnded(*invite, delivered);
  if (delivered) {
    json command = Profile(invite->from_room);
    command.update({{"cmd", "PK_INVITE_CANCEL"}, {"pk_invite_status", kInviteCancelled}, {"invite_id", invite->id}});
    Push(invite->to_room, command);
  }
  return std::nullopt;
}

// Ends the room's PK and charges one escape, except after a draw. With a limit of 3 and 2 used,
// one is left, so the call passes and the count becomes 3; the next one is refused. A free leave
// after a draw still ends the PK as kEscaped with this room as its exception id.
PkService::Result PkService::Escape(int64_t room_id) {
  Pk* pk = ActivePk(room_id);
  if (!pk)
    return Failure{kNoPk, "没有进行中的PK"};
  const Side& side = pk->init.room_id == room_id ? pk->init : pk->match;
  const Side& other = pk->init.room_id == room_id ? pk->match : pk->init;
  // Leaving after a drawn result is no escape.
  bool drawn = pk->status == kPunishing && side.votes == other.votes;
  if (!drawn) {
    if (EscapesLeft(room_id) <= 0)
      return Failure{kNoEscapesLeft, "今日逃跑次数已用完"};
    ++escapes_[room_id];
  }
  EndPk(pk, kEscaped, room_id);
  return std::nullopt;
}

// Costs no escape. The room is stored as the exception id, but ReportPkEnded passes it on only for
// kEscaped, so the report names no leaver.
PkService::Result PkService::Interrupt(int64_t room_id) {
  Pk* pk = ActivePk(room_id);
  if (!pk)
    return Failure{kNoPk, "没有进行中的PK"};
  EndPk(pk, kInterrupted, room_id);
  return std::nullopt;
}

// Notes one side's wish for another round and starts it once the other side has asked too. Wishes
// belong to this PK and count only during its punishment, so the first one lapses if the close
// time comes before the second.
PkService::Result PkService::RequestEncore(int64_t room_id, int pk_id) {
  Pk* pk = FindPk(pk_id);
  if (!pk || pk->status != kPunishing || (pk->init.room_id != room_id && pk->match.room_id != room_id))
    return Failure{kNoPk, "当前不能再来一局"};
  Side& side = pk->init.room_id == room_id ? pk->init : pk->match;
  Side& other = pk->init.room_id == room_id ? pk->match : pk->init;
  if (side.encore)
    return Failure{kEncoreAgain, "已经申请过了"};
  side.encore = true;
  if (!other.encore) {
    Push(other.room_id, {{"cmd", "PK_CLICK_AGAIN"}, {"pk_id", pk->id}});
    return std::nullopt;
  }
  // Both want another round: a new PK over the same link.
  pk->status = kFinished;
  ReportPkEnded(*pk);
  // The channels pass to the new PK instead of being ended, so the link stays up between rounds.
  // They are copied before NewPk adds to pks_, and the old record is then found again by id.
  std::vector<std::string> channels = pk->channels;
  int old_id = pk->id;
  Pk* next = NewPk(pk->init.room_id, pk->match.room_id);
  next->channels.insert(next->channels.begin(), channels.begin(), channels.end());
  Pk* old = FindPk(old_id);
  // Each channel belongs to one PK only. Left in the old record, these would be ended a second
  // time by a reset.
  old->channels.clear();
  PushBoth(*next, {{"cmd", "PK_AGAIN"}, {"pk_id", old_id}, {"data", {{"new_pk_id", next->id}}}});
  // Type 1 with a new_pk_id says that the PK ended into another round, whereas EndPk sends type 0.
  PushBoth(*next, {{"cmd", "PK_MIC_END"}, {"pk_id", old_id}, {"pk_status", kFinished},
                   {"data", {{"type", 1}, {"new_pk_id", next->id}, {"exception_id", 0}}}});
  return std::nullopt;
}

PkService::Result PkService::SetInviteSwitch(int64_t room_id, bool on) {
  // Switching off leaves invitations already delivered as they are; it only holds back later ones.
  invite_switch_[room_id] = on;
  Push(room_id, {{"cmd", on ? "PK_INVITE_SWITCH_OPEN" : "PK_INVITE_SWITCH_CLOSE"}});
  if (on) {
    for (auto& [id, invite] : invites_) {
      if (invite.to_room == room_id && invite.status == kInviteTaken)
        DeliverInvite(&invite);
    }
  }
  return std::nullopt;
}

// Records --------------------------------------------------------------------

json PkService::PkInfo(const Pk& pk, int64_t room_id) {
  // The auto return type copies the name out of the temporary profile. Returning a reference would
  // leave it dangling.
  auto name = [&](int64_t room) { return Profile(room)["uname"]; };
  // Two ends are listed: pk_end_time is when voting stops, end_time is when the punishment closes.
  return {{"pk_id", pk.id},
          {"init_id", pk.init.room_id},
          {"match_id", pk.match.room_id},
          {"init_uname", name(pk.init.room_id)},
          {"match_uname", name(pk.match.room_id)},
          {"init_escape_time", EscapesLeft(pk.init.room_id)},
          {"match_escape_time", EscapesLeft(pk.match.room_id)},
          {"escape_all_time", settings_.escape_limit},
          {"pk_status", pk.status},
          {"pk_topic", kPkTopic},
          {"punish_topic", kPunishTopic},
          {"pk_pre_time", pk.pre_time},
          {"pk_start_time", pk.start_time},
          {"pk_end_time", pk.end_time},
          {"end_time", pk.close_time},
          {"exception_id", pk.exception_id}};
}

// A named PK of this room is reported even when it is over, so a client that polls with its id can
// see how it ended. Otherwise the active PK counts, and 0 means there is none.
json PkService::StatusInfo(int64_t room_id, int pk_id) {
  int pk_status = 0;
  if (Pk* pk = FindPk(pk_id); pk && (pk->init.room_id == room_id || pk->match.room_id == room_id))
    pk_status = pk->status;
  else if (Pk* active = ActivePk(room_id))
    pk_status = active->status;
  json status = {{"pk_status", pk_status}, {"now", Now()}, {"invite_id", 0}, {"invite_status", 0}, {"pending", 0}};
  if (Invite* invite = OpenInvite(room_id))
    status.update({{"invite_id", invite->id}, {"invite_status", invite->status}, {"pending", 1}});
  return status;
}

json PkService::InviteInfo(const Invite& invite, int64_t room_id) {
  // The other side's host; "caller_room_id" is the invited room.
  json info = Profile(invite.from_room == room_id ? invite.to_room : invite.from_room);
  info.update({{"invite_id", invite.id},
               {"status", invite.status},
               {"caller_room_id", invite.to_room},
               {"room_id", invite.from_room},
               {"refuse_type", invite.refuse_type}});
  return info;
}

json PkService::ResultInfo(const Pk& pk) {
  auto side = [&](const Side& s, bool winner) {
    json record = Profile(s.room_id);
    return json{{"room_id", s.room_id}, {"uname", record["uname"]}, {"face", record["face"]},
                {"votes", s.votes}, {"is_winner", winner}};
  };
  // With equal votes both flags are false, there is no winner, and best_user stays the blank
  // record. At 300 to 200 the init side wins and the best user comes from its supporters alone,
  // even if someone on the losing side gave more.
  bool init_won = pk.init.votes > pk.match.votes, match_won = pk.match.votes > pk.init.votes;
  json result = {{"init_info", side(pk.init, init_won)}, {"match_info", side(pk.match, match_won)},
                 {"best_user", {{"uid", 0}, {"uname", ""}, {"face", ""}}}};
  const Side* winner = init_won ? &pk.init : match_won ? &pk.match : nullptr;
  if (winner && !winner->supporters.empty()) {
    // On a tie the first supporter in the container's order is taken. A user missing from the
    // store still gets a name made from the uid.
    auto best = std::max_element(winner->supporters.begin(), winner->supporters.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    auto user = context_->store->FindUser(best->first);
    result["best_user"] = {{"uid", best->first},
                           {"uname", user ? user->uname : "用户" + std::to_string(best->first)},
                           {"face", context_->base_url + "/static/avatar/" + std::to_string(best->first) + ".jpg"}};
  }
  return result;
}

// The clock ------------------------------------------------------------------

int64_t PkService::Now() const {
  return clock_.Now();
}

// PKs that end here keep their record in pks_, so the loop does not lose its place, and
// GetPKResult can still find them. New PKs come from MatchQueue, which is done before the loop
// starts.
void PkService::Tick() {
  MatchQueue();
  for (auto& [id, pk] : pks_) {
    Advance(&pk);
    EndIfHostLost(&pk);
  }
  for (auto& [id, invite] : invites_) {
    // Time runs from the making of the invitation, not from its delivery. With answer_s at 30, one
    // made at 1000 fails at 1030 even if it was delivered at 1025.
    if (!IsOver(invite.status) && Now() >= invite.created + settings_.answer_s)
      FailInvite(&invite);
  }
}

// The steps are separate ifs in phase order, not an else chain, so a clock that jumps far ahead
// takes the PK through each phase in one call and the rooms still get every command in sequence.
void PkService::Advance(Pk* pk) {
  const int64_t now = Now();
  if (pk->status == kMatched && now >= pk->pre_time) {
    pk->status = kPre;
    PushBoth(*pk, {{"cmd", "PK_PRE"},
                   {"pk_id", pk->id},
                   {"data", {{"count_down", pk->start_time - pk->pre_time}, {"pk_topic", kPkTopic},
                             {"pk_pre_time", pk->pre_time}, {"pk_start_time", pk->start_time},
                             {"pk_end_time", pk->end_time}, {"end_time", pk->close_time}}}});
  }
  if (pk->status == kPre && now >= pk->start_time) {
    pk->status = kRunning;
    PushBoth(*pk, {{"cmd", "PK_START"}, {"pk_id", pk->id}, {"data", {{"pk_topic", kPkTopic}}}});
  }
  if (pk->status == kRunning && now >= pk->end_time) {
    pk->status = kPunishing;
    PushBoth(*pk, {{"cmd", "PK_END"}, {"pk_id", pk->id}, {"data", {{"punish_topic", kPunishTopic}}}});
    // While held, the result goes out only through the admin action "settle". The close time is
    // not held back and can end the PK first.
    if (!settings_.hold_settle)
      Settle(*pk);
  }
  if (pk->status == kPunishing && now >= pk->close_time)
    EndPk(pk, kFinished, 0);
}

// Pairs rooms in order of arrival, the earlier one as the init side. With A, B and C waiting, A
// meets B and C stays for a later tick. Rooms no longer live are dropped first so that nobody is
// matched with them.
void PkService::MatchQueue() {
  std::erase_if(queue_, [this](int64_t room) { return !IsLive(room); });
  while (queue_.size() >= 2) {
    int64_t init = queue_.front();
    queue_.pop_front();
    int64_t match = queue_.front();
    queue_.pop_front();
    SendMatch(*NewPk(init, match));
  }
}

PkService::Pk* PkService::NewPk(int64_t init_room, int64_t match_room) {
  Pk& pk = pks_[next_pk_id_];
  pk.id = next_pk_id_++;
  pk.init.room_id = init_room;
  pk.match.room_id = match_room;
  // Each time builds on the one before, so the phases join without gaps. With Now() at 1000 and
  // lengths of 5, 10, 300 and 60, they are 1005, 1015, 1315 and 1375.
  pk.pre_time = Now() + settings_.match_s;
  pk.start_time = pk.pre_time + settings_.pre_s;
  pk.end_time = pk.start_time + settings_.pk_s;
  pk.close_time = pk.end_time + settings_.punish_s;
  pk.made_ms = RealMs();
  std::string channel = std::to_string(pk.id);
  relay_->CreateChannel(channel, init_room, match_room);
  pk.channels.push_back(channel);
  // A room in a PK must not wait in the queue as well, or the next tick could pair it again.
  std::erase(queue_, init_room);
  std::erase(queue_, match_room);
  LogInfo("pk %d: rooms %lld and %lld", pk.id, static_cast<long long>(init_room), static_cast<long long>(match_room));
  return &pk;
}

// Each side is sent the other's face and name, but its own remaining escapes.
void PkService::SendMatch(const Pk& pk) {
  for (const Side* side : {&pk.init, &pk.match}) {
    const Side& peer = side == &pk.init ? pk.match : pk.init;
    json profile = Profile(peer.room_id);
    Push(side->room_id, {{"cmd", "PK_MATCH"},
                         {"pk_id", pk.id},
                         {"data", {{"init_id", pk.init.room_id}, {"match_id", pk.match.room_id},
                                   {"face", profile["face"]}, {"uname", profile["uname"]},
                                   {"escape_time", EscapesLeft(side->room_id)},
                                   {"escape_all_time", settings_.escape_limit}}}});
  }
}

// Announces the result without changing the PK. On a draw best_user is left out entirely, unlike
// the reply of GetPKResult, which then carries a blank one.
void PkService::Settle(const Pk& pk) {
  json result = ResultInfo(pk);
  json data = {{"init_info", result["init_info"]}, {"match_info", result["match_info"]}};
  data["init_info"]["init_id"] = pk.init.room_id;
  data["match_info"]["match_id"] = pk.match.room_id;
  if (result["init_info"]["is_winner"].get<bool>() || result["match_info"]["is_winner"].get<bool>())
    data["best_user"] = result["best_user"];
  PushBoth(pk, {{"cmd", "PK_SETTLE"}, {"pk_id", pk.id}, {"data", data}});
}

// The common way out for all endings but an encore. Status and exception id are set first because
// the report reads them. The caller makes sure the PK is not over yet. A room given as told_room
// gets no PK_MIC_END, having been told already.
void PkService::EndPk(Pk* pk, int status, int64_t exception_id, int64_t told_room) {
  pk->status = status;
  pk->exception_id = exception_id;
  ReportPkEnded(*pk);
  const json end = {{"cmd", "PK_MIC_END"}, {"pk_id", pk->id}, {"pk_status", status},
                    {"data", {{"type", 0}, {"exception_id", exception_id}}}};
  for (int64_t room : {pk->init.room_id, pk->match.room_id}) {
    if (room != told_room)
      Push(room, end);
  }
  for (const std::string& channel : pk->channels)
    relay_->EndChannel(channel);
  // Emptied so that a later reset does not end the same channels again; the record itself stays.
  pk->channels.clear();
  LogInfo("pk %d over with %d", pk->id, status);
}

void PkService::EndIfHostLost(Pk* pk) {
  // Setting lost_s to 0 turns the watch off. The check for an ended PK matters because Tick calls
  // this right after Advance, which may just have finished it.
  if (IsOver(pk->status) || settings_.lost_s <= 0)
    return;
  const int64_t now_ms = RealMs();
  for (int64_t room : {pk->init.room_id, pk->match.room_id}) {
    if (!IsLost(room, *pk, now_ms))
      continue;
    LogWarning("pk %d: the host of room %lld is lost (no PK call for %d s)", pk->id, static_cast<long long>(room),
               settings_.lost_s);
    // Returns at the first lost host, so a PK with both hosts gone is ended once, with the init
    // room named.
    return EndPk(pk, kInterrupted, room);
  }
}

bool PkService::IsLost(int64_t room_id, const Pk& pk, int64_t now_ms) const {
  auto heard = heard_ms_.find(room_id);
  // With lost_s at 30 and a PK made at 100000 ms, a host last heard at 60000 is before 70000 and
  // is not watched. One last heard at 80000 is lost once the time passes 110000.
  const int64_t allowed_ms = int64_t{settings_.lost_s} * 1000;
  // Watched only when its host was heard around the PK's making or since.
  if (heard == heard_ms_.end() || heard->second < pk.made_ms - allowed_ms)
    return false;
  return now_ms - heard->second > allowed_ms;
}

// Does nothing while the room is off air or its switch is off, which is also the state of a room
// that never set it. The invitation is then left as it was, for SetInviteSwitch to try again.
void PkService::DeliverInvite(Invite* invite) {
  if (!IsLive(invite->to_room) || !invite_switch_[invite->to_room])
    return;
  invite->status = kInviteDelivered;
  json command = Profile(invite->from_room);
  command.update({{"cmd", "PK_INVITE_INIT"}, {"pk_invite_status", kInviteDelivered}, {"invite_id", invite->id}});
  Push(invite->to_room, command);
}

void PkService::FailInvite(Invite* invite) {
  // Kept from before the status changes: the inviter is always told of the failure, the invited
  // room only if it had seen the invitation.
  bool delivered = invite->status == kInviteDelivered;
  invite->status = kInviteFailed;
  ReportInvitationEnded(*invite, delivered);
  json command = {{"cmd", "PK_INVITE_FAIL"}, {"invite_id", invite->id}};
  Push(invite->from_room, command);
  if (delivered)
    Push(invite->to_room, command);
}

// Needs the final status and exception id in place. The last argument is the room that escaped, or
// 0 for any other ending.
void PkService::ReportPkEnded(const Pk& pk) {
  if (context_->pk_ended)
    context_->pk_ended(pk.init.room_id, pk.match.room_id, pk.init.votes, pk.match.votes,
                       pk.status == kEscaped ? pk.exception_id : 0);
}

void PkService::ReportInvitationEnded(const Invite& invite, bool delivered) {
  // The outcome is derived from the invitation's final status, so callers set that first.
  // Invitations the other host never saw are left out.
  if (!delivered || !context_->invitation_ended)
    return;
  // A refusal because the invited host's toast ran out is no answer.
  const bool unanswered = invite.status == kInviteRefused && invite.refuse_type == kRefuseUnanswered;
  const int status = invite.status == kInviteAccepted  ? PkLists::kAccepted
                     : unanswered                      ? PkLists::kUnanswered
                     : invite.status == kInviteRefused ? PkLists::kRefused
                     : invite.status == kInviteFailed  ? PkLists::kUnanswered
                                                       : PkLists::kWithdrawn;
  context_->invitation_ended(invite.from_room, invite.to_room, status);
}

// Lookups --------------------------------------------------------------------

bool PkService::CanInvite(int64_t from_room, int64_t to_room) {
  auto from = context_->store->FindRoom(from_room);
  auto to = context_->store->FindRoom(to_room);
  return from && to && from_room != to_room && IsLive(to_room) && invite_switch_[to_room] && !IsBusy(to_room) &&
         !blacklist_.count({to->uid, from->uid}) && LevelAccepted(*from, to_room);
}

bool PkService::LevelAccepted(const RoomRecord& from, int64_t to_room) const {
  auto config = invite_config_.find(to_room);
  if (config == invite_config_.end() || config->second.second != kInviteModeLevel)
    return true;
  // Strictly above the stored level: with 10 stored, a host of level 10 is turned away and one of
  // level 11 gets through.
  return from.master_level > config->second.first;
}

// Unknown and locked rooms count as not live, so callers need no check of their own for them.
bool PkService::IsLive(int64_t room_id) {
  auto room = context_->store->FindRoom(room_id);
  return room && room->live_status != 0 && !room->locked;
}

PkService::Pk* PkService::ActivePk(int64_t room_id) {
  for (auto& [id, pk] : pks_) {
    if (!IsOver(pk.status) && (pk.init.room_id == room_id || pk.match.room_id == room_id))
      return &pk;
  }
  return nullptr;
}

PkService::Pk* PkService::FindPk(int pk_id) {
  auto it = pks_.find(pk_id);
  return it == pks_.end() ? nullptr : &it->second;
}

// Counts invitations in both directions and also those not delivered yet.
PkService::Invite* PkService::OpenInvite(int64_t room_id) {
  Invite* found = nullptr;
  for (auto& [id, invite] : invites_) {
    if (!IsOver(invite.status) && (invite.from_room == room_id || invite.to_room == room_id))
      found = &invite;
  }
  return found;
}

PkService::Invite* PkService::FindInvite(int invite_id) {
  auto it = invites_.find(invite_id);
  return it == invites_.end() ? nullptr : &it->second;
}

// A queued room is busy too, so it can neither be invited nor ask for a match a second time.
bool PkService::IsBusy(int64_t room_id) {
  return ActivePk(room_id) || OpenInvite(room_id) ||
         std::find(queue_.begin(), queue_.end(), room_id) != queue_.end();
}

int PkService::EscapesLeft(int64_t room_id) const {
  auto it = escapes_.find(room_id);
  // Held at 0 because the limit can be lowered below what was already used: a limit of 1 with 3
  // used gives 0, not -2.
  return std::max(0, settings_.escape_limit - (it == escapes_.end() ? 0 : it->second));
}

// An unknown room yields the same keys with blank values, so callers can read uname or face
// without checking for them first.
json PkService::Profile(int64_t room_id) {
  auto room = context_->store->FindRoom(room_id);
  if (!room)
    return {{"uname", ""}, {"face", ""}, {"area_name", ""}, {"master_level", 0}};
  auto user = context_->store->FindUser(room->uid);
  auto area = context_->store->FindArea(room->area_id);
  return {{"uname", user ? user->uname : ""},
          {"face", context_->base_url + "/static/avatar/" + std::to_string(room->uid) + ".jpg"},
          {"area_name", area ? area->name : ""},
          {"master_level", room->master_level}};
}

void PkService::Push(int64_t room_id, const json& command) {
  hub_->Push(room_id, command);
}

void PkService::PushBoth(const Pk& pk, const json& command) {
  Push(pk.init.room_id, command);
  Push(pk.match.room_id, command);
}

}  // namespace site
