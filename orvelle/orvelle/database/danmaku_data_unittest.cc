/*
 * Checks the defaults of a fresh DanmakuData and that type numbers and command names map to each
 * other both ways.
 */
#include "orvelle/orvelle/database/danmaku_data.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(DanmakuDataTest, FreshRecordIsUnsetAndEmpty) {
  DanmakuData d;
  EXPECT_EQ(DT_UNSET, d.type);
  EXPECT_EQ(0, d.uid);
  EXPECT_EQ(0, d.stime);
  EXPECT_EQ(0, d.row_id);
  EXPECT_EQ(0, d.coin_is_gold);
  EXPECT_TRUE(d.uname.empty() && d.text.empty() && d.gift_name.empty() && d.medal_name.empty());
  EXPECT_FALSE(d.has_medal);
  EXPECT_FALSE(d.has_combo);
}

TEST(DanmakuDataTest, EveryKindHasItsOwnCommand) {
  std::set<std::string> seen;
  // Relies on the enum running from 0 to 34 without gaps.
  for (int type = DT_DANMU_MSG; type <= DT_PK_BATTLE_END; ++type) {
    const char* name = DanmakuCommandName(type);
    ASSERT_NE(nullptr, name) << type;
    // A name listed twice would make the reverse lookup return the lower type for both.
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(type, DanmakuTypeFromCommand(name));
  }
  EXPECT_STREQ("PK_BATTLE_PRO_TYPE", DanmakuCommandName(DT_PK_BATTLE_PRO_TYPE));
  EXPECT_EQ(nullptr, DanmakuCommandName(DT_UNSET));
  // 35 is one past the last kind.
  EXPECT_EQ(nullptr, DanmakuCommandName(35));
  EXPECT_EQ(DT_UNSET, DanmakuTypeFromCommand("NOTICE_MSG"));
  EXPECT_EQ(DT_UNSET, DanmakuTypeFromCommand(nullptr));
}

}  // namespace
