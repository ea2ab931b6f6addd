#ifndef ORVELLE_ORVELLE_KESSAMO_USER_INFO_LIVE_AREA_TABLE_H_
#define ORVELLE_ORVELLE_KESSAMO_USER_INFO_LIVE_AREA_TABLE_H_

#include <cstdint>
#include <map>
#include <vector>

#include "secret/public/live_streaming_service.h"

// Child area id -> parent area id, from the site's area list. A repeated
// child keeps its first parent; a child whose ids are not decimal numbers is
// left out rather than filed under a number it does not have.
std::map<int64_t, int64_t> BuildParentAreaTable(
    const std::vector<secret::LiveStreamingService::AreaListInfo>& areas);

#endif  // ORVELLE_ORVELLE_KESSAMO_USER_INFO_LIVE_AREA_TABLE_H_
