#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"

#include "orvelle/orvelle/orvelle_process.h"

void ReportUsageEvent(int event_id, const std::string& text) {
  ReportUsageEvent(GetOrvelleProcess()->secret_core(), event_id, text);
}
