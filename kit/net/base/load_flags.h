// Load flags of a URL request. Only the cookie flags act here: libsoup
// sends no proxy and keeps no cache for these requests anyway.
#pragma once

namespace net {

enum LoadFlags {
  LOAD_NORMAL = 0,
  LOAD_BYPASS_CACHE = 1 << 5,
  LOAD_DISABLE_CACHE = 1 << 14,
  // The request goes straight to its host, never through a proxy (a fetcher
  // then uses a session without a proxy resolver).
  LOAD_BYPASS_PROXY = 1 << 15,
  LOAD_DO_NOT_SAVE_COOKIES = 1 << 16,
  LOAD_DO_NOT_SEND_COOKIES = 1 << 18,
  LOAD_DO_NOT_SEND_AUTH_DATA = 1 << 19,
};

}  // namespace net
