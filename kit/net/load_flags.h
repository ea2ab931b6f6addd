// Load flags of a fetch, as the kit numbers them.
#pragma once

namespace net {

enum LoadFlags {
  LOAD_NORMAL = 0,
  // The request goes straight to its host, never through a proxy.
  LOAD_BYPASS_PROXY = 1 << 15,
};

}  // namespace net
