#ifndef UI_GFX_CODEC_PNG_CODEC_H_
#define UI_GFX_CODEC_PNG_CODEC_H_

#include <cstddef>
#include <vector>

#include "ui/gfx/skia/SkBitmap.h"

namespace gfx {

// PNG to and from premultiplied 32-bit bitmaps (libpng).
class PNGCodec {
 public:
  // False for corrupt or truncated data and for pictures over the size cap.
  static bool Decode(const unsigned char* input, size_t input_size,
                     SkBitmap* bitmap);
  static bool Encode(const SkBitmap& input, std::vector<unsigned char>* output);
  static bool EncodeBGRASkBitmap(const SkBitmap& input, bool discard_transparency,
                                 std::vector<unsigned char>* output);
};

}  // namespace gfx

#endif  // UI_GFX_CODEC_PNG_CODEC_H_
