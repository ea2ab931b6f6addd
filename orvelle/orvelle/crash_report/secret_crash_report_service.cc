/*
 * Passes the crash reporter's two calls on to the service core. Each method prepares a request
 * with one of the core's services and then starts it with StartSecretRequest, keeping no state
 * between calls. The upload's reply comes back through OnUploadReply, while the event's reply is
 * not listened to.
 */
#include "orvelle/orvelle/crash_report/secret_crash_report_service.h"

#include <utility>

#include "base/bind.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "secret/public/account_info.h"
#include "secret/public/app_service.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/start_secret_request.h"

namespace orvelle {

namespace {

constexpr char kDumpKind[] = "dump";

void OnUploadReply(const CrashReportService::UploadCallback& callback, bool success, int code,
                   const secret::AppService::UploadInfo& info) {
  // Only the URL is taken from the upload info, so the reporter needs to know nothing of the
  // core's types.
  callback.Run(success, code, info.url);
}

}  // namespace

SecretCrashReportService::SecretCrashReportService(scoped_refptr<secret::SecretCore> secret_core)
    : secret_core_(std::move(secret_core)) {}

SecretCrashReportService::~SecretCrashReportService() = default;

void SecretCrashReportService::UploadDump(const std::string& file_name, const std::string& bytes,
                                          const UploadCallback& callback) {
  secret::RequestHandle request;
  secret_core_->app_service()->UploadFile(&request, kDumpKind, file_name, bytes,
                                          base::Bind(&OnUploadReply, callback));
  StartSecretRequest(&request);
}

void SecretCrashReportService::ReportCrashEvent(const std::string& text) {
  secret::RequestHandle request;
  // The uid is read anew for each report, and the empty callback means that no one is told of the
  // result.
  secret_core_->event_tracking_service()->ReportEvent(&request, USAGE_EVENT_CRASH_UPLOADED,
                                                      secret_core_->account_info().uid, text,
                                                      secret::EventTrackingService::ReportCallback());
  StartSecretRequest(&request);
}

}  // namespace orvelle
