/*
 * Converts between DIP and pixels: allocation rounds up and the way back truncates, so 5 DIP at
 * scale 1.5 takes 8 pixels and reads back as 5.
 */
#include "ui/gfx/image/image_skia_rep.h"

#include <cmath>

namespace gfx {

ImageSkiaRep::ImageSkiaRep(const Size& size, float scale) : scale_(scale) {
  bitmap_.allocN32Pixels(static_cast<int>(std::ceil(size.width() * scale)),
                         static_cast<int>(std::ceil(size.height() * scale)));
}

int ImageSkiaRep::GetWidth() const {
  return static_cast<int>(pixel_width() / scale_);
}

int ImageSkiaRep::GetHeight() const {
  return static_cast<int>(pixel_height() / scale_);
}

}  // namespace gfx
