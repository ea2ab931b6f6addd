// Writes the signed-in account's cookies into the browsers' cookie store:
// every cookie for every domain, then one completion event for the call.
// Until the first browser needs the web context the cookies are kept here
// and written into the store as the context is made; the first page loads
// only once they are stored.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velum {

struct CookieWrite {
  std::string domain;
  std::string name;
  std::string value;
  bool http_only = false;
  bool secure = false;
  bool has_expiry = false;
  int64_t expires_ms = 0;  // since 1970-01-01 UTC, when has_expiry
};

// The writes of one call, domain by domain and within a domain cookie by
// cookie; empty when either list is empty or not a JSON array. Cookies are
// secure when the site is served over https.
std::vector<CookieWrite> BuildCookieWrites(const std::string& cookies_json, const std::string& domains_json,
                                           bool secure);

// Hands the writes to the cookie manager, or keeps them while there is no
// web context yet; false when there is nothing to write. The event
// "kessamo_cef_set_cookie_task_completed" follows the last write's report,
// or the keeping at once (every kept cookie reaches the store before any
// page loads).
bool SetCookies(int32_t task_id, const std::string& cookies_json, const std::string& domains_json);

// The web context was just made: the kept cookies go to its store.
void WriteKeptCookies();

// Runs |done| once no cookie write is under way: at once, or after the
// last write's report.
void WhenCookiesStored(std::function<void()> done);

}  // namespace velum
