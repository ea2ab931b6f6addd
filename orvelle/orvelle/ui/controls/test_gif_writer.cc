/*
 * Builds a GIF in memory: giflib's encoder hands its output to WriteToVector, which appends it to
 * the vector that WriteGif returns. The blocks are written in file order: the screen with its
 * palette, the optional loop extension, then for each frame its control block, descriptor and
 * rows.
 */
#include "orvelle/orvelle/ui/controls/test_gif_writer.h"

#include <gif_lib.h>

#include <cstring>

namespace orvelle_test {
namespace {

int WriteToVector(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

}  // namespace

GifTestFrame SolidFrame(int width, int height, uint8_t index, int delay_cs) {
  GifTestFrame frame;
  frame.width = width;
  frame.height = height;
  frame.indices.assign(static_cast<size_t>(width) * height, index);
  frame.delay_cs = delay_cs;
  return frame;
}

std::vector<uint8_t> WriteGif(const GifTestImage& image) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  if (!gif)
    return {};
  EGifSetGifVersion(gif, true);
  // Zeroed, so palette entries that are not given come out black; those past 16 are ignored.
  // 0xFF8000 splits into red 255, green 128 and blue 0.
  GifColorType colours[16] = {};
  for (size_t i = 0; i < image.palette.size() && i < 16; ++i) {
    colours[i].Red = (image.palette[i] >> 16) & 0xFF;
    colours[i].Green = (image.palette[i] >> 8) & 0xFF;
    colours[i].Blue = image.palette[i] & 0xFF;
  }
  ColorMapObject* map = GifMakeMapObject(16, colours);
  EGifPutScreenDesc(gif, image.width, image.height, 4, 0, map);
  GifFreeMapObject(map);
  if (image.loop_count >= 0) {
    // The count is stored low byte first: 300 becomes 44, 1, since 300 = 1 * 256 + 44.
    uint8_t loop[3] = {1, static_cast<uint8_t>(image.loop_count & 0xFF),
                       static_cast<uint8_t>(image.loop_count >> 8)};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loop);
    EGifPutExtensionTrailer(gif);
  }
  for (const GifTestFrame& frame : image.frames) {
    GraphicsControlBlock control = {frame.disposal, false, frame.delay_cs, frame.transparent};
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                     nullptr);
    // Rows are read from here without a size check, so |indices| must hold width * height entries.
    std::vector<uint8_t> rows = frame.indices;
    if (frame.interlaced) {
      // The encoder takes rows in the order they are stored.
      static const int kOffsets[] = {0, 4, 2, 1};
      static const int kJumps[] = {8, 8, 4, 2};
      rows.clear();
      // For a height of 8 the passes give row 0, then 4, then 2 and 6, then 1, 3, 5 and 7.
      for (int pass = 0; pass < 4; ++pass) {
        for (int row = kOffsets[pass]; row < frame.height; row += kJumps[pass])
          rows.insert(rows.end(), frame.indices.begin() + row * frame.width,
                      frame.indices.begin() + (row + 1) * frame.width);
      }
    }
    for (int row = 0; row < frame.height; ++row)
      EGifPutLine(gif, rows.data() + static_cast<size_t>(row) * frame.width, frame.width);
  }
  // Closing writes the GIF trailer, so |out| is complete only after this call.
  EGifCloseFile(gif, &error);
  return out;
}

}  // namespace orvelle_test
