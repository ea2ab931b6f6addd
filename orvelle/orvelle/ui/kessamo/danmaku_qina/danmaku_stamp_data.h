// The record of one overlay item and the render settings every drawing part
// of the overlay works with. Plain values, copied between threads.
#pragma once

#include <cstdint>
#include <vector>

#include "base/strings/string16.h"

// One tag before a commenter's name: 1, 2, 3 guard levels, 5 member, 6 the
// streamer himself or a room administrator.
struct DanmakuFlag {
  int32_t kind = 0;
  base::string16 text;
};

// One room message as the overlay shows it. Strings are UTF-16.
struct DanmakuStampData {
  int32_t type = -1;
  std::vector<DanmakuFlag> flags;
  base::string16 title;
  base::string16 action;
  int32_t has_medal = 0;
  int32_t medal_level = 0;
  int32_t medal_color = 0;  // 0xRRGGBB
  base::string16 medal_name;
  // The sender's full id: the gift effects tell senders apart by it.
  int64_t uid = 0;
  base::string16 user_name;
  base::string16 gift_name;
  base::string16 text;
  int32_t guard_level = 0;
  int32_t gift_id = 0;
  int32_t count = 0;
  int32_t value = 0;
  int32_t price = 0;
  int32_t time = 0;  // seconds since 1970
  int32_t combo_count = 0;
  int32_t super_gift_count = 0;
  bool has_combo = false;
  bool is_vip = false;
  bool is_svip = false;
  bool is_in_gift_view = false;
  int32_t is_gold = 0;
  bool is_notice = false;
  // A sample of the settings page's preview: it leaves the panes when the
  // preview ends, so it never stays among the room's own messages.
  bool is_sample = false;
};

// Handed down from the frame view to every pane, thread and effect.
struct OverlayRenderSettings {
  int32_t opacity = 255;
  int32_t font_size = 15;
  int32_t theme = 0;
  bool show_gift_icon = true;
  bool hardware = false;

  bool operator==(const OverlayRenderSettings&) const = default;
};
