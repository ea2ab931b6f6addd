/*
 * Decodes a GIF from memory into full-screen frames, each with its delay. giflib pulls the bytes
 * through ReadFromMemory and parses the whole file; Decode then walks the frames in order over one
 * shared canvas: draw, copy out, then dispose. That order matters, because disposal changes only
 * what the next frame starts from. Size limits are checked both before parsing and before the
 * canvas is allocated, and the failures inside Decode clear the frame list.
 */
#include "ui/gfx/codec/gif_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "ui/gfx/codec/codec_limits.h"

namespace gfx {
namespace {

// The offset stays at or below size, so the subtraction in ReadFromMemory cannot wrap around.
struct MemoryReader {
  const unsigned char* data;
  size_t size;
  size_t offset;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  size_t n = std::min(static_cast<size_t>(std::max(length, 0)),
                      reader->size - reader->offset);
  std::memcpy(buffer, reader->data + reader->offset, n);
  reader->offset += n;
  // Returning fewer bytes than asked for is how giflib learns that the input has ended.
  return static_cast<int>(n);
}

int ReadLoopCount(const SavedImage& image) {
  // The application name and its data are stored as two neighbouring blocks, so the search looks
  // at pairs and stops one short of the end. Data of 1, 5, 0 gives a count of 5.
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& app = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
        std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount >= 3 &&
        data.Bytes[0] == 1)
      return data.Bytes[1] | (data.Bytes[2] << 8);
  }
  return -1;
}

void ClearRect(SkBitmap* canvas, int left, int top, int width, int height) {
  int right = std::min(canvas->width(), left + width);
  int bottom = std::min(canvas->height(), top + height);
  for (int y = std::max(0, top); y < bottom; ++y) {
    uint32_t* row = canvas->getAddr32(0, y);
    for (int x = std::max(0, left); x < right; ++x)
      row[x] = 0;
  }
}

// Draws one frame's indexed pixels onto |canvas|, clipped to the screen.
void DrawFrame(const SavedImage& image, const ColorMapObject* map,
               int transparent, SkBitmap* canvas) {
  const GifImageDesc& desc = image.ImageDesc;
  for (int y = 0; y < desc.Height; ++y) {
    int cy = desc.Top + y;
    if (cy < 0 || cy >= canvas->height())
      continue;
    uint32_t* row = canvas->getAddr32(0, cy);
    const GifByteType* src = image.RasterBits + static_cast<size_t>(y) * desc.Width;
    for (int x = 0; x < desc.Width; ++x) {
      int cx = desc.Left + x;
      int index = src[x];
      // Skipped pixels keep what earlier frames left there. An index beyond the colour table has
      // no colour to look up, so it is skipped as well.
      if (cx < 0 || cx >= canvas->width() || index == transparent ||
          index >= map->ColorCount)
        continue;
      const GifColorType& c = map->Colors[index];
      row[cx] = SkColorSetARGB(0xFF, c.Red, c.Green, c.Blue);
    }
  }
}

}  // namespace

bool GifDecoder::Decode(const unsigned char* input, size_t input_size,
                        std::vector<Frame>* frames, int* loop_count,
                        std::string* error) {
  frames->clear();
  *loop_count = -1;
  // Null input becomes an empty reader, so opening fails on the first read.
  MemoryReader reader = {input, input ? input_size : 0, 0};
  int code = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &code);
  if (!gif) {
    *error = GifErrorString(code) ? GifErrorString(code) : "cannot open";
    return false;
  }
  auto fail = [&](const std::string& why) {
    *error = why;
    frames->clear();
    DGifCloseFile(gif, &code);
    return false;
  };
  // Opening has read the screen size but no frame pixels, so an oversized file is refused before
  // they are allocated.
  if (!IsDecodableImageSize(gif->SWidth, gif->SHeight))
    return fail("image too large");
  if (DGifSlurp(gif) != GIF_OK)
    return fail(GifErrorString(gif->Error) ? GifErrorString(gif->Error) : "corrupt");
  if (gif->ImageCount <= 0)
    return fail("no frames");
  // Every frame is kept at full screen size, so the limit applies to the total: at 1000x1000, 67
  // frames pass and 68 do not.
  if (static_cast<int64_t>(gif->SWidth) * gif->SHeight * gif->ImageCount >
      kMaxDecodedImagePixels)
    return fail("animation too large");

  SkBitmap canvas;
  if (!canvas.allocN32Pixels(gif->SWidth, gif->SHeight))
    return fail("out of memory");
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    if (*loop_count < 0)
      *loop_count = ReadLoopCount(image);
    // These defaults stand when a frame has no control block of its own.
    GraphicsControlBlock gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap
                                                         : gif->SColorMap;
    SkBitmap previous;
    // The snapshot must be taken before drawing, since this mode puts back the canvas as it was
    // without the frame.
    if (gcb.DisposalMode == DISPOSE_PREVIOUS && !canvas.deepCopyTo(&previous))
      return fail("out of memory");
    if (map)
      DrawFrame(image, map, gcb.TransparentColor, &canvas);
    canvas.notifyPixelsChanged();
    Frame frame;
    // Needs a deep copy because later frames go on changing the canvas.
    if (!canvas.deepCopyTo(&frame.bitmap))
      return fail("out of memory");
    frame.bitmap.setImmutable();
    int delay_ms = gcb.DelayTime * 10;
    // Delays arrive in hundredths of a second: 0 and 1 become 100 ms, while 2 stays 20 ms.
    frame.delay_ms = delay_ms <= 10 ? kMinimumDelayMs : delay_ms;
    frames->push_back(frame);
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      ClearRect(&canvas, image.ImageDesc.Left, image.ImageDesc.Top,
                image.ImageDesc.Width, image.ImageDesc.Height);
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = previous;
    }
  }
  DGifCloseFile(gif, &code);
  return true;
}

}  // namespace gfx
