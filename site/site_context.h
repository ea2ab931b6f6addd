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
};

}  // namespace site
