/*
 * Wraps ImageSkia for callers that hold bitmaps or PNG bytes, with PNGCodec converting at scale 1;
 * undecodable bytes give an empty Image, and an empty Image gives an empty bitmap or byte vector.
 */
#include "ui/gfx/image/image.h"

#include "ui/gfx/codec/png_codec.h"

namespace gfx {

Image Image::CreateFrom1xBitmap(const SkBitmap& bitmap) {
  return Image(ImageSkia::CreateFrom1xBitmap(bitmap));
}

Image Image::CreateFrom1xPNGBytes(const unsigned char* input, size_t input_size) {
  SkBitmap bitmap;
  if (!PNGCodec::Decode(input, input_size, &bitmap))
    return Image();
  return CreateFrom1xBitmap(bitmap);
}

SkBitmap Image::AsBitmap() const {
  const SkBitmap* bitmap = image_.bitmap();
  return bitmap ? *bitmap : SkBitmap();
}

std::vector<unsigned char> Image::As1xPNGBytes() const {
  std::vector<unsigned char> png;
  const SkBitmap* bitmap = image_.bitmap();
  if (bitmap)
    PNGCodec::Encode(*bitmap, &png);
  return png;
}

}  // namespace gfx
