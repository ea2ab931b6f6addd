/*
 * Checks and converts what is typed or set in the comment tab's dialogs, as functions without
 * state.
 */
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_tab_rules.h"

#include <algorithm>

#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"

namespace danmaku_tab {

std::optional<int> ParseBlockHours(const base::string16& text) {
  // Three digits at most keep the sum below 1000, so it cannot overflow; leading zeros pass, "007"
  // giving 7.
  if (text.empty() || text.size() > 3)
    return std::nullopt;
  int hours = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9')
      return std::nullopt;
    hours = hours * 10 + (c - u'0');
  }
  if (hours < kMinBlockHours || hours > kMaxBlockHours)
    return std::nullopt;
  return hours;
}

int CheckReportReason(const base::string16& reason, const base::string16& placeholder) {
  if (reason.empty() || reason == placeholder)
    return 1;
  // Characters, not UTF-16 units: a pair of surrogates is one character.
  size_t chars = 0;
  // Skipping low surrogates counts a pair once, by its high half.
  for (char16_t c : reason) {
    if (c < 0xDC00 || c > 0xDFFF)
      ++chars;
  }
  return chars > kMaxReportChars ? 2 : 0;
}

base::string16 MuteRemainingText(int seconds, const base::string16& suffix, const base::string16& whole_live) {
  if (seconds < 0)
    return whole_live;
  // Minutes are not split into hours: 3600 seconds give "60:00".
  return base::UTF8ToUTF16(base::StringPrintf("%d:%02d", seconds / 60, seconds % 60)) + suffix;
}

int MuteLevelForSlider(double value) {
  value = std::clamp(value, kMinMuteSliderValue, 1.0);
  // The product is truncated, not rounded: 0.999 * 60 is 59.94 and gives level 59.
  return std::clamp(static_cast<int>(value * kMaxMuteLevel), 1, kMaxMuteLevel);
}

}  // namespace danmaku_tab
