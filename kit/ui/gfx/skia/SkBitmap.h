#ifndef UI_GFX_SKIA_SKBITMAP_H_
#define UI_GFX_SKIA_SKBITMAP_H_

#include <cstddef>
#include <cstdint>

#include "ui/gfx/skia/SkColor.h"

typedef struct _cairo_surface cairo_surface_t;

// A 32-bit premultiplied ARGB bitmap backed by a Cairo ARGB32 image surface
// (the same pixel layout as Skia's N32). Copies share the pixels, as Skia's
// pixel refs do; deepCopyTo makes an independent copy. Pixels may be read on
// any thread once the bitmap is immutable; writes belong to one thread.
class SkBitmap {
 public:
  enum Config { kNo_Config, kARGB_8888_Config };

  SkBitmap() = default;
  SkBitmap(const SkBitmap& other);
  SkBitmap& operator=(const SkBitmap& other);
  ~SkBitmap();

  // Takes a reference to an ARGB32 image surface.
  static SkBitmap FromSurface(cairo_surface_t* surface);

  void setConfig(Config config, int width, int height, size_t row_bytes = 0,
                 bool is_opaque = false);
  // Allocates zeroed pixels for the configured size; false when the size is
  // unusable or memory is short.
  bool allocPixels();
  bool allocN32Pixels(int width, int height, bool is_opaque = false);
  void reset();

  int width() const { return width_; }
  int height() const { return height_; }
  size_t rowBytes() const;
  Config config() const { return config_; }
  bool isNull() const { return surface_ == nullptr; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  bool isOpaque() const { return is_opaque_; }
  void setIsOpaque(bool opaque) { is_opaque_ = opaque; }
  bool isImmutable() const { return immutable_; }
  void setImmutable() { immutable_ = true; }

  void lockPixels() const {}
  void unlockPixels() const {}
  // Pixels were written directly: tell Cairo before the next draw.
  void notifyPixelsChanged() const;

  void eraseARGB(unsigned a, unsigned r, unsigned g, unsigned b);
  void eraseColor(SkColor color);

  uint32_t* getAddr32(int x, int y) const;
  void* getPixels() const;
  // The straight (unpremultiplied) colour of one pixel.
  SkColor getColor(int x, int y) const;

  bool deepCopyTo(SkBitmap* dst) const;
  // A copy of |subset| sharing nothing with this bitmap.
  bool extractSubset(SkBitmap* dst, int x, int y, int width, int height) const;

  // The backing surface (no reference is added).
  cairo_surface_t* surface() const { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  Config config_ = kNo_Config;
  int width_ = 0;
  int height_ = 0;
  bool is_opaque_ = false;
  bool immutable_ = false;
};

#endif  // UI_GFX_SKIA_SKBITMAP_H_
