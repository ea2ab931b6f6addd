// Images for tests: one colour at a size.
#pragma once

#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace orvelle {

inline SkBitmap SolidBitmap(int width, int height, SkColor color) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(width, height);
  bitmap.eraseColor(color);
  return bitmap;
}

inline gfx::ImageSkia SolidImage(int width, int height, SkColor color) {
  return gfx::ImageSkia::CreateFrom1xBitmap(SolidBitmap(width, height, color));
}

}  // namespace orvelle
