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
  // Whether the room's battle is matching or in a phase.
  std::function<bool(int64_t room_id)> room_in_battle;
};

}  // namespace site
