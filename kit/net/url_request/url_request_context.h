// The HTTP session requests run in: one libsoup session, bound to the
// thread (and GMainContext) that builds it.
#pragma once

#include <memory>

typedef struct _SoupSession SoupSession;

namespace net {

class URLRequestContext {
 public:
  URLRequestContext();
  URLRequestContext(const URLRequestContext&) = delete;
  URLRequestContext& operator=(const URLRequestContext&) = delete;
  ~URLRequestContext();

  SoupSession* session() const { return session_; }

 private:
  SoupSession* session_;
};

class URLRequestContextBuilder {
 public:
  std::unique_ptr<URLRequestContext> Build() { return std::make_unique<URLRequestContext>(); }
};

}  // namespace net
