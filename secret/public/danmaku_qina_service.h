#ifndef SECRET_PUBLIC_DANMAKU_QINA_SERVICE_H_
#define SECRET_PUBLIC_DANMAKU_QINA_SERVICE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/callback.h"
#include "secret/public/broadcast_connection.h"
#include "secret/public/secret_core.h"

namespace secret {

// The comment connection's configuration and the site's plain resources
// (gift, medal and entrance images).
class DanmakuQinaService {
 public:
  struct DanmakuConfig {
    std::string token;
    std::vector<DanmakuServer> host_list;
  };

  using DanmakuConfigCallback =
      base::Callback<void(bool ok, int code, const DanmakuConfig& config)>;
  using DownloadCallback = base::Callback<void(bool ok, const std::string& bytes)>;

  virtual void GetDanmakuConfig(RequestHandle* request,
                                const std::string& access_token,
                                int64_t room_id,
                                const DanmakuConfigCallback& callback) = 0;
  virtual void DownloadData(RequestHandle* request,
                            const std::string& url,
                            const DownloadCallback& callback) = 0;
  // The same, failing without holding the body when it is over |max_bytes|
  // (the connection is closed as soon as that is known).
  virtual void DownloadDataWithLimit(RequestHandle* request,
                                     const std::string& url,
                                     size_t max_bytes,
                                     const DownloadCallback& callback) = 0;

 protected:
  virtual ~DanmakuQinaService() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_DANMAKU_QINA_SERVICE_H_
