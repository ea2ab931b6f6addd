// A host the streamer chose to invite in the invite search.
#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_INVITE_TARGET_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_INVITE_TARGET_H_

#include <cstdint>
#include <string>

#include "orvelle/orvelle/orvelle_notification_details.h"

namespace orvelle {

struct ColiveInviteTarget {
  int room_id = 0;
  int64_t uid = 0;
  std::string uname;
  std::string avatar_url;
};

// Sent with the chosen host.
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_VIEW_EVENT_81, ColiveInviteTarget);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_INVITE_TARGET_H_
