// A counted reference to a Cairo surface: the overlay's bitmaps and render
// targets. Cairo counts surface references atomically, so a reference may
// travel to another thread inside a posted task; the surface itself is
// drawn on by one thread at a time.
#pragma once

#include <utility>

typedef struct _cairo_surface cairo_surface_t;

class SurfaceRef {
 public:
  SurfaceRef() = default;
  // Takes over the reference the caller holds.
  static SurfaceRef Adopt(cairo_surface_t* surface);
  // Adds a reference of its own.
  static SurfaceRef Share(cairo_surface_t* surface);

  SurfaceRef(const SurfaceRef& other);
  SurfaceRef(SurfaceRef&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}
  SurfaceRef& operator=(SurfaceRef other) noexcept {
    std::swap(surface_, other.surface_);
    return *this;
  }
  ~SurfaceRef();

  cairo_surface_t* get() const { return surface_; }
  explicit operator bool() const { return surface_ != nullptr; }
  void reset() { *this = SurfaceRef(); }

  // Pixel size; 0 x 0 without a surface.
  int width() const;
  int height() const;

 private:
  cairo_surface_t* surface_ = nullptr;
};
