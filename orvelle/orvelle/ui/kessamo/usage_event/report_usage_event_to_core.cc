/*
 * Builds the request with the uid the core's account info holds at the time of the call, then
 * starts it; the empty callback means that nobody here learns the result.
 */
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"

#include "secret/public/event_tracking_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"

void ReportUsageEvent(secret::SecretCore* secret_core, int event_id, const std::string& text) {
  if (!secret_core)
    return;
  secret::RequestHandle request;
  secret_core->event_tracking_service()->ReportEvent(&request, event_id,
                                                     secret_core->account_info().uid, text,
                                                     secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
}
