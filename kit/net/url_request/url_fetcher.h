// One HTTP fetch on libsoup 3. Created and started on a thread with a
// message loop; every delegate call comes back on that thread. Deleting the
// fetcher cancels a fetch in flight; its delegate then hears nothing more.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/memory/ref_counted.h"
#include "net/url_request/url_fetcher_delegate.h"
#include "net/url_request/url_request_status.h"
#include "net/url_request/url_request_context_getter.h"

namespace net {

class URLFetcher {
 public:
  enum RequestType { GET, POST };

  static std::unique_ptr<URLFetcher> Create(const std::string& url, RequestType type, URLFetcherDelegate* delegate);
  URLFetcher(const URLFetcher&) = delete;
  URLFetcher& operator=(const URLFetcher&) = delete;
  ~URLFetcher();

  void SetLoadFlags(int load_flags) { load_flags_ = load_flags; }
  int GetLoadFlags() const { return load_flags_; }
  void SetRequestContext(URLRequestContextGetter* context) { context_ = context; }
  void SetUploadData(const std::string& content_type, const std::string& data);

  void Start();

  const std::string& GetURL() const { return url_; }
  const URLRequestStatus& GetStatus() const { return status_; }
  // The HTTP status, -1 when none was received.
  int GetResponseCode() const { return response_code_; }
  bool GetResponseAsString(std::string* out) const;

 private:
  struct Flight;

  URLFetcher(const std::string& url, RequestType type, URLFetcherDelegate* delegate);
  void OnWrote(int64_t bytes);
  void OnDone(SoupMessage* message, GBytes* body, GError* error);

  const std::string url_;
  const RequestType type_;
  URLFetcherDelegate* const delegate_;
  int load_flags_ = 0;
  scoped_refptr<URLRequestContextGetter> context_;
  std::string upload_content_type_;
  std::string upload_data_;
  int64_t uploaded_ = 0;
  Flight* flight_ = nullptr;
  URLRequestStatus status_;
  int response_code_ = -1;
  std::string response_;
  bool has_response_ = false;
};

}  // namespace net
