/*
 * Compares each press with the one just before it, not with the first of its run, so every press
 * restarts the time and distance limits.
 */
#include "ui/base/events/click_counter.h"

#include <cstdlib>

namespace ui {

int ClickCounter::OnPress(int button_flag, const gfx::Point& location, uint32_t time_ms) {
  // Unsigned subtraction survives a clock wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  bool repeat = count_ > 0 && count_ < 3 && button_flag == last_button_ &&
                time_ms - last_time_ms_ <= static_cast<uint32_t>(time_ms_) &&
                std::abs(location.x() - last_location_.x()) <= distance_ &&
                std::abs(location.y() - last_location_.y()) <= distance_;
  count_ = repeat ? count_ + 1 : 1;
  last_button_ = button_flag;
  last_location_ = location;
  last_time_ms_ = time_ms;
  return count_;
}

}  // namespace ui
