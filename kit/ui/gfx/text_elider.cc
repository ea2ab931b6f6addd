/*
 * Shortens text to a pixel width, by plain cutting or with an ellipsis at the end or in the
 * middle. ElideText returns text that already fits unchanged; otherwise it searches for the
 * largest number of kept characters whose Candidate string measures narrow enough.
 */
#include "ui/gfx/text_elider.h"

#include "ui/gfx/canvas.h"

namespace gfx {
namespace {

bool IsTrailSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Moves |pos| off the second half of a surrogate pair.
size_t SafeBoundary(const std::u16string& text, size_t pos) {
  if (pos > 0 && pos < text.size() && IsTrailSurrogate(text[pos]))
    --pos;
  return pos;
}

std::u16string Candidate(const std::u16string& text, size_t keep,
                         ElideBehavior behavior) {
  if (behavior == TRUNCATE_AT_END)
    return text.substr(0, SafeBoundary(text, keep));
  if (behavior == ELIDE_AT_END)
    return text.substr(0, SafeBoundary(text, keep)) + kEllipsisUTF16;
  // The remaining case cuts the middle, the head getting the odd character: keeping 5 of 10 gives
  // 3, the ellipsis, then 2.
  size_t head = SafeBoundary(text, (keep + 1) / 2);
  size_t tail_start = SafeBoundary(text, text.size() - keep / 2);
  if (tail_start < head)
    tail_start = head;
  return text.substr(0, head) + kEllipsisUTF16 + text.substr(tail_start);
}

}  // namespace

const char16_t kEllipsisUTF16[] = u"\u2026";

std::u16string ElideText(const std::u16string& text, const FontList& font_list,
                         float available_pixel_width, ElideBehavior behavior) {
  if (text.empty() || Canvas::GetStringWidth(text, font_list) <= available_pixel_width)
    return text;
  if (available_pixel_width <= 0)
    return std::u16string();
  // Binary search for the most characters that still fit.
  size_t lo = 0, hi = text.size();
  while (lo < hi) {
    // Rounds up so the range shrinks: with lo 3 and hi 4, rounding down could test 3 forever.
    size_t mid = (lo + hi + 1) / 2;
    if (Canvas::GetStringWidth(Candidate(text, mid, behavior), font_list) <=
        available_pixel_width)
      lo = mid;
    else
      hi = mid - 1;
  }
  std::u16string result = Candidate(text, lo, behavior);
  // The search never measures a count of 0, and the ellipsis alone may be too wide.
  if (Canvas::GetStringWidth(result, font_list) > available_pixel_width)
    return std::u16string();
  return result;
}

}  // namespace gfx
