#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_LIVE_STREAMING_ERROR_DETAILS_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_LIVE_STREAMING_ERROR_DETAILS_H_

#include <string>
#include <utility>

#include "obs/obs_proxy/core_proxy/output_services/streaming_types.h"
#include "orvelle/orvelle/orvelle_notification_details.h"

// What went wrong with a broadcast, as shown to the streamer (33).
struct LiveStreamingErrorDetails {
  enum Kind { None = 0, OutputError = 1, ServerError = 2 };

  std::u16string error_message;
  // (kind, value): the StreamingErrorCode for OutputError, the site's code
  // for ServerError.
  std::pair<int, int> error_code{None, 0};
  obs_proxy::StreamingErrorDetails streaming_details;
};

namespace orvelle {
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_STREAMING_ERROR, LiveStreamingErrorDetails);
}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_LIVE_STREAMING_ERROR_DETAILS_H_
