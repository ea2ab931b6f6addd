/*
 * Turns the JSON "data" of a site reply into the records the program works with. A parser names
 * the fields it wants through JsonFields and returns the verdict of ok(); where a reply holds an
 * array, its entries are read one at a time, by a loop in the parser or by one of the two
 * ParseList helpers. Output is filled in place, so a false can leave it half written. Vectors are
 * appended to and not cleared, so one record reused for two replies would mix their entries. No
 * state is kept between calls.
 */
#include "secret/site_operations.h"

#include "secret/json_fields.h"

namespace secret::ops {
namespace {

// The records of the array "list"; false when it is missing or a record is
// bad.
template <typename Record, typename ParseOne>
bool ParseList(const nlohmann::json& data, std::vector<Record>* records, ParseOne parse_one) {
  // find() on JSON that is not an object yields end(), so data that is null or an array ends in
  // the false below and does not throw. The comparison with end() has to come before is_array(),
  // because end() must not be dereferenced. An empty array is good input: the loop does not run,
  // nothing is appended and the result is true.
  auto list = data.find("list");
  if (list == data.end() || !list->is_array())
    return false;
  for (const nlohmann::json& entry : *list) {
    // A new record for each entry keeps them apart: a field that this entry lacks cannot carry
    // over the value of the entry before it.
    Record record;
    // The first bad entry stops the walk, but records already moved into the vector stay there.
    // With three entries of which the third is bad, the call returns false and the vector has
    // grown by two, so its size says nothing about success.
    if (!parse_one(entry, &record))
      return false;
    records->push_back(std::move(record));
  }
  return true;
}

// Shared by ParseLuckyGiftAwards and ParseBigAwards, which both hand its address to ParseList, so
// a change to the fields affects both replies. The signature has to stay an entry and a record
// pointer, the form in which ParseList calls it.
bool ParseBigAward(const nlohmann::json& entry, LiveStreamingService::BigAward* r) {
  return JsonFields(entry)
      .Required("type", &r->type)
      .Optional("img", &r->image_url)
      .Optional("value_1", &r->value_1)
      .Optional("value_2", &r->value_2)
      .Optional("value_3", &r->value_3)
      .Optional("value_4", &r->value_4)
      .Optional("reserved", &r->reserved)
      .Optional("time", &r->award_time)
      .ok();
}

// No field is marked Required, unlike in the other two award readers, so an entry is not turned
// down for lacking its text, amount or user name.
bool ParseNormalAward(const nlohmann::json& entry, LiveStreamingService::NormalAward* r) {
  return JsonFields(entry).Optional("text", &r->text).Optional("amount", &r->amount).Optional("uname", &r->user_name).ok();
}

// Entry reader for ParseAwardList. The wire's "time" and "uname" land in award_time and user_name,
// so search for the JSON key and not the member when the site's format changes.
bool ParseAwardInfo(const nlohmann::json& entry, LiveStreamingService::AwardInfo* r) {
  return JsonFields(entry)
      .Required("type", &r->type)
      .Optional("time", &r->award_time)
      .Optional("gift_id", &r->gift_id)
      .Optional("count", &r->count)
      .Optional("user_value", &r->user_value)
      .Optional("anchor_value", &r->anchor_value)
      .Optional("uname", &r->user_name)
      .Optional("anchor_name", &r->anchor_name)
      .ok();
}

}  // namespace

// Succeeds on any data, null included, and touches neither argument. Its true therefore says
// nothing about the operation; whether that worked has to be taken from the reply itself.
bool ParseEmpty(const nlohmann::json& data, Empty* record) {
  return true;
}

// The wire's "hash" goes to first and its "key" to second. Both members are strings, so swapping
// them would still compile.
bool ParsePreparedLogin(const nlohmann::json& data, PreparedLogin* record) {
  return JsonFields(data).Required("hash", &record->first).Required("key", &record->second).ok();
}

bool ParseLoginResponse(const nlohmann::json& data, UserAccountService::LoginResponseInfo* r) {
  // An error reply keeps only "url" (the captcha page of -105); the caller
  // reads the rest only when the code is 0.
  return JsonFields(data)
      .Required("status", &r->status)
      .Optional("uid", &r->uid)
      .Optional("access_token", &r->access_token)
      .Optional("refresh_token", &r->refresh_token)
      .Optional("expires_in", &r->expires_in)
      .Optional("url", &r->url)
      .Optional("cookies", &r->cookies)
      .Optional("cookie_urls", &r->cookie_urls)
      .ok();
}

// Both fields are marked Required, so after true neither member is merely its default of 0.
bool ParseTokenLogin(const nlohmann::json& data, TokenLogin* record) {
  return JsonFields(data)
      .Required("uid", &record->uid)
      .Required("expires_in", &record->expires_in)
      .ok();
}

// An account needs uid, uname and face to be accepted. The level, flags, balances and counters are
// Optional, so true does not prove that the site sent them.
bool ParseUserInfo(const nlohmann::json& data, UserAccountService::UserInfoData* r) {
  return JsonFields(data)
      .Required("uid", &r->uid)
      .Required("uname", &r->uname)
      .Required("face", &r->face)
      .Optional("sign", &r->sign)
      .Optional("level", &r->level)
      .Optional("vip", &r->vip)
      .Optional("svip", &r->svip)
      .Optional("coins", &r->coins)
      .Optional("silver", &r->silver)
      .Optional("fans", &r->fans)
      .Optional("following", &r->following)
      .ok();
}

// Wire and member names part here: "master_level" is stored in up_level, "master_score" in
// level_score and "master_next_score" in next_level_score. The area's id is Required while its
// name is not, so the id is the one to rely on.
bool ParseRoomInfo(const nlohmann::json& data, LiveStreamingService::RoomInfo* r) {
  return JsonFields(data)
      .Required("room_id", &r->room_id)
      .Required("title", &r->title)
      .Optional("master_level", &r->up_level)
      .Optional("fans_count", &r->fans_count)
      .Optional("guard_count", &r->guard_count)
      .Required("area_id", &r->area_id)
      .Optional("area_name", &r->area_name)
      .Optional("master_score", &r->level_score)
      .Optional("master_next_score", &r->next_level_score)
      .ok();
}

// Writes straight into the caller's int. The range of the number is not checked here, so a caller
// that switches on it needs a branch for values it does not know.
bool ParseRoomState(const nlohmann::json& data, int* state) {
  return JsonFields(data).Required("state", state).ok();
}

// Builds a tree of two levels: each entry of the outer "list" is a parent area, and that entry's
// own "list" holds its children. The outer array must exist or the call fails; the inner one may
// be absent.
bool ParseAreaList(const nlohmann::json& data,
                   std::vector<LiveStreamingService::AreaListInfo>* areas) {
  auto list = data.find("list");
  if (list == data.end() || !list->is_array())
    return false;
  for (const nlohmann::json& parent : *list) {
    LiveStreamingService::AreaListInfo area;
    if (!JsonFields(parent).Required("id", &area.id).Optional("name", &area.name).ok())
      return false;
    // A parent whose "list" is missing or is not an array is kept without children. For example,
    // {"id": 3, "name": "x"} gives an area with id 3 and an empty list, and the loop goes on.
    auto children = parent.find("list");
    if (children != parent.end() && children->is_array()) {
      for (const nlohmann::json& child : *children) {
        LiveStreamingService::AreaInfo info;
        // parent_id is taken as the child states it and is not compared with the id of the parent
        // it is nested in.
        bool ok = JsonFields(child)
                      .Required("id", &info.id)
                      .Required("parent_id", &info.parent_id)
                      .Optional("name", &info.name)
                      .Optional("pic", &info.pic)
                      .ok();
        if (!ok)
          return false;
        area.list.push_back(std::move(info));
      }
    }
    // The parent is appended after its children are read, so areas does not receive a parent with
    // part of its children. If the second of two parents has a bad child, the first stays in
    // areas, the second is dropped and the result is false.
    areas->push_back(std::move(area));
  }
  return true;
}

bool ParseMyChooseArea(const nlohmann::json& data,
                       std::vector<LiveStreamingService::MyChooseAreaInfo>* areas) {
  // Three arguments select the helper at the top, which looks under "list" and passes the raw
  // entry. Its Record type is deduced from the vector, so the lambda's pointer must match the
  // vector's element type.
  return ParseList(data, areas, [](const nlohmann::json& entry, LiveStreamingService::MyChooseAreaInfo* r) {
    return JsonFields(entry)
        .Required("id", &r->id)
        .Optional("name", &r->name)
        .Optional("parent_id", &r->parent_id)
        .Optional("parent_name", &r->parent_name)
        .Optional("badge", &r->badge)
        .ok();
  });
}

// stream_key and server_address decide success. live_kind and cdn_query may be missing after true,
// so a caller cannot count on them.
bool ParseStartLive(const nlohmann::json& data, LiveStreamingService::StartLiveInfo* r) {
  return JsonFields(data)
      .Optional("live_kind", &r->live_kind)
      .Required("stream_key", &r->stream_key)
      .Required("server_address", &r->server_address)
      .Optional("cdn_query", &r->cdn_query)
      .ok();
}

bool ParseCdnNode(const nlohmann::json& data, std::string* url) {
  return JsonFields(data).Required("url", url).ok();
}

bool ParseAvailable(const nlohmann::json& data, bool* available) {
  return JsonFields(data).Required("available", available).ok();
}

bool ParseCdnLines(const nlohmann::json& data, LiveStreamingService::CdnLinesInfo* lines) {
  auto list = data.find("list");
  // The text is read before the array is checked, so lines->text may already be set when a missing
  // "list" makes the call return false. The order of the last two tests matters, since list may be
  // dereferenced only once it is known not to be end().
  if (!JsonFields(data).Optional("text", &lines->text).ok() || list == data.end() || !list->is_array())
    return false;
  for (const nlohmann::json& entry : *list) {
    LiveStreamingService::LiveRoomCdnLineInfo line;
    bool ok = JsonFields(entry)
                  .Required("id", &line.id)
                  .Optional("name", &line.name)
                  .Optional("src", &line.src)
                  .Optional("checked", &line.checked)
                  .ok();
    if (!ok)
      return false;
    lines->list.push_back(std::move(line));
  }
  return true;
}

bool ParseLuckyGift(const nlohmann::json& data, LiveStreamingService::LuckyGiftInfo* r) {
  return JsonFields(data)
      .Required("status", &r->status)
      .Optional("url", &r->url)
      .Optional("icon", &r->icon)
      .Optional("title", &r->title)
      .ok();
}

bool ParseRoomBanned(const nlohmann::json& data, int* seconds) {
  return JsonFields(data).Required("seconds", seconds).ok();
}

// An entry must carry id and uname, but uid may be missing, so uid cannot serve as the key of an
// entry. "ctime" is stored in date and "uname" in user_name.
bool ParseBlockedUsers(const nlohmann::json& data, std::vector<LiveStreamingService::BlockedUserItem>* items) {
  auto list = data.find("list");
  if (list == data.end() || !list->is_array())
    return false;
  for (const nlohmann::json& entry : *list) {
    LiveStreamingService::BlockedUserItem item;
    if (!JsonFields(entry)
             .Required("id", &item.id)
             .Optional("ctime", &item.date)
             .Required("uname", &item.user_name)
             .Optional("uid", &item.uid)
             .Optional("until", &item.until)
             .ok()) {
      return false;
    }
    items->push_back(std::move(item));
  }
  return true;
}

bool ParseRoomAdmins(const nlohmann::json& data, RoomAdminPage* record) {
  auto page = data.find("page");
  auto list = data.find("list");
  // Both parts are checked for shape before a field is written, so a reply without "page" or
  // "list" leaves the record untouched. Past this point a false can leave the page numbers filled
  // in and some admins appended.
  if (page == data.end() || !page->is_object() || list == data.end() || !list->is_array())
    return false;
  // The inner "page" is a number inside the object of the same name: {"page": {"page": 2,
  // "total_page": 5}} gives page 2 and total_pages 5.
  if (!JsonFields(*page).Required("page", &record->page.page).Required("total_page", &record->page.total_pages).ok())
    return false;
  for (const nlohmann::json& entry : *list) {
    LiveStreamingService::RoomAdminInfo admin;
    if (!JsonFields(entry)
             .Required("uid", &admin.uid)
             .Required("uname", &admin.user_name)
             .Optional("ctime", &admin.date)
             .ok()) {
      return false;
    }
    record->admins.push_back(std::move(admin));
  }
  return true;
}

bool ParseBattleStart(const nlohmann::json& data, LiveStreamingService::BattleStartInfo* r) {
  return JsonFields(data)
      .Required("signed_up", &r->signed_up)
      .Optional("url", &r->url)
      .Optional("title", &r->title)
      .ok();
}

// Just activity_open, the first field, and match_state, the last, are marked Required, so a reply
// without season, rank or score data still parses. Keep that in mind when the long middle part is
// edited.
bool ParseBattlePanelEntry(const nlohmann::json& data,
                           LiveStreamingService::BattlePanelEntryInfo* r) {
  return JsonFields(data)
      .Required("activity_open", &r->activity_open)
      .Optional("activity_url", &r->activity_url)
      .Optional("task_open", &r->task_open)
      .Optional("activity_title", &r->activity_title)
      .Optional("rule_url", &r->rule_url)
      .Optional("season_id", &r->season_id)
      .Optional("season_name", &r->season_name)
      .Optional("season_start", &r->season_start)
      .Optional("season_end", &r->season_end)
      .Optional("rank_id", &r->rank_id)
      .Optional("rank_color", &r->rank_color)
      .Optional("rank_frame", &r->rank_frame)
      .Optional("rank_name", &r->rank_name)
      .Optional("rank_icon", &r->rank_icon)
      .Optional("star", &r->star)
      .Optional("star_icon", &r->star_icon)
      .Optional("score", &r->score)
      .Optional("next_rank_score", &r->next_rank_score)
      .Optional("max_level", &r->max_level)
      .Optional("next_rank_name", &r->next_rank_name)
      .Optional("next_star", &r->next_star)
      .Optional("win_rate", &r->win_rate)
      .Optional("kill_win_count", &r->kill_win_count)
      .Optional("today_win_streak", &r->today_win_streak)
      .Optional("season_max_win_streak", &r->season_max_win_streak)
      .Optional("win", &r->win)
      .Optional("lose", &r->lose)
      .Optional("draw", &r->draw)
      .Optional("today_match_count", &r->today_match_count)
      .Optional("today_match_limit", &r->today_match_limit)
      .Required("match_state", &r->match_state)
      .ok();
}

bool ParsePKInviteResult(const nlohmann::json& data, LiveStreamingService::PKInviteResultInfo* r) {
  return JsonFields(data).Required("status", &r->status).Required("invite_id", &r->invite_id).ok();
}

// "master_level" ends up in user_level here, while ParseRoomInfo stores the same key in up_level.
// caller_room_id and room_id are two separate rooms on the wire and both are Required.
bool ParsePKInviteInfo(const nlohmann::json& data, LiveStreamingService::PKInviteInfo* r) {
  return JsonFields(data)
      .Required("invite_id", &r->invite_id)
      .Required("status", &r->status)
      .Required("caller_room_id", &r->caller_room_id)
      .Required("room_id", &r->room_id)
      .Optional("face", &r->face)
      .Optional("uname", &r->uname)
      .Optional("area_name", &r->area_name)
      .Optional("master_level", &r->user_level)
      .Optional("refuse_type", &r->refuse_type)
      .ok();
}

// The escape keys speak of time but are stored as counts: "init_escape_time" goes to
// init_escape_count, "match_escape_time" to match_escape_count and "escape_all_time" to
// total_escape_count. The other time keys keep their names.
bool ParsePKInfo(const nlohmann::json& data, LiveStreamingService::PKInfo* r) {
  return JsonFields(data)
      .Required("pk_id", &r->pk_id)
      .Required("init_id", &r->init_id)
      .Required("match_id", &r->match_id)
      .Optional("init_uname", &r->init_uname)
      .Optional("match_uname", &r->match_uname)
      .Optional("init_escape_time", &r->init_escape_count)
      .Optional("match_escape_time", &r->match_escape_count)
      .Optional("escape_all_time", &r->total_escape_count)
      .Required("pk_status", &r->pk_status)
      .Optional("pk_topic", &r->pk_topic)
      .Optional("punish_topic", &r->punish_topic)
      .Optional("pk_pre_time", &r->pk_pre_time)
      .Optional("pk_start_time", &r->pk_start_time)
      .Optional("pk_end_time", &r->pk_end_time)
      .Optional("end_time", &r->end_time)
      .Optional("exception_id", &r->exception_id)
      .ok();
}

bool ParsePKResult(const nlohmann::json& data, LiveStreamingService::PKResultInfo* r) {
  // operator[] on a const json must not be used with an absent key, so both sides are confirmed
  // with contains() before they are indexed below.
  if (!data.is_object() || !data.contains("init_info") || !data.contains("match_info"))
    return false;
  // The && stops at the first side that fails: with a bad init_info, match_info is not read and
  // the match_ members stay as they were.
  bool ok = JsonFields(data["init_info"])
                .Required("room_id", &r->init_room_id)
                .Optional("uname", &r->init_uname)
                .Optional("face", &r->init_face)
                .Required("votes", &r->init_votes)
                .Required("is_winner", &r->init_is_winner)
                .ok() &&
            JsonFields(data["match_info"])
                .Required("room_id", &r->match_room_id)
                .Optional("uname", &r->match_uname)
                .Optional("face", &r->match_face)
                .Required("votes", &r->match_votes)
                .Required("is_winner", &r->match_is_winner)
                .ok();
  // The best user is an extra, read once both sides are good. ok() is not asked for it, so an
  // incomplete best user does not turn a readable result into a failure.
  if (ok && data.contains("best_user")) {
    JsonFields(data["best_user"])
        .Optional("uid", &r->best_uid)
        .Optional("uname", &r->best_uname)
        .Optional("face", &r->best_face);
  }
  return ok;
}

bool ParseBattleJoin(const nlohmann::json& data, LiveStreamingService::BattleJoinInfo* r) {
  return JsonFields(data).Required("match_time_limit", &r->match_time_limit).Optional("pk_id", &r->pk_id).ok();
}

namespace {

// An absent side is not an error: the call returns true and leaves *r as the caller made it, so
// success does not prove that the side was sent. A side that is present must have uid and room_id.
// The contains() test also guards the const operator[], which may not be used with an absent key.
bool ParseBattleSide(const nlohmann::json& data, const char* key, LiveStreamingService::BattleSideInfo* r) {
  if (!data.contains(key))
    return true;
  return JsonFields(data[key])
      .Required("uid", &r->uid)
      .Required("room_id", &r->room_id)
      .Optional("uname", &r->uname)
      .Optional("face", &r->face)
      .Optional("best_uname", &r->best_uname)
      .Optional("votes", &r->votes)
      .Optional("status", &r->status)
      .Optional("freeze_type", &r->freeze_type)
      .ok();
}

}  // namespace

// Reads the battle's own fields first, then the two sides; && keeps that order and stops at the
// first failure, so a bad init_info leaves match_info unread. Of the time fields just now_time is
// Required, so the others may be missing after true.
bool ParseBattleInfo(const nlohmann::json& data, LiveStreamingService::BattleInfo* r) {
  return JsonFields(data)
             .Required("pk_id", &r->pk_id)
             .Required("pk_status", &r->pk_status)
             .Optional("match_status", &r->match_status)
             .Optional("match_duration", &r->match_duration)
             .Optional("match_end_time", &r->match_end_time)
             .Optional("pre_start_time", &r->pre_start_time)
             .Optional("pk_start_time", &r->pk_start_time)
             .Optional("freeze_start_time", &r->freeze_start_time)
             .Optional("freeze_end_time", &r->freeze_end_time)
             .Required("now_time", &r->now_time)
             .Optional("pk_val_name", &r->pk_val_name)
             .Optional("has_addition", &r->has_addition)
             .Optional("addition", &r->addition)
             .ok() &&
         ParseBattleSide(data, "init_info", &r->init_info) && ParseBattleSide(data, "match_info", &r->match_info);
}

bool ParseBattleSettlement(const nlohmann::json& data, LiveStreamingService::BattleSettlementInfo* r) {
  bool ok = JsonFields(data)
                .Required("settle_status", &r->settle_status)
                .Optional("pk_id", &r->pk_id)
                .Required("result", &r->result)
                .Optional("rank_name", &r->rank_name)
                .Optional("star", &r->star)
                .Optional("rank_icon", &r->rank_icon)
                .Optional("star_icon", &r->star_icon)
                .Optional("rank_color", &r->rank_color)
                .Optional("frame_url", &r->frame_url)
                .Optional("face_url", &r->face_url)
                .Optional("headline", &r->headline)
                .Optional("rank_id", &r->rank_id)
                .Optional("total_score", &r->total_score)
                .Optional("result_score", &r->result_score)
                .Optional("gain_score", &r->gain_score)
                .Optional("gain_name", &r->gain_name)
                .Optional("bonus_score", &r->bonus_score)
                .Optional("streak_score", &r->streak_score)
                .Optional("task_score", &r->task_score)
                .Optional("today_match_count", &r->today_match_count)
                .Optional("today_match_limit", &r->today_match_limit)
                .Optional("today_win_count", &r->today_win_count)
                .Optional("today_win_streak", &r->today_win_streak)
                .Optional("today_kill_win_count", &r->today_kill_win_count)
                .Optional("lottery_open", &r->lottery_open)
                .Optional("lottery_url", &r->lottery_url)
                .ok();
  // Two cases end here: a failed read returns false, and a good reply without "rewards" returns
  // true with no reward added.
  if (!ok || !data.contains("rewards"))
    return ok;
  // A "rewards" key that is present must hold an array. "rewards": [] passes and adds nothing,
  // while "rewards": null fails, although contains() is true for both.
  if (!data["rewards"].is_array())
    return false;
  for (const nlohmann::json& item : data["rewards"]) {
    LiveStreamingService::BattleRewardInfo reward;
    // The verdict is not asked, so a poor entry does not fail the reply as it would in ParseList.
    // Each array element yields one reward: three elements, one of them without an icon, still
    // give three rewards.
    JsonFields(item)
        .Optional("reward_desc", &reward.reward_desc)
        .Optional("reward_name", &reward.reward_name)
        .Optional("reward_icon", &reward.reward_icon);
    r->rewards.push_back(std::move(reward));
  }
  return true;
}

// Two names change on the way in: "now" is stored in timestamp and "pending" in invite_pending.
// The three invite fields are Optional, so true does not mean that there is an invite.
bool ParsePKStatus(const nlohmann::json& data, LiveStreamingService::PKStatusInfo* r) {
  return JsonFields(data)
      .Required("pk_status", &r->pk_status)
      .Required("now", &r->timestamp)
      .Optional("invite_id", &r->invite_id)
      .Optional("invite_status", &r->invite_status)
      .Optional("pending", &r->invite_pending)
      .ok();
}

bool ParsePKBlacklistState(const nlohmann::json& data, int* state) {
  return JsonFields(data).Required("state", state).ok();
}

namespace {

// Reads the array |key| of |data| entry by entry; false when it is missing
// or an entry does not read.
template <typename Entry, typename ReadEntry>
bool ParseList(const nlohmann::json& data, const char* key, std::vector<Entry>* list, ReadEntry read) {
  // Overload resolution picks this helper by its four arguments. It differs from the
  // three-argument one in that the caller names the array and that read receives a JsonFields
  // already wrapped around the entry. Here too, entries read before a bad one remain in *list.
  auto entries = data.find(key);
  if (entries == data.end() || !entries->is_array())
    return false;
  for (const nlohmann::json& item : *entries) {
    Entry entry;
    if (!read(JsonFields(item), &entry))
      return false;
    list->push_back(std::move(entry));
  }
  return true;
}

}  // namespace

bool ParseFollowEachList(const nlohmann::json& data, FollowEachList* r) {
  // count is the site's own number and is not compared with the entries that follow, so bound
  // loops by list.size(). If it cannot be read, && skips the list altogether.
  return JsonFields(data).Optional("page", &r->page).Required("count", &r->count).ok() &&
         ParseList(data, "list", &r->list, [](JsonFields fields, LiveStreamingService::FollowEachInfo* e) {
           return fields.Required("uid", &e->uid)
               .Required("room_id", &e->room_id)
               .Required("uname", &e->uname)
               .Optional("face", &e->face)
               .Optional("level", &e->level)
               .Optional("desc", &e->desc)
               .Optional("live_status", &e->live_status)
               .Optional("ring_color", &e->ring_color)
               .Optional("invitable", &e->invitable)
               .ok();
         });
}

// An entry needs room_id and uname but not uid, whereas ParseFollowEachList marks uid Required as
// well. Code that handles both lists can rely on room_id.
bool ParseOncePKAnchors(const nlohmann::json& data, OncePKAnchors* r) {
  return JsonFields(data).Required("count", &r->count).ok() &&
         ParseList(data, "list", &r->list, [](JsonFields fields, LiveStreamingService::OncePKAnchorsInfo* e) {
           return fields.Optional("uid", &e->uid)
               .Required("room_id", &e->room_id)
               .Optional("face", &e->face)
               .Required("uname", &e->uname)
               .Optional("level", &e->level)
               .Optional("desc", &e->desc)
               .Optional("invitable", &e->invitable)
               .Optional("ring_color", &e->ring_color)
               .ok();
         });
}

// An empty "list" is a search without hits and returns true; false means that the reply could not
// be read. A caller has to keep the two apart.
bool ParsePKSearch(const nlohmann::json& data, std::vector<LiveStreamingService::PKSearchInfo>* list) {
  return ParseList(data, "list", list, [](JsonFields fields, LiveStreamingService::PKSearchInfo* e) {
    return fields.Optional("uid", &e->uid)
        .Required("uname", &e->uname)
        .Optional("face", &e->face)
        .Optional("invitable", &e->invitable)
        .Required("room_id", &e->room_id)
        .ok();
  });
}

bool ParseBeInvitedList(const nlohmann::json& data, std::vector<LiveStreamingService::BeInvitedInfo>* list) {
  return ParseList(data, "list", list, [](JsonFields fields, LiveStreamingService::BeInvitedInfo* e) {
    return fields.Required("uid", &e->uid)
        .Required("uname", &e->uname)
        .Optional("face", &e->face)
        .Required("status", &e->status)
        .Required("room_id", &e->room_id)
        .Optional("ring_color", &e->ring_color)
        .ok();
  });
}

bool ParsePKList(const nlohmann::json& data, PKList* r) {
  // The rate stands beside "list" and is read first. If it is missing or bad, no entry is read; if
  // an entry is bad, r->rate is already filled although the call returns false.
  auto rate = data.find("rate");
  if (rate == data.end() ||
      !JsonFields(*rate)
           .Required("count", &r->rate.count)
           .Required("win_count", &r->rate.win_count)
           .Required("win_rate", &r->rate.win_rate)
           .ok()) {
    return false;
  }
  return ParseList(data, "list", &r->list, [](JsonFields fields, LiveStreamingService::PKListInfo* e) {
    return fields.Required("uid", &e->uid)
        .Required("room_id", &e->room_id)
        .Optional("face", &e->face)
        .Required("uname", &e->uname)
        .Required("result", &e->result)
        .Optional("ring_color", &e->ring_color)
        .ok();
  });
}

// "switch" is a C++ keyword, so the member cannot carry the wire's name and is called
// switch_status. It is the one Required field here.
bool ParseInviteConfig(const nlohmann::json& data, LiveStreamingService::InviteConfigInfo* r) {
  return JsonFields(data)
      .Required("switch", &r->switch_status)
      .Optional("enabled", &r->enabled)
      .Optional("value", &r->value)
      .Optional("mode", &r->mode)
      .ok();
}

bool ParseDanmakuConfig(const nlohmann::json& data, DanmakuQinaService::DanmakuConfig* r) {
  if (!JsonFields(data).Required("token", &r->token).ok())
    return false;
  // The array is named "host_list" here and not "list". An empty one gives true without a single
  // host, so a caller must check host_list before it takes the first.
  auto hosts = data.find("host_list");
  if (hosts == data.end() || !hosts->is_array())
    return false;
  for (const nlohmann::json& entry : *hosts) {
    DanmakuServer server;
    if (!JsonFields(entry).Required("host", &server.host).Required("port", &server.port).ok())
      return false;
    r->host_list.push_back(std::move(server));
  }
  return true;
}

// A row must have its image as well as its id, while ParseGiftConfig insists on the id alone. One
// bad row fails the whole table.
bool ParseGiftList(const nlohmann::json& data,
                   std::vector<DanmakuQinaService::GiftImageEntry>* rows) {
  return ParseList(data, rows, [](const nlohmann::json& entry, DanmakuQinaService::GiftImageEntry* r) {
    return JsonFields(entry)
        .Required("id", &r->gift_id)
        .Required("img", &r->image_url)
        .Optional("suffix", &r->file_suffix)
        .ok();
  });
}

bool ParseGiftConfig(const nlohmann::json& data,
                     std::vector<DanmakuQinaService::GiftConfigEntry>* rows) {
  return ParseList(data, rows, [](const nlohmann::json& entry, DanmakuQinaService::GiftConfigEntry* r) {
    return JsonFields(entry)
        .Required("id", &r->gift_id)
        .Optional("type", &r->type)
        .Optional("value", &r->value)
        .Optional("coin_type", &r->coin_type)
        .ok();
  });
}

bool ParseLuckyGiftAwards(const nlohmann::json& data, LuckyGiftAwards* r) {
  auto big = data.find("big");
  auto normal = data.find("normal");
  // Both keys must be present even when a group has no awards: {"big": [], "normal": []} is
  // accepted and adds nothing, {"big": []} is refused.
  if (big == data.end() || normal == data.end())
    return false;
  // The three-argument ParseList looks just under "list", so each array is copied into a small
  // object made for the call. The double braces matter: nlohmann takes the inner pair of a string
  // and a value as key and value. If "big" is not an array, ParseList returns false and "normal"
  // is not read.
  return ParseList(nlohmann::json{{"list", *big}}, &r->big, &ParseBigAward) &&
         ParseList(nlohmann::json{{"list", *normal}}, &r->normal, &ParseNormalAward);
}

bool ParseBigAwards(const nlohmann::json& data, std::vector<LiveStreamingService::BigAward>* awards) {
  return ParseList(data, awards, &ParseBigAward);
}

// "total_page" and "list" are siblings in data, so the same object goes to both readers. Without a
// readable total_page the awards are not tried.
bool ParseAwardList(const nlohmann::json& data, AwardList* r) {
  return JsonFields(data).Required("total_page", &r->total_page).ok() && ParseList(data, &r->awards, &ParseAwardInfo);
}

// The wire's "file_id" is stored in url; its form is not checked here.
bool ParseUpload(const nlohmann::json& data, AppService::UploadInfo* r) {
  return JsonFields(data).Required("file_id", &r->url).Optional("size", &r->size).ok();
}

bool ParseUpdateOffer(const nlohmann::json& data, UpdateOffer* r) {
  // A named object and not a temporary, because the verdict on "result" must still count in the
  // ok() of either return below.
  JsonFields fields(data);
  fields.Required("result", &r->result);
  // "result" decides whether the other fields are asked for at all. Just for kNewerVersion are
  // build, version, url, size and md5 Required; with another result the reply passes without them
  // and info is left alone.
  if (r->result != AppService::kNewerVersion)
    return fields.ok();
  return fields.Required("build", &r->info.build)
      .Required("version", &r->info.version)
      .Required("url", &r->info.url)
      .Required("size", &r->info.size)
      .Required("md5", &r->info.md5)
      .Optional("notes", &r->info.notes)
      .ok();
}

// The reply's outcome comes first: with ok true but code -105 the answer is kCheckFailed whatever
// offer.result holds. Otherwise the site's number is cast as it is, which makes the numeric values
// of UpdateResult part of the wire format; renumbering the enum would change what a reply means.
AppService::UpdateResult OfferResult(const SiteReply& reply, const UpdateOffer& offer) {
  if (!reply.ok || reply.code != 0)
    return AppService::kCheckFailed;
  return static_cast<AppService::UpdateResult>(offer.result);
}

bool ParseUpgradeInfo(const nlohmann::json& data, AppService::UpgradeInfo* r) {
  return JsonFields(data).Required("forced", &r->forced).ok();
}

}  // namespace secret::ops
