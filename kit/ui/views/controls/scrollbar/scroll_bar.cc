/*
 * Keeps a scroll bar's range, which Update recomputes and holds at zero when the content fits.
 */
#include "ui/views/controls/scrollbar/scroll_bar.h"

#include <algorithm>

namespace views {

ScrollBar::ScrollBar(bool is_horiz) : is_horiz_(is_horiz) {}

ScrollBar::~ScrollBar() = default;

void ScrollBar::Update(int viewport_size, int content_size, int contents_scroll_offset) {
  max_pos_ = std::max(0, content_size - viewport_size);
}

}  // namespace views
