#ifndef UI_GFX_SKIA_IMAGE_OPERATIONS_H_
#define UI_GFX_SKIA_IMAGE_OPERATIONS_H_

#include "ui/gfx/skia/SkBitmap.h"

namespace skia {

// Bitmap resampling with separable windowed filters on premultiplied pixels.
class ImageOperations {
 public:
  enum ResizeMethod {
    RESIZE_GOOD = 0,
    RESIZE_BETTER = 1,
    RESIZE_BEST = 2,
    RESIZE_BOX = 3,
    RESIZE_HAMMING1 = 4,
    RESIZE_LANCZOS2 = 5,
    RESIZE_LANCZOS3 = 6,
  };

  // A new bitmap of |dest_width| x |dest_height|; a null bitmap when the
  // source is null or a size is not positive.
  static SkBitmap Resize(const SkBitmap& source, ResizeMethod method,
                         int dest_width, int dest_height);
};

}  // namespace skia

#endif  // UI_GFX_SKIA_IMAGE_OPERATIONS_H_
