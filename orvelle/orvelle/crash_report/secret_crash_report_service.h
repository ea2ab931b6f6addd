#ifndef ORVELLE_ORVELLE_CRASH_REPORT_SECRET_CRASH_REPORT_SERVICE_H_
#define ORVELLE_ORVELLE_CRASH_REPORT_SECRET_CRASH_REPORT_SERVICE_H_

#include "base/memory/ref_counted.h"
#include "orvelle/orvelle/crash_report/crash_report_service.h"
#include "secret/public/secret_core.h"

namespace orvelle {

// The crash reporter's way to the site: the service core's file upload and
// usage event 12 with the signed-in account's uid.
class SecretCrashReportService : public CrashReportService {
 public:
  explicit SecretCrashReportService(scoped_refptr<secret::SecretCore> secret_core);
  ~SecretCrashReportService() override;

  // CrashReportService:
  void UploadDump(const std::string& file_name, const std::string& bytes, const UploadCallback& callback) override;
  void ReportCrashEvent(const std::string& text) override;

 private:
  scoped_refptr<secret::SecretCore> secret_core_;
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_CRASH_REPORT_SECRET_CRASH_REPORT_SERVICE_H_
