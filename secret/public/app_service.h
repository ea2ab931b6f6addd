#ifndef SECRET_PUBLIC_APP_SERVICE_H_
#define SECRET_PUBLIC_APP_SERVICE_H_

#include <cstdint>
#include <string>

#include "base/callback.h"
#include "secret/public/secret_core.h"

namespace secret {

// The client application's own services: crash-dump upload.
class AppService {
 public:
  struct UploadInfo {
    std::string url;  // where the site keeps the file
    int64_t size = 0;
  };

  using UploadCallback = base::Callback<void(bool ok, int code, const UploadInfo& info)>;

  // Uploads `bytes` as a file of `kind` ("dump") named `name`.
  virtual void UploadFile(RequestHandle* request,
                          const std::string& kind,
                          const std::string& name,
                          const std::string& bytes,
                          const UploadCallback& callback) = 0;

 protected:
  virtual ~AppService() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_APP_SERVICE_H_
