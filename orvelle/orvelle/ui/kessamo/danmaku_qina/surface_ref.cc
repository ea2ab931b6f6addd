/*
 * Counts references on a Cairo surface through copy, adopt and destroy, and reads its pixel size
 * by asking the backend that holds it.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

#include <cairo-xlib.h>
#include <cairo.h>

namespace {

// Cairo has no size query common to all backends, so the type picks the call; a surface that is
// neither image nor Xlib reports 0.
int SurfaceExtent(cairo_surface_t* surface, bool want_width) {
  if (!surface)
    return 0;
  switch (cairo_surface_get_type(surface)) {
    case CAIRO_SURFACE_TYPE_IMAGE:
      return want_width ? cairo_image_surface_get_width(surface) : cairo_image_surface_get_height(surface);
    case CAIRO_SURFACE_TYPE_XLIB:
      return want_width ? cairo_xlib_surface_get_width(surface) : cairo_xlib_surface_get_height(surface);
    default:
      return 0;
  }
}

}  // namespace

// static
SurfaceRef SurfaceRef::Adopt(cairo_surface_t* surface) {
  SurfaceRef ref;
  ref.surface_ = surface;
  return ref;
}

// static
SurfaceRef SurfaceRef::Share(cairo_surface_t* surface) {
  // The added reference is the one the result gives up on destruction; the caller keeps its own.
  return Adopt(surface ? cairo_surface_reference(surface) : nullptr);
}

SurfaceRef::SurfaceRef(const SurfaceRef& other)
    : surface_(other.surface_ ? cairo_surface_reference(other.surface_) : nullptr) {}

SurfaceRef::~SurfaceRef() {
  if (surface_)
    cairo_surface_destroy(surface_);
}

int SurfaceRef::width() const {
  return SurfaceExtent(surface_, true);
}

int SurfaceRef::height() const {
  return SurfaceExtent(surface_, false);
}
