// The main window's sizes: the contents' preferred size (the window's
// minimum), where stored bounds are placed, and how far the first start
// grows the window so that the preview shows the canvas at full size.
#pragma once

#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"

namespace main_view {

constexpr int kFullPreviewWidth = 1280;
constexpr int kFullPreviewHeight = 720;
// The gap right of the tab area.
constexpr int kTabAreaPadding = 5;

// The preferred sizes the contents' size is made of.
struct ChildSizes {
  gfx::Size title_bar;
  gfx::Size top_toolbar;
  gfx::Size toolbar;
  gfx::Size tab_area;
  gfx::Size status_bar;
  bool tab_area_visible = true;
};

// The centre column is at least as wide as its toolbars (and the title
// bar beside the tab area), in steps of 16 pixels, and the preview under
// it keeps 16:9.
gfx::Size PreferredSize(const ChildSizes& children);
// The preview's size when the contents have their preferred size.
gfx::Size PreviewSizeAtPreferredSize(const ChildSizes& children);

// Where a window of |stored| bounds goes: the size kept within
// [|minimum|, |work_area| size], the origin kept on the work area. Empty
// when nothing usable was stored.
gfx::Rect RestoredBounds(const gfx::Rect& stored, const gfx::Size& minimum, const gfx::Rect& work_area);

// How much a window of |minimum_width| grows on the first start so that a
// preview of |preview| reaches 1280 x 720: nothing when the preview is that
// wide already or the screen has no room for the extra width.
gfx::Size FirstStartGrowth(int minimum_width, const gfx::Size& preview, int screen_width);

}  // namespace main_view
