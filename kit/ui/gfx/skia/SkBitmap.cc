/*
 * Keeps a bitmap's pixels in a reference-counted Cairo image surface, with size, config and flags
 * beside it. setConfig records a size and drops the old pixels, allocPixels then creates the
 * surface, and allocN32Pixels does both. Pixel reads and writes go through getPixels, which
 * flushes Cairo first; after direct writes the surface must be marked dirty. Without a surface,
 * pixel lookups return null or transparent.
 */
#include "ui/gfx/skia/SkBitmap.h"

#include <cairo.h>

#include <cstring>
#include <utility>

namespace {

// Refuses bitmaps whose pixels would exceed 1 GiB or overflow Cairo's stride.
constexpr int64_t kMaxPixels = 256 * 1024 * 1024;
constexpr int kMaxSide = 32767;

}  // namespace

// The flags are copied by value, so a later setImmutable on one bitmap does not mark the others
// that share its surface.
SkBitmap::SkBitmap(const SkBitmap& other)
    : surface_(other.surface_ ? cairo_surface_reference(other.surface_) : nullptr),
      config_(other.config_),
      width_(other.width_),
      height_(other.height_),
      is_opaque_(other.is_opaque_),
      immutable_(other.immutable_) {}

SkBitmap& SkBitmap::operator=(const SkBitmap& other) {
  if (this == &other)
    return *this;
  SkBitmap copy(other);
  // The swap hands the old surface to copy, whose destructor drops that reference.
  std::swap(surface_, copy.surface_);
  config_ = other.config_;
  width_ = other.width_;
  height_ = other.height_;
  is_opaque_ = other.is_opaque_;
  immutable_ = other.immutable_;
  return *this;
}

SkBitmap::~SkBitmap() {
  if (surface_)
    cairo_surface_destroy(surface_);
}

SkBitmap SkBitmap::FromSurface(cairo_surface_t* surface) {
  SkBitmap bitmap;
  // Other surface types and formats give a null bitmap, because the pixel code assumes 4 bytes per
  // pixel in memory.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return bitmap;
  // The bitmap holds its own reference; the caller keeps and must still release the one it had.
  bitmap.surface_ = cairo_surface_reference(surface);
  bitmap.config_ = kARGB_8888_Config;
  bitmap.width_ = cairo_image_surface_get_width(surface);
  bitmap.height_ = cairo_image_surface_get_height(surface);
  return bitmap;
}

// The row length argument is ignored, as Cairo chooses the stride. The bitmap has no pixels until
// allocPixels succeeds.
void SkBitmap::setConfig(Config config, int width, int height, size_t,
                         bool is_opaque) {
  reset();
  config_ = config;
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  is_opaque_ = is_opaque;
}

bool SkBitmap::allocPixels() {
  // Both limits matter: 20000x20000 passes the side check but has 400 million pixels, above the
  // 268,435,456 allowed.
  if (config_ != kARGB_8888_Config || width_ > kMaxSide || height_ > kMaxSide ||
      static_cast<int64_t>(width_) * height_ > kMaxPixels)
    return false;
  if (surface_)
    cairo_surface_destroy(surface_);
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  // Cairo reports failure through the status of the returned surface, not with a null pointer.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return false;
  }
  immutable_ = false;
  return true;
}

bool SkBitmap::allocN32Pixels(int width, int height, bool is_opaque) {
  setConfig(kARGB_8888_Config, width, height, 0, is_opaque);
  return allocPixels();
}

void SkBitmap::reset() {
  if (surface_)
    cairo_surface_destroy(surface_);
  surface_ = nullptr;
  config_ = kNo_Config;
  width_ = height_ = 0;
  is_opaque_ = immutable_ = false;
}

size_t SkBitmap::rowBytes() const {
  return surface_ ? cairo_image_surface_get_stride(surface_) : width_ * 4u;
}

void SkBitmap::notifyPixelsChanged() const {
  if (surface_)
    cairo_surface_mark_dirty(surface_);
}

void SkBitmap::eraseARGB(unsigned a, unsigned r, unsigned g, unsigned b) {
  eraseColor(SkColorSetARGB(a, r, g, b));
}

void SkBitmap::eraseColor(SkColor color) {
  if (!surface_)
    return;
  cairo_surface_flush(surface_);
  SkPMColor pm = SkPreMultiplyColor(color);
  for (int y = 0; y < height_; ++y) {
    // Fetched once per row because each getAddr32 call flushes the surface.
    uint32_t* row = getAddr32(0, y);
    for (int x = 0; x < width_; ++x)
      row[x] = pm;
  }
  cairo_surface_mark_dirty(surface_);
}

void* SkBitmap::getPixels() const {
  if (!surface_)
    return nullptr;
  // Finishes pending Cairo drawing so that the memory holds the current pixels.
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

uint32_t* SkBitmap::getAddr32(int x, int y) const {
  auto* base = static_cast<unsigned char*>(getPixels());
  if (!base || x < 0 || y < 0 || x >= width_ || y >= height_)
    return nullptr;
  // The row offset is in bytes, so it is added before the cast; x then counts whole pixels. With
  // stride 40, pixel (3, 2) lies at byte 80 + 12 = 92.
  return reinterpret_cast<uint32_t*>(base + y * rowBytes()) + x;
}

SkColor SkBitmap::getColor(int x, int y) const {
  uint32_t* p = getAddr32(x, y);
  return p ? SkUnPreMultiplyColor(*p) : SK_ColorTRANSPARENT;
}

// A null or empty bitmap is refused by extractSubset, so this returns false and leaves dst alone.
bool SkBitmap::deepCopyTo(SkBitmap* dst) const {
  return extractSubset(dst, 0, 0, width_, height_);
}

bool SkBitmap::extractSubset(SkBitmap* dst, int x, int y, int width,
                             int height) const {
  if (!surface_ || x < 0 || y < 0 || width <= 0 || height <= 0 ||
      x + width > width_ || y + height > height_)
    return false;
  // Filled before dst is assigned, so a failed allocation leaves dst unchanged and dst may be this
  // bitmap itself.
  SkBitmap copy;
  if (!copy.allocN32Pixels(width, height, is_opaque_))
    return false;
  // Goes row by row because the two surfaces can have different strides.
  for (int row = 0; row < height; ++row)
    std::memcpy(copy.getAddr32(0, row), getAddr32(x, y + row), width * 4u);
  copy.notifyPixelsChanged();
  *dst = copy;
  return true;
}
