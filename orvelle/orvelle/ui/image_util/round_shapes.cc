// Stands on Cairo directly for the device transform and for single device
// pixels, which the canvas does not offer.
#include "orvelle/orvelle/ui/image_util/round_shapes.h"

#include <cairo.h>

#include <cmath>

#include "base/logging.h"
#include "orvelle/orvelle/ui/image_util/circle_edge_table.h"
#include "ui/gfx/canvas.h"

namespace orvelle {
namespace {

constexpr double kWholeEpsilon = 1.1920929e-7;

bool IsWhole(double v) { return std::fabs(v - std::trunc(v)) < kWholeEpsilon; }

// |alpha| is on the 0 to 255 scale and replaces the alpha held in |color|, so callers must pass
// the combined value themselves.
void SetSource(cairo_t* cr, SkColor color, double alpha) {
  cairo_set_source_rgba(cr, SkColorGetR(color) / 255.0, SkColorGetG(color) / 255.0,
                        SkColorGetB(color) / 255.0, alpha / 255.0);
}

// One device pixel at (px, py).
void SetPixel(cairo_t* cr, int px, int py, SkColor color, double alpha) {
  // The coordinates are device pixels only while the identity matrix is set, as
  // StrokePixelRoundRect does before it gets here.
  SetSource(cr, color, alpha);
  cairo_rectangle(cr, px, py, 1, 1);
  cairo_fill(cr);
}

// A line of device pixels from (x1, y1) up to but not including (x2, y2);
// horizontal or vertical.
void PixelLine(cairo_t* cr, int x1, int y1, int x2, int y2) {
  // Only adds to the current path; the caller fills. A line with no length, as when the radius
  // uses up the whole side, adds nothing.
  if (y1 == y2 && x2 > x1)
    cairo_rectangle(cr, x1, y1, x2 - x1, 1);
  else if (x1 == x2 && y2 > y1)
    cairo_rectangle(cr, x1, y1, 1, y2 - y1);
}

// One corner from the edge table, stepping away from the centre by
// (dir_x, dir_y).
void PixelCorner(cairo_t* cr, int cx, int cy, int dir_x, int dir_y, int r, SkColor color) {
  // |k| counts pixels sideways from the corner's centre and |j| counts them up or down. The table
  // has r + 2 entries each way, but only 0 to r are drawn.
  const CircleEdgeTable& table = GetCircleEdgeTable(r);
  DCHECK(table.size() == size_t(r + 2));
  for (int k = 0; k <= r; ++k) {
    DCHECK(table[k].size() == size_t(r + 2));
    for (int j = 0; j <= r; ++j) {
      double c = table[k][j];
      if (c <= 0)
        continue;
      // Coverage scales the colour's own alpha and the fraction is dropped: alpha 128 at coverage
      // 0.5 gives 64.
      int alpha = static_cast<int>(SkColorGetA(color) * c);
      SetPixel(cr, cx + dir_x * k, cy + dir_y * j, color, alpha);
    }
  }
}

// The rectangle and radius in device pixels, when the transform keeps a
// one-pixel stroke on whole pixels.
bool MapToDevicePixels(cairo_t* cr, int x, int y, int width, int height, int radius,
                       const SkPaint& paint, int* l, int* t, int* w, int* h, int* r) {
  // The output values are written only when the result is true. On false the caller must draw by
  // path.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Rotation or skew would turn the straight edges into slanted ones, which whole pixels cannot
  // show crisply.
  if (m.xy != 0 || m.yx != 0)
    return false;
  // A stroke of width 1 passes at scale 1, but at scale 2 it would be two device pixels wide and
  // is refused.
  if (paint.getStrokeWidth() * std::fabs(m.xx) > 1)
    return false;
  double mapped_radius = radius * std::fabs(m.xx);
  double x1 = x, y1 = y, x2 = x + width, y2 = y + height;
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  // Translation counts too: a canvas shifted by half a pixel fails here even at scale 1. The
  // minimum and absolute values below keep the rectangle upright when the matrix mirrors it.
  if (!IsWhole(mapped_radius) || !IsWhole(x1) || !IsWhole(y1) || !IsWhole(x2) || !IsWhole(y2))
    return false;
  *l = static_cast<int>(std::lround(std::min(x1, x2)));
  *t = static_cast<int>(std::lround(std::min(y1, y2)));
  *w = static_cast<int>(std::lround(std::fabs(x2 - x1)));
  *h = static_cast<int>(std::lround(std::fabs(y2 - y1)));
  *r = static_cast<int>(std::lround(mapped_radius));
  return true;
}

void StrokePixelRoundRect(cairo_t* cr, int l, int t, int w, int h, int r, SkColor color) {
  cairo_save(cr);
  // The arguments are already device pixels, so the canvas transform must not be applied a second
  // time. The restore at the end brings it back, along with the antialias mode.
  cairo_identity_matrix(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Drops any path left on the context, which the fill below would otherwise paint as well.
  cairo_new_path(cr);
  // For l = 0, w = 40, r = 4 this fills columns 5 to 34; columns 4 and 35 come from the corners.
  PixelLine(cr, l + r + 1, t, l + w - 1 - r, t);
  PixelLine(cr, l, t + r, l, t + h - r);
  PixelLine(cr, l + r + 1, t + h - 1, l + w - 1 - r, t + h - 1);
  PixelLine(cr, l + w - 1, t + r, l + w - 1, t + h - r);
  SetSource(cr, color, SkColorGetA(color));
  cairo_fill(cr);
  // Corner centres are pixel indexes, hence the extra -1 on the right and bottom: with w = 40 and
  // r = 4 the right centre is 35, and 35 + 4 reaches the last column, 39.
  PixelCorner(cr, l + r, t + r, -1, -1, r, color);
  PixelCorner(cr, l + w - 1 - r, t + r, 1, -1, r, color);
  PixelCorner(cr, l + r, t + h - 1 - r, -1, 1, r, color);
  PixelCorner(cr, l + w - 1 - r, t + h - 1 - r, 1, 1, r, color);
  cairo_restore(cr);
}

}  // namespace

void FillCapsule(gfx::Canvas* canvas, int x, int y, int width, int height,
                 const SkPaint& paint, bool horizontal, SkPath* out_path) {
  // Work as if horizontal; a vertical capsule swaps the axes back.
  int length = horizontal ? width : height;
  int thickness = horizontal ? height : width;
  // An odd thickness has no whole half, so the radius falls back to the lower one: 21 gives 11,
  // which is too big, then 10. A thickness of 20 gives 10 directly.
  int r = static_cast<int>(std::ceil(thickness / 2.0));
  if (2 * r > thickness)
    r = thickness / 2;
  auto add_circle = [&](SkPath* path, float along) {
    horizontal ? path->addCircle(x + along, y + r, r) : path->addCircle(x + r, y + along, r);
  };
  auto add_band = [&](SkPath* path, float from, float to) {
    horizontal ? path->addRect(SkRect::MakeLTRB(x + from, y, x + to, y + height))
               : path->addRect(SkRect::MakeLTRB(x, y + from, x + width, y + to));
  };
  SkPath path;
  // A 60x20 capsule has r = 10, circles centred at 10 and 50, and a band between them from 10 to
  // 50.
  if (length >= 2 * r) {
    add_circle(&path, r);
    add_band(&path, r, length - r);
    add_circle(&path, length - r);
  } else if (length > 0) {
    // Too short for two ends: one circle is placed as if there were room, and the clip below cuts
    // it. From a length of r on, a band fills the second half, so a length of 15 ends in a
    // straight cut instead of a curve. A length of zero or less leaves the path empty.
    add_circle(&path, r);
    if (length >= r)
      add_band(&path, r, 2 * r);
  }
  canvas->Save();
  canvas->ClipRect(gfx::Rect(x, y, width, height));
  canvas->DrawPath(path, paint);
  canvas->Restore();
  // The path is handed over as built, without the clip, so for a short capsule it can reach beyond
  // the rectangle.
  if (out_path)
    *out_path = path;
}

void StrokeRoundRect(gfx::Canvas* canvas, int x, int y, int width, int height,
                     int radius, const SkPaint& paint) {
  int l, t, w, h, r;
  if (MapToDevicePixels(canvas->cairo(), x, y, width, height, radius, paint, &l, &t, &w, &h,
                        &r)) {
    // This route takes only the colour from |paint|; its style and antialias setting have no
    // effect.
    StrokePixelRoundRect(canvas->cairo(), l, t, w, h, r, paint.getColor());
    return;
  }
  // Keeps the whole stroke inside the rectangle: a width of 3 moves the path in by 1.5. Widths
  // below 1 count as 1, giving 0.5.
  float inset = std::max(paint.getStrokeWidth(), 1.0f) / 2;
  SkPath path;
  path.addRoundRect(SkRect::MakeLTRB(x + inset, y + inset, x + width - inset, y + height - inset),
                    radius, radius);
  // Works on a copy, so the caller's paint keeps its style.
  SkPaint stroke = paint;
  stroke.setAntiAlias(true);
  stroke.setStyle(SkPaint::kStroke_Style);
  canvas->DrawPath(path, stroke);
}

void DrawRoundRectBorder(gfx::Canvas* canvas, int x, int y, int width, int height,
                         int radius, const SkPaint& paint) {
  cairo_matrix_t m;
  cairo_get_matrix(canvas->cairo(), &m);
  // The size of one device pixel in canvas units: at scale 2 it is 0.5. A zero factor, as under a
  // quarter turn, falls back to 1 instead of dividing by zero.
  double dx = m.xx != 0 ? 1 / std::fabs(m.xx) : 1;
  double dy = m.yy != 0 ? 1 / std::fabs(m.yy) : 1;
  // The minimum and maximum put the edges in order when a width or height is negative.
  double left = std::min(x, x + width) + dx;
  double top = std::min(y, y + height) + dy;
  double right = std::max(x, x + width) - dx;
  double bottom = std::max(y, y + height) - dy;
  SkPath path;
  path.addRoundRect(SkRect::MakeLTRB(left, top, right, bottom), radius - 1, radius - 1);
  canvas->DrawPath(path, paint);
}

}  // namespace orvelle
