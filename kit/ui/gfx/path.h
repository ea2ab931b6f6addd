#ifndef UI_GFX_PATH_H_
#define UI_GFX_PATH_H_

#include <cstddef>

#include "ui/gfx/point.h"
#include "ui/gfx/skia/SkPath.h"

typedef struct _cairo_region cairo_region_t;

namespace gfx {

// A path for clips, window masks and shapes.
class Path : public SkPath {
 public:
  Path() = default;
  // A closed polygon through |points|.
  Path(const Point* points, size_t count);

  // The pixels the path covers (non-antialiased), as a region for window
  // shapes. The caller destroys the region.
  cairo_region_t* CreateNativeRegion() const;
};

}  // namespace gfx

#endif  // UI_GFX_PATH_H_
