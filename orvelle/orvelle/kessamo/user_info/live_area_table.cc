/*
 * Flattens the two-level area list into one map, taking the parent from each child's own parent_id
 * field and not from the entry that holds the child.
 */
#include "orvelle/orvelle/kessamo/user_info/live_area_table.h"

#include "base/logging.h"
#include "base/strings/string_number_conversions.h"

std::map<int64_t, int64_t> BuildParentAreaTable(
    const std::vector<secret::LiveStreamingService::AreaListInfo>& areas) {
  std::map<int64_t, int64_t> table;
  for (const auto& parent : areas) {
    for (const auto& child : parent.list) {
      int64_t id = 0;
      int64_t parent_id = 0;
      if (!base::StringToInt64(child.id, &id) || !base::StringToInt64(child.parent_id, &parent_id)) {
        LOG(WARNING) << "Skipping a live area whose id is not a number";
        continue;
      }
      // emplace leaves an existing key alone: 101 filed under 1 stays there when a later entry
      // says 5.
      table.emplace(id, parent_id);
    }
  }
  return table;
}
