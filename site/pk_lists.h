// The lists a host picks PK partners from and looks back on: mutual
// follows, the hosts met in PKs, a name search over hosts, the invitations
// the room received and its PK record with counts and win rate. The PK model
// reports ended PKs and invitations through the site context; tests seed
// follows, history and invitations through the admin API (API.md 8.19).
// State is kept in memory. Runs on the server loop.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "site/http_types.h"

namespace site {

class SiteServer;
struct RoomRecord;
struct SiteContext;

class PkLists {
 public:
  // Status of a received invitation.
  static constexpr int kAccepted = 1;
  static constexpr int kRefused = 2;
  static constexpr int kUnanswered = 3;
  static constexpr int kWithdrawn = 4;
  // Result of a PK for the asking room.
  static constexpr int kLost = 0;
  static constexpr int kDraw = 1;
  static constexpr int kWon = 2;

  explicit PkLists(SiteContext* context);
  PkLists(const PkLists&) = delete;
  PkLists& operator=(const PkLists&) = delete;

  void RegisterRoutes(SiteServer* server);

  // |escaped_room| left the PK early and lost it; 0 when nobody did.
  void AddPk(int64_t init_room, int64_t match_room, int init_votes, int match_votes, int64_t escaped_room);
  void AddInvitation(int64_t from_room, int64_t to_room, int status);

  // "37.5%" for 3 of 8; whole rates without decimals, "0%" without PKs.
  static std::string RateText(int won, int count);

 private:
  struct PastPk {
    int64_t init_room = 0;
    int64_t match_room = 0;
    int init_votes = 0;
    int match_votes = 0;
    int64_t escaped_room = 0;
  };
  struct Invitation {
    int64_t from_room = 0;
    int64_t to_room = 0;
    int status = 0;
  };

  void Api(const HttpRequest& request, Respond respond, const std::string& op);
  void Admin(const HttpRequest& request, Respond respond);

  nlohmann::json FollowEachList(const RoomRecord& caller);
  nlohmann::json OncePkAnchors(const RoomRecord& caller);
  std::optional<nlohmann::json> Search(const RoomRecord& caller, const HttpRequest& request);
  nlohmann::json BeInvitedList(const RoomRecord& caller);
  nlohmann::json PkList(const RoomRecord& caller);

  // The host of |room_id| as a list shows it: uid, room, name, avatar,
  // level, second line, ring colour and whether |caller| may invite it.
  std::optional<nlohmann::json> Host(int64_t room_id, const RoomRecord& caller);
  int ResultFor(const PastPk& pk, int64_t room_id) const;

  SiteContext* context_;
  std::vector<std::pair<int64_t, int64_t>> follows_;  // (follower uid, followed uid), oldest first
  std::vector<PastPk> pks_;                           // oldest first
  std::vector<Invitation> invitations_;               // oldest first
  std::vector<nlohmann::json> request_log_;
};

}  // namespace site
