#ifndef UI_GFX_IMAGE_IMAGE_SKIA_OPERATIONS_H_
#define UI_GFX_IMAGE_IMAGE_SKIA_OPERATIONS_H_

#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"
#include "ui/gfx/skia/image_operations.h"

namespace gfx {

// Derived images whose representations are made per scale, on demand.
class ImageSkiaOperations {
 public:
  // |source| resized to |target_dip_size|.
  static ImageSkia CreateResizedImage(const ImageSkia& source,
                                      skia::ImageOperations::ResizeMethod method,
                                      const Size& target_dip_size);
  // |image| with its alpha multiplied by |alpha| (0..1).
  static ImageSkia CreateTransparentImage(const ImageSkia& image, double alpha);
  // The part of |image| inside |subset_bounds| (DIP).
  static ImageSkia ExtractSubset(const ImageSkia& image, const Rect& subset_bounds);
};

}  // namespace gfx

#endif  // UI_GFX_IMAGE_IMAGE_SKIA_OPERATIONS_H_
