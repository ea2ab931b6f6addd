#ifndef SECRET_PUBLIC_APP_SERVICE_H_
#define SECRET_PUBLIC_APP_SERVICE_H_

#include <cstdint>
#include <string>

#include "base/callback.h"
#include "secret/public/secret_core.h"

namespace secret {

// The client application's own services: crash-dump upload and client
// updates.
class AppService {
 public:
  // How an update check ended.
  enum UpdateResult { kCheckFailed = 0, kNoNewerVersion = 1, kNewerVersion = 2 };
  using DownloadResult = UpdateResult;

  // The offered version, from the start-up check.
  struct AppUpdateInfo {
    int build = 0;
    std::string version;  // may carry a prefix ending in "-"
    std::string url;      // where the package is fetched from
    int size = 0;         // bytes
    std::string md5;      // hexadecimal digest of the package
    std::string notes;    // release notes, UTF-8
  };

  // The offered version, from the manual check.
  struct DownloadInfo {
    std::string version;
    int build = 0;
    std::string url;
    int size = 0;
    std::string md5;
    std::string notes;
  };

  struct UpgradeInfo {
    std::string forced;  // a decimal integer; "1" marks a forced update
  };

  struct UploadInfo {
    std::string url;  // where the site keeps the file
    int64_t size = 0;
  };

  using UploadCallback = base::Callback<void(bool ok, int code, const UploadInfo& info)>;
  using CheckUpdateCallback = base::Callback<void(UpdateResult result, const AppUpdateInfo& info)>;
  using DownloadUpdateCallback = base::Callback<void(DownloadResult result, const DownloadInfo& info)>;
  using UpgradeInfoCallback = base::Callback<void(bool ok, int code, const UpgradeInfo& info)>;

  // Uploads `bytes` as a file of `kind` ("dump") named `name`.
  virtual void UploadFile(RequestHandle* request,
                          const std::string& kind,
                          const std::string& name,
                          const std::string& bytes,
                          const UploadCallback& callback) = 0;

  // The version the checks below report as the running one; set once
  // after the core is created.
  virtual void SetClientVersion(const std::string& version) = 0;
  // Whether a version newer than the running one is offered (start-up
  // check); a failed request answers kCheckFailed.
  virtual void CheckUpdate(RequestHandle* request, const CheckUpdateCallback& callback) = 0;
  // The same question for a check the user asked for.
  virtual void DownloadUpdate(RequestHandle* request, const DownloadUpdateCallback& callback) = 0;
  // Details of the offered update (whether it is forced).
  virtual void GetUpgradeInfo(RequestHandle* request, const UpgradeInfoCallback& callback) = 0;

 protected:
  virtual ~AppService() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_APP_SERVICE_H_
