#ifndef UI_GFX_TEXT_ELIDER_H_
#define UI_GFX_TEXT_ELIDER_H_

#include <string>

#include "ui/gfx/font_list.h"

namespace gfx {

enum ElideBehavior {
  // Cut the end and add "…".
  ELIDE_AT_END,
  // Cut the middle and put "…" there.
  ELIDE_IN_MIDDLE,
  // Cut the end without a mark.
  TRUNCATE_AT_END,
};

extern const char16_t kEllipsisUTF16[];

// The longest form of |text| that fits |available_pixel_width| in
// |font_list|. Never splits a surrogate pair.
std::u16string ElideText(const std::u16string& text, const FontList& font_list,
                         float available_pixel_width, ElideBehavior behavior);

}  // namespace gfx

#endif  // UI_GFX_TEXT_ELIDER_H_
