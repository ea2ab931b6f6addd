#ifndef ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORT_SERVICE_H_
#define ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORT_SERVICE_H_

#include <string>

#include "base/callback.h"

namespace orvelle {

// What the crash reporter needs of the site: a file upload and usage event
// 12. The program's implementation goes through the service core.
// Used on the FILE thread only.
class CrashReportService {
 public:
  // (success, code, url of the stored file)
  using UploadCallback = base::Callback<void(bool, int, const std::string&)>;

  virtual ~CrashReportService() = default;

  // Uploads one dump; |callback| runs on the calling thread.
  virtual void UploadDump(const std::string& file_name, const std::string& bytes,
                          const UploadCallback& callback) = 0;
  // Reports one crash (usage event 12) without waiting for the reply.
  virtual void ReportCrashEvent(const std::string& text) = 0;
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_CRASH_REPORT_CRASH_REPORT_SERVICE_H_
