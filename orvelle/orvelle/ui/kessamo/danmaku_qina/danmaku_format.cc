/*
 * Turns coin counts and Unix times into short display texts by integer arithmetic and the local
 * time zone, keeping no state.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_format.h"

#include <ctime>
#include <string>

#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"

base::string16 FormatCoins(int n) {
  if (n < 10000)
    return base::UTF8ToUTF16(std::to_string(n));
  int q = n / 10000;
  int d = (n % 10000) / 1000;
  const int h = (n % 1000) / 100;
  bool decimal = true;
  // Rounding can carry over: 19950 gives d 9 and h 9, so d reaches 10, q becomes 2 and the text is
  // "2万".
  if (h > 4) {
    if (++d == 10) {
      ++q;
      decimal = false;
    }
  } else if (d == 0) {
    decimal = false;
  }
  std::string text = std::to_string(q);
  if (decimal)
    text += "." + std::to_string(d);
  return base::UTF8ToUTF16(text) + u"万";
}

base::string16 FormatClock(int64_t t) {
  if (t <= 0)
    return u"00:00:00";
  const time_t seconds = static_cast<time_t>(t);
  struct tm local;
  if (!localtime_r(&seconds, &local))
    return u"00:00:00";
  return base::UTF8ToUTF16(base::StringPrintf("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec));
}
