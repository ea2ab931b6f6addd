/*
 * Turns one stored room message into the strings and colours of a history row. A comment's title
 * is its role label and author, a gift's is the gift label, and other types keep an empty grey
 * title. The labels come in as a parameter, so building a row reads no resources and can run away
 * from the UI thread.
 */
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_item.h"

#include <time.h>

#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/database/danmaku_data.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"

namespace {

constexpr SkColor kGreyColor = 0xFF8696A3;
constexpr SkColor kTextColor = 0xFF2C4457;
constexpr SkColor kSelfColor = 0xFFFF9838;
constexpr SkColor kAdminColor = 0xFFFF9838;
constexpr SkColor kVipColor = 0xFFFB7299;
constexpr SkColor kSvipColor = 0xFFFFB100;
// Indexed by guard level minus one, in step with DanmakuRoleLabels::guard.
constexpr SkColor kGuardColors[3] = {0xFFD749FF, 0xFFE91E63, 0xFF5A92F2};
constexpr SkColor kGiftColor = 0xFF0EBEFF;

void PickCommentRole(const DanmakuData& danmaku, int64_t own_uid, const DanmakuRoleLabels& labels,
                     base::string16* label, SkColor* color) {
  // Returns at once so that no role below can replace the self label, even for an account that is
  // also a guard.
  if (danmaku.uid == own_uid) {
    *label = labels.self;
    *color = kSelfColor;
    return;
  }
  *label = base::string16();
  *color = kGreyColor;
  // Later roles win over earlier ones.
  if (danmaku.manager) {
    *label = labels.admin;
    *color = kAdminColor;
  }
  if (danmaku.vip) {
    *label = labels.vip;
    *color = kVipColor;
  }
  if (danmaku.svip) {
    *label = labels.svip;
    *color = kSvipColor;
  }
  // The range check protects both array lookups. Level 0 or 4 leaves the role found so far, so a
  // vip with level 4 still shows as vip.
  if (danmaku.guard_level >= 1 && danmaku.guard_level <= 3) {
    *label = labels.guard[danmaku.guard_level - 1];
    *color = kGuardColors[danmaku.guard_level - 1];
  }
}

}  // namespace

// static
DanmakuRoleLabels DanmakuRoleLabels::FromResources() {
  DanmakuRoleLabels labels;
  labels.self = GetLocalizedString(IDS_DANMAKU_ROLE_SELF);
  labels.admin = GetLocalizedString(IDS_DANMAKU_ROLE_ADMIN);
  labels.vip = GetLocalizedString(IDS_DANMAKU_ROLE_VIP);
  labels.svip = GetLocalizedString(IDS_DANMAKU_ROLE_SVIP);
  labels.guard[0] = GetLocalizedString(IDS_DANMAKU_ROLE_GUARD_1);
  labels.guard[1] = GetLocalizedString(IDS_DANMAKU_ROLE_GUARD_2);
  labels.guard[2] = GetLocalizedString(IDS_DANMAKU_ROLE_GUARD_3);
  labels.gift = GetLocalizedString(IDS_DANMAKU_ROLE_GIFT);
  return labels;
}

base::string16 FormatHistoryTime(int64_t seconds_since_epoch) {
  const time_t time = static_cast<time_t>(seconds_since_epoch);
  // Zeroed so that the fields have a value even if the conversion fails.
  struct tm local = {};
  // Fills the caller's struct instead of a shared static one, so threads don't overwrite each
  // other's result.
  localtime_r(&time, &local);
  // tm_year counts from 1900 and tm_mon from 0: November 2023 is held as 123 and 10 and prints as
  // 2023/11.
  return base::UTF8ToUTF16(base::StringPrintf("%d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                                              local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec));
}

DanmakuHistoryItem MakeHistoryItem(const DanmakuData& danmaku, int64_t own_uid, const DanmakuRoleLabels& labels) {
  DanmakuHistoryItem item;
  // The default for types that match neither branch below.
  item.title_color = kGreyColor;
  if (danmaku.type == DT_DANMU_MSG) {
    base::string16 label;
    PickCommentRole(danmaku, own_uid, labels, &label, &item.title_color);
    // With no role the label is empty and the title starts with the blank: " viewer".
    item.title = label + u" " + base::UTF8ToUTF16(danmaku.uname);
  } else if (danmaku.type == DT_SEND_GIFT) {
    item.title = labels.gift;
    item.title_color = kGiftColor;
  }
  item.time_text = FormatHistoryTime(danmaku.stime);
  item.text = u" " + base::UTF8ToUTF16(danmaku.text);
  item.text_color = kTextColor;
  item.time_color = kGreyColor;
  item.uid = danmaku.uid;
  item.row_id = danmaku.row_id;
  // The name and text are also kept as stored, in UTF-8 and without the blank added for display.
  item.user_name = danmaku.uname;
  item.message_text = danmaku.text;
  return item;
}
