/*
 * Copies an image's bitmap out of its cairo surface, once pending drawing is flushed into it; a
 * missing surface gives null, like an empty image.
 */
#include "orvelle/orvelle/ui/status_icons/pixbuf_from_image.h"

#include <gdk/gdk.h>

GdkPixbuf* PixbufFromImage(const gfx::ImageSkia& image) {
  if (image.empty())
    return nullptr;
  const SkBitmap& bitmap = image.GetRepresentation(1.0f).sk_bitmap();
  cairo_surface_t* surface = bitmap.surface();
  if (!surface)
    return nullptr;
  cairo_surface_flush(surface);
  return gdk_pixbuf_get_from_surface(surface, 0, 0, bitmap.width(), bitmap.height());
}
