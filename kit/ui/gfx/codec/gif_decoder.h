#ifndef UI_GFX_CODEC_GIF_DECODER_H_
#define UI_GFX_CODEC_GIF_DECODER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "ui/gfx/skia/SkBitmap.h"

namespace gfx {

// Animated GIF decoding (giflib). Every frame comes out composited onto the
// logical screen, with offsets, transparency and disposal applied, so a
// player only shows frames in turn.
class GifDecoder {
 public:
  struct Frame {
    SkBitmap bitmap;
    int delay_ms = 0;
  };

  // Delays of 0 or 10 ms are shown as this, as browsers do.
  static constexpr int kMinimumDelayMs = 100;

  // |loop_count| is 0 for "forever", N for N repeats, and -1 when the file
  // has no loop block (it plays once).
  // False (with |error| set) for corrupt or truncated files and for files
  // over the size cap.
  static bool Decode(const unsigned char* input, size_t input_size,
                     std::vector<Frame>* frames, int* loop_count,
                     std::string* error);
};

}  // namespace gfx

#endif  // UI_GFX_CODEC_GIF_DECODER_H_
