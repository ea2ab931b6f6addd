#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_OUTPUT_STATUS_NOTIFIER_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_OUTPUT_STATUS_NOTIFIER_H_

namespace orvelle {

// Sends an output notification (20-50) with its details (or null) to every
// observer of the calling thread's notification service, from all sources.
void NotifyOutputStatus(int type, const void* details);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_OUTPUT_STATUS_NOTIFIER_H_
