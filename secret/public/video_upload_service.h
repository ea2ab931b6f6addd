#ifndef SECRET_PUBLIC_VIDEO_UPLOAD_SERVICE_H_
#define SECRET_PUBLIC_VIDEO_UPLOAD_SERVICE_H_

#include <cstdint>
#include <string>

#include "base/callback.h"
#include "secret/public/secret_core.h"

namespace secret {

// The end of a chunked video upload: the chunks themselves go straight to the
// upload address the site handed out; this call tells the site's complete
// address that the whole file is there.
class VideoUploadService {
 public:
  // `code` 1: the site took the file; -2: it refuses it for good; anything
  // else (and ok false) may be tried again.
  using CompleteCallback = base::Callback<void(bool ok, int code, const std::string& message)>;

  // `complete_url` is the absolute http(s) address of the upload; the file
  // is `chunks` chunks, `file_size` bytes, whose MD5 is `md5` (lower-case hex).
  virtual void CompleteUpload(RequestHandle* request,
                              const std::string& complete_url,
                              const std::string& filename,
                              int64_t chunks,
                              int64_t file_size,
                              const std::string& md5,
                              const CompleteCallback& callback) = 0;

 protected:
  virtual ~VideoUploadService() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_VIDEO_UPLOAD_SERVICE_H_
