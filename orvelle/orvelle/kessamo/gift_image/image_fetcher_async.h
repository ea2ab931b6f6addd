// ImageFetcherAsync: a view's own handle for gift lookups. Each request
// runs on the IO thread (it may read the disk or the network) and its
// reply comes back on the requesting thread, in the order of the requests,
// unless the requests were cancelled or the handle was destroyed first.
//
//   fetcher_ = std::make_unique<ImageFetcherAsync>(this);
//   fetcher_->RequestGiftInfo(gift_id);   // later: OnGiftInfoReady(result)
#pragma once

#include <string>

#include "base/memory/weak_ptr.h"

class ImageFetcher;

struct GiftInfoResult {
  int type = -1;  // -1: no config entry
  bool is_gold = false;
  std::string image_data;  // encoded icon bytes, empty when none
};

class ImageFetcherAsync {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnGiftInfoReady(const GiftInfoResult& result) = 0;
  };

  // |fetcher| null uses the process-wide ImageFetcher.
  explicit ImageFetcherAsync(Delegate* delegate, ImageFetcher* fetcher = nullptr);
  ~ImageFetcherAsync();
  ImageFetcherAsync(const ImageFetcherAsync&) = delete;
  ImageFetcherAsync& operator=(const ImageFetcherAsync&) = delete;

  void RequestGiftInfo(int gift_id);
  // Replies of earlier requests no longer reach the delegate; lookups
  // already running still finish and fill the caches.
  void CancelRequests();

 private:
  void OnReply(const GiftInfoResult* result);

  Delegate* delegate_;
  ImageFetcher* fetcher_;
  base::WeakPtrFactory<ImageFetcherAsync> weak_factory_{this};
};
