/*
 * Computes window sizes in integer arithmetic from the values passed in, without touching a
 * window. Both preferred-size functions start from CentreWidth, so the preview and the window's
 * total agree on the same rounded width. RestoredBounds and FirstStartGrowth return an empty
 * result when there is nothing to apply.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_geometry.h"

#include <algorithm>

namespace main_view {

namespace {

constexpr int kWidthStep = 16;
// The frame's edge on both sides.
constexpr int kFrameEdges = 2;

// The tab area's width is taken off the title bar even while the tab area is hidden, so hiding it
// does not change the centre. Widths of 600, 700 and 900 - 275 = 625 give 700, and (700 + 15) / 16
// * 16 = 704.
int CentreWidth(const ChildSizes& children) {
  const int centre = std::max({children.top_toolbar.width(), children.toolbar.width(),
                               children.title_bar.width() - children.tab_area.width()});
  return std::max(0, (centre + kWidthStep - 1) / kWidthStep * kWidthStep);
}

// Exactly 16:9: dividing by a rounded 1.7777778 would leave the preview a
// pixel short at every width that is a multiple of 16.
int PreviewHeightFor(int width) {
  return width * 9 / 16;
}

}  // namespace

gfx::Size PreferredSize(const ChildSizes& children) {
  const int centre = CentreWidth(children);
  const int width = centre + (children.tab_area_visible ? children.tab_area.width() : 0) + kTabAreaPadding;
  const int height = children.status_bar.height() + children.toolbar.height() + children.top_toolbar.height() +
                     children.title_bar.height() + PreviewHeightFor(centre);
  return gfx::Size(std::max(0, width), std::max(0, height));
}

gfx::Size PreviewSizeAtPreferredSize(const ChildSizes& children) {
  const int centre = CentreWidth(children);
  return gfx::Size(centre, PreviewHeightFor(centre));
}

gfx::Rect RestoredBounds(const gfx::Rect& stored, const gfx::Size& minimum, const gfx::Rect& work_area) {
  if (stored.width() < 1 || stored.height() < 1)
    return gfx::Rect();
  // The work area is applied last and so wins over a larger minimum; it also keeps the clamps
  // below valid, since their upper bound cannot fall under the lower.
  const int width = std::min(std::max(stored.width(), minimum.width()), work_area.width());
  const int height = std::min(std::max(stored.height(), minimum.height()), work_area.height());
  const int x = std::clamp(stored.x(), work_area.x(), work_area.right() - width);
  const int y = std::clamp(stored.y(), work_area.y(), work_area.bottom() - height);
  return gfx::Rect(x, y, width, height);
}

gfx::Size FirstStartGrowth(int minimum_width, const gfx::Size& preview, int screen_width) {
  const int missing_width = kFullPreviewWidth - preview.width();
  // With a minimum of 984 and a preview 704 wide, 576 is missing, and the screen needs at least
  // 984 + 2 + 576 = 1562.
  if (missing_width <= 0 || screen_width - (minimum_width + kFrameEdges) < missing_width)
    return gfx::Size();
  return gfx::Size(missing_width, std::max(kFullPreviewHeight - preview.height(), 0));
}

}  // namespace main_view
