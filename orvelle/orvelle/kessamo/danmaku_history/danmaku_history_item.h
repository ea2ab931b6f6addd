// One row of the comment history list, made from one stored room message.
#pragma once

#include <cstdint>
#include <string>

#include "base/strings/string16.h"
#include "ui/gfx/skia/SkColor.h"

struct DanmakuData;

struct DanmakuHistoryItem {
  SkColor title_color = 0;
  base::string16 title;      // role label, a blank and the author; a gift's label alone
  base::string16 time_text;  // "%d/%02d/%02d %02d:%02d:%02d", local time
  SkColor text_color = 0;
  SkColor time_color = 0;
  base::string16 text;  // a blank and the message text
  int64_t uid = 0;
  int row_id = 0;  // set for search results only
  std::string user_name;
  std::string message_text;
};

// The role labels of the history rows, read from the resources on the UI
// thread and handed to the DB thread that builds the rows.
struct DanmakuRoleLabels {
  base::string16 self;
  base::string16 admin;
  base::string16 vip;
  base::string16 svip;
  base::string16 guard[3];  // guard levels 1..3
  base::string16 gift;

  static DanmakuRoleLabels FromResources();
};

// The time of a stored message as the list shows it, in local time.
base::string16 FormatHistoryTime(int64_t seconds_since_epoch);

// |own_uid| is the logged-in account: its comments carry the self label
// whatever other role the author has.
DanmakuHistoryItem MakeHistoryItem(const DanmakuData& danmaku, int64_t own_uid, const DanmakuRoleLabels& labels);
