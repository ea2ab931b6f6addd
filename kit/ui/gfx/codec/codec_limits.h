#ifndef UI_GFX_CODEC_CODEC_LIMITS_H_
#define UI_GFX_CODEC_CODEC_LIMITS_H_

#include <cstdint>

namespace gfx {

// Decoders refuse images larger than this before allocating: files come from
// the site and from users, and a small file can declare a huge picture.
constexpr int kMaxDecodedImageSide = 16384;
constexpr int64_t kMaxDecodedImagePixels = 64 * 1024 * 1024;

inline bool IsDecodableImageSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxDecodedImageSide &&
         height <= kMaxDecodedImageSide &&
         width * height <= kMaxDecodedImagePixels;
}

}  // namespace gfx

#endif  // UI_GFX_CODEC_CODEC_LIMITS_H_
