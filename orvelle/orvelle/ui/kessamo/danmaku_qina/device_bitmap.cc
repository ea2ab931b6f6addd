/*
 * Gives the drawing code an image its target can use: the source handle itself, or a surface of
 * equal size from D2DManager into which cairo paints the source.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/device_bitmap.h"

#include <cairo.h>

#include "base/logging.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"

SurfaceRef MakeDeviceBitmap(const SurfaceRef& source, bool hardware) {
  if (!source)
    return SurfaceRef();
  if (!hardware)
    return source;
  SurfaceRef bitmap = D2DManager::GetInstance()->CreateSurfaceTarget(source.width(), source.height());
  if (!bitmap) {
    DCHECK(false) << "device bitmap";
    LOG(WARNING) << "Failed to create bitmap from wic bitmap: " << DeviceResultName(DeviceResult::kFailed);
    return SurfaceRef();
  }
  cairo_t* cr = cairo_create(bitmap.get());
  // SOURCE replaces the destination's pixels, alpha included, so the copy does not depend on what
  // the new surface held before.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(bitmap.get());
  return bitmap;
}
