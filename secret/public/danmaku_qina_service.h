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

  // One gift's icon: where it is downloaded and the suffix of its cache file.
  struct GiftImageEntry {
    int gift_id = 0;
    std::string image_url;
    std::string file_suffix;  // UTF-8
  };

  // One gift's configuration; a gift is paid in gold when |coin_type| is
  // exactly "gold".
  struct GiftConfigEntry {
    int gift_id = 0;
    int type = 0;
    int64_t value = 0;
    std::string coin_type;
  };

  using DanmakuConfigCallback =
      base::Callback<void(bool ok, int code, const DanmakuConfig& config)>;
  using DownloadCallback = base::Callback<void(bool ok, const std::string& bytes)>;
  using GiftListCallback =
      base::Callback<void(bool ok, int code, const std::vector<GiftImageEntry>& rows)>;
  using GiftConfigCallback =
      base::Callback<void(bool ok, int code, const std::vector<GiftConfigEntry>& rows)>;

  virtual void GetDanmakuConfig(RequestHandle* request,
                                const std::string& access_token,
                                int64_t room_id,
                                const DanmakuConfigCallback& callback) = 0;
  // The site's gifts and their icons; |access_token| is the account's
  // credential.
  virtual void GetGiftList(RequestHandle* request,
                           const std::string& access_token,
                           const GiftListCallback& callback) = 0;
  virtual void GetGiftConfig(RequestHandle* request,
                             const std::string& access_token,
                             const GiftConfigCallback& callback) = 0;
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
