#include "secret/site_operations.h"

#include <gtest/gtest.h>

namespace secret::ops {
namespace {

nlohmann::json Json(const char* text) {
  return nlohmann::json::parse(text);
}

TEST(SiteOperationsTest, RoomInfoKeepsIdsBeyondThirtyTwoBits) {
  LiveStreamingService::RoomInfo room;
  ASSERT_TRUE(ParseRoomInfo(Json(R"({"room_id": 8589934593, "title": "t", "master_level": 5,
      "fans_count": 42, "guard_count": 3, "area_id": 4294967397, "area_name": "a",
      "master_score": 1200, "master_next_score": 5000})"),
                            &room));
  EXPECT_EQ(room.room_id, int64_t{8589934593});
  EXPECT_EQ(room.area_id, int64_t{4294967397});
  EXPECT_EQ(room.guard_count, 3);
  EXPECT_EQ(room.next_level_score, 5000);
}

TEST(SiteOperationsTest, RecordsWithMissingOrMistypedRequiredFieldsAreMalformed) {
  LiveStreamingService::RoomInfo room;
  EXPECT_FALSE(ParseRoomInfo(Json(R"({"title": "t", "area_id": 1})"), &room));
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
  EXPECT_EQ(info.url, "http://127.0.0.1/page/captcha?challenge=c");
}

}  // namespace
}  // namespace secret::ops
