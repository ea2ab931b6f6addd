// Counts and times as the room statistics show them.
#pragma once

#include <cstdint>

#include "base/strings/string16.h"

namespace orvelle {

// 9999 as "9999", 12999 as "1.2万", 150000000 as "1.5亿": one decimal,
// cut, never rounded.
base::string16 FormatCountWithUnit(int32_t count);

// "HH:MM" of the local time of a Unix time; "00:00" for 0 or before.
base::string16 FormatLocalHourMinute(int64_t unix_seconds);

// A broken-down local time: the computer's clock, which the comments tab
// shows too, so that every time in the program reads alike.
struct LocalTime {
  uint16_t year = 0;
  uint16_t month = 0;        // 1-12
  uint16_t day_of_week = 0;  // 0 is Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};
LocalTime ToLocalTime(int64_t unix_seconds);

}  // namespace orvelle
