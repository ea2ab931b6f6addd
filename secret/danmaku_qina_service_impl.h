#ifndef SECRET_DANMAKU_QINA_SERVICE_IMPL_H_
#define SECRET_DANMAKU_QINA_SERVICE_IMPL_H_

#include <memory>

#include "secret/public/danmaku_qina_service.h"
#include "secret/site_channel.h"

namespace secret {

class DanmakuQinaServiceImpl : public DanmakuQinaService {
 public:
  explicit DanmakuQinaServiceImpl(std::shared_ptr<SiteChannel> channel);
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
  void DownloadData(RequestHandle* request,
                    const std::string& url,
                    const DownloadCallback& callback) override;
  void DownloadDataWithLimit(RequestHandle* request,
                             const std::string& url,
                             size_t max_bytes,
                             const DownloadCallback& callback) override;

 private:
  std::shared_ptr<SiteChannel> channel_;
};

}  // namespace secret

#endif  // SECRET_DANMAKU_QINA_SERVICE_IMPL_H_
