/*
 * Runs a gift lookup as one task on the IO thread and hands the filled result to the delegate on
 * the requesting thread. The lookup holds the fetcher by raw pointer, while the reply is bound to
 * a weak pointer, so a cancelled or destroyed handle loses its reply but not the lookup.
 */
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher_async.h"

#include <memory>

#include "base/bind.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/orvelle_thread.h"

namespace {

void LookUp(ImageFetcher* fetcher, int gift_id, GiftInfoResult* result) {
  result->image_data = fetcher->GetCachedImagePath(gift_id);
  if (result->image_data.empty())
    result->image_data = fetcher->FetchImagePath(gift_id);
  result->type = fetcher->GetGiftType(gift_id);
  result->is_gold = fetcher->IsGoldGift(gift_id);
}

}  // namespace

ImageFetcherAsync::ImageFetcherAsync(Delegate* delegate, ImageFetcher* fetcher)
    : delegate_(delegate), fetcher_(fetcher ? fetcher : ImageFetcher::GetInstance()) {}

ImageFetcherAsync::~ImageFetcherAsync() = default;

void ImageFetcherAsync::RequestGiftInfo(int gift_id) {
  // The result is owned by the reply, which runs (or is dropped) after the
  // task on every path.
  auto* result = new GiftInfoResult;
  OrvelleThread::PostTaskAndReply(
      OrvelleThread::IO, FROM_HERE_WITH_EXPLICIT_FUNCTION("ImageFetcherAsync::RequestGiftInfo"),
      base::Bind(&LookUp, fetcher_, gift_id, result),
      base::Bind(&ImageFetcherAsync::OnReply, weak_factory_.GetWeakPtr(), base::Owned(result)));
}

void ImageFetcherAsync::CancelRequests() {
  // Just the pointers handed out so far go dead; a later request takes a fresh one and is
  // answered.
  weak_factory_.InvalidateWeakPtrs();
}

void ImageFetcherAsync::OnReply(const GiftInfoResult* result) {
  delegate_->OnGiftInfoReady(*result);
}
