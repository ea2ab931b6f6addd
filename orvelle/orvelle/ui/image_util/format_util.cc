/*
 * Formats counts with a Chinese unit and converts Unix times to local time, using integer
 * arithmetic throughout.
 */
#include "orvelle/orvelle/ui/image_util/format_util.h"

#include <time.h>

#include <cstdio>
#include <string>

#include "base/strings/utf_string_conversions.h"

namespace orvelle {
namespace {

base::string16 WithUnit(int32_t count, int32_t unit, const char16_t* unit_text) {
  std::u16string text = base::UTF8ToUTF16(std::to_string(count / unit));
  // The first digit of the remainder: 12999 leaves 2999, and 2999 / 1000 is 2. A zero is left out,
  // so 109999999 reads "1亿".
  int32_t digit = (count % unit) / (unit / 10);
  if (digit != 0)
    text += u"." + base::UTF8ToUTF16(std::to_string(digit));
  return text + unit_text;
}

}  // namespace

base::string16 FormatCountWithUnit(int32_t count) {
  // Negative counts end here too, so they never get a unit.
  if (count < 10000)
    return base::UTF8ToUTF16(std::to_string(count));
  if (count < 100000000)
    return WithUnit(count, 10000, u"万");
  return WithUnit(count, 100000000, u"亿");
}

base::string16 FormatLocalHourMinute(int64_t unix_seconds) {
  int hour = 0;
  int minute = 0;
  time_t t = static_cast<time_t>(unix_seconds);
  struct tm local;
  // A time that is not positive or cannot be converted keeps the zeros.
  if (unix_seconds > 0 && localtime_r(&t, &local)) {
    hour = local.tm_hour;
    minute = local.tm_min;
  }
  char text[8];
  std::snprintf(text, sizeof(text), "%02d:%02d", hour, minute);
  return base::UTF8ToUTF16(text);
}

LocalTime ToLocalTime(int64_t unix_seconds) {
  time_t t = static_cast<time_t>(unix_seconds);
  struct tm local;
  LocalTime result;
  // On failure the result has all fields 0, so a month of 0 marks it.
  if (!localtime_r(&t, &local))
    return result;
  // struct tm counts years from 1900 and months from 0.
  result.year = static_cast<uint16_t>(local.tm_year + 1900);
  result.month = static_cast<uint16_t>(local.tm_mon + 1);
  result.day_of_week = static_cast<uint16_t>(local.tm_wday);
  result.day = static_cast<uint16_t>(local.tm_mday);
  result.hour = static_cast<uint16_t>(local.tm_hour);
  result.minute = static_cast<uint16_t>(local.tm_min);
  result.second = static_cast<uint16_t>(local.tm_sec);
  return result;
}

}  // namespace orvelle
