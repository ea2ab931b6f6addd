// The inputs of the gift effects, made by the scroll thread from gift and
// guard purchase items.
#pragma once

#include <cstdint>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"

// One combo strip's gift.
struct GiftComboInfo {
  int32_t guard_level = 0;
  base::string16 guard_title;
  base::string16 user_name;
  // Senders are told apart by their full id.
  int64_t uid = 0;
  base::string16 action;
  base::string16 gift_name;
  int32_t gift_id = 0;
  int32_t count = 0;
  int32_t unit_price = 0;
  int32_t time = 0;
  int32_t display_seconds = 3;
  int32_t gift_type = 0;
  ColorF start_color;
  ColorF end_color;
  ColorF name_color;

  bool SameGift(const GiftComboInfo& other) const { return uid == other.uid && gift_id == other.gift_id; }
};

// One guard purchase banner.
struct GuardBuyInfo {
  base::string16 user_name;
  base::string16 action;
  int32_t guard_level = 0;
  base::string16 guard_title;
  int32_t count = 0;
};
