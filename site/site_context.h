// What the site's services share: the store, the settings that may change
// at run time, and the addresses the server listens on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "site/site_options.h"

namespace site {

class SiteStore;

struct SiteContext {
  SiteStore* store = nullptr;
  SiteOptions options;
  std::string base_url;  // http://127.0.0.1:<port>
  int ws_port = 0;
  // The room's battle: whether it is matching or in a phase, and the
  // panel's match state (0 idle, 1 matching, 2 in a battle).
  std::function<bool(int64_t room_id)> room_in_battle;
  std::function<int(int64_t room_id)> battle_match_state;
  // What the PK model tells the PK lists: an ended PK (its rooms, votes and
  // the room that escaped, 0 when none) and the end of an invitation that
  // reached the invited room (the lists' status: 1 accepted, 2 refused,
  // 3 unanswered, 4 withdrawn); and whether one room may invite another now.
  std::function<void(int64_t init_room, int64_t match_room, int init_votes, int match_votes, int64_t escaped_room)>
      pk_ended;
  std::function<void(int64_t from_room, int64_t to_room, int status)> invitation_ended;
  std::function<bool(int64_t from_room, int64_t to_room)> can_invite;
};

}  // namespace site
