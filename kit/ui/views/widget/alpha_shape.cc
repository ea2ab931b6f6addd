/*
 * Turns the opaque parts of an image into a region of few rectangles, and applies a region as the
 * outline of an X11 window. The two functions share no state; a caller can pass the result of the
 * first to the second.
 */
#include "ui/views/widget/alpha_shape.h"

#include <cairo.h>
#include <gdk/gdkx.h>

#include <cstdint>
#include <vector>

// Last: X11's macros would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace views {

// Keeps pixels whose alpha is at least threshold, so 0 keeps everything. Other pixel formats give
// an empty region, not a full one. The caller owns the result.
cairo_region_t* CreateRegionFromAlpha(cairo_surface_t* image, int threshold) {
  if (cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
    return cairo_region_create();
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  // Runs of kept pixels, row by row; rows with the same runs as the band
  // above make it taller, so text and rounded edges stay a few rectangles.
  std::vector<cairo_rectangle_int_t> rects;
  size_t band = 0;
  for (int y = 0; y < height; ++y) {
    // The stride counts bytes, so it is applied before the cast. Each ARGB32 pixel is a
    // native-endian word with alpha in its top eight bits.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    const size_t row_start = rects.size();
    for (int x = 0; x < width;) {
      while (x < width && static_cast<int>(row[x] >> 24) < threshold)
        ++x;
      const int start = x;
      while (x < width && static_cast<int>(row[x] >> 24) >= threshold)
        ++x;
      if (x > start)
        rects.push_back({start, y, x - start, 1});
    }
    const size_t runs = rects.size() - row_start;
    // Entries from band up to row_start are the runs of the band above. If rows 0 and 1 both keep
    // x 2 to 4, {2, 1, 3, 1} matches {2, 0, 3, 1}, whose height becomes 2, and the new entry is
    // dropped. A blank row leaves the band empty, so the next run starts afresh.
    bool same = y > 0 && runs == row_start - band && runs > 0;
    for (size_t i = 0; same && i < runs; ++i) {
      const cairo_rectangle_int_t& above = rects[band + i];
      const cairo_rectangle_int_t& here = rects[row_start + i];
      same = above.x == here.x && above.width == here.width && above.y + above.height == y;
    }
    if (same) {
      for (size_t i = 0; i < runs; ++i)
        ++rects[band + i].height;
      rects.resize(row_start);
    } else {
      band = row_start;
    }
  }
  return cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size()));
}

void SetBoundingShape(GdkWindow* window, const cairo_region_t* region) {
  if (!window || !GDK_IS_X11_WINDOW(window))
    return;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(window));
  const Window xid = GDK_WINDOW_XID(window);
  if (!region) {
    // A None mask removes the shape and restores the plain rectangle, whereas an empty region
    // would leave nothing of the window showing.
    XShapeCombineMask(display, xid, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  std::vector<XRectangle> rects(cairo_region_num_rectangles(region));
  for (size_t i = 0; i < rects.size(); ++i) {
    cairo_rectangle_int_t rect;
    cairo_region_get_rectangle(region, static_cast<int>(i), &rect);
    rects[i] = {static_cast<short>(rect.x), static_cast<short>(rect.y), static_cast<unsigned short>(rect.width),
                static_cast<unsigned short>(rect.height)};
  }
  // cairo regions come as y-x banded rectangles.
  XShapeCombineRectangles(display, xid, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                          ShapeSet, YXBanded);
}

}  // namespace views
