// Where the comment overlay opens. A place the streamer chose comes back
// while a screen still shows the whole window there; otherwise the overlay
// takes a first place that covers none of the program's windows (beside
// the main window, or the work area's top right corner). A screen with no
// such room gets it over the part of the main window it may cover (the
// preview), shortened down to its minimum height to fit there, so that it
// never lies over a title bar's buttons or the live and recording buttons.
#pragma once

#include <vector>

#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"

struct OverlayPlaceRequest {
  // The window's preferred and smallest sizes.
  gfx::Size size;
  gfx::Size minimum;
  // The primary screen's work area.
  gfx::Rect work_area;
  // The program's other shown windows, in screen coordinates.
  std::vector<gfx::Rect> program_windows;
  // What the overlay may lie over when the screen has no free room; empty
  // when nothing may be covered.
  gfx::Rect coverable;
  // The gap kept to the work area's edges and to other windows.
  int margin = 0;
};

gfx::Rect OverlayFirstPlace(const OverlayPlaceRequest& request);

// Whether |kept| lies whole inside one of |work_areas|.
bool IsOverlayPlaceShown(const gfx::Rect& kept, const std::vector<gfx::Rect>& work_areas);
