#include "secret/danmaku_qina_service_impl.h"

#include "secret/site_operations.h"
#include "secret/site_reply_maker.h"

namespace secret {

DanmakuQinaServiceImpl::DanmakuQinaServiceImpl(std::shared_ptr<SiteChannel> channel)
    : channel_(std::move(channel)) {}

DanmakuQinaServiceImpl::~DanmakuQinaServiceImpl() = default;

void DanmakuQinaServiceImpl::GetDanmakuConfig(RequestHandle* request,
                                              const std::string& access_token,
                                              int64_t room_id,
                                              const DanmakuConfigCallback& callback) {
  *request = channel_->NewRequest(
      ops::kGetDanmakuConfig, {{"room_id", room_id}}, access_token,
      EnvelopeReply(ops::kGetDanmakuConfig, &ops::ParseDanmakuConfig, ToCodeCallback(callback)));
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
  SiteChannel::ReplyMaker maker = [callback](const HttpResult& result) {
    SiteReply reply = DecodeResource(result);
    bool ok = reply.ok && result.status == 200;
    if (!ok)
      LOG(WARNING) << "DownloadData failed: " << reply.code << " " << reply.message;
    return std::function<void()>([callback, ok, bytes = ok ? result.body : std::string()] {
      if (!callback.is_null())
        callback.Run(ok, bytes);
    });
  };
  *request = channel_->NewResourceRequest(url, "", max_bytes, std::move(maker));
}

}  // namespace secret
