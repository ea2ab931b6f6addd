#ifndef UI_GFX_IMAGE_IMAGE_H_
#define UI_GFX_IMAGE_IMAGE_H_

#include <cstddef>
#include <vector>

#include "ui/gfx/image/image_skia.h"

namespace gfx {

// A platform-neutral image handle; here always an ImageSkia. Copies share.
class Image {
 public:
  Image() = default;
  explicit Image(const ImageSkia& image) : image_(image) {}

  static Image CreateFrom1xBitmap(const SkBitmap& bitmap);
  // Decodes PNG bytes as the 100 % representation; empty on failure.
  static Image CreateFrom1xPNGBytes(const unsigned char* input, size_t input_size);

  bool IsEmpty() const { return image_.isNull(); }
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  gfx::Size Size() const { return image_.size(); }

  const ImageSkia* ToImageSkia() const { return &image_; }
  ImageSkia AsImageSkia() const { return image_; }
  // The 100 % bitmap, or an empty bitmap.
  SkBitmap AsBitmap() const;
  const SkBitmap* ToSkBitmap() const { return image_.bitmap(); }
  std::vector<unsigned char> As1xPNGBytes() const;

 private:
  ImageSkia image_;
};

}  // namespace gfx

#endif  // UI_GFX_IMAGE_IMAGE_H_
