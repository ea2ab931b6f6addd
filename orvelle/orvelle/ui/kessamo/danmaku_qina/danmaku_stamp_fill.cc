/*
 * Turns room messages and room notices into the plain records that overlay items are built from.
 * FillDanmakuStampData copies the fields every kind shares, then switches on the type to add
 * flags, or a title, action, value and time. Flag texts come from a cache shared by later calls,
 * while titles and actions are looked up per call. Notices take a shorter path that yields a type
 * 1 record.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_fill.h"

#include <string>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"

namespace {

struct FlagTexts {
  base::string16 guard[3];
  base::string16 streamer, member, admin;
};

// Looked up once and kept for the life of the process.
const FlagTexts& GetFlagTexts() {
  // The lambda runs on the first call, so the resource strings must be loaded by then; texts
  // loaded later do not reach this cache.
  static const FlagTexts texts = [] {
    FlagTexts t;
    t.guard[0] = GetLocalizedString(IDS_DANMAKU_FLAG_GUARD_1);
    t.guard[1] = GetLocalizedString(IDS_DANMAKU_FLAG_GUARD_2);
    t.guard[2] = GetLocalizedString(IDS_DANMAKU_FLAG_GUARD_3);
    t.streamer = GetLocalizedString(IDS_DANMAKU_FLAG_STREAMER);
    t.member = GetLocalizedString(IDS_DANMAKU_FLAG_MEMBER);
    t.admin = GetLocalizedString(IDS_DANMAKU_FLAG_ADMIN);
    return t;
  }();
  return texts;
}

// A level outside 1 to 3, such as the default 0, gives an empty title.
base::string16 GuardTitle(int level) {
  switch (level) {
    case 1:
      return GetLocalizedString(IDS_DANMAKU_GUARD_TITLE_1);
    case 2:
      return GetLocalizedString(IDS_DANMAKU_GUARD_TITLE_2);
    case 3:
      return GetLocalizedString(IDS_DANMAKU_GUARD_TITLE_3);
    default:
      return base::string16();
  }
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

}  // namespace

DanmakuStampData FillDanmakuStampData(const DanmakuData& d, int64_t signed_in_uid) {
  DanmakuStampData data;
  data.type = d.type;
  data.uid = d.uid;
  data.user_name = base::UTF8ToUTF16(d.uname);
  data.text = base::UTF8ToUTF16(d.text);
  data.guard_level = d.guard_level;
  data.is_vip = d.vip == 1;
  data.is_svip = d.svip == 1;
  data.has_medal = d.has_medal ? 1 : 0;
  data.medal_level = d.medal_level;
  data.medal_color = d.medal_color;
  data.medal_name = base::UTF8ToUTF16(d.medal_name);
  data.gift_id = d.gift_id;
  data.gift_name = base::UTF8ToUTF16(d.gift_name);
  data.count = d.gift_num;
  data.price = d.price;
  data.combo_count = d.combo_num;
  data.super_gift_count = d.super_gift_num;
  data.has_combo = d.has_combo;
  data.is_gold = d.coin_is_gold;
  switch (d.type) {
    case 0: {
      const FlagTexts& texts = GetFlagTexts();
      // An id of 0 means nobody is signed in; without that check a message with uid 0 would count
      // as the streamer's.
      if (signed_in_uid != 0 && d.uid == signed_in_uid) {
        data.flags.push_back({6, texts.streamer});
        break;
      }
      // The range check also protects the array index: level 3 reads guard[2].
      if (d.guard_level >= 1 && d.guard_level <= 3)
        data.flags.push_back({d.guard_level, texts.guard[d.guard_level - 1]});
      // Either membership gives the same single flag. The push order, guard, member,
      // administrator, is the order kept in the record.
      if (d.vip == 1 || d.svip == 1)
        data.flags.push_back({5, texts.member});
      if (d.manager == 1)
        data.flags.push_back({6, texts.admin});
      break;
    }
    case 2:
      data.title = GuardTitle(d.guard_level);
      data.action = base::UTF8ToUTF16(d.action);
      data.value = d.total_coin;
      data.time = static_cast<int32_t>(d.stime);
      break;
    case 3:
      if (d.vip == 1)
        data.title = GetLocalizedString(IDS_DANMAKU_TITLE_MEMBER);
      else if (d.svip == 1)
        data.title = GetLocalizedString(IDS_DANMAKU_TITLE_YEARLY_MEMBER);
      data.action = GetLocalizedString(IDS_DANMAKU_ACTION_WELCOME);
      break;
    case 4:
      data.title = GuardTitle(d.guard_level);
      data.action = GetLocalizedString(IDS_DANMAKU_ACTION_WELCOME);
      break;
    case 5:
      data.title = GuardTitle(d.guard_level);
      data.action = GetLocalizedString(IDS_DANMAKU_ACTION_GUARD_BUY);
      // Total worth, not unit price: 198000 for each of 3 gives 594000.
      data.value = d.price * d.gift_num;
      data.time = d.end_time;
      break;
    case 6:
      data.action = base::UTF8ToUTF16(d.action);
      break;
    case 7:
      data.title = GuardTitle(d.guard_level);
      data.action = GetLocalizedString(IDS_DANMAKU_ACTION_COMBO_END);
      // A combo end is worth its whole run, so the combo number multiplies the price here, not
      // gift_num.
      data.value = d.price * d.combo_num;
      data.time = d.end_time;
      break;
    // Other kinds keep just the fields copied above.
    default:
      break;
  }
  return data;
}

DanmakuStampData FillNoticeStampData(const NoticeDanmakuData& notice, int room_id) {
  std::string text = notice.real_roomid == room_id ? notice.msg_self : notice.msg_common;
  // Each marker becomes one space, so "<%A%>B" reads " A B".
  ReplaceAll(&text, "<%", " ");
  ReplaceAll(&text, "%>", " ");
  DanmakuStampData data;
  data.type = 1;
  data.text = base::UTF8ToUTF16(text);
  data.is_notice = true;
  return data;
}
