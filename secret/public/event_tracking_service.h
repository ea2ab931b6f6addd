#ifndef SECRET_PUBLIC_EVENT_TRACKING_SERVICE_H_
#define SECRET_PUBLIC_EVENT_TRACKING_SERVICE_H_

#include <cstdint>
#include <map>
#include <string>

#include "base/callback.h"
#include "secret/public/secret_core.h"

namespace secret {

// Usage events. Callers ignore the reply; a null callback is allowed.
class EventTrackingService {
 public:
  using ReportCallback = base::Callback<void(bool ok, int code, const std::string& message)>;

  virtual void ReportEvent(RequestHandle* request,
                           int event_id,
                           int64_t uid,
                           const std::string& text,
                           const ReportCallback& callback) = 0;

  // The upload mode's start-up report.
  virtual void ReportStartup(RequestHandle* request,
                             int kind,
                             const std::string& text,
                             const ReportCallback& callback) = 0;

  // One event of a video upload (`kind` 1 to 4) with its text fields.
  virtual void ReportUploadEvent(RequestHandle* request,
                                 int kind,
                                 const std::map<std::string, std::string>& fields,
                                 const ReportCallback& callback) = 0;

 protected:
  virtual ~EventTrackingService() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_EVENT_TRACKING_SERVICE_H_
