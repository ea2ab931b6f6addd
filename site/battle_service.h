// PK battles ("大乱斗"): the battle panel's entry, tasks and records, and
// the battles themselves. A room asks to be matched, the site finds an
// opponent room of its own after the matching delay (or never, and the
// matching limit passes), and the battle runs its phases on the battle
// clock: preparing 101, PK 201 and kill mode 301, freezing 401 (501 after
// kill mode), over 1001 (1101 when ended early). Gifts to either side,
// kill mode, immunity, the value bonus and the settlement are driven by the
// admin API (API.md 8.16); every change reaches the room as a room command.
// A battle over becomes a record of the room; its contributors are the
// self side's gift senders unless seeded. State is kept in memory. Runs on
// the server loop.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "site/http_types.h"
#include "site/service_clock.h"

namespace site {

class CommentHub;
class SiteServer;
struct SiteContext;

class BattleService {
 public:
  static constexpr int kMatching = 1;  // internal: no pk_status yet
  static constexpr int kPreparing = 101;
  static constexpr int kPking = 201;
  static constexpr int kKilling = 301;
  static constexpr int kFreezing = 401;
  static constexpr int kFreezingAfterKill = 501;
  static constexpr int kOver = 1001;
  static constexpr int kEndedEarly = 1101;

  BattleService(SiteContext* context, CommentHub* hub);
  ~BattleService();
  BattleService(const BattleService&) = delete;
  BattleService& operator=(const BattleService&) = delete;

  void RegisterRoutes(SiteServer* server);

  // Whether the room is matching or in a battle phase (live kind 6).
  bool InBattle(int64_t room_id);

 private:
  struct Settings {
    int match_s = 3;          // until the opponent is found; -1: never
    int match_limit_s = 60;   // the matching time limit
    int pre_s = 5;
    int pk_s = 120;
    int freeze_s = 10;
    int over_s = 30;          // 1001 / 1101 stays readable this long
    int daily_limit = 10;     // matches a day; -1: no limit
    bool hold_settle = false;
    bool opponent_init = false;  // the opponent is the initiating side
    int settle_faults = 0;    // the next settlement replies answer HTTP 500
  };
  // What the admin API seeded for a room (API.md 8.16).
  struct RoomSeeds {
    nlohmann::json season = nlohmann::json::object();      // panel entry keys
    nlohmann::json tasks;                                   // {"daily", "season"}; null: the defaults
    nlohmann::json settlement = nlohmann::json::object();  // rewards, lottery
  };
  struct Side {
    int64_t uid = 0;
    int64_t room_id = 0;
    std::string uname;
    std::string face;
    int votes = 0;
    bool immune = false;
    std::map<std::string, int> assists;  // viewer name -> votes
  };
  struct Battle {
    int id = 0;
    int status = kMatching;
    int64_t match_start = 0;
    int64_t match_end = 0;
    int64_t found_at = 0;  // -1: never
    int64_t pre_start = 0;
    int64_t pk_start = 0;
    int64_t freeze_start = 0;
    int64_t freeze_end = 0;
    int64_t close_at = 0;
    Side self;
    Side opponent;
    bool opponent_init = false;
    bool has_addition = false;
    double addition = 0;
    std::string addition_name;
    bool settled = false;
    bool frozen_in_kill_mode = false;
    nlohmann::json contributors;  // seeded; null: the self side's assists
  };

  void Api(const HttpRequest& request, Respond respond, const std::string& op);
  void Admin(const HttpRequest& request, Respond respond);
  void AdminBattle(Battle* battle, const std::string& action, const nlohmann::json& body, Respond respond);

  // Starts matching for |room_id|; the battle or a failure (code, message).
  Battle* StartMatching(int64_t room_id, int* code, std::string* message);
  nlohmann::json Info(const Battle& battle);
  nlohmann::json SideInfo(const Battle& battle, const Side& side, const Side& other);
  nlohmann::json Settlement(const Battle& battle);
  nlohmann::json PanelEntry(int64_t room_id);
  nlohmann::json Tasks(int64_t room_id);
  nlohmann::json RecordPage(int64_t room_id, int64_t page, int64_t page_size, int* code);
  nlohmann::json AssistPage(const Battle& battle, int64_t value);
  nlohmann::json Contributors(const Battle& battle) const;
  void AddRecord(const Battle& battle);
  nlohmann::json& Records(int64_t room_id);
  static std::string BestAssist(const Side& side);
  void AdminRoom(int64_t room_id, const std::string& action, const nlohmann::json& body, Respond respond);
  // The panel's match state: 0 idle, 1 matching, 2 in a battle.
  int MatchState(int64_t room_id);
  int FreezeType(const Battle& battle, const Side& side, const Side& other) const;

  int64_t Now() const;
  void Tick();
  void Advance(Battle* battle);
  void EnterPreparing(Battle* battle);
  void SetKillMode(Battle* battle, bool on);
  void Settle(Battle* battle);
  void Push(const Battle& battle, const std::string& cmd, const nlohmann::json& data = nlohmann::json::object());
  void PushProcess(const Battle& battle);

  // The room's current battle: matching, in a phase, or over and still
  // readable; null when the room is in no phase.
  Battle* Current(int64_t room_id);
  Battle* Find(int pk_id);

  SiteContext* context_;
  CommentHub* hub_;
  Settings settings_;
  std::map<int, Battle> battles_;
  std::map<int64_t, int> matches_today_;
  std::map<int64_t, RoomSeeds> seeds_;
  std::map<int64_t, nlohmann::json> records_;  // per room, newest first
  std::vector<nlohmann::json> request_log_;
  int next_id_ = 90001;
  int next_opponent_ = 1;
  ServiceClock clock_;
};

}  // namespace site
