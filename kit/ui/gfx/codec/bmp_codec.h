#ifndef UI_GFX_CODEC_BMP_CODEC_H_
#define UI_GFX_CODEC_BMP_CODEC_H_

#include <cstddef>

#include "ui/gfx/skia/SkBitmap.h"

namespace gfx {

// Windows bitmap files to premultiplied 32-bit bitmaps (gdk-pixbuf's loader,
// with the size checked before any pixels are allocated).
class BMPCodec {
 public:
  static bool Decode(const unsigned char* input, size_t input_size,
                     SkBitmap* bitmap);
};

// Any still image the platform loaders know (PNG, JPEG, BMP, GIF's first
// frame, ...), sniffed from its bytes.
bool DecodeImage(const unsigned char* input, size_t input_size, SkBitmap* bitmap);

}  // namespace gfx

#endif  // UI_GFX_CODEC_BMP_CODEC_H_
