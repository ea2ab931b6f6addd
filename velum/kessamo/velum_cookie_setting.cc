/*
 * Turns two JSON lists into cookie writes and passes them to WebKit's cookie manager, or holds
 * them while that manager is null. BuildCookieWrites forms the writes, SetCookies chooses between
 * Write and Keep, and WriteKeptCookies later drains what Keep stored. A finished write reports to
 * OnCookieAdded, which settles its call's task and then the process-wide count that
 * WhenCookiesStored waits on. The kept list, the count and the waiters are shared without a lock,
 * so the calls belong on one thread.
 */
#include "velum/kessamo/velum_cookie_setting.h"

#include <webkit2/webkit2.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "velum/kessamo/velum_browser_context.h"
#include "velum/kessamo/velum_events_dispatcher.h"
#include "velum/kessamo/velum_origins.h"

namespace velum {
namespace {

nlohmann::json ParseArray(const std::string& text) {
  // With exceptions off, malformed text gives a discarded value, which is no array and so ends as
  // an empty one.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  return parsed.is_array() ? parsed : nlohmann::json::array();
}

std::string TextOf(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// One per call (or per writing of the kept cookies, which reports to
// nobody): counts the reports of its writes.
struct CookieTask {
  bool reports = true;
  int32_t task_id = 0;
  size_t expected = 0;
  size_t received = 0;
  bool all_success = true;
};

// Cookies set while there is no web context, the latest for each domain and
// name.
std::vector<CookieWrite>& KeptCookies() {
  static std::vector<CookieWrite> kept;
  return kept;
}

// Writes handed to WebKit and not yet reported, summed over all tasks; Write raises it and
// OnWriteReported lowers it.
size_t g_writes_under_way = 0;

std::vector<std::function<void()>>& StoredWaiters() {
  static std::vector<std::function<void()>> waiters;
  return waiters;
}

void SendCompleted(int32_t task_id, bool all_success) {
  auto args = std::make_unique<VelumValueMap>();
  (*args)["task_id"] = VelumValue::Int(task_id);
  (*args)["all_success"] = VelumValue::Bool(all_success);
  KessamoVelumEventsDispatcher::GetInstance()->SendCommonEvent("kessamo_cef_set_cookie_task_completed",
                                                               std::move(args));
}

void OnWriteReported() {
  if (--g_writes_under_way != 0)
    return;
  std::vector<std::function<void()>> waiters;
  // Swapped out before the calls, so a callback may start new writes or wait again without
  // changing the list being walked.
  waiters.swap(StoredWaiters());
  for (const std::function<void()>& done : waiters)
    done();
}

struct CookieReport {
  std::shared_ptr<CookieTask> task;
};

void OnCookieAdded(GObject* manager, GAsyncResult* result, gpointer data) {
  // Takes back the report that Write allocated for this one cookie, so it is freed however the
  // write ended.
  std::unique_ptr<CookieReport> report(static_cast<CookieReport*>(data));
  GError* error = nullptr;
  const bool success = webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result, &error);
  if (error)
    g_error_free(error);
  CookieTask& task = *report->task;
  ++task.received;
  if (!success)
    task.all_success = false;
  // The counts meet on the call's last report: three cookies for two domains send the event at the
  // sixth, with all_success false if one of the six failed.
  if (task.received == task.expected && task.reports)
    SendCompleted(task.task_id, task.all_success);
  OnWriteReported();
}

SoupCookie* MakeSoupCookie(const CookieWrite& write) {
  // A max-age of -1 makes a session cookie, and it stays one unless an expiry is set below.
  SoupCookie* cookie = soup_cookie_new(write.name.c_str(), write.value.c_str(), write.domain.c_str(), "/", -1);
  soup_cookie_set_http_only(cookie, write.http_only);
  soup_cookie_set_secure(cookie, write.secure);
  if (write.has_expiry) {
    GDateTime* expires = g_date_time_new_from_unix_utc(write.expires_ms / 1000);
    // Whole seconds and leftover milliseconds are applied apart: 1767225600500 becomes 1767225600
    // s plus 500 ms, the latter in GLib's microsecond time spans.
    GDateTime* exact = g_date_time_add(expires, (write.expires_ms % 1000) * G_TIME_SPAN_MILLISECOND);
    soup_cookie_set_expires(cookie, exact);
    g_date_time_unref(exact);
    g_date_time_unref(expires);
  }
  return cookie;
}

}  // namespace

std::vector<CookieWrite> BuildCookieWrites(const std::string& cookies_json, const std::string& domains_json,
                                           bool secure) {
  std::vector<std::string> domains;
  // A domain that is not text stays in the list as an empty string, so it still gets its copy of
  // the cookies.
  for (const nlohmann::json& domain : ParseArray(domains_json))
    domains.push_back(domain.is_string() ? domain.get<std::string>() : std::string());
  std::vector<CookieWrite> cookies;
  for (const nlohmann::json& entry : ParseArray(cookies_json)) {
    if (!entry.is_object())
      continue;
    CookieWrite cookie;
    cookie.name = TextOf(entry, "name");
    cookie.value = TextOf(entry, "value");
    auto http_only = entry.find("http_only");
    // Needs a non-zero JSON integer; a JSON true is a boolean and leaves the flag off.
    cookie.http_only = http_only != entry.end() && http_only->is_number_integer() && http_only->get<int64_t>() != 0;
    auto expires = entry.find("expires");
    const double seconds = expires != entry.end() && expires->is_number() ? expires->get<double>() : 0;
    cookie.has_expiry = seconds != 0;
    cookie.expires_ms = static_cast<int64_t>(std::llround(seconds * 1000.0));
    cookie.secure = secure;
    cookies.push_back(cookie);
  }
  std::vector<CookieWrite> writes;
  if (domains.empty() || cookies.empty())
    return writes;
  for (const std::string& domain : domains) {
    for (CookieWrite cookie : cookies) {
      cookie.domain = domain;
      writes.push_back(std::move(cookie));
    }
  }
  return writes;
}

namespace {

void Write(WebKitCookieManager* manager, const std::vector<CookieWrite>& writes, std::shared_ptr<CookieTask> task) {
  task->expected = writes.size();
  // Both counts are raised before the first write is handed over, so an early report cannot pass
  // for the last one.
  g_writes_under_way += writes.size();
  for (const CookieWrite& write : writes) {
    SoupCookie* cookie = MakeSoupCookie(write);
    // Each write owns a report with a share of the task, which keeps the task alive until its last
    // report.
    webkit_cookie_manager_add_cookie(manager, cookie, nullptr, &OnCookieAdded, new CookieReport{task});
    soup_cookie_free(cookie);
  }
}

void Keep(const std::vector<CookieWrite>& writes) {
  std::vector<CookieWrite>& kept = KeptCookies();
  for (const CookieWrite& write : writes) {
    std::erase_if(kept, [&](const CookieWrite& old) { return old.domain == write.domain && old.name == write.name; });
    kept.push_back(write);
  }
}

}  // namespace

bool SetCookies(int32_t task_id, const std::string& cookies_json, const std::string& domains_json) {
  const bool secure = VelumOrigins::Get().site().scheme == "https";
  const std::vector<CookieWrite> writes = BuildCookieWrites(cookies_json, domains_json, secure);
  if (writes.empty())
    return false;
  WebKitCookieManager* manager = VelumBrowserContext::CookieManager();
  if (!manager) {
    Keep(writes);
    SendCompleted(task_id, true);
    return true;
  }
  auto task = std::make_shared<CookieTask>();
  task->task_id = task_id;
  Write(manager, writes, std::move(task));
  return true;
}

// Call this once the cookie manager exists: the kept list is emptied before the manager is
// checked, so the cookies are gone after a call without one.
void WriteKeptCookies() {
  WebKitCookieManager* manager = VelumBrowserContext::CookieManager();
  std::vector<CookieWrite> kept;
  kept.swap(KeptCookies());
  if (!manager || kept.empty())
    return;
  auto task = std::make_shared<CookieTask>();
  // SetCookies already sent the completion event for these cookies when it kept them, so a second
  // one must not follow.
  task->reports = false;
  Write(manager, kept, std::move(task));
}

void WhenCookiesStored(std::function<void()> done) {
  if (g_writes_under_way == 0) {
    done();
    return;
  }
  StoredWaiters().push_back(std::move(done));
}

}  // namespace velum
