/*
 * Checks the area table builder on hand-made lists with good, malformed and repeated ids, and on
 * an empty list.
 */
#include "orvelle/orvelle/kessamo/user_info/live_area_table.h"

#include <gtest/gtest.h>

namespace {

using AreaListInfo = secret::LiveStreamingService::AreaListInfo;

AreaListInfo Parent(int64_t id, std::vector<std::pair<std::string, std::string>> children) {
  AreaListInfo parent;
  parent.id = id;
  for (auto& [child_id, parent_id] : children)
    parent.list.push_back({child_id, parent_id, "", ""});
  return parent;
}

TEST(LiveAreaTableTest, MapsChildrenToParentsAndSkipsIdsThatAreNotNumbers) {
  // Under 1, the ids "12ab" and "" and the parent id "x" do not parse, which leaves 101 and 102.
  // Under 5, 501 is added, the second 101 loses to the first, and " 502" fails for its leading
  // space.
  const auto table = BuildParentAreaTable({
      Parent(1, {{"101", "1"}, {"102", "1"}, {"12ab", "1"}, {"", "1"}, {"103", "x"}}),
      Parent(5, {{"501", "5"}, {"101", "5"}, {" 502", "5"}}),
  });
  const std::map<int64_t, int64_t> expected = {{101, 1}, {102, 1}, {501, 5}};
  EXPECT_EQ(table, expected);
  EXPECT_TRUE(BuildParentAreaTable({}).empty());
}

}  // namespace
