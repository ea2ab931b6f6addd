/*
 * Decodes images held in memory by feeding them to a gdk-pixbuf loader and converting the result
 * to a premultiplied 32-bit bitmap. BMPCodec::Decode insists on the BMP signature and loader,
 * while DecodeImage lets the library detect the format; both share DecodeWithLoader. The size
 * check runs from a signal during loading, and the caller's bitmap is assigned only after
 * conversion succeeds.
 */
#include "ui/gfx/codec/bmp_codec.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "ui/gfx/codec/codec_limits.h"

namespace gfx {
namespace {

void OnSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  if (!IsDecodableImageSize(width, height)) {
    *static_cast<bool*>(data) = true;
    // A zero size makes the loader stop before allocating.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

bool PixbufToBitmap(GdkPixbuf* pixbuf, SkBitmap* bitmap) {
  int width = gdk_pixbuf_get_width(pixbuf);
  int height = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  bool has_alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3)
    return false;
  SkBitmap out;
  if (!out.allocN32Pixels(width, height, !has_alpha))
    return false;
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    // Rows are stride bytes apart, which may be more than width * channels because of padding.
    const guchar* src = pixels + y * stride;
    uint32_t* dst = out.getAddr32(0, y);
    for (int x = 0; x < width; ++x, src += channels) {
      unsigned a = has_alpha ? src[3] : 0xFF;
      dst[x] = SkPreMultiplyColor(SkColorSetARGB(a, src[0], src[1], src[2]));
    }
  }
  out.notifyPixelsChanged();
  *bitmap = out;
  return true;
}

bool DecodeWithLoader(GdkPixbufLoader* loader, const unsigned char* input,
                      size_t input_size, SkBitmap* bitmap) {
  bool too_large = false;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &too_large);
  bool ok = gdk_pixbuf_loader_write(loader, input, input_size, nullptr);
  // Close stands first in the condition so that it runs even after a failed write, as the loader
  // requires before its release. It also reports input that ended too early.
  ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
  // The loader owns this pixbuf, so it is converted before the unref below.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  ok = ok && !too_large && pixbuf && PixbufToBitmap(pixbuf, bitmap);
  g_object_unref(loader);
  return ok;
}

}  // namespace

bool BMPCodec::Decode(const unsigned char* input, size_t input_size,
                      SkBitmap* bitmap) {
  if (!input || input_size < 2 || std::memcmp(input, "BM", 2) != 0 || !bitmap)
    return false;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("bmp", nullptr);
  return loader && DecodeWithLoader(loader, input, input_size, bitmap);
}

bool DecodeImage(const unsigned char* input, size_t input_size, SkBitmap* bitmap) {
  if (!input || input_size == 0 || !bitmap)
    return false;
  return DecodeWithLoader(gdk_pixbuf_loader_new(), input, input_size, bitmap);
}

}  // namespace gfx
