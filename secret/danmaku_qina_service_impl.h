/*
 * Declares the service behind the danmaku config, gift and download calls, together with the free
 * function that builds the danmaku config request. The function takes the channel and the book as
 * arguments, so a config can also be fetched without the service object, with its token noted in
 * the same way.
 */
#ifndef SECRET_DANMAKU_QINA_SERVICE_IMPL_H_
#define SECRET_DANMAKU_QINA_SERVICE_IMPL_H_

#include <functional>
#include <memory>
#include <string>

#include "secret/danmaku_token_book.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/site_channel.h"
#include "secret/site_reply.h"

namespace secret {

// The danmaku config request of `room_id` with the account's credential
// `access_token`; a token it brings is noted in `book`. `deliver` runs on
// the reply thread.
RequestHandle NewDanmakuConfigRequest(
    const std::shared_ptr<SiteChannel>& channel,
    const std::shared_ptr<DanmakuTokenBook>& book,
    const std::string& access_token,
    int64_t room_id,
    std::function<void(const SiteReply&, const DanmakuQinaService::DanmakuConfig&)> deliver);

// Keeps no record of running requests: the caller receives each handle through `request`, and the
// object itself holds just the two shared pointers.
class DanmakuQinaServiceImpl : public DanmakuQinaService {
 public:
  DanmakuQinaServiceImpl(std::shared_ptr<SiteChannel> channel,
                         std::shared_ptr<DanmakuTokenBook> token_book);
  ~DanmakuQinaServiceImpl() override;

  // DanmakuQinaService:
  void GetDanmakuConfig(RequestHandle* request,
                        const std::string& access_token,
                        int64_t room_id,
                        const DanmakuConfigCallback& callback) override;
  void GetGiftList(RequestHandle* request,
                   const std::string& access_token,
                   const GiftListCallback& callback) override;
  void GetGiftConfig(RequestHandle* request,
                     const std::string& access_token,
                     const GiftConfigCallback& callback) override;
  // Same as DownloadDataWithLimit with kDefaultMaxBodyBytes as the limit.
  void DownloadData(RequestHandle* request,
                    const std::string& url,
                    const DownloadCallback& callback) override;
  void DownloadDataWithLimit(RequestHandle* request,
                             const std::string& url,
                             size_t max_bytes,
                             const DownloadCallback& callback) override;

 private:
  std::shared_ptr<SiteChannel> channel_;
  // Written through GetDanmakuConfig. Code that asks for a token's age must share this same book,
  // or AskedAt gives 0.
  std::shared_ptr<DanmakuTokenBook> token_book_;
};

}  // namespace secret

#endif  // SECRET_DANMAKU_QINA_SERVICE_IMPL_H_
