/*
 * Checks how the site's JSON data objects become typed records. Each test parses a literal, hands
 * it to one or more parsers and inspects the record or the false result. The cases centre on ids
 * wider than 32 bits, required fields that are missing or of the wrong type, and lists whose order
 * and text must survive. No network or shared state is involved, so the tests can run in any
 * order.
 */
#include "secret/site_operations.h"

#include <gtest/gtest.h>

namespace secret::ops {
namespace {

// Uses the throwing form of parse, so a typo in a test literal raises an exception instead of
// passing for a parser that rejects its input.
nlohmann::json Json(const char* text) {
  return nlohmann::json::parse(text);
}

TEST(SiteOperationsTest, RoomInfoKeepsIdsBeyondThirtyTwoBits) {
  LiveStreamingService::RoomInfo room;
  ASSERT_TRUE(ParseRoomInfo(Json(R"({"room_id": 8589934593, "title": "t", "master_level": 5,
      "fans_count": 42, "guard_count": 3, "area_id": 4294967397, "area_name": "a",
      "master_score": 1200, "master_next_score": 5000})"),
                            &room));
  // 8589934593 is 2^33 + 1, so a cut to 32 bits would give 1. Likewise area_id 4294967397 is 2^32
  // + 101 and would become 101.
  EXPECT_EQ(room.room_id, int64_t{8589934593});
  EXPECT_EQ(room.area_id, int64_t{4294967397});
  EXPECT_EQ(room.guard_count, 3);
  // The JSON name differs from the field: master_next_score fills next_level_score.
  EXPECT_EQ(room.next_level_score, 5000);
}

TEST(SiteOperationsTest, RecordsWithMissingOrMistypedRequiredFieldsAreMalformed) {
  LiveStreamingService::RoomInfo room;
  EXPECT_FALSE(ParseRoomInfo(Json(R"({"title": "t", "area_id": 1})"), &room));
  // A number sent as text is not converted: "1" is rejected as a room_id, just as a missing
  // room_id is in the case before.
  EXPECT_FALSE(ParseRoomInfo(Json(R"({"room_id": "1", "title": "t", "area_id": 1})"), &room));
  LiveStreamingService::StartLiveInfo live;
  EXPECT_FALSE(ParseStartLive(Json(R"({"stream_key": 5, "server_address": "rtmp://x/"})"), &live));
  // A counter that overflows its 32-bit field keeps its default rather than
  // wrapping around.
  LiveStreamingService::RoomInfo wide;
  EXPECT_TRUE(ParseRoomInfo(
      Json(R"({"room_id": 1, "title": "t", "area_id": 1, "fans_count": 4294967297})"), &wide));
  EXPECT_EQ(wide.fans_count, 0);
  DanmakuQinaService::DanmakuConfig config;
  // 70000 is above 65535, the highest port, and this one bad host entry makes the whole config
  // fail.
  EXPECT_FALSE(ParseDanmakuConfig(Json(R"({"token": "t", "host_list": [{"host": "h", "port": 70000}]})"),
                                  &config));
}

TEST(SiteOperationsTest, AreaListKeepsChildIdsAsTextsInOrder) {
  std::vector<LiveStreamingService::AreaListInfo> areas;
  ASSERT_TRUE(ParseAreaList(Json(R"({"list": [
      {"id": 1, "name": "网游", "list": [{"id": "101", "parent_id": "1", "name": "a"},
                                       {"id": "102", "parent_id": "1", "name": "b"}]},
      {"id": 5, "name": "娱乐", "list": []}]})"),
                            &areas));
  // The size checks are ASSERTs because the lines after them index into the lists; going on with a
  // short list would read out of range.
  ASSERT_EQ(areas.size(), 2u);
  ASSERT_EQ(areas[0].list.size(), 2u);
  EXPECT_EQ(areas[0].list[1].id, "102");
  EXPECT_EQ(areas[0].list[1].parent_id, "1");
  EXPECT_EQ(areas[1].id, 5);
}

TEST(SiteOperationsTest, LoginErrorReplyStillCarriesTheCaptchaPage) {
  UserAccountService::LoginResponseInfo info;
  // -105 replies carry only the page; the status defaults and the record is
  // still usable for the error display.
  ParseLoginResponse(Json(R"({"url": "http://127.0.0.1/page/captcha?challenge=c"})"), &info);
  // The parser's return value is ignored above, so the test pins just the url and leaves open
  // whether such a reply counts as parsed.
  EXPECT_EQ(info.url, "http://127.0.0.1/page/captcha?challenge=c");
}

}  // namespace
TEST(SiteOperationsTest, BattleRecordsKeepWideUidsBonusRatiosAndRewards) {
  LiveStreamingService::BattleInfo info;
  ASSERT_TRUE(ParseBattleInfo(Json(R"({"pk_id": 9, "pk_status": 301, "now_time": 1900000100,
      "freeze_start_time": 1900000160, "has_addition": true, "addition": 0.15, "pk_val_name": "战力",
      "init_info": {"uid": 3000000001, "room_id": 7734001, "votes": 5, "status": 2},
      "match_info": {"uid": 4294967396, "room_id": 7739001, "votes": 9, "freeze_type": -1}})"),
                              &info));
  // 3000000001 fits an unsigned 32-bit integer but not a signed one, while 4294967396 (2^32 + 100)
  // fits neither, so the pair catches both kinds of narrowing.
  EXPECT_EQ(info.init_info.uid, int64_t{3000000001});
  EXPECT_EQ(info.match_info.uid, int64_t{4294967396});
  EXPECT_DOUBLE_EQ(info.addition, 0.15);
  EXPECT_TRUE(info.has_addition);
  EXPECT_EQ(info.init_info.status, 2);
  EXPECT_EQ(info.match_info.freeze_type, -1);
  // A battle reply without the server's time cannot place its phases.
  EXPECT_FALSE(ParseBattleInfo(Json(R"({"pk_id": 9, "pk_status": 201})"), &info));

  LiveStreamingService::BattleSettlementInfo settlement;
  ASSERT_TRUE(ParseBattleSettlement(Json(R"({"settle_status": 1, "result": -1, "lottery_open": 1,
      "rewards": [{"reward_name": "头像框", "reward_desc": "7天"}, {"reward_name": "勋章"}]})"),
                                    &settlement));
  ASSERT_EQ(settlement.rewards.size(), 2u);
  // The second reward has no reward_desc and the settlement still parses, so that field is
  // optional.
  EXPECT_EQ(settlement.rewards[0].reward_desc, "7天");
  EXPECT_EQ(settlement.result, -1);
  // An empty object in place of the rewards list is a type error, not an empty list.
  EXPECT_FALSE(ParseBattleSettlement(Json(R"({"settle_status": 1, "result": 1, "rewards": {}})"), &settlement));
}

}  // namespace secret::ops
