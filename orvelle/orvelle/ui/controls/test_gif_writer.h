// Writes small GIFs for tests with giflib's encoder: a screen, a palette of
// up to 16 colours and frames with their offsets, delays, disposal and
// transparency.
#pragma once

#include <cstdint>
#include <vector>

namespace orvelle_test {

struct GifTestFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // One palette index per pixel, row by row.
  std::vector<uint8_t> indices;
  int delay_cs = 0;
  int disposal = 0;      // giflib's DISPOSE_* values
  int transparent = -1;  // palette index drawn as see-through, or -1
  bool interlaced = false;
};

struct GifTestImage {
  int width = 0;
  int height = 0;
  // 0xRRGGBB per palette index.
  std::vector<uint32_t> palette;
  // Adds the looping extension with this repeat count unless negative.
  int loop_count = -1;
  std::vector<GifTestFrame> frames;
};

std::vector<uint8_t> WriteGif(const GifTestImage& image);

// A frame filling |width| x |height| with palette index |index|.
GifTestFrame SolidFrame(int width, int height, uint8_t index, int delay_cs = 0);

}  // namespace orvelle_test
