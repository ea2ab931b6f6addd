/*
 * Stores the measures of an inline object and gives Pango the callback that draws it, with the
 * object carried in the shape attribute's data.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/inline_object.h"

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_shape_renderer.h"

void InlineObject::SetDpi(float dpi_x, float dpi_y) {
  // Both values are refused together, so dividing by the DPI scale in a subclass doesn't meet a
  // zero.
  if (dpi_x <= 0 || dpi_y <= 0)
    return;
  dpi_x_ = dpi_x;
  dpi_y_ = dpi_y;
}

void InlineObject::SetSize(float object_height, float line_height, float line_baseline) {
  object_height_ = object_height;
  line_height_ = line_height;
  line_baseline_ = line_baseline;
}

void RenderInlineShape(cairo_t* cr, PangoAttrShape* attr, gboolean do_path, gpointer) {
  if (do_path || !attr->data)
    return;
  auto* object = static_cast<InlineObject*>(attr->data);
  double x = 0, y = 0;
  cairo_get_current_point(cr, &x, &y);
  // The current point is the shape's baseline origin.
  const float top = static_cast<float>(y) + static_cast<float>(attr->logical_rect.y) / PANGO_SCALE;
  // With the baseline at 30 and a logical y of -16 * PANGO_SCALE, top is 14. The save keeps
  // transforms and clips made by Draw from reaching the rest of the text.
  cairo_save(cr);
  object->Draw(cr, static_cast<float>(x), top);
  cairo_restore(cr);
}
