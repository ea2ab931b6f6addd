/*
 * Converts between PNG bytes and 32-bit bitmaps with libpng's simplified API. Decoding reads the
 * header, checks the size, reads the pixels into a local bitmap and premultiplies them in place.
 * Encoding undoes the premultiplication into a packed copy and has libpng write that to memory.
 * PNG stores straight alpha while the bitmaps hold premultiplied alpha, so each direction has to
 * convert.
 */
#include "ui/gfx/codec/png_codec.h"

#include <png.h>

#include <cstring>

#include "ui/gfx/codec/codec_limits.h"

namespace gfx {

bool PNGCodec::Decode(const unsigned char* input, size_t input_size,
                      SkBitmap* bitmap) {
  if (!input || input_size == 0 || !bitmap)
    return false;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, input, input_size))
    return false;
  // The header alone gives the width and height, so an oversized picture is turned away before its
  // pixel memory is allocated.
  if (!IsDecodableImageSize(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;
  // Decoding into a local leaves the caller's bitmap untouched on failure.
  SkBitmap decoded;
  if (!decoded.allocN32Pixels(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  auto* pixels = static_cast<unsigned char*>(decoded.getPixels());
  if (!png_image_finish_read(&image, nullptr, pixels,
                             static_cast<png_int_32>(decoded.rowBytes()), nullptr)) {
    png_image_free(&image);
    return false;
  }
  // libpng gives straight alpha; Cairo wants it premultiplied.
  bool opaque = true;
  for (int y = 0; y < decoded.height(); ++y) {
    uint32_t* row = decoded.getAddr32(0, y);
    for (int x = 0; x < decoded.width(); ++x) {
      if ((row[x] >> 24) != 0xFF)
        opaque = false;
      row[x] = SkPreMultiplyColor(row[x]);
    }
  }
  decoded.notifyPixelsChanged();
  decoded.setIsOpaque(opaque);
  *bitmap = decoded;
  return true;
}

bool PNGCodec::EncodeBGRASkBitmap(const SkBitmap& input, bool discard_transparency,
                                  std::vector<unsigned char>* output) {
  if (input.isNull() || input.empty() || !output)
    return false;
  std::vector<uint32_t> straight(static_cast<size_t>(input.width()) * input.height());
  for (int y = 0; y < input.height(); ++y) {
    const uint32_t* row = input.getAddr32(0, y);
    for (int x = 0; x < input.width(); ++x) {
      SkColor c = SkUnPreMultiplyColor(row[x]);
      // Alpha is replaced after the division, so half-transparent red 0x80800000 becomes
      // 0x80FF0000 and then 0xFFFF0000, full red and not dark red.
      straight[static_cast<size_t>(y) * input.width() + x] =
          discard_transparency ? SkColorSetA(c, 0xFF) : c;
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = input.width();
  image.height = input.height();
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call fills the buffer. Row
  // stride 0 means tightly packed rows, which is how straight is laid out.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), 0, nullptr))
    return false;
  output->resize(size);
  if (!png_image_write_to_memory(&image, output->data(), &size, 0, straight.data(), 0,
                                 nullptr))
    return false;
  output->resize(size);
  return true;
}

bool PNGCodec::Encode(const SkBitmap& input, std::vector<unsigned char>* output) {
  return EncodeBGRASkBitmap(input, false, output);
}

}  // namespace gfx
