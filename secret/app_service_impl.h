#ifndef SECRET_APP_SERVICE_IMPL_H_
#define SECRET_APP_SERVICE_IMPL_H_

#include <functional>
#include <memory>
#include <string>

#include "secret/public/app_service.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/video_upload_service.h"
#include "secret/site_channel.h"

namespace secret {

// The application's services: crash-dump upload, client updates, usage and
// upload events, and the end of a video upload. All but the last send the
// signed-in account's token when there is one; the complete address of an
// upload is the site's own credential and gets none.
class AppServiceImpl : public AppService, public EventTrackingService, public VideoUploadService {
 public:
  AppServiceImpl(std::shared_ptr<SiteChannel> channel, std::function<std::string()> token);
  ~AppServiceImpl() override;

  // AppService:
  void UploadFile(RequestHandle* request,
                  const std::string& kind,
                  const std::string& name,
                  const std::string& bytes,
                  const UploadCallback& callback) override;
  void SetClientVersion(const std::string& version) override;
  void CheckUpdate(RequestHandle* request, const CheckUpdateCallback& callback) override;
  void DownloadUpdate(RequestHandle* request, const DownloadUpdateCallback& callback) override;
  void GetUpgradeInfo(RequestHandle* request, const UpgradeInfoCallback& callback) override;

  // EventTrackingService:
  void ReportEvent(RequestHandle* request,
                   int event_id,
                   int64_t uid,
                   const std::string& text,
                   const ReportCallback& callback) override;
  void ReportStartup(RequestHandle* request,
                     int kind,
                     const std::string& text,
                     const ReportCallback& callback) override;
  void ReportUploadEvent(RequestHandle* request,
                         int kind,
                         const std::map<std::string, std::string>& fields,
                         const ReportCallback& callback) override;

  // VideoUploadService:
  void CompleteUpload(RequestHandle* request,
                      const std::string& complete_url,
                      const std::string& filename,
                      int64_t chunks,
                      int64_t file_size,
                      const std::string& md5,
                      const CompleteCallback& callback) override;

 private:
  std::shared_ptr<SiteChannel> channel_;
  std::function<std::string()> token_;
  std::string client_version_;
};

}  // namespace secret

#endif  // SECRET_APP_SERVICE_IMPL_H_
