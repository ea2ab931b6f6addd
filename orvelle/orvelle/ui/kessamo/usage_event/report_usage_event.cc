/*
 * Passes a null core when there is no process object, which drops the report.
 */
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"

#include "orvelle/orvelle/orvelle_process.h"

void ReportUsageEvent(int event_id, const std::string& text) {
  OrvelleProcess* process = GetOrvelleProcess();
  ReportUsageEvent(process ? process->secret_core() : nullptr, event_id, text);
}
