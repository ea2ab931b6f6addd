// Counts one user action on the site: sends the usage-event id with the
// signed-in uid to the service core's event tracking and returns at once.
// The reply is neither awaited nor read, so a failed report changes
// nothing the user sees. UI thread (the request runs on the core's own
// network thread).
#pragma once

namespace secret {
class SecretCore;
}

// Through the process object's service core.
void ReportUsageEvent(int event_id);

// Through |secret_core|; nothing happens without one.
void ReportUsageEvent(secret::SecretCore* secret_core, int event_id);
