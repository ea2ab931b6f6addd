#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_LOG_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_LOG_H_

#include "base/logging.h"

// The co-streaming controller's log lines: the event, the local status, then
// the labelled values the caller streams in. Dropped events are warnings.
#define COLIVE_LOG(event) LOG(INFO) << "## COLIVE ## " << (event) << " ls: " << local_status_
#define COLIVE_DROP(event) LOG(WARNING) << "## COLIVE ## " << (event) << " DROPPED!!! ls: " << local_status_

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_LOG_H_
