#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_window_place.h"

#include <algorithm>

namespace {

bool IsFree(const gfx::Rect& place, const OverlayPlaceRequest& request) {
  if (!request.work_area.Contains(place))
    return false;
  return std::none_of(request.program_windows.begin(), request.program_windows.end(),
                      [&place](const gfx::Rect& window) { return window.Intersects(place); });
}

// The places tried in turn: the work area's top right corner (where the
// overlay has always opened), beside each window of the program, then the
// work area's other corners.
std::vector<gfx::Rect> Candidates(const OverlayPlaceRequest& request, const gfx::Size& size) {
  const gfx::Rect& area = request.work_area;
  const int m = request.margin;
  std::vector<gfx::Rect> places;
  places.emplace_back(area.right() - size.width() - m, area.y() + m, size.width(), size.height());
  for (const gfx::Rect& window : request.program_windows) {
    places.emplace_back(window.right() + m, window.y(), size.width(), size.height());
    places.emplace_back(window.x() - size.width() - m, window.y(), size.width(), size.height());
  }
  places.emplace_back(area.x() + m, area.y() + m, size.width(), size.height());
  places.emplace_back(area.right() - size.width() - m, area.bottom() - size.height() - m, size.width(),
                      size.height());
  places.emplace_back(area.x() + m, area.bottom() - size.height() - m, size.width(), size.height());
  return places;
}

// The coverable part's top right corner, as tall as fits in it but no
// shorter than the window's minimum.
gfx::Rect OverCoverable(const OverlayPlaceRequest& request) {
  const gfx::Rect& coverable = request.coverable;
  const int m = request.margin;
  const int height = std::max(request.minimum.height(), std::min(request.size.height(), coverable.height() - 2 * m));
  gfx::Rect place(coverable.right() - request.size.width() - m, coverable.y() + m, request.size.width(), height);
  place.AdjustToFit(request.work_area);
  return place;
}

}  // namespace

gfx::Rect OverlayFirstPlace(const OverlayPlaceRequest& request) {
  // The full height first; a shorter window is better than one over the
  // program's own.
  std::vector<gfx::Size> sizes = {request.size};
  if (request.minimum.height() > 0 && request.minimum.height() < request.size.height())
    sizes.emplace_back(request.size.width(), request.minimum.height());
  for (const gfx::Size& size : sizes) {
    for (const gfx::Rect& place : Candidates(request, size)) {
      if (IsFree(place, request))
        return place;
    }
  }
  if (!request.coverable.IsEmpty())
    return OverCoverable(request);
  return Candidates(request, request.size).front();
}

bool IsOverlayPlaceShown(const gfx::Rect& kept, const std::vector<gfx::Rect>& work_areas) {
  return std::any_of(work_areas.begin(), work_areas.end(),
                     [&kept](const gfx::Rect& area) { return area.Contains(kept); });
}
