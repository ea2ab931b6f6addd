/*
 * Picks a side of the box by the room there, then cuts the height to that room; the width and left
 * edge stay as given, even past the work area.
 */
#include "orvelle/orvelle/ui/controls/drop_down_placement.h"

#include <algorithm>

namespace {

// Room a list needs on a side to open there.
constexpr int kMinRoom = 157;

}  // namespace

std::optional<gfx::Rect> PlaceDropDown(const gfx::Rect& box, const gfx::Rect& work_area,
                                       const gfx::Size& preferred, int direction) {
  int room_below = work_area.bottom() - box.bottom();
  int room_above = box.y() - work_area.y();
  bool above;
  if (direction == kDropDownBelow)
    above = room_below < kMinRoom;
  else if (direction == kDropDownAbove)
    above = room_above >= kMinRoom;
  else
    return std::nullopt;
  if (above) {
    // A box outside the work area can make the room negative, and the outer max then gives a
    // height of 0.
    int height = std::max(0, std::min({preferred.height(), room_above, kDropDownMaxHeight}));
    return gfx::Rect(box.x(), box.y() - height, preferred.width(), height);
  }
  int height = std::max(0, std::min({preferred.height(), room_below, kDropDownMaxHeight}));
  return gfx::Rect(box.x(), box.bottom(), preferred.width(), height);
}
