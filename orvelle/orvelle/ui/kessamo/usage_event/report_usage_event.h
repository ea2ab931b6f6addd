// Counts one user action on the site: sends the usage-event id with the
// signed-in uid to the service core's event tracking and returns at once.
// The reply is neither awaited nor read, so a failed report changes
// nothing the user sees. UI thread (the request runs on the core's own
// network thread).
#pragma once

#include <string>

namespace secret {
class SecretCore;
}

// Through the process object's service core; |text| says more about the
// action where the event has a text ("type:Image").
void ReportUsageEvent(int event_id, const std::string& text = std::string());

// Through |secret_core|; nothing happens without one.
void ReportUsageEvent(secret::SecretCore* secret_core, int event_id, const std::string& text = std::string());
