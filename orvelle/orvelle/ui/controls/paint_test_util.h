// Painting a view for a test, without a window.
#pragma once

#include "ui/gfx/canvas.h"
#include "ui/gfx/image/image_skia_rep.h"
#include "ui/gfx/skia/SkBitmap.h"
#include "ui/views/view.h"

namespace orvelle_test {

// The view painted at its size onto a transparent canvas.
inline SkBitmap PaintOffscreen(views::View* view) {
  gfx::Canvas canvas(view->size(), 1.0f, false);
  view->Paint(&canvas);
  return canvas.ExtractImageRep().sk_bitmap();
}

}  // namespace orvelle_test
