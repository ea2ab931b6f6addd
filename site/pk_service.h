// PK between two live rooms: the random matching queue, invitations with
// their answer window, one PK per pk id on the PK clock (pre, start, end,
// end time), votes from gifts, the result, further rounds, escapes and the
// co-streaming channel of each PK. Every change reaches both rooms as room
// commands. A PK ends by itself when one of its hosts is lost (its program
// stopped polling) or its room is cut off. Tests drive the other room and
// the clock through the admin API (API.md 8.15). State is kept in memory.
// Runs on the server loop.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "site/http_types.h"
#include "site/service_clock.h"

namespace site {

class ColiveRelay;
class CommentHub;
class SiteServer;
struct RoomRecord;
struct SiteContext;

class PkService {
 public:
  // PK status.
  static constexpr int kMatched = 100;
  static constexpr int kPre = 200;
  static constexpr int kRunning = 300;
  static constexpr int kPunishing = 400;
  static constexpr int kFinished = 1000;
  static constexpr int kInterrupted = 1100;
  static constexpr int kEscaped = 1200;
  static constexpr int kException = 1300;
  // Invitation status.
  static constexpr int kInviteTaken = 100;
  static constexpr int kInviteDelivered = 200;
  static constexpr int kInviteAccepted = 1000;
  static constexpr int kInviteRefused = 1100;
  static constexpr int kInviteCancelled = 1200;
  static constexpr int kInviteFailed = 1300;

  PkService(SiteContext* context, CommentHub* hub, ColiveRelay* relay);
  ~PkService();
  PkService(const PkService&) = delete;
  PkService& operator=(const PkService&) = delete;

  void RegisterRoutes(SiteServer* server);

  // Whether |from_room| may invite |to_room| now: the invited room is live,
  // takes invitations, is not busy and has not blacklisted the inviter.
  bool CanInvite(int64_t from_room, int64_t to_room);

 private:
  struct Settings {
    int match_s = 3;
    int pre_s = 10;
    int pk_s = 300;
    int punish_s = 120;
    int answer_s = 30;
    int escape_limit = 3;
    int lost_s = 30;  // silence after which a host is lost; 0: never
    bool hold_settle = false;
  };
  struct Side {
    int64_t room_id = 0;
    int votes = 0;
    std::map<int64_t, int> supporters;  // uid -> votes
    bool encore = false;
  };
  struct Pk {
    int id = 0;
    int status = kMatched;
    Side init;
    Side match;
    int64_t pre_time = 0;
    int64_t start_time = 0;
    int64_t end_time = 0;
    int64_t close_time = 0;  // "end_time" on the wire: the punishment's end
    int64_t exception_id = 0;
    int64_t made_ms = 0;  // real time, for the watch on its hosts
    std::vector<std::string> channels;  // of every round, ended with the last
  };
  struct Invite {
    int id = 0;
    int status = kInviteTaken;
    int64_t from_room = 0;
    int64_t to_room = 0;
    int64_t created = 0;
    int refuse_type = 0;
  };
  struct Failure {
    int code;
    const char* message;
  };
  using Result = std::optional<Failure>;

  // The site API (API.md 4.5). Every call goes to the request log first.
  void Api(const HttpRequest& request, Respond respond, const std::string& op);
  void ApiCall(const std::string& op, const RoomRecord& caller, const nlohmann::json& args, Respond respond);
  // The admin API (API.md 8.15).
  void Admin(const HttpRequest& request, Respond respond);
  void AdminAct(int64_t room_id, const nlohmann::json& body, Respond respond);
  void AdminPk(int pk_id, const std::string& action, const nlohmann::json& body, Respond respond);
  // The site cuts a room off: the room is told why, and its PK ends as
  // interrupted by it for the other room.
  void CutOff(int64_t room_id, const nlohmann::json& body, Respond respond);

  // What a room does; shared by the site API and the scripted peer.
  Result StartMatching(int64_t room_id);
  Result CancelMatching(int64_t room_id);
  Result StartInvite(int64_t from_room, int64_t to_room, nlohmann::json* data);
  Result AnswerInvite(int64_t room_id, int invite_id, bool accept, int type);
  Result CancelInvite(int64_t room_id, int invite_id);
  Result Escape(int64_t room_id);
  // The room's link failed: its PK ends as interrupted, no escape used.
  Result Interrupt(int64_t room_id);
  Result RequestEncore(int64_t room_id, int pk_id);
  Result SetInviteSwitch(int64_t room_id, bool on);

  // Replies with data.
  nlohmann::json PkInfo(const Pk& pk, int64_t room_id);
  nlohmann::json StatusInfo(int64_t room_id, int pk_id);
  nlohmann::json InviteInfo(const Invite& invite, int64_t room_id);
  nlohmann::json ResultInfo(const Pk& pk);

  // The PK clock: real time, or the time an admin set it to.
  int64_t Now() const;
  void Tick();
  void Advance(Pk* pk);
  void MatchQueue();
  Pk* NewPk(int64_t init_room, int64_t match_room);
  void SendMatch(const Pk& pk);
  void Settle(const Pk& pk);
  // Tells both rooms, except |told_room| when that room already knows.
  void EndPk(Pk* pk, int status, int64_t exception_id, int64_t told_room = 0);
  // Ends |pk| as interrupted by a host that stopped polling around it: a
  // host's program asks for its PK status every second during a session,
  // while a room that never asks (the scripted peer) is never lost.
  void EndIfHostLost(Pk* pk);
  bool IsLost(int64_t room_id, const Pk& pk, int64_t now_ms) const;
  void DeliverInvite(Invite* invite);
  void FailInvite(Invite* invite);
  // Tell the PK lists (site context) of an ended PK or invitation.
  void ReportPkEnded(const Pk& pk);
  void ReportInvitationEnded(const Invite& invite, bool delivered);

  bool IsLive(int64_t room_id);
  // The invited room's settings take hosts of the inviter's level.
  bool LevelAccepted(const RoomRecord& from, int64_t to_room) const;
  Pk* ActivePk(int64_t room_id);
  Pk* FindPk(int pk_id);
  Invite* OpenInvite(int64_t room_id);
  Invite* LatestInvite(int64_t room_id);
  Invite* FindInvite(int invite_id);
  bool IsBusy(int64_t room_id);
  int EscapesLeft(int64_t room_id) const;
  // The room's host as the other side sees it.
  nlohmann::json Profile(int64_t room_id);
  void Push(int64_t room_id, const nlohmann::json& command);
  void PushBoth(const Pk& pk, const nlohmann::json& command);

  SiteContext* context_;
  CommentHub* hub_;
  ColiveRelay* relay_;
  Settings settings_;
  std::deque<int64_t> queue_;
  std::map<int, Pk> pks_;
  std::map<int, Invite> invites_;
  std::map<int64_t, bool> invite_switch_;
  std::map<int64_t, std::pair<int, int>> invite_config_;  // value, mode
  std::map<int64_t, int> escapes_;
  std::set<std::pair<int64_t, int64_t>> blacklist_;  // (uid, blocked uid)
  std::vector<nlohmann::json> request_log_;
  std::map<int64_t, int64_t> heard_ms_;  // room -> real time of its last PK call
  int next_pk_id_ = 5001;
  int next_invite_id_ = 801;
  ServiceClock clock_;
};

}  // namespace site
