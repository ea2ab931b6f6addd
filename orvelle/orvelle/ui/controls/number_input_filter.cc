/*
 * Decides what a number-only edit takes, once for a typed character and once for a whole text.
 * Both checks allow a minus only at the front and a point only right after a digit, each at most
 * once.
 */
#include "orvelle/orvelle/ui/controls/number_input_filter.h"

#include <algorithm>

namespace {

constexpr char16_t kMinus = u'-';
constexpr char16_t kPoint = u'.';

bool IsDigit(char16_t ch) {
  return ch >= u'0' && ch <= u'9';
}

bool IsPassingControlCharacter(char16_t ch) {
  // NUL, Ctrl+A, Ctrl+C, Backspace, Ctrl+V, Escape.
  return ch == 0 || ch == 1 || ch == 3 || ch == 8 || ch == 22 || ch == 27;
}

}  // namespace

bool IsNumberCharAccepted(char16_t ch, const base::string16& text, size_t selection_start,
                          const NumberInputRules& rules) {
  if (IsPassingControlCharacter(ch) || IsDigit(ch))
    return true;
  if (ch == kMinus) {
    return rules.allow_negative && text.find(kMinus) == base::string16::npos &&
           selection_start == 0;
  }
  // Ruling out 0 first keeps selection_start - 1 from wrapping around, and the size check keeps
  // the index inside the text. In "12" a point fits at 1 or 2, not at 0.
  if (ch == kPoint) {
    return rules.allow_decimal && text.find(kPoint) == base::string16::npos &&
           selection_start != 0 && selection_start <= text.size() &&
           IsDigit(text[selection_start - 1]);
  }
  return false;
}

bool IsNumberTextAccepted(const base::string16& candidate, const NumberInputRules& rules) {
  size_t minus = candidate.find(kMinus);
  if (minus != base::string16::npos) {
    if (!rules.allow_negative || minus != 0 ||
        candidate.find(kMinus, minus + 1) != base::string16::npos) {
      return false;
    }
  }
  size_t point = candidate.find(kPoint);
  if (point != base::string16::npos) {
    if (!rules.allow_decimal || point == 0 || !IsDigit(candidate[point - 1]) ||
        candidate.find(kPoint, point + 1) != base::string16::npos) {
      return false;
    }
  }
  // An empty text passes, as all_of is true for an empty range, and so do unfinished numbers such
  // as "1." or, with negatives allowed, "-".
  return std::all_of(candidate.begin(), candidate.end(),
                     [](char16_t ch) { return ch == kMinus || ch == kPoint || IsDigit(ch); });
}
