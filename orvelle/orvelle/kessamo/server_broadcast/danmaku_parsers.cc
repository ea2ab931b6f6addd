// Parsers of comments, gifts, welcomes and room notices (kinds 0-9), of
// NOTICE_MSG and of ROOM_BOX_MASTER.
#include <algorithm>

#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/values.h"
#include "orvelle/orvelle/kessamo/server_broadcast/dict_reading.h"
#include "orvelle/orvelle/kessamo/server_broadcast/room_command_parsers.h"

namespace room_command {

namespace {

// UI texts the welcome and guard notices are worded with.
constexpr int kTextSvipWelcomeTitle = 32817;
constexpr int kTextVipWelcomeTitle = 32818;
constexpr int kTextWelcomeSuffix = 32819;
// Guard levels 1 to 3 have two sets of texts: 32820 to 32822 for the welcome, 32826 to 32828 for
// the purchase notice.
constexpr int kTextGuardLevel1Welcome = 32820;
constexpr int kTextGuardLevel2Welcome = 32821;
constexpr int kTextGuardLevel3Welcome = 32822;
constexpr int kTextGuardBought = 32825;
constexpr int kTextGuardLevel1 = 32826;
constexpr int kTextGuardLevel2 = 32827;
constexpr int kTextGuardLevel3 = 32828;

// The text id for guard levels 1-3 out of three ids, or 0 for other levels.
int GuardTitleId(int level, int level1_id, int level2_id, int level3_id) {
  // Callers take 0 as "show nothing", so it must stay unused as a text id. In ParseWelcomeGuard,
  // level 2 gives 32821, while levels 0 and 4 give 0 and end the parse.
  switch (level) {
    case 1:
      return level1_id;
    case 2:
      return level2_id;
    case 3:
      return level3_id;
    default:
      return 0;
  }
}

// The caller passes a non-empty list. `&& ok` comes after each call so that every read runs even
// when an earlier one failed: a medal without a name still gets its level and color, is logged,
// and remains attached to the comment.
void ReadMedal(const base::ListValue& medal, DanmakuData* danmaku) {
  danmaku->has_medal = true;
  bool ok = medal.GetInteger(0, &danmaku->medal_level);
  ok = medal.GetString(1, &danmaku->medal_name) && ok;
  ok = medal.GetInteger(4, &danmaku->medal_color) && ok;
  LOG_IF(WARNING, !ok) << "Parse danmaku msg failed: invalid medal data!";
}

// CUT_OFF and WARNING share their keys.
void ParseRoomWarning(DanmakuType type, const base::DictionaryValue& command, RoomCommandSink* sink) {
  // Both keys are required; if either is absent or has another type, the sink hears nothing. The
  // wording goes into msg, not into text as with the other notices.
  DanmakuData danmaku;
  danmaku.type = type;
  if (!command.GetString("msg", &danmaku.msg) || !command.GetInteger("roomid", &danmaku.room_id))
    return;
  sink->OnDanmaku(danmaku);
}

}  // namespace

// Reads a comment from fixed positions in the "info" list. Unlike the other parsers here it has no
// early return: the sink gets a DT_DANMU_MSG even when "info" is absent or too short, with the
// unread fields left as DanmakuData sets them.
void ParseDanmuMsg(const base::DictionaryValue& command, RoomCommandSink* sink) {
  DanmakuData danmaku;
  danmaku.type = DT_DANMU_MSG;
  const base::ListValue* info = nullptr;
  // Four entries cover the slots 0 to 3 read below; slot 7 may be missing.
  if (command.GetList("info", &info) && info->GetSize() >= 4) {
    const base::ListValue* list = nullptr;
    if (info->GetList(0, &list) && list->GetSize() >= 5)
      GetInt64(*list, 4, &danmaku.stime);
    info->GetString(1, &danmaku.text);
    // `list` is reused for each nested list. A failed GetList ends the condition before the size
    // is looked at, so the previous list is not read by mistake.
    if (info->GetList(2, &list) && list->GetSize() >= 2) {
      GetInt64(*list, 0, &danmaku.uid);
      list->GetString(1, &danmaku.uname);
      list->GetInteger(2, &danmaku.manager);
      list->GetInteger(3, &danmaku.vip);
      list->GetInteger(4, &danmaku.svip);
    }
    // Slot 7 lies past the size checked above. On a shorter list GetInteger returns false and
    // leaves guard_level untouched.
    info->GetInteger(7, &danmaku.guard_level);
    if (info->GetList(3, &list) && !list->empty())
      ReadMedal(*list, &danmaku);
  }
  sink->OnDanmaku(danmaku);
}

void ParseSysMsg(const base::DictionaryValue& command, RoomCommandSink* sink) {
  DanmakuData danmaku;
  danmaku.type = DT_SYS_MSG;
  if (!command.GetString("msg", &danmaku.text))
    return;
  // Strips each colon and question mark, so "a:?b" becomes "ab". Both are single ASCII bytes,
  // which do not occur inside a multi-byte UTF-8 character, so other text stays intact.
  std::erase_if(danmaku.text, [](char c) { return c == ':' || c == '?'; });
  sink->OnDanmaku(danmaku);
}

void ParseSendGift(const base::DictionaryValue& command, RoomCommandSink* sink) {
  const base::DictionaryValue* data = nullptr;
  if (!command.GetDictionary("data", &data))
    return;
  DanmakuData gift;
  gift.type = DT_SEND_GIFT;
  // These eight keys are required, and the first one that is missing or of the wrong type drops
  // the gift. The reads after this block are optional.
  if (!data->GetString("action", &gift.action) || !GetInt64(*data, "uid", &gift.uid) ||
      !data->GetString("uname", &gift.uname) || !data->GetInteger("giftId", &gift.gift_id) ||
      !data->GetString("giftName", &gift.gift_name) || !data->GetInteger("num", &gift.gift_num) ||
      !GetInt64(*data, "timestamp", &gift.stime) || !data->GetInteger("super_gift_num", &gift.super_gift_num))
    return;
  data->GetInteger("guard_level", &gift.guard_level);
  std::string coin_type;
  data->GetString("coin_type", &coin_type);
  // A missing coin_type leaves the string empty and so counts as not gold.
  gift.coin_is_gold = coin_type == "gold" ? 1 : 0;
  data->GetInteger("price", &gift.price);
  data->GetInteger("total_coin", &gift.total_coin);
  // has_combo depends on the number being read, not just on the key: with "combo_send": null the
  // key exists, but the dotted path finds no combo_num and has_combo becomes false.
  if (data->HasKey("combo_send"))
    gift.has_combo = data->GetInteger("combo_send.combo_num", &gift.combo_num);
  // With uname "Ann", action "sends", giftName "Rose" and num 3 this gives "Ann sends Rose x 3".
  gift.text = base::StringPrintf("%s %s %s x %d", gift.uname.c_str(), gift.action.c_str(), gift.gift_name.c_str(),
                                 gift.gift_num);
  sink->OnDanmaku(gift);
}

void ParseWelcome(const base::DictionaryValue& command, RoomCommandSink* sink) {
  const base::DictionaryValue* data = nullptr;
  if (!command.GetDictionary("data", &data))
    return;
  DanmakuData welcome;
  welcome.type = DT_WELCOME;
  data->GetString("uname", &welcome.uname);
  data->GetInteger("svip", &welcome.svip);
  data->GetInteger("vip", &welcome.vip);
  // svip is tested first, so a user with both flags set gets the svip title. With neither flag
  // equal to 1 the id is 0 and no welcome is shown.
  int title_id = welcome.svip == 1 ? kTextSvipWelcomeTitle : welcome.vip == 1 ? kTextVipWelcomeTitle : 0;
  if (!title_id)
    return;
  welcome.text = base::StringPrintf("%s %s %s", sink->GetText(title_id).c_str(), welcome.uname.c_str(),
                                    sink->GetText(kTextWelcomeSuffix).c_str());
  sink->OnDanmaku(welcome);
}

// Works like ParseWelcome, but the title follows the guard level and the name is under "username"
// instead of "uname".
void ParseWelcomeGuard(const base::DictionaryValue& command, RoomCommandSink* sink) {
  const base::DictionaryValue* data = nullptr;
  if (!command.GetDictionary("data", &data))
    return;
  DanmakuData welcome;
  welcome.type = DT_WELCOME_GUARD;
  data->GetString("username", &welcome.uname);
  welcome.guard_level = GetIntegerFromDict(*data, "guard_level");
  int title_id = GuardTitleId(welcome.guard_level, kTextGuardLevel1Welcome, kTextGuardLevel2Welcome,
                              kTextGuardLevel3Welcome);
  if (!title_id)
    return;
  welcome.text = base::StringPrintf("%s %s %s", sink->GetText(title_id).c_str(), welcome.uname.c_str(),
                                    sink->GetText(kTextWelcomeSuffix).c_str());
  sink->OnDanmaku(welcome);
}

// Only the guard level decides whether the notice is shown. The other reads are optional, and a
// key that is missing leaves its field unchanged.
void ParseGuardBuy(const base::DictionaryValue& command, RoomCommandSink* sink) {
  const base::DictionaryValue* data = nullptr;
  if (!command.GetDictionary("data", &data))
    return;
  DanmakuData guard;
  guard.type = DT_GUARD_BUY;
  data->GetString("username", &guard.uname);
  data->GetInteger("num", &guard.gift_num);
  data->GetInteger("price", &guard.price);
  data->GetInteger("start_time", &guard.start_time);
  data->GetInteger("end_time", &guard.end_time);
  data->GetInteger("gift_id", &guard.gift_id);
  data->GetString("gift_name", &guard.gift_name);
  guard.guard_level = GetIntegerFromDict(*data, "guard_level");
  // Uses the plain level names, not the welcome texts, because the name ends up in the middle of
  // the sentence built below.
  int title_id = GuardTitleId(guard.guard_level, kTextGuardLevel1, kTextGuardLevel2, kTextGuardLevel3);
  if (!title_id)
    return;
  // The order is buyer, "bought" text, level name, count; a num of 2 ends the line with "x 2".
  guard.text = base::StringPrintf("%s %s %s x %d", guard.uname.c_str(), sink->GetText(kTextGuardBought).c_str(),
                                  sink->GetText(title_id).c_str(), guard.gift_num);
  sink->OnDanmaku(guard);
}

// All six fields are required, and an incomplete command is dropped without a log line. No text is
// composed here, so the sink gets only the separate fields.
void ParseComboSend(const base::DictionaryValue& command, RoomCommandSink* sink) {
  const base::DictionaryValue* data = nullptr;
  if (!command.GetDictionary("data", &data))
    return;
  DanmakuData combo;
  combo.type = DT_COMBO_SEND;
  if (!GetInt64(*data, "uid", &combo.uid) || !data->GetInteger("gift_id", &combo.gift_id) ||
      !data->GetInteger("combo_num", &combo.combo_num) || !data->GetString("action", &combo.action) ||
      !data->GetString("uname", &combo.uname) || !data->GetString("gift_name", &combo.gift_name))
    return;
  sink->OnDanmaku(combo);
}

void ParseComboEnd(const base::DictionaryValue& command, RoomCommandSink* sink) {
  const base::DictionaryValue* data = nullptr;
  DanmakuData combo;
  combo.type = DT_COMBO_END;
  // The dictionary lookup must come first: the short circuit keeps the later reads from using a
  // null data. One missing key out of the nine rejects the whole command.
  if (!command.GetDictionary("data", &data) || !data->GetString("uname", &combo.uname) ||
      !data->GetString("r_uname", &combo.r_uname) || !data->GetString("gift_name", &combo.gift_name) ||
      !data->GetInteger("combo_num", &combo.combo_num) || !data->GetInteger("price", &combo.price) ||
      !data->GetInteger("gift_id", &combo.gift_id) || !data->GetInteger("start_time", &combo.start_time) ||
      !data->GetInteger("end_time", &combo.end_time) || !data->GetInteger("guard_level", &combo.guard_level)) {
    LOG(WARNING) << "Parsing ComboEnd gift danmaku failed: ";
    return;
  }
  sink->OnDanmaku(combo);
}

void ParseWarning(const base::DictionaryValue& command, RoomCommandSink* sink) {
  ParseRoomWarning(DT_WARNING, command, sink);
}

void ParseCutOff(const base::DictionaryValue& command, RoomCommandSink* sink) {
  ParseRoomWarning(DT_CUT_OFF, command, sink);
}

// Reads its four required keys from the command itself, not from a "data" dictionary, and reports
// through OnNoticeDanmaku because the result is not a DanmakuData.
void ParseNoticeMsg(const base::DictionaryValue& command, RoomCommandSink* sink) {
  NoticeDanmakuData notice;
  if (!command.GetInteger("msg_type", &notice.msg_type) || !command.GetInteger("real_roomid", &notice.real_roomid) ||
      !command.GetString("msg_common", &notice.msg_common) || !command.GetString("msg_self", &notice.msg_self))
    return;
  sink->OnNoticeDanmaku(notice);
}

void ParseRoomBoxMaster(const base::DictionaryValue& command, RoomCommandSink* sink) {
  // The gift box opened; other types of this command are not shown.
  constexpr int kBoxOpened = 3;
  const base::DictionaryValue* data = nullptr;
  if (!command.GetDictionary("data", &data))
    return;
  // Starts at 0 so that a command without a type differs from kBoxOpened and is left out.
  int type = 0;
  data->GetInteger("type", &type);
  if (type != kBoxOpened)
    return;
  // Coin and both times are read as strings: a number in their place makes GetString fail, and the
  // box is dropped.
  RoomBoxDanmakuData box;
  // The box's details sit one level deeper, in "data" of "data"; its page
  // beside them.
  if (!data->GetString("data.gift_name", &box.gift_name) || !data->GetString("data.coin", &box.coin) ||
      !data->GetString("data.user_uname", &box.user_uname) ||
      !data->GetString("data.gift_icon", &box.gift_icon) ||
      !data->GetString("data.start_time", &box.start_time) || !data->GetString("data.end_time", &box.end_time) ||
      !data->GetInteger("data.pc_status", &box.pc_status) || !data->GetString("h5_url", &box.h5_url))
    return;
  sink->OnRoomBoxDanmaku(box);
}

}  // namespace room_command
