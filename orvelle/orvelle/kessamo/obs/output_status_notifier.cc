/*
 * Passes a status type and its details pointer to the calling thread's notification service,
 * casting away const because Details<void> carries a mutable pointer.
 */
#include "orvelle/orvelle/kessamo/obs/output_status_notifier.h"

#include "base/logging.h"
#include "base/notification/notification_service.h"

namespace orvelle {

void NotifyOutputStatus(int type, const void* details) {
  NotificationService* service = NotificationService::current();
  DCHECK(service != nullptr);
  if (!service)
    return;
  service->Notify(type, NotificationService::AllSources(), Details<void>(const_cast<void*>(details)));
}

}  // namespace orvelle
