#ifndef UI_GFX_CODEC_JPEG_CODEC_H_
#define UI_GFX_CODEC_JPEG_CODEC_H_

#include <cstddef>
#include <vector>

#include "ui/gfx/skia/SkBitmap.h"

namespace gfx {

// JPEG to and from 32-bit bitmaps (libjpeg-turbo).
class JPEGCodec {
 public:
  // False for corrupt or truncated data and for pictures over the size cap.
  static bool Decode(const unsigned char* input, size_t input_size,
                     SkBitmap* bitmap);
  // |quality| 0..100.
  static bool Encode(const SkBitmap& input, int quality,
                     std::vector<unsigned char>* output);
};

}  // namespace gfx

#endif  // UI_GFX_CODEC_JPEG_CODEC_H_
