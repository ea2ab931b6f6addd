#ifndef UI_BASE_EVENTS_CLICK_COUNTER_H_
#define UI_BASE_EVENTS_CLICK_COUNTER_H_

#include <cstdint>

#include "ui/gfx/point.h"

namespace ui {

// Counts repeated presses of one button: a press within the double-click
// time and distance of the previous press of the same button raises the
// count (up to 3, then it starts again at 1).
class ClickCounter {
 public:
  ClickCounter(int double_click_time_ms, int double_click_distance)
      : time_ms_(double_click_time_ms), distance_(double_click_distance) {}

  // The click count of this press.
  int OnPress(int button_flag, const gfx::Point& location, uint32_t time_ms);
  void Reset() { count_ = 0; }

 private:
  const int time_ms_;
  const int distance_;
  int count_ = 0;
  int last_button_ = 0;
  gfx::Point last_location_;
  uint32_t last_time_ms_ = 0;
};

}  // namespace ui

#endif  // UI_BASE_EVENTS_CLICK_COUNTER_H_
