// Where a drop-down list opens: under its box, or above it when the work
// area leaves too little room below. Pure geometry, any thread.
#pragma once

#include <optional>

#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"

// The tallest a drop-down list grows; longer lists scroll.
inline constexpr int kDropDownMaxHeight = 300;

enum DropDownDirection {
  // Below, unless less than 157 pixels remain below the box.
  kDropDownBelow = 0,
  // Above when more than 156 pixels remain above the box, else below.
  kDropDownAbove = 3,
};

// The list's screen bounds for a box at |box| (screen coordinates) in
// |work_area|, with the list's preferred size; nothing for a direction
// other than the two above (the list stays where it is).
std::optional<gfx::Rect> PlaceDropDown(const gfx::Rect& box, const gfx::Rect& work_area,
                                       const gfx::Size& preferred, int direction);
