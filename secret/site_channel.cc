/*
 * Turns site operations into HTTP calls and runs them on one network thread. The New... methods
 * only fill in an HttpCall and wrap it in a SiteRequest that holds this channel shared; Send later
 * adds the timeout and posts the call to the thread, where the transport takes it. Shutdown and
 * Send agree through a flag under the lock, while the transport and its closed flag belong to the
 * network thread alone.
 */
#include "secret/site_channel.h"

#include <glib.h>

#include <cstdlib>

#include "base/logging.h"
#include "secret/public/secret_errors.h"
#include "secret/site_request.h"

namespace secret {

namespace {

constexpr char kDefaultSiteUrl[] = "http://127.0.0.1:2280";
constexpr unsigned kDefaultTimeoutMs = 10000;

// No reserved characters are exempted, so separators inside a value cannot split the query: "a
// b&c" becomes "a%20b%26c".
std::string Escape(const std::string& text) {
  char* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string result(escaped);
  g_free(escaped);
  return result;
}

// Strings are handled apart because dump() would wrap them in quotes. Numbers and nested values go
// out as escaped JSON text, so [1,2] becomes "%5B1%2C2%5D".
std::string QueryValue(const nlohmann::json& value) {
  if (value.is_string())
    return Escape(value.get<std::string>());
  if (value.is_boolean())
    return value.get<bool>() ? "1" : "0";
  return Escape(value.dump());
}

bool IsHttpUrl(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

// static
std::string SiteChannel::SiteUrlFromEnvironment() {
  const char* value = getenv("ORVELLE_SITE_URL");
  std::string url = value && *value ? value : kDefaultSiteUrl;
  // UrlFor joins base and path by plain concatenation, so a trailing slash here would show up
  // doubled before a path that starts with one.
  while (!url.empty() && url.back() == '/')
    url.pop_back();
  return url;
}

// static
unsigned SiteChannel::TimeoutFromEnvironment() {
  const char* value = getenv("ORVELLE_SITE_TIMEOUT_MS");
  if (!value || !*value)
    return kDefaultTimeoutMs;
  char* end = nullptr;
  unsigned long timeout = strtoul(value, &end, 10);
  // Trailing text as in "500ms" stops the parse early and leaves *end non-zero. A negative number
  // wraps to a huge unsigned value, which the upper limit catches.
  if (*end || timeout == 0 || timeout > 600000) {
    LOG(WARNING) << "Ignoring ORVELLE_SITE_TIMEOUT_MS=" << value;
    return kDefaultTimeoutMs;
  }
  return static_cast<unsigned>(timeout);
}

SiteChannel::SiteChannel(std::string site_url, unsigned timeout_ms)
    : site_url_(std::move(site_url)),
      timeout_ms_(timeout_ms),
      thread_(std::make_unique<NetworkThread>()) {}

SiteChannel::~SiteChannel() {
  // The last reference must be dropped on another thread, since Shutdown stops the network thread
  // from here.
  DCHECK(!thread_->RunsTasksOnCurrentThread());
  Shutdown();
}

RequestHandle SiteChannel::NewRequest(const OperationSpec& spec,
                                      const nlohmann::json& args,
                                      const std::string& token,
                                      ReplyMaker maker) {
  HttpCall call;
  call.method = spec.method;
  call.bearer_token = token;
  if (call.method == "GET") {
    call.url = UrlFor(spec.path, args);
  } else {
    call.url = UrlFor(spec.path, nlohmann::json::object());
    call.content_type = "application/json";
    // The replace handler substitutes invalid UTF-8; the default one would throw from dump().
    call.body = args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // shared_from_this() requires that a shared_ptr already owns the channel.
  return new SiteRequest(shared_from_this(), spec.name, std::move(call), std::move(maker));
}

RequestHandle SiteChannel::NewUploadRequest(const OperationSpec& spec,
                                            const nlohmann::json& query,
                                            const std::string& token,
                                            const std::string& content_type,
                                            const std::string& body,
                                            ReplyMaker maker) {
  HttpCall call;
  call.method = spec.method;
  call.url = UrlFor(spec.path, query);
  call.bearer_token = token;
  call.content_type = content_type;
  call.body = body;
  return new SiteRequest(shared_from_this(), spec.name, std::move(call), std::move(maker));
}

RequestHandle SiteChannel::NewUrlRequest(const OperationSpec& spec,
                                         const std::string& url,
                                         const nlohmann::json& args,
                                         ReplyMaker maker) {
  HttpCall call;
  call.method = spec.method;
  call.url = IsHttpUrl(url) ? url : std::string();
  call.content_type = "application/json";
  call.body = args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return new SiteRequest(shared_from_this(), spec.name, std::move(call), std::move(maker));
}

RequestHandle SiteChannel::NewResourceRequest(const std::string& url,
                                              const std::string& if_none_match,
                                              size_t max_body_bytes,
                                              ReplyMaker maker) {
  HttpCall call;
  call.max_body_bytes = max_body_bytes;
  // Only web resources: a URL handed out by the site must not reach files.
  call.url = IsHttpUrl(url) ? url : std::string();
  call.if_none_match = if_none_match;
  return new SiteRequest(shared_from_this(), "DownloadResource", std::move(call), std::move(maker));
}

namespace {

HttpResult ShutdownResult() {
  HttpResult result;
  result.error = kErrorShutdown;
  result.error_message = "the service core has shut down";
  return result;
}

}  // namespace

void SiteChannel::Send(HttpCall call, std::function<void(HttpResult)> done) {
  call.timeout_ms = timeout_ms_;
  // Shared between the task and the fallback below, so the callback is still there to call when
  // nothing was posted.
  auto shared_done = std::make_shared<std::function<void(HttpResult)>>(std::move(done));
  bool posted = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Checking and posting under one lock queues this task ahead of Shutdown's closing task, or
    // not at all.
    posted = !shut_down_ && thread_->PostTask([this, call = std::move(call), shared_done] {
      if (closed_) {
        (*shared_done)(ShutdownResult());
        return;
      }
      // Created on first use, here because the transport is touched on this thread only.
      if (!transport_)
        transport_ = std::make_unique<HttpTransport>(thread_.get());
      transport_->Send(call, std::move(*shared_done));
    });
  }
  // Runs outside the lock, so the callback may call Send again without deadlocking.
  if (!posted)
    (*shared_done)(ShutdownResult());
}

void SiteChannel::Shutdown() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (shut_down_)
      return;
    shut_down_ = true;
    thread_->PostTask([this] {
      closed_ = true;
      transport_.reset();
    });
  }
  // Called with the lock released, because callbacks still running on the network thread may enter
  // Send and need it.
  thread_->Stop();
}

std::string SiteChannel::site_host() const {
  GUri* uri = g_uri_parse(site_url_.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri)
    return "127.0.0.1";
  // The host string belongs to the GUri, so it is copied before the unref.
  std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "127.0.0.1";
  g_uri_unref(uri);
  return host;
}

// Query {"a": true, "b": "c d"} appends "?a=1&b=c%20d"; an empty object appends nothing.
std::string SiteChannel::UrlFor(const char* path, const nlohmann::json& query) const {
  std::string url = site_url_ + path;
  char separator = '?';
  for (const auto& [key, value] : query.items()) {
    url += separator + Escape(key) + "=" + QueryValue(value);
    separator = '&';
  }
  return url;
}

}  // namespace secret
