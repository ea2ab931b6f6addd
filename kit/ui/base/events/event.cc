/*
 * Keeps a mouse event's click count in two flag bits, so the count travels with the flags; a press
 * or release with neither bit set is a single click.
 */
#include "ui/base/events/event.h"

namespace ui {

int MouseEvent::GetClickCount() const {
  if (type() != ET_MOUSE_PRESSED && type() != ET_MOUSE_RELEASED)
    return 0;
  if (flags() & EF_IS_TRIPLE_CLICK)
    return 3;
  if (flags() & EF_IS_DOUBLE_CLICK)
    return 2;
  return 1;
}

void MouseEvent::SetClickCount(int click_count) {
  if (type() != ET_MOUSE_PRESSED && type() != ET_MOUSE_RELEASED)
    return;
  // Both bits go first: GetClickCount() tests triple before double, so a stale triple bit would
  // hide a new count of 2.
  int f = flags() & ~(EF_IS_DOUBLE_CLICK | EF_IS_TRIPLE_CLICK);
  if (click_count == 2)
    f |= EF_IS_DOUBLE_CLICK;
  else if (click_count >= 3)
    f |= EF_IS_TRIPLE_CLICK;
  set_flags(f);
}

}  // namespace ui
