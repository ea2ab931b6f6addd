/*
 * Generates small solid images with Cairo, encodes them in memory and serves them by key or gift
 * id from maps. The constructor fills the built-in keys; gift images and configuration stay empty
 * until a test sets them. Each image request is counted before the lookup, so tests can check how
 * often something was asked for, even when the answer was empty.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace {

cairo_surface_t* MakeImage(int width, int height, uint32_t argb) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  auto channel = [argb](int shift) { return ((argb >> shift) & 0xFF) / 255.0; };
  cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), channel(24));
  cairo_paint(cr);
  // The frame uses 40% of each colour channel and the same alpha. A 2 pixel line centred on a
  // rectangle inset by 1 covers exactly the two outermost pixels on every side.
  cairo_set_source_rgba(cr, channel(16) * 0.4, channel(8) * 0.4, channel(0) * 0.4, channel(24));
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, 1, 1, width - 2, height - 2);
  cairo_stroke(cr);
  cairo_destroy(cr);
  return surface;
}

// Cairo calls this for each chunk of the PNG; returning success lets it go on to the next.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string MakePngBytes(int width, int height, uint32_t argb) {
  cairo_surface_t* surface = MakeImage(width, height, argb);
  std::string bytes;
  cairo_surface_write_to_png_stream(surface, &AppendBytes, &bytes);
  cairo_surface_destroy(surface);
  return bytes;
}

std::string MakeEncodedBytes(int width, int height, uint32_t argb, const char* format) {
  // Alpha is forced to opaque because JPEG cannot store it. The PNG serves as the way from Cairo
  // into gdk-pixbuf.
  const std::string png = MakePngBytes(width, height, argb | 0xFF000000u);
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
  // Closing tells the loader that no more data comes, so the pixbuf is complete before it is read.
  gdk_pixbuf_loader_close(loader, nullptr);
  // The loader owns this pixbuf, so it is released only after the save.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  gchar* buffer = nullptr;
  gsize size = 0;
  std::string bytes;
  // A format without a saver makes the save fail and leaves the result empty.
  if (pixbuf && gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr))
    bytes.assign(buffer, size);
  g_free(buffer);
  g_object_unref(loader);
  return bytes;
}

FakeImageFetcher::FakeImageFetcher() {
  // Welcome icons, guard icons, coins and badges: squares in their colours.
  const uint32_t colors[12] = {0xFFFFB100, 0xFFFF6600, 0xFFD749FF, 0xFFE91E63, 0xFF5F9BFF, 0xFFD749FF,
                               0xFFE91E63, 0xFF5F9BFF, 0xFFFCA622, 0xFFADD2F6, 0xFFD749FF, 0xFFE91E63};
  for (int key = 0; key < 12; ++key)
    builtins_[key] = MakePngBytes(32, 32, colors[key]);
  // Digit glyphs grow lighter with the digit; prefix and suffix are wider.
  for (int digit = 0; digit < 10; ++digit)
    builtins_[12 + digit] = MakePngBytes(16, 24, 0xFF202020u + 0x00141414u * digit);
  // Keys 22 and 23 are those NumberImageStub reads for its prefix and suffix, as 12 to 21 are for
  // its digits.
  builtins_[22] = MakePngBytes(20, 24, 0xFFFFFF00);
  builtins_[23] = MakePngBytes(24, 24, 0xFF00FFFF);
}

std::string FakeImageFetcher::GetBuiltinImageData(int key) {
  ++builtin_fetches_[key];
  auto it = builtins_.find(key);
  return it == builtins_.end() ? std::string() : it->second;
}

// Returns the bytes given to SetGiftImage, or an empty string for an id without any.
std::string FakeImageFetcher::FetchImagePath(int gift_id) {
  ++gift_fetches_[gift_id];
  auto it = gifts_.find(gift_id);
  return it == gifts_.end() ? std::string() : it->second;
}

// An id without a configuration gives -1 here and in GetGiftConfigValue.
int FakeImageFetcher::GetGiftType(int gift_id) {
  auto it = config_.find(gift_id);
  return it == config_.end() ? -1 : it->second.first;
}

int64_t FakeImageFetcher::GetGiftConfigValue(int gift_id) {
  auto it = config_.find(gift_id);
  return it == config_.end() ? -1 : it->second.second;
}

// Looks up with find, so asking about a key that was never fetched gives 0 and adds no entry.
int FakeImageFetcher::builtin_fetches(int key) const {
  auto it = builtin_fetches_.find(key);
  return it == builtin_fetches_.end() ? 0 : it->second;
}

int FakeImageFetcher::gift_fetches(int gift_id) const {
  auto it = gift_fetches_.find(gift_id);
  return it == gift_fetches_.end() ? 0 : it->second;
}
