// What a fetch tells its owner, on the thread that started it.
#pragma once

#include <cstdint>

namespace net {

class URLFetcher;

class URLFetcherDelegate {
 public:
  // The fetch ended: a reply, an error, or its cancellation by timeout.
  virtual void OnURLFetchComplete(const URLFetcher* source) = 0;
  // |current| of |total| request-body bytes are written.
  virtual void OnURLFetchUploadProgress(const URLFetcher* source, int64_t current, int64_t total) {}

 protected:
  virtual ~URLFetcherDelegate() = default;
};

}  // namespace net
