/*
 * Shows a decoded image scaled to the object's height. GetWidth needs only the source, so a line
 * can be measured before Prepare has made the bitmap; Draw needs that bitmap and paints nothing
 * without it.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/image_inline_object.h"

#include "base/logging.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/device_bitmap.h"

ImageInlineObject::ImageInlineObject(SurfaceRef source) : source_(std::move(source)) {}

float ImageInlineObject::GetWidth() const {
  DCHECK(source_) << "source";
  if (!source_)
    return 0;
  // Pixels become DIP on each axis. A 200x100 image at 96 DPI and height 20 is 20 * 200 / 100 = 40
  // wide.
  const float pw = source_.width() / (dpi_x() / 96.0f);
  const float ph = source_.height() / (dpi_y() / 96.0f);
  if (pw <= 0 || ph <= 0)
    return height();
  return height() * pw / ph;
}

bool ImageInlineObject::Prepare(cairo_t* target, bool hardware) {
  DCHECK(target != nullptr) << "rt != nullptr";
  // A bitmap made for the other kind of target is dropped and made anew; otherwise the cached one
  // is reused.
  if (hardware != hardware_) {
    bitmap_.reset();
    hardware_ = hardware;
  }
  if (!bitmap_)
    bitmap_ = MakeDeviceBitmap(source_, hardware);
  return static_cast<bool>(bitmap_);
}

void ImageInlineObject::Draw(cairo_t* cr, float x, float y) {
  if (!bitmap_ || bitmap_.height() <= 0)
    return;
  const float width = height() * bitmap_.width() / bitmap_.height();
  // The transform and clip set here stay on `cr`, so the caller must save and restore around Draw,
  // as RenderInlineShape does.
  cairo_translate(cr, x, y);
  cairo_scale(cr, width / bitmap_.width(), height() / bitmap_.height());
  cairo_set_source_surface(cr, bitmap_.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_rectangle(cr, 0, 0, bitmap_.width(), bitmap_.height());
  cairo_clip(cr);
  cairo_paint_with_alpha(cr, opacity());
}
