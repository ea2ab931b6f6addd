#ifndef UI_GFX_IMAGE_IMAGE_SKIA_REP_H_
#define UI_GFX_IMAGE_IMAGE_SKIA_REP_H_

#include "ui/gfx/size.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace gfx {

// One bitmap of an image at one scale (1 = 100 %, 2 = 200 %).
class ImageSkiaRep {
 public:
  ImageSkiaRep() = default;
  // Allocates a transparent bitmap of |size| DIP at |scale|.
  ImageSkiaRep(const Size& size, float scale);
  ImageSkiaRep(const SkBitmap& bitmap, float scale)
      : bitmap_(bitmap), scale_(scale) {}

  bool is_null() const { return bitmap_.isNull(); }
  int GetWidth() const;
  int GetHeight() const;
  int pixel_width() const { return bitmap_.width(); }
  int pixel_height() const { return bitmap_.height(); }
  Size pixel_size() const { return Size(pixel_width(), pixel_height()); }
  float scale() const { return scale_; }
  const SkBitmap& sk_bitmap() const { return bitmap_; }

 private:
  SkBitmap bitmap_;
  float scale_ = 1.0f;
};

}  // namespace gfx

#endif  // UI_GFX_IMAGE_IMAGE_SKIA_REP_H_
