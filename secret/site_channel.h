#ifndef SECRET_SITE_CHANNEL_H_
#define SECRET_SITE_CHANNEL_H_

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "secret/http_transport.h"
#include "secret/network_thread.h"
#include "secret/public/secret_core.h"

namespace secret {

// Where one site operation goes. The table of operations is site_operations.h.
struct OperationSpec {
  const char* name;    // for log lines
  const char* method;  // "GET" takes its arguments as query, "POST" as JSON body
  const char* path;    // below the site's base address
};

// The service core's way to the site: the network thread, the HTTP transport
// on it, the base address and the request timeout. Requests hold it shared,
// so a request may outlive the core; after Shutdown it fails them at once.
//
// Thread safety: every public method may be called from any thread.
class SiteChannel : public std::enable_shared_from_this<SiteChannel> {
 public:
  // Runs on the network thread with the HTTP result; returns the delivery
  // that runs on the reply thread (or at once, for a synchronous request).
  using ReplyMaker = std::function<std::function<void()>(const HttpResult&)>;

  // Settings: ORVELLE_SITE_URL (default http://127.0.0.1:2280) and
  // ORVELLE_SITE_TIMEOUT_MS (default 10000).
  static std::string SiteUrlFromEnvironment();
  static unsigned TimeoutFromEnvironment();

  SiteChannel(std::string site_url, unsigned timeout_ms);
  SiteChannel(const SiteChannel&) = delete;
  SiteChannel& operator=(const SiteChannel&) = delete;
  ~SiteChannel();

  // A request for `spec` with `args` (a JSON object) and the bearer token
  // `token` (empty: none).
  RequestHandle NewRequest(const OperationSpec& spec,
                           const nlohmann::json& args,
                           const std::string& token,
                           ReplyMaker maker);
  // A request with a body of its own (uploads); `query` goes into the URL.
  RequestHandle NewUploadRequest(const OperationSpec& spec,
                                 const nlohmann::json& query,
                                 const std::string& token,
                                 const std::string& content_type,
                                 const std::string& body,
                                 ReplyMaker maker);
  // A POST of `args` as JSON to an absolute http(s) URL the site handed out,
  // without the account's token: such an address carries its own key.
  RequestHandle NewUrlRequest(const OperationSpec& spec,
                              const std::string& url,
                              const nlohmann::json& args,
                              ReplyMaker maker);
  // A plain GET of an absolute http(s) URL, without any credential; a body
  // over `max_body_bytes` fails with kErrorReplyTooLarge.
  RequestHandle NewResourceRequest(const std::string& url,
                                   const std::string& if_none_match,
                                   size_t max_body_bytes,
                                   ReplyMaker maker);

  // Sends on the network thread; `done` runs there exactly once. After
  // Shutdown `done` runs at once on the calling thread with kErrorShutdown.
  void Send(HttpCall call, std::function<void(HttpResult)> done);

  // Ends every call in flight and stops the network thread. Idempotent.
  void Shutdown();

  NetworkThread* network_thread() { return thread_.get(); }
  const std::string& site_url() const { return site_url_; }
  std::string site_host() const;
  unsigned timeout_ms() const { return timeout_ms_; }

 private:
  std::string UrlFor(const char* path, const nlohmann::json& query) const;

  const std::string site_url_;
  const unsigned timeout_ms_;
  std::unique_ptr<NetworkThread> thread_;
  std::unique_ptr<HttpTransport> transport_;  // network thread only
  bool closed_ = false;                       // network thread only
  std::mutex lock_;
  bool shut_down_ = false;
};

}  // namespace secret

#endif  // SECRET_SITE_CHANNEL_H_
