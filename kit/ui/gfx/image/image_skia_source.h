#ifndef UI_GFX_IMAGE_IMAGE_SKIA_SOURCE_H_
#define UI_GFX_IMAGE_IMAGE_SKIA_SOURCE_H_

#include "ui/gfx/image/image_skia_rep.h"

namespace gfx {

// Makes the representation of an image for a scale on demand (resource
// loading, resizing, drawing). Owned by the ImageSkia it is given to.
class ImageSkiaSource {
 public:
  virtual ~ImageSkiaSource() = default;
  // May return a null rep when it has none for |scale|.
  virtual ImageSkiaRep GetImageForScale(float scale) = 0;
};

}  // namespace gfx

#endif  // UI_GFX_IMAGE_IMAGE_SKIA_SOURCE_H_
