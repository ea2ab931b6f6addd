/*
 * Builds polygons and turns a path into a pixel region. The region is found by filling the path
 * into an 8-bit mask and collecting the covered runs row by row.
 */
#include "ui/gfx/path.h"

#include <cairo.h>

#include <cmath>

namespace gfx {

Path::Path(const Point* points, size_t count) {
  if (count == 0)
    return;
  moveTo(points[0].x(), points[0].y());
  for (size_t i = 1; i < count; ++i)
    lineTo(points[i].x(), points[i].y());
  close();
}

cairo_region_t* Path::CreateNativeRegion() const {
  cairo_region_t* region = cairo_region_create();
  SkRect bounds = getBounds();
  // Rounds outwards so the mask holds every touched pixel: edges at 0.5 and 9.2 give left 0 and
  // width 10.
  int left = static_cast<int>(std::floor(bounds.fLeft));
  int top = static_cast<int>(std::floor(bounds.fTop));
  int width = static_cast<int>(std::ceil(bounds.fRight)) - left;
  int height = static_cast<int>(std::ceil(bounds.fBottom)) - top;
  // An empty path still returns a region the caller must destroy, never null.
  if (isEmpty() || width <= 0 || height <= 0)
    return region;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Moves the bounds' corner to the mask's origin; the spans below add left and top back.
  cairo_translate(cr, -left, -top);
  AppendToCairo(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, which can be more than width because of padding.
    const unsigned char* row = data + y * stride;
    int x = 0;
    while (x < width) {
      while (x < width && row[x] < 128)
        ++x;
      int start = x;
      while (x < width && row[x] >= 128)
        ++x;
      if (x > start) {
        // Covered pixels 3 to 6 of row 2 become x left + 3, y top + 2, width 4, height 1.
        cairo_rectangle_int_t span = {left + start, top + y, x - start, 1};
        cairo_region_union_rectangle(region, &span);
      }
    }
  }
  cairo_surface_destroy(mask);
  return region;
}

}  // namespace gfx
