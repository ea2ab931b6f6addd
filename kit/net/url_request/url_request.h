// URLRequest: one HTTP GET driven by its delegate, on the thread that made
// it. Start sends the request; OnResponseStarted reports the headers (or the
// failure); Read asks for the next bytes of the body, which arrive through
// OnReadCompleted (0 at the end of the body). Cancel stops it: a read in
// progress completes at once with the status CANCELED, and nothing is
// reported after that.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/memory/ref_counted.h"
#include "net/base/io_buffer.h"
#include "net/url_request/url_request_status.h"
#include "url/gurl.h"

typedef struct _GCancellable GCancellable;
typedef struct _GInputStream GInputStream;
typedef struct _SoupMessage SoupMessage;

namespace net {

class URLRequestContext;

class URLRequest {
 public:
  class Delegate {
   public:
    virtual void OnResponseStarted(URLRequest* request) = 0;
    virtual void OnReadCompleted(URLRequest* request, int bytes_read) = 0;

   protected:
    virtual ~Delegate() = default;
  };

  URLRequest(const GURL& url, Delegate* delegate, URLRequestContext* context);
  URLRequest(const URLRequest&) = delete;
  URLRequest& operator=(const URLRequest&) = delete;
  ~URLRequest();

  void SetExtraRequestHeaderByName(const std::string& name, const std::string& value, bool overwrite);
  void set_load_flags(int flags) { load_flags_ = flags; }
  int load_flags() const { return load_flags_; }

  void Start();
  void Cancel();
  // True when the read completed at once (never here: reads complete
  // through OnReadCompleted); false with the status IO_PENDING otherwise, or
  // with the request's failure.
  bool Read(IOBuffer* buffer, int max_bytes, int* bytes_read);

  const URLRequestStatus& status() const { return status_; }
  const GURL& url() const { return url_; }
  // The HTTP status, -1 before the headers arrived.
  int GetResponseCode() const { return response_code_; }
  // A response header, empty when absent.
  std::string GetResponseHeader(const std::string& name) const;

 private:
  struct Token;

  void OnSent(GInputStream* stream, int error);
  void OnRead(long bytes, int error);

  GURL url_;
  Delegate* delegate_;
  URLRequestContext* context_;
  int load_flags_ = 0;
  std::vector<std::pair<std::string, std::string>> extra_headers_;
  URLRequestStatus status_;
  int response_code_ = -1;
  int64_t expected_body_bytes_ = -1;
  int64_t body_bytes_read_ = 0;
  SoupMessage* message_ = nullptr;
  GInputStream* body_ = nullptr;
  GCancellable* cancellable_ = nullptr;
  scoped_refptr<IOBuffer> read_buffer_;
  bool reading_ = false;
  std::shared_ptr<Token> token_;
};

}  // namespace net
