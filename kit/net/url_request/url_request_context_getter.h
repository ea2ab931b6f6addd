// The HTTP session the fetches of one thread share (connections are kept
// between them). Made on first use, on the thread whose fetches use it;
// held by reference by the fetchers and their owner.
#pragma once

#include <libsoup/soup.h>

#include "base/memory/ref_counted.h"

namespace net {

class URLRequestContextGetter : public base::RefCountedThreadSafe<URLRequestContextGetter> {
 public:
  URLRequestContextGetter() = default;
  URLRequestContextGetter(const URLRequestContextGetter&) = delete;
  URLRequestContextGetter& operator=(const URLRequestContextGetter&) = delete;

  // The session, bound to the calling thread's main context; with
  // |bypass_proxy| one that never uses a proxy. Every later call must come
  // from the same thread.
  SoupSession* GetSession(bool bypass_proxy);

 private:
  friend class base::RefCountedThreadSafe<URLRequestContextGetter>;
  ~URLRequestContextGetter();

  SoupSession* session_ = nullptr;
  SoupSession* direct_session_ = nullptr;
};

}  // namespace net
