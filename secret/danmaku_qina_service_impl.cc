/*
 * Turns danmaku, gift and download calls into requests on the shared SiteChannel and hands each
 * request's handle back through `request`. Every request carries a reply maker that turns the
 * answer into a run of the caller's callback. A danmaku config reply takes one more step on its
 * way back: its token is entered in the token book before the caller gets it.
 */
#include "secret/danmaku_qina_service_impl.h"

#include <glib.h>

#include "secret/site_operations.h"
#include "secret/site_reply_maker.h"

namespace secret {

RequestHandle NewDanmakuConfigRequest(
    const std::shared_ptr<SiteChannel>& channel,
    const std::shared_ptr<DanmakuTokenBook>& book,
    const std::string& access_token,
    int64_t room_id,
    std::function<void(const SiteReply&, const DanmakuQinaService::DanmakuConfig&)> deliver) {
  // Read here and not in the reply callback, where the token would look younger than it is by the
  // length of the round trip.
  int64_t asked_us = g_get_monotonic_time();
  // The lambda shares ownership of the book, so the book outlives the service if the reply comes
  // late.
  auto note = [book, asked_us, deliver = std::move(deliver)](
                  const SiteReply& reply, const DanmakuQinaService::DanmakuConfig& config) {
    // Noted before deliver runs, so a receiver that connects at once finds the token's age in the
    // book. Failed replies are not noted.
    if (reply.ok && reply.code == 0)
      book->Note(config.token, asked_us);
    deliver(reply, config);
  };
  return channel->NewRequest(ops::kGetDanmakuConfig, {{"room_id", room_id}}, access_token,
                             EnvelopeReply(ops::kGetDanmakuConfig, &ops::ParseDanmakuConfig,
                                           std::move(note)));
}

DanmakuQinaServiceImpl::DanmakuQinaServiceImpl(std::shared_ptr<SiteChannel> channel,
                                               std::shared_ptr<DanmakuTokenBook> token_book)
    : channel_(std::move(channel)), token_book_(std::move(token_book)) {}

DanmakuQinaServiceImpl::~DanmakuQinaServiceImpl() = default;

void DanmakuQinaServiceImpl::GetDanmakuConfig(RequestHandle* request,
                                              const std::string& access_token,
                                              int64_t room_id,
                                              const DanmakuConfigCallback& callback) {
  *request = NewDanmakuConfigRequest(channel_, token_book_, access_token, room_id,
                                     ToCodeCallback(callback));
}

void DanmakuQinaServiceImpl::GetGiftList(RequestHandle* request,
                                         const std::string& access_token,
                                         const GiftListCallback& callback) {
  *request = channel_->NewRequest(
      ops::kGetGiftList, nlohmann::json::object(), access_token,
      EnvelopeReply(ops::kGetGiftList, &ops::ParseGiftList, ToCodeCallback(callback)));
}

void DanmakuQinaServiceImpl::GetGiftConfig(RequestHandle* request,
                                           const std::string& access_token,
                                           const GiftConfigCallback& callback) {
  *request = channel_->NewRequest(
      ops::kGetGiftConfig, nlohmann::json::object(), access_token,
      EnvelopeReply(ops::kGetGiftConfig, &ops::ParseGiftConfig, ToCodeCallback(callback)));
}

void DanmakuQinaServiceImpl::DownloadData(RequestHandle* request,
                                          const std::string& url,
                                          const DownloadCallback& callback) {
  DownloadDataWithLimit(request, url, kDefaultMaxBodyBytes, callback);
}

void DanmakuQinaServiceImpl::DownloadDataWithLimit(RequestHandle* request,
                                                   const std::string& url,
                                                   size_t max_bytes,
                                                   const DownloadCallback& callback) {
  // Works in two steps: the maker judges and logs the raw result, and the function it returns runs
  // the callback later. That function owns a copy of the bytes, so it does not depend on `result`.
  SiteChannel::ReplyMaker maker = [callback](const HttpResult& result) {
    SiteReply reply = DecodeResource(result);
    // Both tests must pass: a result with another status, such as 204, is reported as failed even
    // if it decodes well.
    bool ok = reply.ok && result.status == 200;
    if (!ok)
      LOG(WARNING) << "DownloadData failed: " << reply.code << " " << reply.message;
    // On failure the callback gets false and no bytes, so part of a body is not passed on as data.
    return std::function<void()>([callback, ok, bytes = ok ? result.body : std::string()] {
      if (!callback.is_null())
        callback.Run(ok, bytes);
    });
  };
  *request = channel_->NewResourceRequest(url, "", max_bytes, std::move(maker));
}

}  // namespace secret
